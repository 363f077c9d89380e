// The "go" command: the search limits from its keywords and the clock, then the search.
#pragma once

// Executes a "go" line: sets the limits and runs the root search for the side to move.
void get_time_limit(char* string);
// "ponderhit": the answer is no longer held for the ponder part of the request.
void end_pondering();
