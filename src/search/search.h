// The search routines. Each exists once per side to move me; the caller has made the
// move that leads to the node (Current is its record, Stack[sp] its key). Scores are
// from the side to move's view; being mated at height h scores h - MateScore.
// Their last argument is the flags word of search_flags.h.
#pragma once

#include "board/position.h"
#include "search/search_flags.h"
#include "search/units.h"

// Quiescence: captures, some checks and positional-gain moves; q_evasion when in check.
template <int me, bool pv> int q_search(int alpha, int beta, int depth, int flags);
template <int me, bool pv> int q_evasion(int alpha, int beta, int depth, int flags);

// Zero-window search in (beta - 1, beta), fail-soft; with exclusion, the node without
// the move in flags (the singular test), storing nothing.
template <int me, bool exclusion> int search(int beta, int depth, int flags);
// The same for a node in check.
template <int me, bool exclusion> int search_evasion(int beta, int depth, int flags);
// Full-window search of a principal-variation node: fail-hard at alpha, fail-soft
// above beta. The root instance walks RootList (root search only).
template <int me, bool root> int pv_search(int alpha, int beta, int depth, int flags);

// 0, 1 or 2: how far the move killer stands out in the current position.
template <int me> int singular_extension(int ext, int prev_ext, int margin_one, int margin_two, int depth, int killer);
