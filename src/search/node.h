// What the search routines share inside one node: tests on the position and on a
// move, the capture margins and the passed-pawn extension.
#pragma once

#include "board/legality.h"
#include "board/movegen.h"
#include "board/sides.h"
#include "eval/evaluate.h"
#include "search/draws.h"
#include "search/hash.h"
#include "search/history.h"

// The stand-pat value is a little above the static score: the side to move has the move.
inline constexpr int StandPatBonus = 3;

// What the zero-window searches credit a side in check near the horizon before any
// capture is searched: a little below the static score, since an evasion costs
// something. In a dead draw every position scores 0 and the side that gave the check
// stands pat at its bonus, so a quiet evasion is worth exactly minus that bonus there;
// crediting less would let every check near the horizon fail high in the zero-window
// search only for the PV re-search to refute it, and the tree would explode.
inline int in_check_credit() { return Current->score - (Current->mul ? 10 : StandPatBonus); }

// Neither a capture nor en passant nor a promotion (castling counts as quiet).
inline bool is_quiet(int move) { return !Board.square[target_of(move)] && !(move & 0xe000); }

template <int me> inline bool in_check() { return (Current->att[1 - me] & Board.bb[IKing<me>]) != 0; }

// The side has a piece other than pawns and its king.
template <int me> inline bool has_pieces() {
    return (Board.bb[me] & ~Board.bb[IPawn<me>] & ~Board.bb[IKing<me>]) != 0;
}

// An enemy pawn on its seventh rank with the square ahead of it empty.
template <int me> inline bool enemy_pawn_about_to_promote() {
    constexpr int opp = 1 - me;
    return (shift<Up<opp>>(Board.bb[IPawn<opp>] & RankOf<opp>(6)) & ~occupancy()) != 0;
}

// The positional gain recorded for a quiet move of the piece on its origin.
inline int delta_of(int move) { return Delta[Board.square[origin_of(move)] << 12 | (move & 0xfff)]; }

// The move takes back the side to move's own previous move, which had no flags.
inline bool takes_back_own_move(int move) {
    const int previous = (Current - 1)->move;
    return !(previous & 0xf000) && move == (target_of(previous) << 6 | origin_of(previous));
}

// No queen on the board and at most four pieces other than pawns and kings.
inline bool is_thin_endgame() {
    const uint64* bb = Board.bb;
    if (bb[WQueen] | bb[BQueen]) return false;
    const uint64 pieces = (bb[White] | bb[Black]) & ~(bb[WPawn] | bb[BPawn] | bb[WKing] | bb[BKing]);
    return popcnt(pieces) <= 4;
}

// The entry checks of the zero-window searches: mate distance, height, fifty-move
// rule and repetition; true with *value set when the node ends here.
inline bool zero_window_ends_at_entry(int beta, int& value) {
    const int h = height();
    if (beta <= h - MateScore) {
        value = beta;
    } else if (beta > MateScore - h) {
        value = beta - 1;
    } else if (h >= 126) {
        evaluate();
        value = Current->score;
    } else if (Current->ply > 99 || is_repetition()) {
        value = 0;
    } else {
        return false;
    }
    return true;
}

// The PV table in a zero-window node: its value is copied into the transposition table
// as both bounds; when deep enough it ends the node if can_end (and, with
// check_context, the fifty-move context matches); otherwise its move may become the
// hash move. True with *value set when the node ends here.
struct THashMove {
    int& move;
    int& value;
    int& depth;
};
inline bool probe_pv_table(int depth, bool can_end, bool check_context, THashMove hash, int& value) {
    const TPVEntry* found = probe_pv_hash();
    if (!found) return false;
    const TPVEntry e = *found;
    hash_low(e.move, e.value, e.depth);
    hash_high(e.value, e.depth);
    if (e.depth >= depth) {
        if (e.move) Current->best = e.move;
        if (can_end && (!check_context || same_fifty_move_context(Current->ply, e.ply))) {
            value = e.value;
            return true;
        }
    }
    if (e.move && hash.depth < e.depth) {
        hash.move = Current->best = e.move;
        hash.depth = e.depth;
        hash.value = e.value;
    }
    return false;
}

// Drops from Current->mask (set to the enemy pieces) the capture classes that cannot
// lift score to alpha even when won, crediting them with their margin.
template <int me> inline void capture_margin(int alpha, int& score) {
    constexpr int opp = 1 - me;
    const int s = Current->score;
    const uint64* bb = Board.bb;
    const uint64 attacked = Current->att[me];
    struct TClass {
        int margin;
        uint64 pieces;
    };
    const TClass classes[4] = {
        {200, bb[IPawn<opp>]},
        {500, bb[IKnight<opp>] | bb[ILight<opp>] | bb[IDark<opp>]},
        {700, bb[IRook<opp>]},
        {1400, bb[IQueen<opp>]},
    };
    for (const TClass& c : classes) {
        if (alpha <= s + c.margin) return;
        if (attacked & c.pieces) {
            Current->mask &= ~c.pieces;
            score = s + c.margin;
        }
    }
}

// A passed pawn leaving the mover's sixth or seventh rank, not too deep in the tree.
template <bool pv> inline int extension(int move, int depth) {
    const int origin = origin_of(move);
    if (!(Current->passer & bit(origin)) || depth > 15) return 0;
    const bool advanced = Current->turn == White ? origin >= 40 : rank_of(origin) <= 2;
    return advanced ? (pv ? 2 : 1) : 0;
}
