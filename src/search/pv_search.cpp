// The full-window search of principal-variation nodes, the only search that writes
// the PV table. The root instance walks RootList; what it does beyond an inner node
// is in root_node.
#include "board/make_move.h"
#include "platform/process_roles.h"
#include "search/hash.h"
#include "search/later_move.h"
#include "search/move_depth.h"
#include "search/move_picker.h"
#include "search/node.h"
#include "search/pv_line.h"
#include "search/root.h"
#include "search/root_moves.h"
#include "search/root_node.h"
#include "search/search.h"
#include "search/smp.h"
#include "search/split_point.h"
#include "search/state.h"

namespace {

struct TPVNode {
    int alpha, beta, old_alpha, depth, flags;
    int start_knodes;
    int hash_move, hash_value, hash_depth;
    int ext;  // 2 for a single evasion: what a move gets that earns no extension of its own
    int singular, ex_value, ex_depth;
    int cnt, played;
    bool check;
    int do_split, sp_init;
    TSP* Sp;
};

// The PV and transposition entries: a usable PV value ends the node, otherwise they
// give the move to try first.
template <int me> inline bool probe_tables(TPVNode& n, int& value) {
    n.hash_depth = -1;
    n.hash_move = 0;
    Current->best = 0;
    n.hash_value = -MateScore;
    if (TPVEntry e; probe_pv_hash(e)) {
        hash_low(e.move, e.value, e.depth);
        hash_high(e.value, e.depth);
        if (e.depth >= n.depth && PVHashing) {
            if (e.move) Current->best = e.move;
            if (same_fifty_move_context(Current->ply, e.ply)) {
                if (e.value == 0 || !draw_in_pv<me>()) {
                    value = e.value;
                    return true;
                }
            }
        }
        if (e.move) {
            n.hash_move = Current->best = e.move;
            n.hash_depth = e.depth;
            n.hash_value = e.value;
        }
    }
    if (TEntry e; probe_hash(e)) {
        if (e.move && e.low_depth > n.hash_depth) {
            n.hash_move = Current->best = e.move;
            n.hash_depth = e.low_depth;
            if (e.low_depth) n.hash_value = e.low;
        }
    }
    return false;
}

// The same node searched shallower, first with the full window, then with zero windows
// ever further below alpha, for a move to try first and a value to test it against.
template <int me> inline void internal_deepening(TPVNode& n) {
    const int depth = n.depth, alpha = n.alpha;
    if (depth < 6 || (n.hash_move && n.hash_value > alpha && n.hash_depth >= depth - 8)) return;
    int found_depth = depth - (n.hash_move ? 4 : 2);
    int v = pv_search<me, false>(alpha, n.beta, found_depth, move_hint(n.hash_move));
    bool success = v > alpha;
    if (!success) {
        found_depth = depth - 8;
        for (int i = 0; i < 5 && !success; i++) {
            const int m = alpha - (8 << i);
            if (n.hash_move && n.hash_depth >= depth - 8 && n.hash_value >= m) break;
            v = search<me, false>(m, depth - 8, deepening_try(n.hash_move));
            success = v >= m;
        }
    }
    if (!success) return;
    if (Current->best) n.hash_move = Current->best;
    n.hash_depth = found_depth;
    n.hash_value = v;
}

// In check: alpha no lower than being mated here, and the evasions, a single one
// extended; false when there is none.
template <int me> inline bool generate_evasions(TPVNode& n) {
    const int mated = height() - MateScore;
    if (n.alpha < mated) n.alpha = mated;
    Current->mask = ~uint64(0);
    int* const end = gen_evasions<me>(Current->moves);
    if (end == Current->moves) return false;
    if (end - Current->moves == 1) n.ext = 2;
    return true;
}

// A move's extension: 2 for a check and for a passed pawn's advance, else the node's own.
template <int me> inline int pv_extension(const TPVNode& n, int move) {
    if (is_check<me>(move)) return 2;
    const int passer = extension<true>(move, n.depth);
    return passer > n.ext ? passer : n.ext;
}

// The singular test of the hash move of an inner node; returns the raised extension.
template <int me> inline int singular_hash_move(TPVNode& n, int x) {
    n.singular = n.ex_value = 0;
    n.ex_depth = singular_depth(n.depth);
    if (!(n.hash_value > n.alpha && n.depth >= 12 && n.hash_depth >= n.ex_depth) || is_mate_score(n.hash_value)) {
        n.ex_depth = 0;
        return x;
    }
    const int prev_ext = prev_ext_of(n.flags);
    n.singular = singular_extension<me>(x, prev_ext, singular_bound(n.hash_value, 1), singular_bound(n.hash_value, 2),
                                        n.ex_depth, n.hash_move);
    if (!n.singular) {
        n.ex_depth = 0;
        return x;
    }
    n.ex_value = exclusion_value(n.hash_value, n.singular);
    return singular_raised(x, n.singular, prev_ext);
}

inline int cut(const TPVNode& n, int move, int v) {
    hash_low(move, v, n.depth);
    return v;
}

// The hash move (at the root, the first root move) with the full window; true with
// value set on a cut-off.
template <int me, bool root> inline bool search_hash_move(TPVNode& n, int& value) {
    const int move = n.hash_move;
    if (!move || !is_legal<me>(move) || !passes_pin_filter<me>(move)) {
        n.singular = n.ex_value = n.ex_depth = 0;
        return false;
    }
    int x;
    if constexpr (root) {
        start_root_move(move, 1);
        x = root_singular_extension<me>(pv_extension<me>(n, move), n.alpha, n.depth, move, n.ex_value, n.ex_depth);
    } else {
        x = singular_hash_move<me>(n, pv_extension<me>(n, move));
    }
    do_move<me>(move);
    // Root moves are legal by construction.
    if (!root && made_move_leaves_king_attacked<me>()) {
        undo_move<me>(move);
        return false;
    }
    const int v = -pv_search<1 - me, false>(-n.beta, -n.alpha, n.depth - OnePly + x, extension_flags(x));
    undo_move<me>(move);
    n.cnt = 1;
    if (v > n.alpha) {
        if constexpr (root) first_root_move_best(move, v, n.alpha, n.beta, n.depth);
        Current->best = move;
        if (v >= n.beta) {
            value = cut(n, move, v);
            return true;
        }
        n.alpha = v;
    } else if constexpr (root) {
        first_root_move_fails_low(v, n.alpha, n.beta, n.depth);
    }
    return false;
}

// The staged picker for the other moves; the root walks the rest of RootList and
// never splits.
template <bool root> inline void prepare_move_loop(TPVNode& n) {
    TData& d = *Current;
    d.gen_flags = 0;
    if (n.check) {
        d.stage = stage_evasion;
        load_check_refutations();
    } else {
        d.stage = stage_search;
        load_refutations();
    }
    d.killer[0] = 0;
    d.moves[0] = 0;
    d.current = root ? RootList + 1 : d.moves;
    n.played = n.cnt;
    n.do_split = !root && PrN >= 2 && parent && n.depth >= 4;
    n.sp_init = 0;
}

// The depth of a later move's first, zero-window try: late quiet moves are reduced.
template <bool root> inline int late_move_depth(const TPVNode& n, int move, int full_depth) {
    if (n.depth < 6 || !is_quiet(move) || n.cnt < 4) return full_depth;
    const TData& d = *Current;
    if (!root && !n.check && (move == d.killer[1] || move == d.killer[2])) return full_depth;
    int r = count_reduction(n.cnt) - 1;
    if (move == d.ref[0] || move == d.ref[1]) r--;
    return reduced_depth(full_depth, thin_endgame_raise(r));
}

// The split point's result raises alpha like a move of the node's own; true with
// value set on a cut-off.
template <int me> inline bool search_split_point(TPVNode& n, int& value) {
    const int v = smp_search<me>(n.Sp);
    if (v > n.alpha && n.Sp->best_move) {
        n.alpha = v;
        Current->best = n.Sp->best_move;
    }
    if (v < n.beta) return false;
    value = cut(n, n.Sp->best_move, v);
    return true;
}

// Hands the move to the node's split point instead of searching it; true when it was
// taken. The split point opens at the first such move, unless all are in use. A full
// one is searched at once and the node goes on alone; a cut-off there ends the node
// with cut_off set.
template <int me> inline bool split_move(TPVNode& n, int move, int new_depth, int full_depth, int e, int& value,
                                         bool& cut_off) {
    if (!n.sp_init) {
        n.sp_init = 1;
        n.Sp = free_split_point();
        if (n.Sp) init_sp(n.Sp, n.alpha, n.beta, n.depth, 1, n.singular, height());
        else n.do_split = 0;
    }
    if (!n.do_split) return false;
    if (append_split_move(n.Sp, move, new_depth, full_depth, Current->stage, e)) return true;
    n.do_split = 0;
    cut_off = search_split_point<me>(n, value);
    return false;
}

// A later move: at the horizon straight into the PV quiescence search, otherwise
// tried and searched again by the rule of every later move. entry: its RootList
// entry, at the root.
template <int me, bool root> inline int search_pv_move(const TPVNode& n, int move, int new_depth, int full_depth,
                                                       int e, int* entry) {
    if (new_depth > 1)
        return search_later_move<me, true>({move, e, new_depth, full_depth, n.alpha, n.beta, nullptr,
                                            root ? entry : nullptr});
    do_move<me>(move);
    const int v = -pv_search<1 - me, false>(-n.beta, -n.alpha, new_depth, extension_flags(e));
    undo_move<me>(move);
    return v;
}

// The moves after the hash move; true with value set on a cut-off.
template <int me, bool root> inline bool move_loop(TPVNode& n, int& value) {
    TData& d = *Current;
    for (int move; (move = get_move<me, root>());) {
        if (move == n.hash_move || !passes_pin_filter<me>(move)) continue;
        n.cnt++;
        if constexpr (root) start_root_move(move, n.cnt);
        else if (is_quiet_move_back(move, n.alpha)) continue;
        const int e = pv_extension<me>(n, move);
        const int full_depth = n.depth - OnePly + e;
        const int new_depth = late_move_depth<root>(n, move, full_depth);
        if (!root && n.played > 0 && n.do_split) {
            bool cut_off = false;
            if (split_move<me>(n, move, new_depth, full_depth, e, value, cut_off)) continue;
            if (cut_off) return true;
        }
        const int v = search_pv_move<me, root>(n, move, new_depth, full_depth, e, d.current - 1);
        n.played++;
        if (v <= n.alpha) continue;
        if constexpr (root) later_root_move_best(d.current - 1, n.cnt, move, v, n.alpha, n.beta, n.depth);
        n.alpha = v;
        d.best = move;
        if (v >= n.beta) {
            value = cut(n, move, v);
            return true;
        }
    }
    return false;
}

// What a node that did not cut off stores: a stalemate as a draw at any depth, else
// the upper bound alpha, and an exact score with its move, the singular test's values
// when that is the hash move, and the work spent. A root restricted to "searchmoves"
// has no value for the whole position.
template <bool root> inline int store_result(const TPVNode& n) {
    if (!n.cnt && !n.check) {
        hash_high(0, 127);
        hash_low(0, 0, 127);
        hash_exact(0, 0, 127, 0, 0, 0);
        return 0;
    }
    const bool whole_position = !root || !SearchMoves;
    if (whole_position) hash_high(n.alpha, n.depth);
    if (n.alpha > n.old_alpha) {
        const TData& d = *Current;
        hash_low(d.best, n.alpha, n.depth);
        if (whole_position) {
            const bool singular_best = d.best == n.hash_move;
            hash_exact(d.best, n.alpha, n.depth, singular_best ? n.ex_value : 0, singular_best ? n.ex_depth : 0,
                       int(nodes >> 10) - n.start_knodes);
        }
    }
    return n.alpha;
}

}  // namespace

