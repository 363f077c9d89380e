// The quiescence search: at the horizon the side to move stands on its evaluation or
// tries captures, a few checks and a few quiet moves with a large recorded gain; a
// side in check answers it.
#include "board/make_move.h"
#include "board/see.h"
#include "search/hash.h"
#include "search/move_order.h"
#include "search/node.h"
#include "search/search.h"

namespace {

constexpr int SeeThreshold = -50;
constexpr int DeltaMovesPerNode = 3;

// Height, fifty-move rule and repetition; true with *value set when the node ends here.
// The height is tested whatever the flags: null-move replies and razoring enter without
// entry checks, and a move made at the last record would write past the stack.
inline bool ends_at_entry(int& value) {
    if (height() >= 126) {
        evaluate();
        value = Current->score;
        return true;
    }
    if (Current->ply > 99 || (Current->ply >= 4 && is_repetition())) {
        value = 0;
        return true;
    }
    return false;
}

// Updates score and alpha with a child's value; true on a fail high.
inline bool raise(int v, int& score, int& alpha, int beta) {
    if (v <= score) return false;
    score = v;
    if (v <= alpha) return false;
    if (v >= beta) return true;
    alpha = v;
    return false;
}

// A quiet move that takes back the own previous move, not searched when alpha ≥ 0.
inline bool is_quiet_move_back(int move, int alpha) {
    return alpha >= 0 && Current->ply >= 2 && !Board.square[target_of(move)] && !(move & 0xf000)
        && takes_back_own_move(move);
}

// Checks are tried down to depth -2, below depth 0 only when the static score is near alpha.
inline bool tries_checks(int depth, int s, int alpha) { return depth >= 0 || (depth >= -2 && s + 50 >= alpha); }

inline bool wins_more_than_it_risks(int move) {
    return SeeValue[Board.square[target_of(move)]] > SeeValue[Board.square[origin_of(move)]];
}

// The stored lower bound's move, or an early return by a bound outside PV nodes.
template <bool pv> inline bool probe_bounds(int alpha, int beta, int& hash_move, int& value) {
    const TEntry* entry = find_hash();
    if (!entry) return false;
    if (entry->low_depth) {
        if (!pv && entry->low >= beta) {
            value = entry->low;
            return true;
        }
        hash_move = entry->move;
    }
    if (!pv && entry->high_depth && entry->high <= alpha) {
        value = entry->high;
        return true;
    }
    return false;
}

// The side may try quiet moves with a large gain: nothing of its own is attacked by
// pawns, no enemy piece can uncover a check, no enemy pawn is about to promote.
template <int me> inline bool quiet_enough() {
    constexpr int opp = 1 - me;
    const uint64 enemy_pieces = Board.bb[opp] & ~Board.bb[IPawn<opp>];
    return !(Current->threat & Board.bb[me]) && !((Current->pin[opp] | Current->xray[opp]) & enemy_pieces)
        && !enemy_pawn_about_to_promote<me>();
}

template <int me, bool pv> inline int child_q(int move, int alpha, int beta, int depth) {
    do_move<me>(move);
    const int v = -q_search<1 - me, pv>(-beta, -alpha, depth - 1, FirstTry);
    undo_move<me>(move);
    return v;
}

}  // namespace

