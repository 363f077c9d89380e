// What the search routines share inside one node: tests on the position and on a
// move, the take-back of the own last move, the entry checks and the capture margins.
#pragma once

#include "board/legality.h"
#include "board/movegen.h"
#include "board/sides.h"
#include "eval/evaluate.h"
#include "search/draws.h"
#include "search/hash.h"
#include "search/history.h"
#include "search/move_picker.h"

// The stand-pat value is a little above the static score: the side to move has the move.
inline constexpr int StandPatBonus = 3;

// What the zero-window searches credit a side in check near the horizon before any
// capture is searched: a little below the static score, since an evasion costs
// something. In a dead draw every position scores 0 and the side that gave the check
// stands pat at its bonus, so a quiet evasion is worth exactly minus that bonus there;
// crediting less would let every check near the horizon fail high in the zero-window
// search only for the PV re-search to refute it, and the tree would explode.
inline int in_check_credit() { return Current->score - (Current->mul ? 10 : StandPatBonus); }

template <int me> inline bool in_check() { return (Current->att[1 - me] & Board.bb[IKing<me>]) != 0; }

// The side has a piece other than pawns and its king.
template <int me> inline bool has_pieces() { return pieces<me>() != 0; }

// An enemy pawn on its seventh rank with the square ahead of it empty.
template <int me> inline bool enemy_pawn_about_to_promote() {
    constexpr int opp = 1 - me;
    return (shift<Up<opp>>(pawns<opp>() & RankOf<opp>(6)) & ~occupancy()) != 0;
}

// The positional gain recorded for a quiet move of the piece on its origin.
inline int delta_of(int move) { return Delta[delta_index(Board.square[origin_of(move)], move)]; }

// What a quiet move is expected to reach near the horizon: the static score, a little
// for the move itself, and its recorded positional gain. One that falls short of the
// window is pruned with this as its value.
inline int quiet_move_estimate(int move) { return Current->score + 10 + delta_of(move); }

inline int reverse_of(int move) { return make_move(target_of(move), origin_of(move)); }

// The quiet move that takes back the side to move's own previous move (a move without
// flags whose origin is still empty), or 0. The searches do not search it when alpha
// is 0 or more.
inline int own_move_back(int alpha) {
    if (alpha < 0 || Current->ply < 2) return 0;
    const int previous = (Current - 1)->move;
    if ((previous & FlagMask) || Board.square[origin_of(previous)]) return 0;
    return reverse_of(previous);
}

inline bool is_quiet_move_back(int move, int alpha) { return move == own_move_back(alpha); }

// The picker's refutations of the opponent's last move, for a node out of check and
// for one in check.
inline void load_refutations() {
    const TRef& r = Ref[ref_index()];
    Current->ref[0] = r.ref[0];
    Current->ref[1] = r.ref[1];
}

inline void load_check_refutations() {
    const TRef& r = Ref[ref_index()];
    Current->ref[0] = r.check_ref[0];
    Current->ref[1] = r.check_ref[1];
}

// A stored move may come from a torn or colliding entry and be illegal in ways is_legal
// cannot see (a move that ignores a check): once it is made, the position is evaluated
// and the mover's king tested.
template <int me> inline bool made_move_leaves_king_attacked() {
    evaluate();
    return (Current->att[1 - me] & Board.bb[IKing<me>]) != 0;
}

// No queen on the board and at most four pieces other than pawns and kings.
inline bool is_thin_endgame() {
    if (queens<White>() | queens<Black>()) return false;
    return popcnt(pieces<White>() | pieces<Black>()) <= 4;
}

// The height limit and the draws: near the end of the ply records a node stands on
// its static score, and the fifty-move rule and a repetition score 0. True with value
// set when the node ends here.
inline bool ends_by_height_or_draw(int& value) {
    if (height() >= 126) {
        evaluate();
        value = Current->score;
        return true;
    }
    if (Current->ply > 99 || is_repetition()) {
        value = 0;
        return true;
    }
    return false;
}

// The entry checks of the searches above the horizon: the mate-distance bounds first
// (a node mated here still reaches a beta that low; one that cannot get above alpha
// even by mating at once ends at alpha), then the height limit and the draws. The
// zero-window searches pass alpha = beta - 1.
inline bool ends_at_entry(int alpha, int beta, int& value) {
    const int h = height();
    if (beta <= h - MateScore) {
        value = beta;
        return true;
    }
    if (alpha >= MateScore - h) {
        value = alpha;
        return true;
    }
    return ends_by_height_or_draw(value);
}

// Drops from Current->mask (set to the enemy pieces) the capture classes that cannot
// lift score to alpha even when won, crediting them with their margin.
template <int me> inline void capture_margin(int alpha, int& score) {
    constexpr int opp = 1 - me;
    const int s = Current->score;
    const uint64 attacked = Current->att[me];
    struct TClass {
        int margin;
        uint64 pieces;
    };
    const TClass classes[4] = {
        {200, pawns<opp>()},
        {500, minors<opp>()},
        {700, rooks<opp>()},
        {1400, queens<opp>()},
    };
    for (const TClass& c : classes) {
        if (alpha <= s + c.margin) return;
        if (attacked & c.pieces) {
            Current->mask &= ~c.pieces;
            score = s + c.margin;
        }
    }
}
