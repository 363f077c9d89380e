// The quiescence search: at the horizon the side to move stands on its evaluation or
// tries captures, a few checks and a few quiet moves with a large recorded gain; a
// side in check answers it.
#include "board/make_move.h"
#include "board/see.h"
#include "search/cutoff.h"
#include "search/hash.h"
#include "search/move_picker.h"
#include "search/node.h"
#include "search/search.h"

namespace {

constexpr int SeeThreshold = -50;
constexpr int DeltaMovesPerNode = 3;

// Updates score and alpha with a child's value; true on a fail high.
inline bool raise(int v, int& score, int& alpha, int beta) {
    if (v <= score) return false;
    score = v;
    if (v <= alpha) return false;
    if (v >= beta) return true;
    alpha = v;
    return false;
}

// The move captures a piece the target filter keeps, or is en passant or a promotion.
inline bool is_tactical_here(int move) {
    return (Current->mask & bit(target_of(move))) || is_en_passant_or_promotion(move);
}

// The largest key of a list entry: the move is picked first.
constexpr int TopKey = 0x7fff;

// Checks are tried down to depth -2, below depth 0 only when the static score is near alpha.
inline bool tries_checks(int depth, int s, int alpha) { return depth >= 0 || (depth >= -2 && s + 50 >= alpha); }

inline bool wins_more_than_it_risks(int move) {
    return SeeValue[Board.square[target_of(move)]] > SeeValue[Board.square[origin_of(move)]];
}

// The stored lower bound's move, or an early return by a bound outside PV nodes.
template <bool pv> inline bool probe_bounds(int alpha, int beta, int& hash_move, int& value) {
    TEntry e;
    if (!find_hash(e)) return false;
    if (e.low_depth) {
        if (!pv && e.low >= beta) {
            value = e.low;
            return true;
        }
        hash_move = e.move;
    }
    if (!pv && e.high_depth && e.high <= alpha) {
        value = e.high;
        return true;
    }
    return false;
}

// The side may try quiet moves with a large gain: nothing of its own is attacked by
// pawns, no enemy piece can uncover a check, no enemy pawn is about to promote.
template <int me> inline bool quiet_enough() {
    constexpr int opp = 1 - me;
    const uint64 enemy_pieces = occupied_by<opp>() & ~pawns<opp>();
    return !(Current->threat & occupied_by<me>()) && !((Current->pin[opp] | Current->xray[opp]) & enemy_pieces)
        && !enemy_pawn_about_to_promote<me>();
}

template <int me, bool pv> inline int child_q(int move, int alpha, int beta, int depth) {
    do_move<me>(move);
    const int v = -q_search<1 - me, pv>(-beta, -alpha, depth - 1, FirstTry);
    undo_move<me>(move);
    return v;
}

// A quiescence node out of check: its window, the static score s and the best value
// so far, the stored move, and the captures of a more valuable piece tried.
struct TQNode {
    int alpha, beta, depth;
    int s, score;
    int hash_move;
    int cnt;
};

// A child's value for move; true with value set when the node fails high by it.
inline bool fails_high(TQNode& n, int move, int v, int& value) {
    if (!raise(v, n.score, n.alpha, n.beta)) return false;
    hash_low(move, v, 1);
    value = v;
    return true;
}

// The stored move, when it is tactical or promises enough; true with value set when
// the node ends.
template <int me, bool pv> inline bool hash_move_ends_node(TQNode& n, int& value) {
    const int move = n.hash_move;
    const bool tactical = is_tactical_here(move);
    const bool worth = tactical || (n.depth >= -8 && (n.s + delta_of(move) > n.alpha || is_check<me>(move)));
    if (!worth || !is_legal<me>(move) || !passes_pin_filter<me>(move)) return false;
    n.cnt = wins_more_than_it_risks(move);
    if (fails_high(n, move, child_q<me, pv>(move, n.alpha, n.beta, n.depth), value)) return true;
    // A quiet hash move near the end of the check horizon stands for the node.
    if (pv || tactical || tries_checks(n.depth, n.s, n.alpha) || n.alpha < n.beta - 1) return false;
    value = n.alpha;
    return true;
}

template <int me, bool pv> inline bool captures_fail_high(TQNode& n, int& value) {
    gen_captures<me>(Current->moves);
    Current->current = Current->moves;
    for (int move; (move = pick_move());) {
        if (move == n.hash_move || !passes_pin_filter<me>(move) || !see<me>(move, SeeThreshold)) continue;
        n.cnt += wins_more_than_it_risks(move);
        if (fails_high(n, move, child_q<me, pv>(move, n.alpha, n.beta, n.depth), value)) return true;
    }
    return false;
}

// The checks and the quiet moves leave out the stored move (tried already), a
// take-back of the own last move and the losing ones.
template <int me> inline bool skips_quiet_try(const TQNode& n, int move) {
    return move == n.hash_move || !passes_pin_filter<me>(move) || is_quiet_move_back(move, n.alpha)
        || !see<me>(move, SeeThreshold);
}

template <int me, bool pv> inline bool checks_fail_high(TQNode& n, int& value) {
    gen_checks<me>(Current->moves);
    Current->current = Current->moves;
    for (int move; (move = pick_move());) {
        if (skips_quiet_try<me>(n, move)) continue;
        do_move<me>(move);
        const int v = -q_evasion<1 - me, pv>(-n.beta, -n.alpha, n.depth - 1, FirstTry);
        undo_move<me>(move);
        if (fails_high(n, move, v, value)) return true;
    }
    return false;
}

// A few quiet moves whose recorded gain lifts the static score to alpha; one that
// fails high becomes a killer.
template <int me, bool pv> inline bool delta_moves_fail_high(TQNode& n, int& value) {
    Current->margin = n.alpha - n.s + 6;
    gen_delta_moves<me>(Current->moves);
    Current->current = Current->moves;
    int tried = 0;
    for (int move; (move = pick_move());) {
        if (skips_quiet_try<me>(n, move)) continue;
        tried++;
        if (fails_high(n, move, child_q<me, pv>(move, n.alpha, n.beta, n.depth), value)) {
            update_killers(move);
            return true;
        }
        if (tried >= DeltaMovesPerNode) break;
    }
    return false;
}

}  // namespace