template <int me, bool pv> int q_search(int alpha, int beta, int depth, int flags) {
    constexpr int opp = 1 - me;
    int value;
    if (ends_at_entry(value)) return value;
    if (flags & EntryEval) evaluate();
    if (in_check<me>()) return q_evasion<me, pv>(alpha, beta, depth, QHashProbe);

    const int s = Current->score;
    int score = s + StandPatBonus;
    if (score > alpha) {
        if (score >= beta) return score;
        alpha = score;
    }

    int hash_move = 0;
    if ((flags & QHashProbe) && probe_bounds<pv>(alpha, beta, hash_move, value)) return value;

    Current->mask = Board.bb[opp];
    capture_margin<me>(alpha, score);

    int cnt = 0;
    if (hash_move) {
        const bool tactical = (Current->mask & bit(target_of(hash_move))) || (hash_move & 0xe000);
        const bool worth = tactical || (depth >= -8 && (s + delta_of(hash_move) > alpha || is_check<me>(hash_move)));
        if (worth && is_legal<me>(hash_move) && passes_pin_filter<me>(hash_move)) {
            cnt = wins_more_than_it_risks(hash_move);
            const int v = child_q<me, pv>(hash_move, alpha, beta, depth);
            if (raise(v, score, alpha, beta)) {
                hash_low(hash_move, v, 1);
                return v;
            }
            // A quiet hash move near the end of the check horizon stands for the node.
            if (!pv && !tactical && !tries_checks(depth, s, alpha) && alpha >= beta - 1) return alpha;
        }
    }

    gen_captures<me>(Current->moves);
    Current->current = Current->moves;
    for (int move; (move = pick_move());) {
        if (move == hash_move || !passes_pin_filter<me>(move) || !see<me>(move, SeeThreshold)) continue;
        cnt += wins_more_than_it_risks(move);
        const int v = child_q<me, pv>(move, alpha, beta, depth);
        if (raise(v, score, alpha, beta)) {
            hash_low(move, v, 1);
            return v;
        }
    }

    if (depth < -2) return score;
    if (tries_checks(depth, s, alpha)) {
        gen_checks<me>(Current->moves);
        Current->current = Current->moves;
        for (int move; (move = pick_move());) {
            if (move == hash_move || !passes_pin_filter<me>(move) || is_quiet_move_back(move, alpha)
                || !see<me>(move, SeeThreshold))
                continue;
            do_move<me>(move);
            const int v = -q_evasion<opp, pv>(-beta, -alpha, depth - 1, FirstTry);
            undo_move<me>(move);
            if (raise(v, score, alpha, beta)) {
                hash_low(move, v, 1);
                return v;
            }
        }

        if (!cnt && s + 30 >= alpha && quiet_enough<me>()) {
            Current->margin = alpha - s + 6;
            gen_delta_moves<me>(Current->moves);
            Current->current = Current->moves;
            int tried = 0;
            for (int move; (move = pick_move());) {
                if (move == hash_move || !passes_pin_filter<me>(move) || is_quiet_move_back(move, alpha)
                    || !see<me>(move, SeeThreshold))
                    continue;
                tried++;
                const int v = child_q<me, pv>(move, alpha, beta, depth);
                if (raise(v, score, alpha, beta)) {
                    if (move != Current->killer[1]) {
                        Current->killer[2] = Current->killer[1];
                        Current->killer[1] = uint16(move);
                    }
                    hash_low(move, v, 1);
                    return v;
                }
                if (tried >= DeltaMovesPerNode) break;
            }
        }
    }
    if (depth >= 0 || s + 50 >= alpha) hash_high(score, 1);
    return score;
}

template <int me, bool pv> int q_evasion(int alpha, int beta, int depth, int flags) {
    constexpr int opp = 1 - me;
    int value;
    if (ends_at_entry(value)) return value;

    int hash_move = 0;
    if ((flags & QHashProbe) && probe_bounds<pv>(alpha, beta, hash_move, value)) return value;
    if (flags & EntryEval) evaluate();

    const int s = Current->score;
    const int mated = height() - MateScore;
    int score = mated;
    Current->mask = ~uint64(0);
    if (!pv) {
        score = in_check_credit();
        if (alpha < score) {
            score = mated;
        } else {
            Current->mask = Board.bb[opp];
            capture_margin<me>(alpha, score);
        }
    }

    int* const end = gen_evasions<me>(Current->moves);
    Current->current = Current->moves;
    if (end == Current->moves) return score;
    int pext = 0;
    if (end - Current->moves >= 2) {
        Current->ref[0] = Ref[ref_index()].check_ref[0];
        Current->ref[1] = Ref[ref_index()].check_ref[1];
        mark_evasions(Current->moves);
        if (hash_move && ((Current->mask & bit(target_of(hash_move))) || (hash_move & 0xe000)))
            for (int* p = Current->moves; p < end; p++)
                if ((*p & 0xffff) == hash_move) *p |= 0x7fff << 16;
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
            const int e = s + 10 + delta_of(move);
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
