// The zero-window search of a node in check: all evasions at once, ordered by
// refutations, killers and History, picked best first.
#include "board/make_move.h"
#include "search/cutoff.h"
#include "search/hash.h"
#include "search/move_depth.h"
#include "search/move_order.h"
#include "search/node.h"
#include "search/search.h"

namespace {

struct TEvasionNode {
    int beta, depth, flags;
    int score;
    int hash_move, hash_value, hash_depth;
    int cnt, pext, single;
};

// The table's bounds and move; true with *value set when one ends the node.
inline bool probe_table(TEvasionNode& n, int& value) {
    n.hash_move = move_of(n.flags);
    Current->best = n.hash_move;
    n.hash_value = -MateScore;
    n.hash_depth = -1;
    if (const TEntry* found = probe_hash()) {
        const TEntry e = *found;
        if (e.high < n.beta && e.high_depth >= n.depth) {
            value = e.high;
            return true;
        }
        if (e.move) {
            n.hash_move = Current->best = e.move;
            n.hash_depth = e.low_depth;
        } else {
            n.hash_depth = -1;
        }
        n.hash_value = e.low;
        if (e.low >= n.beta && e.low_depth >= n.depth) {
            if (e.move) {
                Current->best = e.move;
                if (is_quiet(e.move)) update_check_refutation(e.move);
            }
            value = e.low;
            return true;
        }
        if (e.low_depth < n.depth - 8 || e.low < -32759) n.hash_value = -MateScore;
    }
    // Deep enough, the PV table's value ends a node in check whatever its context.
    return n.depth >= 20 && probe_pv_table(n.depth, true, false, {n.hash_move, n.hash_value, n.hash_depth}, value);
}

template <int me> inline int evasion_extension(const TEvasionNode& n, int move, bool exclusion) {
    if (is_check<me>(move)) {
        if (exclusion) return check_extension(n.depth);
        return !n.single && n.depth >= 16 ? 1 : 2;
    }
    const int ext = extension<false>(move, n.depth);
    return ext > n.pext ? ext : n.pext;
}

}  // namespace

template <int me, bool exclusion> int search_evasion(int beta, int depth, int flags) {
    constexpr int opp = 1 - me;
    if (depth <= 1) return q_evasion<me, false>(beta - 1, beta, 1, flags);
    int value;
    TEvasionNode n{};
    n.beta = beta;
    n.depth = depth;
    n.flags = flags;
    n.score = height() - MateScore;
    if ((flags & EntryChecks) && ends_at_entry(beta - 1, beta, value)) return value;

    if constexpr (exclusion) {
        n.score = beta - 1;
        n.hash_move = move_of(flags);
    } else {
        if (probe_table(n, value)) return value;
        if (n.hash_value >= -29999 && n.hash_depth >= depth) {
            const int raised = n.score > n.hash_value ? n.score : n.hash_value;
            n.score = raised < beta - 1 ? raised : beta - 1;
        }
        if (flags & EntryEval) evaluate();
        Current->mask = ~uint64(0);
        if (depth <= 3 && in_check_credit() < beta) {
            // Near the horizon only captures and promotions can lift the score to beta.
            Current->mask = Board.bb[opp];
            n.score = in_check_credit();
            capture_margin<me>(beta, n.score);
        }
    }

    int* const end = gen_evasions<me>(Current->moves);
    if (end == Current->moves) return exclusion ? beta - 1 : n.score;
    n.single = end - Current->moves == 1;
    n.pext = !exclusion && n.single ? 2 : 0;

    if constexpr (!exclusion) {
        if (n.hash_move && is_legal<me>(n.hash_move) && passes_pin_filter<me>(n.hash_move)) {
            int ext = evasion_extension<me>(n, n.hash_move, false);
            ext = singular_raised(ext, zero_window_singularity<me>(n, ext), prev_ext_of(flags));
            do_move<me>(n.hash_move);
            if (made_move_leaves_king_attacked<me>()) {
                undo_move<me>(n.hash_move);
            } else {
                // The king test has evaluated the reply's position already.
                const int reply = hash_move_try(hash_proves(n.hash_value, n.hash_depth, beta, depth)) & ~EntryEval;
                const int v = -search<opp, false>(1 - beta, depth + ext - 2, ext << 16 | reply);
                undo_move<me>(n.hash_move);
                n.cnt = 1;
                if (v > n.score) {
                    if (v >= beta) {
                        Current->best = n.hash_move;
                        hash_low(n.hash_move, v, depth);
                        if (is_quiet(n.hash_move)) update_check_refutation(n.hash_move);
                        return v;
                    }
                    n.score = v;
                }
            }
        }
    }

    const int moves_to_play = 3 + depth * depth / 6;
    load_check_refutations();
    mark_evasions(Current->moves);
    Current->current = Current->moves;
    for (int move; (move = pick_move());) {
        if (move == n.hash_move || !passes_pin_filter<me>(move)) continue;
        n.cnt++;
        if (is_quiet_move_back(move, beta - 1)) {
            if (n.score < 0) n.score = 0;
            continue;
        }
        const int check = is_check<me>(move);
        const int ext = evasion_extension<me>(n, move, exclusion);
        const int new_depth = depth - 2 + ext;
        int v;
        if (is_quiet(move)) {
            if (!check) {
                if (n.cnt > moves_to_play) continue;
                const int near = delta_of(move) + Current->score + 10;
                if (near < beta && depth <= 3) {
                    if (near > n.score) n.score = near;
                    continue;
                }
            }
            int rd = new_depth;
            if (n.cnt >= 4 && depth >= 6) rd = reduced_depth(new_depth, thin_endgame_raise(count_reduction(n.cnt)));
            do_move<me>(move);
            v = -search<opp, false>(1 - beta, rd, ext << 16 | FirstTry);
            if (new_depth > rd && v >= beta) v = -search<opp, false>(1 - beta, new_depth, ext << 16 | FullReSearch);
            undo_move<me>(move);
        } else {
            do_move<me>(move);
            v = -search<opp, false>(1 - beta, new_depth, ext << 16 | FirstTry);
            undo_move<me>(move);
        }
        if (v <= n.score) continue;
        if (v >= beta) {
            if constexpr (!exclusion) {
                Current->best = move;
                hash_low(move, v, depth);
                if (is_quiet(move)) update_check_refutation(move);
            }
            return v;
        }
        n.score = v;
    }
    if constexpr (!exclusion) hash_high(n.score, depth);
    return n.score;
}

template int search_evasion<White, false>(int, int, int);
template int search_evasion<Black, false>(int, int, int);
template int search_evasion<White, true>(int, int, int);
template int search_evasion<Black, true>(int, int, int);
