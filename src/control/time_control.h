// Time allocation, the time rules and the search's contact with the outside world
// while it runs.
#pragma once

#include "control/search_info.h"
#include "search/state.h"

// "ponderhit": the pondering search becomes the timed one it was planned as, and stops
// at once when the time spent so far already ends it.
bool ponderhit_stops();

struct TTimeLimits {
    int soft, hard;  // TimeLimit1 and TimeLimit2, in ms
};

// The clock allocation for the side to move: its time and increment, the moves to go
// (0 when not given), the root's reversible-move count and the Ponder option.
TTimeLimits allocate_time(int64 time, int64 inc, int64 movestogo, int ply, int ponder_option);

// The interface's clock also runs while "go" and "bestmove" pass through the pipes and
// the scheduler (tens of milliseconds on a loaded machine). So much of the clock is
// never planned for: on a short clock with a small increment, the half of the clock
// that the allocation keeps would otherwise shrink below that delay and the game be
// lost on time.
inline constexpr int64 MoveLatency = 30;
// The limits "go" sets: the allocation of the clock less MoveLatency.
TTimeLimits clock_limits(int64 time, int64 inc, int64 movestogo, int ply, int ponder_option);

// Tick count of the last currmove line printed; "go" sets it to its own start.
extern int64 InfoTime;

// Reads and executes one input line: the command loop's step, which start-up installs
// here (that loop runs the search, which calls the time check). Until it is installed
// the check reads no input.
extern void (*run_input_line)();

// 1 when the search should end now, by the time used so far; with searching set
// (inside an iteration) only the hard limit acts.
int time_to_stop(const TSearchInfo* SI, int time, int searching);
// The in-search check: executes waiting input lines, prints the queued currmove line
// now and then, and jumps to the stop context when the search must end. searching:
// inside an iteration, where only the hard limit acts.
void check_time(int searching);
// The same check between iterations, with the time used so far for the stop rules.
void check_time_between_iterations(int time);
