// The UCI command loop.
#pragma once

// Reads one line from standard input and executes it; at the end of input the
// engine ends with exit code 0.
void uci();
