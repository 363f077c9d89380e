// The line buffer that the command loop reads standard input into and the benchmark
// reads its file into, one line at a time.
#pragma once

inline constexpr int InputLineSize = 65536;

// The current line, newline removed.
inline char mstring[InputLineSize];
