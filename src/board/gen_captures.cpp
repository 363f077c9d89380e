// Captures, en passant and promotions of a position that is not in check.
#include "board/move_list.h"
#include "board/movegen.h"
#include "board/sides.h"

namespace {

// Capture-promotions toward one side (step UpH or UpA) onto the squares in mask: the
// queen, then the knight when a knight there would check.
template <int step> int* add_capture_promotions(int* list, uint64 promoting, uint64 mask, uint64 knight_checks) {
    // The whole pawn set is shifted at once, so target minus step gives back the pawn that moved.
    for (uint64 targets = diagonal_step<step>(promoting) & mask; targets; targets &= targets - 1) {
        const int target = lsb(targets), origin = target - step;
        const int victim = Board.square[target];
        list = add_move(list, make_move(origin, target) | MovePromoQueen | capture_promotion_key(victim));
        if (knight_checks & bit(target))
            list = add_move(list, make_move(origin, target) | MovePromoKnight | MvvLva[WKing][victim]);
    }
    return list;
}

// Moves from here carry no promotion flag, so the caller must leave out pawns one step from the
// last rank.
template <int me, int step> int* add_pawn_captures(int* list, uint64 capturing, uint64 mask) {
    for (uint64 targets = diagonal_step<step>(capturing) & mask; targets; targets &= targets - 1) {
        const int target = lsb(targets);
        list = add_move(list, make_move(target - step, target) | MvvLva[IPawn<me>][Board.square[target]]);
    }
    return list;
}

}  // namespace

template <int me> int* gen_captures(int* list) {
    constexpr int opp = 1 - me;
    const uint64 occ = occupancy();
    // The wanted capture squares; legal_moves sets this to all enemy pieces. Own squares must stay
    // out of it, because the pawn and king steps below do not remove them.
    const uint64 mask = Current->mask;
    const uint64 own_pawns = pawns<me>();
    const uint64 promoting = own_pawns & RankOf<me>(6);
    const uint64 knight_checks = NAtt[king_square(opp)];

    // The attack table is read backwards: an enemy pawn on the en-passant square would attack
    // exactly the squares own pawns can take from. With White to move and e6, those are d5 and f5.
    // The mask is not consulted, since the captured pawn is not on the target.
    if (Current->ep_square)
        for (uint64 u = PAtt[opp][Current->ep_square] & own_pawns; u; u &= u - 1)
            list = add_move(list, make_move(lsb(u), Current->ep_square) | MoveEnPassant | MvvLva[WPawn][WPawn]);

    // Promotions by a plain push are listed here whatever the mask holds, because gen_quiet leaves
    // the last rank out.
    for (uint64 u = shift<Up<me>>(promoting) & ~occ; u; u &= u - 1) {
        const int target = lsb(u), origin = behind<me>(target);
        list = add_move(list, make_move(origin, target) | MovePromoQueen | MvvLva[WQueen][WQueen]);
        if (knight_checks & bit(target))
            list = add_move(list, make_move(origin, target) | MovePromoKnight | MvvLva[WKnight][WKnight]);
    }
    list = add_capture_promotions<UpH<me>>(list, promoting, mask, knight_checks);
    list = add_capture_promotions<UpA<me>>(list, promoting, mask, knight_checks);

    // Nothing attacks a target: the evaluation's attack set spares the piece loops.
    if (!(Current->att[me] & mask)) return close_list(list);

    const uint64 others = own_pawns & ~promoting;
    list = add_pawn_captures<me, UpH<me>>(list, others, mask);
    list = add_pawn_captures<me, UpA<me>>(list, others, mask);
    const int king = king_square(me);
    list = add_targets(list, king, SArea[king] & mask & ~Current->att[opp]);
    list = add_piece_moves<me>(list, mask);
    // The returned end is where the next generator goes on: legal_moves hands it to
    // gen_quiet_moves.
    return close_list(list);
}

template int* gen_captures<White>(int*);
template int* gen_captures<Black>(int*);
