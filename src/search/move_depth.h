// How deep a move is searched: the extensions (checks, passed pawns, a singular hash
// move) and the late-move reductions, as the searches share them.
#pragma once

#include "search/node.h"
#include "search/search.h"

// Checks and passed pawns get their full extension up to this depth; deeper, a
// zero-window node extends a check by half as much, and a passed pawn not at all.
inline constexpr int FullExtensionDepth = 15;

// A passed pawn leaving the mover's sixth or seventh rank, not too deep in the tree.
template <bool pv> inline int extension(int move, int depth) {
    const int origin = origin_of(move);
    if (!(Current->passer & bit(origin)) || depth > FullExtensionDepth) return 0;
    const bool advanced = Current->turn == White ? origin >= 40 : rank_of(origin) <= 2;
    return advanced ? (pv ? 2 : 1) : 0;
}

// A checking move in a zero-window node: 2, and only 1 deep in the tree.
inline int check_extension(int depth) { return depth <= FullExtensionDepth ? 2 : 1; }

// The singular test: exclusion searches of the node without its hash move, at this
// depth, under a value lowered by 8 (the move is singular, 1) and by 16 (doubly
// singular, 2). The value is the hash move's in a PV node, beta in a zero-window node
// and the previous iteration's score at the root. Against a mate value no test runs:
// a mate is an exact distance, extending the move gains nothing, and the exclusion
// searches would ask whether another move mates almost as fast, which the
// mate-distance bounds cut short only that many plies further down; nested in each
// other, they push the cut further out with every iteration.
inline int singular_depth(int depth) { return depth - (depth / 2 < 12 ? depth / 2 : 12); }
inline int singular_bound(int value, int singular) { return value - 8 * singular; }

// The exclusion value stored with a singular move: just below the bound that its
// alternatives failed under.
inline int exclusion_value(int value, int singular) { return singular_bound(value, singular) - 1; }

// The extension of a hash move found singular (0, 1 or 2, so that 2 is the most):
// its singularity, one more when the move that led here was not extended, one less
// for a doubly singular move after an extension of 2 or more; never below ext.
inline int singular_raised(int ext, int singular, int prev_ext) {
    if (!singular) return ext;
    const int raised = singular + (prev_ext == 0) - (singular == 2 && prev_ext >= 2);
    return raised > ext ? raised : ext;
}

// The current node searched without move under beta. In check, Current->mask must
// hold the evasions' target filter.
template <int me> inline int exclusion_search(int beta, int depth, int move) {
    return in_check<me>() ? search_evasion<me, true>(beta, depth, excluding(move))
                          : search<me, true>(beta, depth, excluding(move));
}

// Late-move reductions grow by one each time the move count doubles.
inline int count_reduction(int cnt) { return msb(uint64(cnt)); }

// In a thin endgame a reduction of 2 or more grows by half.
inline int thin_endgame_raise(int reduction) {
    return reduction >= 2 && is_thin_endgame() ? reduction + reduction / 2 : reduction;
}

// A reduced try goes at least 3 half-plies deep.
inline int reduced_depth(int depth, int reduction) { return depth - reduction > 3 ? depth - reduction : 3; }
