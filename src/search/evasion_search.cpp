// The zero-window search of a node in check: all evasions at once, ordered by
// refutations, killers and History, picked best first.
#include "board/make_move.h"
#include "search/cutoff.h"
#include "search/hash.h"
#include "search/move_depth.h"
#include "search/move_picker.h"
#include "search/node.h"
#include "search/search.h"
#include "search/zero_window_node.h"

namespace {

struct TEvasionNode : TZeroWindowNode {
    int cnt, pext;  // pext: the single reply's extension
    int moves_to_play;
};

// The table's bounds and move; true with *value set when one ends the node.
inline bool probe_table(TEvasionNode& n, int& value) {
    take_move_hint(n);
    if (TEntry e; probe_hash(e)) {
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
        if (e.low_depth < n.depth - 8 || e.low < MatedInOnePly) n.hash_value = -MateScore;
    }
    // Deep enough, the PV table's value ends a node in check whatever its context.
    return n.depth >= PVTableDepth && probe_pv_table(n, true, false, value);
}

// A lower bound from deep enough raises the fail-low value, though never to beta.
inline void take_stored_bound(TEvasionNode& n) {
    if (n.hash_value < MatedFloor || n.hash_depth < n.depth) return;
    const int raised = n.score > n.hash_value ? n.score : n.hash_value;
    n.score = raised < n.beta - 1 ? raised : n.beta - 1;
}

// All evasions; near the horizon, when the in-check credit falls short of beta, only
// the captures and promotions that can lift it there.
template <int me> inline void set_target_filter(TEvasionNode& n) {
    Current->mask = ~uint64(0);
    const int credit = in_check_credit();
    if (n.depth > 3 || credit >= n.beta) return;
    Current->mask = occupied_by<1 - me>();
    n.score = credit;
    capture_margin<me>(n.beta, n.score);
}

// The evasions the target filter allows, with the single reply's extension; false
// when there is none. The exclusion search does without that extension.
template <int me, bool exclusion> inline bool generate_evasions(TEvasionNode& n) {
    int* const end = gen_evasions<me>(Current->moves);
    if (end == Current->moves) return false;
    n.pext = !exclusion && end - Current->moves == 1 ? 2 : 0;
    return true;
}

// A check: 2, and only 1 deep in the tree unless it is the single reply. Any other
// move: its passed-pawn extension or the single reply's, the larger.
template <int me> inline int evasion_extension(const TEvasionNode& n, int move, bool check) {
    if (check) return n.pext ? 2 : check_extension(n.depth);
    const int ext = extension<false>(move, n.depth);
    return ext > n.pext ? ext : n.pext;
}

// The cut-off by move with value v: its bound, unclamped, and for a quiet move the
// refutation in check. The killers and History are left alone in check.
inline int cut(const TEvasionNode& n, int move, int v) {
    Current->best = move;
    hash_low(move, v, n.depth);
    if (is_quiet(move)) update_check_refutation(move);
    return v;
}

// The hash move first, after the singular test; true with value set on a cut-off.
template <int me> inline bool search_hash_move(TEvasionNode& n, int& value) {
    const int move = n.hash_move;
    if (!move || !is_legal<me>(move) || !passes_pin_filter<me>(move)) return false;
    int ext = evasion_extension<me>(n, move, is_check<me>(move));
    ext = singular_raised(ext, zero_window_singularity<me>(n, ext), prev_ext_of(n.flags));
    do_move<me>(move);
    if (made_move_leaves_king_attacked<me>()) {
        undo_move<me>(move);
        return false;
    }
    // The king test has evaluated the reply's position already.
    const int reply = hash_move_flags(ext, hash_proves(n.hash_value, n.hash_depth, n.beta, n.depth));
    const int v = -search<1 - me, false>(1 - n.beta, n.depth - OnePly + ext, already_evaluated(reply));
    undo_move<me>(move);
    n.cnt = 1;
    if (v <= n.score) return false;
    if (v >= n.beta) {
        value = cut(n, move, v);
        return true;
    }
    n.score = v;
    return false;
}

inline void prepare_move_loop(TEvasionNode& n) {
    n.moves_to_play = late_move_count(n.depth);
    load_check_refutations();
    mark_evasions(Current->moves);
    Current->current = Current->moves;
}

// The depth a quiet evasion is searched at first, or -1 when it is pruned: late ones
// that do not check, and near the horizon those whose gain cannot reach beta. The
// fourth and later are reduced, checks included.
template <int me> inline int quiet_evasion_depth(TEvasionNode& n, int move, bool check, int new_depth) {
    if (!check) {
        if (n.cnt > n.moves_to_play) return -1;
        const int near = quiet_move_estimate(move);
        if (near < n.beta && n.depth <= 3) {
            if (near > n.score) n.score = near;
            return -1;
        }
    }
    if (n.cnt < 4 || n.depth < 6) return new_depth;
    return reduced_depth(new_depth, thin_endgame_raise(count_reduction(n.cnt)));
}

// The evasions after the hash move, best first; exclusion leaves out n.hash_move and
// stores nothing.
template <int me, bool exclusion> inline bool move_loop(TEvasionNode& n, int& value) {
    for (int move; (move = pick_move());) {
        if (move == n.hash_move || !passes_pin_filter<me>(move)) continue;
        n.cnt++;
        if (is_quiet_move_back(move, n.beta - 1)) {
            if (n.score < 0) n.score = 0;
            continue;
        }
        const bool check = is_check<me>(move);
        const int ext = evasion_extension<me>(n, move, check);
        const int new_depth = n.depth - OnePly + ext;
        int rd = new_depth;
        if (is_quiet(move)) {
            rd = quiet_evasion_depth<me>(n, move, check, new_depth);
            if (rd < 0) continue;
        }
        const int v = search_move<me>(move, n.beta, rd, new_depth, ext);
        if (v <= n.score) continue;
        if (v >= n.beta) {
            value = exclusion ? v : cut(n, move, v);
            return true;
        }
        n.score = v;
    }
    return false;
}

}  // namespace

template <int me, bool exclusion> int search_evasion(int beta, int depth, int flags) {
    if (depth <= 1) return q_evasion<me, false>(beta - 1, beta, QuiescenceFirstPly, flags);
    int value;
    if ((flags & EntryChecks) && ends_at_entry(beta - 1, beta, value)) return value;

    TEvasionNode n{};
    start_node<exclusion>(n, beta, depth, flags);
    // The exclusion search runs under the target filter its caller set.
    if constexpr (!exclusion) {
        n.score = height() - MateScore;
        if (probe_table(n, value)) return value;
        take_stored_bound(n);
        if (flags & EntryEval) evaluate();
        set_target_filter<me>(n);
    }
    if (!generate_evasions<me, exclusion>(n)) return n.score;
    if constexpr (!exclusion)
        if (search_hash_move<me>(n, value)) return value;
    prepare_move_loop(n);
    if (move_loop<me, exclusion>(n, value)) return value;
    if constexpr (!exclusion) hash_high(n.score, depth);
    return n.score;
}

template int search_evasion<White, false>(int, int, int);
template int search_evasion<Black, false>(int, int, int);
template int search_evasion<White, true>(int, int, int);
template int search_evasion<Black, true>(int, int, int);
