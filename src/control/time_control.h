// Time rules and the search's contact with the outside world while it runs.
#pragma once

#include "search/state.h"

// Tick counts of the last currmove line printed and of the last time check.
extern int64 InfoTime, CurrTime;

// 1 when the search should end now, by the time used so far; with searching set
// (inside an iteration) only the hard limit acts.
int time_to_stop(const TSearchInfo* SI, int time, int searching);
// The in-search check: executes waiting input lines, prints the queued currmove line
// now and then, and jumps to the stop context when the search must end.
void check_time(int searching);
// The same with the caller's elapsed time for the stop rules (between iterations).
void check_time(int time, int searching);