template <int me, bool pv> int q_search(int alpha, int beta, int depth, int flags) {
    int value;
    // The height is tested whatever the flags: null-move replies and razoring enter
    // without entry checks, and a move made at the last record would write past the stack.
    if (ends_by_height_or_draw(value)) return value;
    if (flags & EntryEval) evaluate();
    if (in_check<me>()) return q_evasion<me, pv>(alpha, beta, depth, QHashProbe);

    TQNode n{alpha, beta, depth, Current->score, Current->score + StandPatBonus, 0, 0};
    if (n.score > n.alpha) {
        if (n.score >= beta) return n.score;
        n.alpha = n.score;
    }
    if ((flags & QHashProbe) && probe_bounds<pv>(n.alpha, beta, n.hash_move, value)) return value;
    Current->mask = occupied_by<1 - me>();
    capture_margin<me>(n.alpha, n.score);

    if (n.hash_move && hash_move_ends_node<me, pv>(n, value)) return value;
    if (captures_fail_high<me, pv>(n, value)) return value;
    if (depth < -2) return n.score;
    if (tries_checks(depth, n.s, n.alpha)) {
        if (checks_fail_high<me, pv>(n, value)) return value;
        if (!n.cnt && n.s + 30 >= n.alpha && quiet_enough<me>() && delta_moves_fail_high<me, pv>(n, value))
            return value;
    }
    if (depth >= 0 || n.s + 50 >= n.alpha) hash_high(n.score, 1);
    return n.score;
}

template <int me, bool pv> int q_evasion(int alpha, int beta, int depth, int flags) {
    constexpr int opp = 1 - me;
    int value;
    if (ends_by_height_or_draw(value)) return value;

    int hash_move = 0;
    if ((flags & QHashProbe) && probe_bounds<pv>(alpha, beta, hash_move, value)) return value;
    if (flags & EntryEval) evaluate();

    const int mated = height() - MateScore;
    int score = mated;
    Current->mask = ~uint64(0);
    if (!pv) {
        score = in_check_credit();
        if (alpha < score) {
            score = mated;
        } else {
            Current->mask = occupied_by<opp>();
            capture_margin<me>(alpha, score);
        }
    }

    int* const end = gen_evasions<me>(Current->moves);
    Current->current = Current->moves;
    if (end == Current->moves) return score;
    int pext = 0;
    if (end - Current->moves >= 2) {
        load_check_refutations();
        mark_evasions(Current->moves);
        if (hash_move && is_tactical_here(hash_move))
            for (int* p = Current->moves; p < end; p++)
                if (move_of(*p) == hash_move) *p |= TopKey << 16;
    } else {
        pext = 1;
    }

    if (score > alpha) alpha = score;
    int cnt = 0;
    for (int move; (move = pick_move());) {
        if (!passes_pin_filter<me>(move)) continue;
        if (!pv) cnt++;
        if (is_quiet_move_back(move, alpha)) {
            if (score < 0) score = 0;
            continue;
        }
        if (!pv && is_quiet(move)) {
            if (cnt > 3 && !is_check<me>(move)) continue;
            const int e = quiet_move_estimate(move);
            if (e <= alpha) {
                if (e > score) score = e;
                continue;
            }
        }
        const int v = child_q<me, pv>(move, alpha, beta, depth + pext);
        if (raise(v, score, alpha, beta)) return v;
    }
    return score;
}

template int q_search<White, false>(int, int, int, int);
template int q_search<Black, false>(int, int, int, int);
template int q_search<White, true>(int, int, int, int);
template int q_search<Black, true>(int, int, int, int);
template int q_evasion<White, false>(int, int, int, int);
template int q_evasion<Black, false>(int, int, int, int);
template int q_evasion<White, true>(int, int, int, int);
template int q_evasion<Black, true>(int, int, int, int);
