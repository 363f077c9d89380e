// What the zero-window searches, in check and out of it, share: the node's common
// values, the trust in a stored lower bound, the PV-table probe, the singular test of
// the hash move, the late-move count and the search of a move with its re-search.
#pragma once

#include "board/make_move.h"
#include "search/hash.h"
#include "search/later_move.h"
#include "search/move_depth.h"
#include "search/node.h"
#include "search/search.h"

// What a zero-window node, in check or not, keeps: its window and flags, the best
// value so far, and the hash move with the lower bound known for the node.
struct TZeroWindowNode {
    int beta, depth, flags;
    int score;
    int hash_move, hash_value, hash_depth;
};

// The exclusion search is the node without the move in flags, failing low at beta - 1.
template <bool exclusion> inline void start_node(TZeroWindowNode& n, int beta, int depth, int flags) {
    n.beta = beta;
    n.depth = depth;
    n.flags = flags;
    if (exclusion) {
        n.score = beta - 1;
        n.hash_move = move_of(flags);
    }
}

// Before the table probe: the move in flags is the hash move, and no lower bound is known.
inline void take_move_hint(TZeroWindowNode& n) {
    n.hash_move = move_of(n.flags);
    Current->best = n.hash_move;
    n.hash_value = -MateScore;
    n.hash_depth = -1;
}

// From this depth on a zero-window node also looks into the PV table.
inline constexpr int PVTableDepth = 20;

// Quiet moves beyond this count are not searched in a zero-window node, checks aside.
inline int late_move_count(int depth) { return 3 + depth * depth / 6; }

// A later move of a zero-window node: tried at rd, searched again at new_depth when
// that reduced try fails high.
template <int me> inline int search_move(int move, int beta, int rd, int new_depth, int ext) {
    return search_later_move<me, false>({move, ext, rd, new_depth, beta - 1, beta, nullptr, nullptr});
}

// A lower bound at beta, stored at most 12 half-plies shallower than the node: the
// table as good as proves the hash move.
inline bool hash_proves(int hash_value, int hash_depth, int beta, int depth) {
    return hash_value >= beta && hash_depth >= depth - 12;
}

// The flags of the hash move's reply: when the table proves the move, the reply does
// without null move and internal deepening, as a re-search does.
inline int hash_move_flags(int ext, bool proven) { return proven ? full_re_search(ext) : first_try(ext); }

// The singular test of a zero-window node's hash move, run when the table holds a lower
// bound at beta from deep enough and beta is no mate; 0, 1 or 2.
template <int me> inline int zero_window_singularity(const TZeroWindowNode& n, int ext) {
    if (n.depth < 16 || n.hash_value < n.beta || is_mate_score(n.beta)) return 0;
    const int sd = singular_depth(n.depth);
    if (n.hash_depth < sd) return 0;
    return singular_extension<me>(ext, prev_ext_of(n.flags), singular_bound(n.beta, 1), singular_bound(n.beta, 2), sd,
                                  n.hash_move);
}

// The PV table in a zero-window node: its value is copied into the transposition table
// as both bounds; when deep enough it ends the node if can_end (and, with
// check_context, the fifty-move context matches); otherwise its move may become the
// hash move. True with value set when the node ends here.
inline bool probe_pv_table(TZeroWindowNode& n, bool can_end, bool check_context, int& value) {
    TPVEntry e;
    if (!probe_pv_hash(e)) return false;
    hash_low(e.move, e.value, e.depth);
    hash_high(e.value, e.depth);
    if (e.depth >= n.depth) {
        if (e.move) Current->best = e.move;
        if (can_end && (!check_context || same_fifty_move_context(Current->ply, e.ply))) {
            value = e.value;
            return true;
        }
    }
    if (e.move && n.hash_depth < e.depth) {
        n.hash_move = Current->best = e.move;
        n.hash_depth = e.depth;
        n.hash_value = e.value;
    }
    return false;
}