template <int me, bool root> int pv_search(int alpha, int beta, int depth, int flags) {
    TPVNode n{};
    n.start_knodes = int(nodes >> 10);
    int value;
    if constexpr (root) {
        if (depth < OnePly) depth = OnePly;
        if (!prepare_root_list(depth)) return 0;
    } else {
        if (depth <= 1) return q_search<me, true>(alpha, beta, QuiescenceFirstPly, FirstTry);
        if (ends_at_entry(alpha, beta, value)) return value;
    }
    n.alpha = n.old_alpha = alpha;
    n.beta = beta;
    n.depth = depth;
    n.flags = flags;

    if (probe_tables<me>(n, value)) return value;
    if constexpr (root) {
        // The first root move comes first; a move the probes found only reaches Current->best.
        n.hash_move = move_of(RootList[0]);
        n.hash_value = Previous;
        n.hash_depth = depth - OnePly;
    }
    evaluate();
    n.check = in_check<me>();
    if constexpr (!root) {
        internal_deepening<me>(n);
        if (n.check && !generate_evasions<me>(n)) return height() - MateScore;
    }
    if (search_hash_move<me, root>(n, value)) return value;
    prepare_move_loop<root>(n);
    if (move_loop<me, root>(n, value)) return value;
    if (n.sp_init && n.do_split && search_split_point<me>(n, value)) return value;
    return store_result<root>(n);
}

template int pv_search<White, false>(int, int, int, int);
template int pv_search<Black, false>(int, int, int, int);
template int pv_search<White, true>(int, int, int, int);
template int pv_search<Black, true>(int, int, int, int);
