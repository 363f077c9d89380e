// The zero-window search of nodes off the principal variation, with its pruning,
// reductions and extensions, the singular test and the cut-off bookkeeping.
#include "board/make_move.h"
#include "board/see.h"
#include "control/time_control.h"
#include "platform/process_roles.h"
#include "search/cutoff.h"
#include "search/hash.h"
#include "search/move_depth.h"
#include "search/move_picker.h"
#include "search/node.h"
#include "search/search.h"
#include "search/smp.h"
#include "search/smp_atomics.h"
#include "search/split_point.h"
#include "search/zero_window_node.h"

namespace {

// The static score decides a node alone only this close to the horizon.
constexpr int StaticPruningDepth = 13;
// Razoring mode, and the futility of late quiet moves, stop at this depth: deeper,
// a node far below beta may still find its way up quietly.
constexpr int RazoringDepth = 19;

// A node's working values, kept together so that its steps can be separate functions.
struct TNode : TZeroWindowNode {
    int high_value, high_depth;
    int cnt, played;
    int razoring;
    int moves_to_play, margin, move_back, singular;
    int do_split;  // the node may hand its remaining moves to a split point
    int sp_init;   // the node has tried to open a split point
    TSP* Sp;       // the split point it opened
};

// Adds the nodes made since the last synchronisation to the shared total and serves
// the split points; now and then the main process checks the clock and the input.
inline void count_and_poll() {
    if (nodes <= check_node_smp + 16) return;
    add_to_total(Smpi->nodes, nodes - check_node_smp);
    check_node_smp = nodes;
    check_state();
    if (parent && nodes > check_node + 16384) {
        check_node = nodes;
        check_time(1);
        if (Searching) set_bits(Smpi->searching, bit(Id));
    }
}

// The static score is so far above beta that the node is taken as a fail high.
template <int me> inline bool static_cutoff(const TNode& n, int& value) {
    const int depth = n.depth;
    value = Current->score - 90 - 8 * depth - 32 * (depth > 5 ? depth - 5 : 0);
    return value >= n.beta && depth <= StaticPruningDepth && !(n.flags & (NoNullIid | NeedBestMove))
        && !enemy_pawn_about_to_promote<me>() && has_pieces<me>();
}

// The transposition entry's bounds and move; true with *value set when one ends the node.
template <int me> inline bool probe_table(TNode& n, int& value) {
    take_move_hint(n);
    n.high_value = MateScore;
    n.high_depth = 0;
    TEntry e;
    if (!probe_hash(e)) return false;
    n.high_depth = e.high_depth;
    if (e.high_depth) n.high_value = e.high;
    if (e.high < n.beta && e.high_depth >= n.depth) {
        value = e.high;
        return true;
    }
    if (e.move) {
        n.hash_move = Current->best = e.move;
        n.hash_depth = e.low_depth;
        if (e.low_depth) n.hash_value = e.low;
    }
    if (e.low >= n.beta && e.low_depth >= n.depth) {
        if (!e.move) {
            if (n.flags & NeedBestMove) return false;
        } else {
            Current->best = e.move;
            if (is_quiet(e.move)) {
                if (!(n.flags & KeepKillers)) update_killers(e.move);
                update_refutation(e.move);
            }
        }
        value = e.low;
        return true;
    }
    return false;
}

// The same node searched shallower for a move to try first.
template <int me> inline void internal_deepening(TNode& n) {
    if (n.depth < 12 || (n.flags & NoNullIid)) return;
    if (n.hash_move && hash_proves(n.hash_value, n.hash_depth, n.beta, n.depth)) return;
    if (n.high_value < n.beta && n.high_depth >= n.depth - 12) return;
    const int v = search<me, false>(n.beta, n.depth - 8, deepening_try(n.hash_move));
    if (v < n.beta) return;
    n.hash_depth = n.depth - 8;
    n.hash_value = n.beta;
    if (Current->best) n.hash_move = Current->best;
}

// Passing the move: if the opponent still cannot reach beta, the node fails high.
template <int me> inline bool null_move_cutoff(const TNode& n, int& value) {
    const int depth = n.depth, beta = n.beta;
    if (depth < 4 || Current->score + 3 < beta || (n.flags & (NoNullIid | NeedBestMove))) return false;
    if (n.high_value < beta && n.high_depth >= depth - 10) return false;
    if (depth > 11 && !hash_proves(n.hash_value, n.hash_depth, beta, depth)) return false;
    // A chain of null-move replies near the height limit would run out of ply records.
    if (beta < MatedFloor || !has_pieces<me>() || height() >= 125) return false;
    do_null();
    const int v = -search<1 - me, false>(1 - beta, depth - 8, NullMoveReply);
    undo_null();
    if (v < beta) return false;
    if (depth <= 11) hash_low(0, v, depth);
    value = v;
    return true;
}

// The hash move's extension: checks, passed pawns, singularity and recaptures.
template <int me> inline int hash_move_extension(TNode& n) {
    const int move = n.hash_move, depth = n.depth;
    int ext = is_check<me>(move) ? check_extension(depth) : extension<false>(move, depth);
    n.singular = zero_window_singularity<me>(n, ext);
    ext = singular_raised(ext, n.singular, prev_ext_of(n.flags));
    if (depth <= FullExtensionDepth && Board.square[target_of(move)] && target_of(move) == target_of(Current->move)
        && ext < 2)
        ext = 2;
    return ext;
}

// Sets up the staged picker, the take-back move, the margins and razoring mode.
template <int me> inline void prepare_move_loop(TNode& n) {
    constexpr int opp = 1 - me;
    TData& d = *Current;
    const int depth = n.depth;
    d.killer[0] = 0;
    d.stage = stage_search;
    d.gen_flags = 0;
    load_refutations();
    n.move_back = own_move_back(n.beta - 1);
    n.moves_to_play = late_move_count(depth);
    n.margin = d.score + 70 + 8 * depth + 32 * (depth > 7 ? depth - 7 : 0);
    n.razoring = 0;
    if (n.margin < n.beta && depth <= RazoringDepth) {
        // Far below beta only captures and checks can help.
        d.stage = stage_razoring;
        if (n.margin > n.score) n.score = n.margin;
        d.mask = occupied_by<opp>();
        const int deep_margin = d.score + 200 + 32 * depth;
        if (deep_margin < n.beta) {
            if (deep_margin > n.score) n.score = deep_margin;
            d.mask &= ~pawns<opp>();
        }
        n.razoring = 1;
    }
    d.current = d.moves;
    d.moves[0] = 0;
    if (depth <= 5) d.gen_flags = KeepBadOrder;
    n.do_split = depth >= 10 && PrN >= 2 && parent;
    n.sp_init = 0;
}

// The depth a quiet move is searched at first, or -1 when it is pruned.
template <int me> inline int quiet_move_depth(TNode& n, int move, int check, int new_depth) {
    const TData& d = *Current;
    const int depth = n.depth;
    int rd = new_depth;
    if (move != d.killer[1] && move != d.killer[2]) {
        if (!check && n.cnt > n.moves_to_play) {
            Current->gen_flags &= ~PickBest;
            return -1;
        }
        if (depth >= 6) {
            int reduction = count_reduction(n.cnt);
            if ((move == d.ref[0] || move == d.ref[1]) && reduction > 0) reduction--;
            reduction = thin_endgame_raise(reduction);
            if (new_depth - reduction > 3) {
                if (!see<me>(move, -50))
                    reduction += 2;
                else if (reduction == 1)
                    reduction = n.cnt < 4 ? 0 : 2;
            }
            rd = reduced_depth(new_depth, reduction);
        }
    }
    if (!check) {
        const int near = quiet_move_estimate(move);
        if (near < n.beta && depth <= 3) {
            if (near > n.score) n.score = near;
            return -1;
        }
        const int far = delta_of(move) + n.margin - 25 * msb(uint64(n.cnt));
        if (n.cnt > 7 && far < n.beta && depth <= RazoringDepth) {
            if (far > n.score) n.score = far;
            return -1;
        }
    }
    if (depth <= 9 && has_pieces<me>() && !see<me>(move, -50)) return -1;
    return rd;
}

// The cut-off by move with value v: its bound, and for a quiet move the killers,
// History and the refutation.
template <int me> inline int cut(const TNode& n, int move, int v) {
    Current->best = move;
    const int value = v > n.beta && n.depth >= 10 ? n.beta : v;
    hash_low(move, value, n.depth);
    if (!is_quiet(move)) return value;
    if (!(n.flags & KeepKillers)) update_killers(move);
    const int inc = history_increment(n.depth);
    add_history_success(move, inc);
    if (move != n.hash_move && !n.sp_init && Current->stage == s_quiet)
        for (const int* p = Current->start; p < Current->current - 1; p++) add_history_try(move_of(*p), inc);
    update_refutation(move);
    return value;
}

// The split point failed high: its best move cuts the node off, and the quiet moves
// searched there without success count as tries.
template <int me> inline int split_cut(const TNode& n) {
    const int best = n.Sp->best_move;
    Current->best = best;
    const int inc = history_increment(n.depth);
    for (int i = 0; i < n.Sp->move_number; i++) {
        const TMove& m = n.Sp->move[i];
        if ((m.flags & MoveDone) && m.stage == s_quiet && m.move != best) add_history_try(m.move, inc);
    }
    return cut<me>(n, best, n.beta);
}

// Hands the move to the node's split point instead of searching it; true when it was
// taken. A full split point is searched at once and the node goes on alone; a cut-off
// there ends the node with *cut_value set.
template <int me> inline bool split_move(TNode& n, int move, int rd, int new_depth, int ext, int& cut_value,
                                         bool& cut_off) {
    if (!n.sp_init) {
        n.sp_init = 1;
        n.Sp = free_split_point();
        if (!n.Sp) {
            n.do_split = 0;
            return false;
        }
        init_sp(n.Sp, n.beta - 1, n.beta, n.depth, 0, n.singular, height());
    }
    if (append_split_move(n.Sp, move, rd, new_depth, Current->stage, ext)) return true;
    n.do_split = 0;
    if (smp_search<me>(n.Sp) >= n.beta) {
        cut_value = split_cut<me>(n);
        cut_off = true;
    }
    return false;
}

// The moves of the picker after the hash move; exclusion leaves out n.hash_move and
// keeps no statistics.
template <int me, bool exclusion> inline bool move_loop(TNode& n, int& value) {
    for (int move; (move = get_move<me, false>());) {
        if (move == n.hash_move || !passes_pin_filter<me>(move)) continue;
        n.cnt++;
        if (move == n.move_back) {
            if (n.score < 0) n.score = 0;
            continue;
        }
        const int check = Current->stage == r_checks ? 1 : is_check<me>(move);
        const int ext = check && see<me>(move, 0) ? check_extension(n.depth) : extension<false>(move, n.depth);
        const int new_depth = n.depth - OnePly + ext;
        int rd = new_depth;
        if (is_quiet(move)) {
            rd = quiet_move_depth<me>(n, move, check, new_depth);
            if (rd < 0) continue;
        } else if (!check && ((Current->stage == r_cap && n.depth <= 9 && !see<me>(move, -50))
                              || (Current->stage == s_bad_cap && n.depth <= 5))) {
            continue;
        }
        if (!exclusion && n.played > 0 && n.do_split) {
            bool cut_off = false;
            if (split_move<me>(n, move, rd, new_depth, ext, value, cut_off)) continue;
            if (cut_off) return true;
        }
        const int v = search_move<me>(move, n.beta, rd, new_depth, ext);
        n.played++;
        if (v <= n.score) continue;
        if (v >= n.beta) {
            value = exclusion ? v : cut<me>(n, move, v);
            return true;
        }
        n.score = v;
    }
    return false;
}

}  // namespace

