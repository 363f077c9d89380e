// How a move after a node's first is searched, in every place that searches one: the
// zero-window and PV nodes, the owner of a split point and the child process that
// joins it, and the second pass of the MultiPV root. Its first search is a
// zero-window try just above the node's bound at its reduced depth. When the try beats
// the bound, the move is searched again at its full depth: in a zero-window node with
// the same window, and only when the try was reduced (at full depth it has said all);
// in a PV node with the full window, always (the try only told that the move beats
// alpha, not by how much).
#pragma once

#include "board/make_move.h"
#include "search/root_node.h"
#include "search/search.h"
#include "search/state.h"

struct TLaterMove {
    int move, ext;
    int reduced_depth, full_depth;
    // The node's window; a zero-window node's alpha is beta - 1. The try tests alpha.
    int alpha, beta;
    // Where the PV re-search reads alpha when it may have risen since the try: at a
    // split point other processes raise it meanwhile. nullptr: alpha as given.
    const volatile int* current_alpha;
    // At the root, the move's RootList entry: the move is the best one while its
    // re-search runs (a stop then reports it), and hands that back when it fails.
    int* root_entry;
};

// The move's value for the side me that makes it (the move is made and taken back
// here); pv: the node is a PV node.
template <int me, bool pv> inline int search_later_move(const TLaterMove& m) {
    constexpr int opp = 1 - me;
    do_move<me>(m.move);
    int v = -search<opp, false>(-m.alpha, m.reduced_depth, first_try(m.ext));
    if (pv && v > m.alpha) {
        const int previous_best = m.root_entry ? root_move_beats_zero_window(m.root_entry, m.move) : 0;
        const int alpha = m.current_alpha ? *m.current_alpha : m.alpha;
        v = -pv_search<opp, false>(-m.beta, -alpha, m.full_depth, extension_flags(m.ext));
        if (m.root_entry && v <= m.alpha) best_move = previous_best;
    } else if (!pv && v > m.alpha && m.reduced_depth < m.full_depth) {
        v = -search<opp, false>(-m.alpha, m.full_depth, full_re_search(m.ext));
    }
    undo_move<me>(m.move);
    return v;
}
