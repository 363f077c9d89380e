// The full-window search of principal-variation nodes, the only search that writes
// the PV table. The root instance walks RootList, keys it for the next iteration and
// reports new best lines.
#include <cstdio>
#include <cstring>

#include "board/make_move.h"
#include "control/reports.h"
#include "platform/process_roles.h"
#include "search/hash.h"
#include "search/move_order.h"
#include "search/node.h"
#include "search/pv_line.h"
#include "search/root.h"
#include "search/search.h"
#include "search/smp.h"
#include "search/split_point.h"
#include "search/state.h"

namespace {

struct TPVNode {
    int alpha, beta, old_alpha, depth, flags;
    int start_knodes;
    int hash_move, hash_value, hash_depth;
    int ext, pext;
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
    if (const TPVEntry* found = probe_pv_hash()) {
        const TPVEntry e = *found;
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
    if (const TEntry* found = probe_hash()) {
        const TEntry e = *found;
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
    int v = pv_search<me, false>(alpha, n.beta, found_depth, n.hash_move);
    bool success = v > alpha;
    if (!success) {
        found_depth = depth - 8;
        for (int i = 0; i < 5 && !success; i++) {
            const int m = alpha - (8 << i);
            if (n.hash_move && n.hash_depth >= depth - 8 && n.hash_value >= m) break;
            v = search<me, false>(m, depth - 8, n.hash_move | NeedBestMove | KeepKillers | NoNullIid | QHashProbe);
            success = v >= m;
        }
    }
    if (!success) return;
    if (Current->best) n.hash_move = Current->best;
    n.hash_depth = found_depth;
    n.hash_value = v;
}

// The singular test of the hash move of an inner node; returns the raised extension.
template <int me> inline int singular_hash_move(TPVNode& n, int x) {
    n.singular = n.ex_value = 0;
    n.ex_depth = n.depth - (n.depth / 2 < 12 ? n.depth / 2 : 12);
    if (!(n.hash_value > n.alpha && n.depth >= 12 && n.hash_depth >= n.ex_depth)) {
        n.ex_depth = 0;
        return x;
    }
    const int prev_ext = prev_ext_of(n.flags);
    n.singular = singular_extension<me>(x, prev_ext, n.hash_value - 8, n.hash_value - 16, n.ex_depth, n.hash_move);
    if (!n.singular) {
        n.ex_depth = 0;
        return x;
    }
    const int s_ext = n.singular + (prev_ext == 0) - (n.singular >= 2 && prev_ext >= 2);
    n.ex_value = n.hash_value - (n.singular == 2 ? 17 : 9);
    return s_ext > x ? s_ext : x;
}

// The root's singular test of its first move, measured from the previous iteration.
template <int me> inline int singular_root_move(TPVNode& n, int x) {
    n.ex_value = n.ex_depth = 0;
    if (!(Previous > n.alpha && n.depth >= 12)) return x;
    const int ex_depth = n.depth - (n.depth / 2 < 12 ? n.depth / 2 : 12);
    const int move = n.hash_move;
    const bool check = in_check<me>();
    if (check) Current->mask = ~uint64(0);
    const auto excluded = [&](int margin) {
        return check ? search_evasion<me, true>(margin, ex_depth, move) : search<me, true>(margin, ex_depth, move);
    };
    if (excluded(Previous - 8) >= Previous - 8) return x;
    n.ex_depth = ex_depth;
    if (excluded(Previous - 16) < Previous - 16) {
        CurrentSI.Singular = 2;
        n.ex_value = Previous - 17;
        return x > 2 ? x : 2;
    }
    CurrentSI.Singular = 1;
    n.ex_value = Previous - 9;
    return x > 1 ? x : 1;
}

// A stored move may come from a torn or colliding entry and be illegal in ways
// is_legal cannot see (a move that ignores a check): it is made and the mover's king
// tested before it is searched. Root moves are legal by construction.
template <int me, bool root> inline bool leaves_king_attacked() {
    if (root) return false;
    evaluate();
    return (Current->att[Current->turn] & Board.bb[IKing<me>]) != 0;
}

// Announces the root move about to be searched.
inline void queue_currmove(int move, int number) {
    move_to_string(move, score_string);
    if (Print) snprintf(info_string, sizeof(info_string), "info currmove %s currmovenumber %d\n", score_string, number);
}

// Root order for this call: the previous call's keys sorted, then cleared; the first
// move is marked 2 so that a move that only beats the zero window (1) sorts below it.
inline void order_root_moves() {
    int* end = RootList;
    while (*end) end++;
    sort_moves(RootList, end);
    for (int* p = RootList; p < end; p++) *p &= 0xffff;
    RootList[0] |= 2 << 16;
}

// Opens the node's split point at its first split move; false when all are open.
inline bool open_split_point(TPVNode& n, int h) {
    n.sp_init = 1;
    const uint64 open = uint64(Smpi->active_sp);
    if (!~open) return false;
    n.Sp = &Smpi->Sp[lsb(~open)];
    init_sp(n.Sp, n.alpha, n.beta, n.depth, 1, n.singular, h);
    return true;
}

// The split point's result raises alpha like a move of the node's own.
inline void take_split_result(TPVNode& n, int v) {
    if (v > n.alpha && n.Sp->best_move) {
        n.alpha = v;
        Current->best = n.Sp->best_move;
    }
}

inline int cut(const TPVNode& n, int move, int v) {
    hash_low(move, v, n.depth);
    return v;
}

// The depth of a later move's first, zero-window try: late quiet moves are reduced.
template <bool root> inline int reduced_depth(const TPVNode& n, int move, int full_depth) {
    if (n.depth < 6 || (move & 0xe000) || Board.square[target_of(move)] || n.cnt < 4) return full_depth;
    const TData& d = *Current;
    if (!root && !n.check && (move == d.killer[1] || move == d.killer[2])) return full_depth;
    int r = msb(uint64(n.cnt)) - 1;
    if (move == d.ref[0] || move == d.ref[1]) r--;
    if (r >= 2 && is_thin_endgame()) r += r / 2;
    return full_depth - r > 3 ? full_depth - r : 3;
}

}  // namespace

template <int me, bool root> int pv_search(int alpha, int beta, int depth, int flags) {
    constexpr int opp = 1 - me;
    TPVNode n{};
    n.start_knodes = int(nodes >> 10);
    const int h = height();
    if constexpr (root) {
        if (depth < 2) depth = 2;
        if (!RootList[0]) return 0;
        if (Print) {
            printf("info depth %d\n", depth / 2);
            fflush(stdout);
        }
        order_root_moves();
    } else {
        if (depth <= 1) return q_search<me, true>(alpha, beta, 1, FirstTry);
        if (beta <= h - MateScore) return beta;
        if (alpha >= MateScore - h) return alpha;
        if (h >= 126) {
            evaluate();
            return Current->score;
        }
        if (Current->ply > 99 || is_repetition()) return 0;
    }
    n.alpha = alpha;
    n.old_alpha = alpha;
    n.beta = beta;
    n.depth = depth;
    n.flags = flags;

    int value;
    if (probe_tables<me>(n, value)) return value;
    if constexpr (root) {
        n.hash_move = RootList[0] & 0xffff;
        n.hash_value = Previous;
        n.hash_depth = depth - 2;
    }
    evaluate();
    n.check = in_check<me>();
    if constexpr (!root) {
        internal_deepening<me>(n);
        if (n.check) {
            if (n.alpha < h - MateScore) n.alpha = h - MateScore;
            Current->mask = ~uint64(0);
            int* const end = gen_evasions<me>(Current->moves);
            if (end == Current->moves) return h - MateScore;
            if (end - Current->moves == 1) {
                n.ext = 2;
                n.pext = 2 << 16;
            }
        }
    }

    // The hash move (at the root, the first root move) with the full window.
    if (n.hash_move && is_legal<me>(n.hash_move) && passes_pin_filter<me>(n.hash_move)) {
        int x;
        if constexpr (root) {
            clear_ply_records();
            queue_currmove(n.hash_move, 1);
            x = is_check<me>(n.hash_move) ? 2 : extension<true>(n.hash_move, depth);
            x = singular_root_move<me>(n, x);
        } else {
            if (is_check<me>(n.hash_move)) {
                x = 2;
            } else {
                const int passer = extension<true>(n.hash_move, depth);
                x = passer > n.ext ? passer : n.ext;
            }
            x = singular_hash_move<me>(n, x);
        }
        do_move<me>(n.hash_move);
        if (leaves_king_attacked<me, root>()) {
            undo_move<me>(n.hash_move);
        } else {
            const int v = -pv_search<opp, false>(-n.beta, -n.alpha, depth - 2 + x, x << 16);
            undo_move<me>(n.hash_move);
            n.cnt = 1;
            if (v > n.alpha) {
                if constexpr (root) {
                    CurrentSI.FailLow = 0;
                    best_move = n.hash_move;
                    best_score = v;
                    hash_low(n.hash_move, v, depth);
                    if (depth > 13 || Console) send_pv(depth / 2, n.alpha, n.beta, v);
                }
                Current->best = n.hash_move;
                if (v >= n.beta) return cut(n, n.hash_move, v);
                n.alpha = v;
            } else if constexpr (root) {
                CurrentSI.FailLow = 1;
                CurrentSI.FailHigh = 0;
                CurrentSI.Singular = 0;
                if (depth > 13 || Console) send_pv(depth / 2, n.alpha, n.beta, v);
            }
        }
    } else {
        n.singular = n.ex_value = n.ex_depth = 0;
    }

    TData& d = *Current;
    d.gen_flags = 0;
    if (n.check) {
        d.stage = stage_evasion;
        d.ref[0] = Ref[ref_index()].check_ref[0];
        d.ref[1] = Ref[ref_index()].check_ref[1];
    } else {
        d.stage = stage_search;
        d.ref[0] = Ref[ref_index()].ref[0];
        d.ref[1] = Ref[ref_index()].ref[1];
    }
    d.killer[0] = 0;
    d.moves[0] = 0;
    d.current = root ? RootList + 1 : d.moves;
    n.played = n.cnt;
    n.do_split = !root && PrN >= 2 && parent && depth >= 4;
    n.sp_init = 0;

    for (int move; (move = get_move<me, root>());) {
        if (move == n.hash_move || !passes_pin_filter<me>(move)) continue;
        n.cnt++;
        if constexpr (root) {
            clear_ply_records();
            queue_currmove(move, n.cnt);
        } else if (n.alpha >= 0 && d.ply >= 2 && !(move & 0xf000) && !Board.square[target_of(move)]
                   && takes_back_own_move(move)) {
            continue;
        }
        const int e = is_check<me>(move) || extension<true>(move, depth) == 2 ? 2 : n.ext;
        const int f = e << 16;
        const int full_depth = depth - 2 + e;
        const int new_depth = reduced_depth<root>(n, move, full_depth);
        if (!root && n.played > 0 && n.do_split) {
            if (!n.sp_init && !open_split_point(n, h)) n.do_split = 0;
            if (n.do_split) {
                if (append_split_move(n.Sp, move, new_depth, full_depth, d.stage, e)) continue;
                // A full split point is searched at once; the node goes on alone.
                n.do_split = 0;
                const int v = smp_search<me>(n.Sp);
                take_split_result(n, v);
                if (v >= n.beta) return cut(n, n.Sp->best_move, v);
            }
        }
        const int previous_best = best_move;
        do_move<me>(move);
        int v;
        if (new_depth <= 1) {
            v = -pv_search<opp, false>(-n.beta, -n.alpha, new_depth, f);
        } else {
            v = -search<opp, false>(-n.alpha, new_depth, f | FirstTry);
            if (v > n.alpha) {
                if constexpr (root) {
                    d.current[-1] = move | 1 << 16;
                    CurrentSI.Early = 0;
                    best_move = move;
                }
                v = -pv_search<opp, false>(-n.beta, -n.alpha, full_depth, f);
                if constexpr (root)
                    if (v <= n.alpha) best_move = previous_best;
            }
        }
        undo_move<me>(move);
        n.played++;
        if (v <= n.alpha) continue;
        if constexpr (root) {
            d.current[-1] = move | (n.cnt + 3) << 16;
            CurrentSI.Change = 1;
            CurrentSI.FailLow = 0;
            best_move = move;
            best_score = v;
            hash_low(move, v, depth);
            if (depth > 13 || Console) send_pv(depth / 2, n.alpha, n.beta, v);
        }
        n.alpha = v;
        d.best = move;
        if (v >= n.beta) return cut(n, move, v);
    }

    if (n.sp_init && n.do_split) {
        const int v = smp_search<me>(n.Sp);
        take_split_result(n, v);
        if (v >= n.beta) return cut(n, n.Sp->best_move, v);
    }

    if (!n.cnt && !n.check) {
        hash_high(0, 127);
        hash_low(0, 0, 127);
        hash_exact(0, 0, 127, 0, 0, 0);
        return 0;
    }
    // A root restricted to "searchmoves" has no value for the whole position.
    const bool whole_position = !root || !SearchMoves;
    if (whole_position) hash_high(n.alpha, depth);
    if (n.alpha > n.old_alpha) {
        hash_low(d.best, n.alpha, depth);
        if (whole_position) {
            const bool singular_best = d.best == n.hash_move;
            hash_exact(d.best, n.alpha, depth, singular_best ? n.ex_value : 0, singular_best ? n.ex_depth : 0,
                       int(nodes >> 10) - n.start_knodes);
        }
    }
    return n.alpha;
}

template int pv_search<White, false>(int, int, int, int);
template int pv_search<Black, false>(int, int, int, int);
template int pv_search<White, true>(int, int, int, int);
template int pv_search<Black, true>(int, int, int, int);