template <int me, bool exclusion> int search(int beta, int depth, int flags) {
    count_and_poll();
    if (depth <= 1) return q_search<me, false>(beta - 1, beta, QuiescenceFirstPly, flags);
    int value;
    if ((flags & EntryChecks) && ends_at_entry(beta - 1, beta, value)) return value;

    TNode n{};
    start_node<exclusion>(n, beta, depth, flags);
    if constexpr (exclusion) {
        prepare_move_loop<me>(n);
        if (move_loop<me, true>(n, value)) return value;
        return n.score;
    } else {
        if (flags & EntryEval) evaluate();
        if (in_check<me>()) return search_evasion<me, false>(beta, depth, checks_done(flags));
        if (static_cutoff<me>(n, value)) return value;
        if (depth <= 3 && Current->score + 50 < beta) {
            const int q = q_search<me, false>(beta - 1, beta, QuiescenceFirstPly, razoring_flags(flags));
            return q > Current->score + 50 ? q : Current->score + 50;
        }
        if (probe_table<me>(n, value)) return value;
        if (depth >= PVTableDepth && probe_pv_table(n, !(flags & NeedBestMove), true, value)) return value;
        const int start_score = depth >= 10 ? beta - 1 : height() - MateScore;
        n.score = start_score;
        internal_deepening<me>(n);
        if (null_move_cutoff<me>(n, value)) return value;

        if (n.hash_move && is_legal<me>(n.hash_move) && passes_pin_filter<me>(n.hash_move)) {
            const int ext = hash_move_extension<me>(n);
            const int reply = hash_move_flags(ext, hash_proves(n.hash_value, n.hash_depth, beta, depth));
            do_move<me>(n.hash_move);
            const int v = -search<1 - me, false>(1 - beta, depth - OnePly + ext, reply);
            undo_move<me>(n.hash_move);
            n.cnt = n.played = 1;
            if (v > n.score) {
                if (v >= beta) return cut<me>(n, n.hash_move, v);
                n.score = v;
            }
        }
        prepare_move_loop<me>(n);
        if (move_loop<me, false>(n, value)) return value;
        // Below beta the split point's value is not used: the node's own score stands.
        if (n.sp_init && n.do_split && smp_search<me>(n.Sp) >= beta) return split_cut<me>(n);

        if (n.cnt || n.razoring) {
            // Every move pruned unsearched says nothing of a mate: fail low plainly.
            if (!n.played && n.score == start_score) n.score = beta - 1;
            hash_high(n.score, depth);
            return n.score;
        }
        hash_high(0, 127);
        hash_low(0, 0, 127);
        return 0;
    }
}

template <int me> int singular_extension(int ext, int prev_ext, int margin_one, int margin_two, int depth, int killer) {
    int value = -MateScore, singular = 0;
    if (ext < 1 + (prev_ext == 0)) {
        value = exclusion_search<me>(margin_one, depth, killer);
        if (value >= margin_one) return 0;
        singular = 1;
    }
    if (value < margin_one && ext < 2 + (prev_ext == 0) - (prev_ext >= 2)) {
        value = exclusion_search<me>(margin_two, depth, killer);
        if (value < margin_two) singular = 2;
    }
    return singular;
}

template int search<White, false>(int, int, int);
template int search<Black, false>(int, int, int);
template int search<White, true>(int, int, int);
template int search<Black, true>(int, int, int);
template int singular_extension<White>(int, int, int, int, int, int);
template int singular_extension<Black>(int, int, int, int, int, int);
