// The root search: iterative deepening with aspiration windows, the single-move and
// instant-move shortcuts, and MultiPV.
#pragma once

#include "board/position.h"
#include "search/units.h"

// From the seventh ply on an iteration is searched in an aspiration window and its
// new best lines are reported as they are found: before, its lines change too fast.
inline constexpr int SettledDepth = depth_of(7);

// The previous iteration's value: the aspiration centre and the root singular bound.
extern int Previous;

// Searches the current position for side me under the limits "go" set.
template <int me> void root();
// One MultiPV iteration at depth; returns the best score.
template <int me> int multipv(int depth);

// Zeroes the ply records above the root.
void clear_ply_records();

// Prints the depth line of an iteration (depth in half-plies).
void announce_depth(int depth);
// Queues the "info currmove" line of the root move about to be searched.
void announce_root_move(int move, int number);
