// The "go" command: the search limits from its keywords and the clock, then the search.
#pragma once

#include "board/types.h"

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

// Executes a "go" line: sets the limits and runs the root search for the side to move.
void get_time_limit(char* string);
// "ponderhit": the answer is no longer held for the ponder part of the request.
void end_pondering();
