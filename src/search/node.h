// What the search routines share inside one node: tests on the position and on a
// move, the entry checks, the table probes' common steps and the capture margins.
#pragma once

#include "board/legality.h"
#include "board/make_move.h"
#include "board/move_list.h"
#include "board/movegen.h"
#include "eval/evaluate.h"
#include "search/draws.h"
#include "search/hash.h"
#include "search/history.h"
#include "search/move_order.h"
#include "search/search.h"
#include "search/smp.h"

// The stand-pat value is a little above the static score: the side to move has the move.
inline constexpr int StandPatBonus = 3;

// What the zero-window searches credit a side in check near the horizon before any
// capture is searched: a little below the static score, since an evasion costs
// something. In a dead draw every position scores 0 and the side that gave the check
// stands pat at its bonus, so a quiet evasion is worth exactly minus that bonus there;
// crediting less would let every check near the horizon fail high in the zero-window
// search only for the PV re-search to refute it, and the tree would explode.
inline int in_check_credit() { return Current->score - (Current->mul ? 10 : StandPatBonus); }

// The flags of en passant and the promotions: moves that change material even when
// their target square is empty.
inline constexpr int TacticalFlags = FlagMask & ~MoveCastle;

// Neither a capture nor en passant nor a promotion (castling counts as quiet).
inline bool is_quiet(int move) { return !Board.square[target_of(move)] && !(move & TacticalFlags); }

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

// The origin and target of a move, without its flags.
inline constexpr int SquareBits = 0xfff;

// The positional gain recorded for a quiet move of the piece on its origin.
inline int delta_of(int move) { return Delta[Board.square[origin_of(move)] << 12 | (move & SquareBits)]; }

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
    const uint64* bb = Board.bb;
    if (bb[WQueen] | bb[BQueen]) return false;
    const uint64 pieces = (bb[White] | bb[Black]) & ~(bb[WPawn] | bb[BPawn] | bb[WKing] | bb[BKing]);
    return popcnt(pieces) <= 4;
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

// A lower bound at beta, stored at most 12 half-plies shallower than the node: the
// table as good as proves the hash move.
inline bool hash_proves(int hash_value, int hash_depth, int beta, int depth) {
    return hash_value >= beta && hash_depth >= depth - 12;
}

// The flags of the hash move's reply: when the table proves the move, the reply does
// without null move and internal deepening, as a re-search does.
inline int hash_move_try(bool proven) { return proven ? FullReSearch : FirstTry; }

// The first free split point for a node's remaining moves; none when all are open.
inline TSP* free_split_point() {
    const uint64 open = uint64(Smpi->active_sp);
    return ~open ? &Smpi->Sp[lsb(~open)] : nullptr;
}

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

// Quiet moves beyond this count are not searched in a zero-window node, checks aside.
inline int late_move_count(int depth) { return 3 + depth * depth / 6; }

// A move of a zero-window node searched at rd, and again at new_depth when that reduced
// try fails high.
template <int me> inline int search_move(int move, int beta, int rd, int new_depth, int ext) {
    constexpr int opp = 1 - me;
    do_move<me>(move);
    int v = -search<opp, false>(1 - beta, rd, ext << 16 | FirstTry);
    if (v >= beta && rd < new_depth) v = -search<opp, false>(1 - beta, new_depth, ext << 16 | FullReSearch);
    undo_move<me>(move);
    return v;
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
