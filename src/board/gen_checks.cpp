// Moves that give check, by discovery or directly, onto squares outside the record's
// target filter (the captures onto it are generated separately).
#include "board/move_list.h"
#include "board/movegen.h"
#include "board/sides.h"

namespace {

// Moves of pieces that stand alone between an own slider and the enemy king: any
// move off that line checks, keyed as if the king captured.
template <int me> int* add_discovered_checks(int* list, uint64 blockers, uint64 clear, int king) {
    constexpr int opp = 1 - me;
    const uint64 occ = occupancy();
    for (; blockers; blockers &= blockers - 1) {
        const int origin = lsb(blockers);
        const uint64 targets = clear & ~FullLine[king][origin];
        switch (PieceType[Board.square[origin]]) {
        case Pawn: {
            const uint64 forward = PMove[me][origin];
            // Moves to the last rank are promotions, which gen_captures lists; without the break
            // the push would go in with no promotion flag.
            if (forward & RankOf<me>(7)) break;
            if (forward & targets & ~occ)
                list = add_move(list, make_move(origin, ahead<me>(origin)) | MvvLva[WQueen][WPawn]);
            list = add_targets(list, origin, PAtt[me][origin] & targets & occupied_by<opp>(), WKing);
            break;
        }
        case Knight: list = add_targets(list, origin, NAtt[origin] & targets, WKing); break;
        case Bishop: list = add_targets(list, origin, bishop_attack_set(origin, occ) & targets, WKing); break;
        case Rook: list = add_targets(list, origin, rook_attack_set(origin, occ) & targets, WKing); break;
        case Queen: list = add_targets(list, origin, queen_attack_set(origin, occ) & targets, WKing); break;
        default: list = add_targets(list, origin, SArea[origin] & targets & ~Current->att[opp], WKing);
        }
    }
    return list;
}

}  // namespace

template <int me> int* gen_checks(int* list) {
    constexpr int opp = 1 - me;
    const int king = king_square(opp);
    const uint64 occ = occupancy();
    // Enemy pieces outside the mask stay in this set, so a check from here can also be a capture;
    // that is why the pawn pushes test occupancy again.
    const uint64 clear = ~occupied_by<me>() & ~Current->mask;
    const uint64 discovering = occupied_by<me>() & Current->xray[me];

    // Pieces handled here are left out of the loops below, or a move that checks both ways would
    // be listed twice.
    list = add_discovered_checks<me>(list, discovering, clear, king);

    // Knight moves are symmetric, so the checking squares are those a knight on the king's square
    // would reach. With the king on g8 and a knight on e4, the two sets share only f6.
    for (uint64 u = knights<me>() & NArea[king] & ~discovering; u; u &= u - 1)
        list = add_targets(list, lsb(u), NAtt[lsb(u)] & NAtt[king] & clear, IKnight<me>);

    const uint64 pawn_checks = PAtt[opp][king];
    for (uint64 u = pawns<me>() & DArea[king] & ~RankOf<me>(6) & ~discovering; u; u &= u - 1) {
        const int origin = lsb(u);
        list = add_targets(list, origin, PAtt[me][origin] & pawn_checks & clear & occupied_by<opp>(), IPawn<me>);
        if (PMove[me][origin] & pawn_checks & ~occ) list = add_move(list, make_move(origin, ahead<me>(origin)));
    }

    // Seen from the king, each ray ends at its first blocker, which a slider may capture with
    // check if clear still holds it.
    const uint64 b_target = bishop_attack_set(king, occ) & clear;
    const uint64 r_target = rook_attack_set(king, occ) & clear;
    // Only a bishop on the king's square colour can check. For g8, square 62, 7 ^ 62 is 57, which
    // is odd, so the light one is used.
    const int bishop = (((king >> 3) ^ king) & 1) ? ILight<me> : IDark<me>;
    for (uint64 u = Board.bb[bishop] & ~discovering; u; u &= u - 1)
        list = add_targets(list, lsb(u), bishop_attack_set(lsb(u), occ) & b_target, bishop);
    for (uint64 u = rooks<me>() & ~discovering; u; u &= u - 1)
        list = add_targets(list, lsb(u), rook_attack_set(lsb(u), occ) & r_target, IRook<me>);
    // A queen may arrive along one kind of line and check along the other, so both sets are
    // joined.
    for (uint64 u = queens<me>() & ~discovering; u; u &= u - 1)
        list = add_targets(list, lsb(u), queen_attack_set(lsb(u), occ) & (b_target | r_target), IQueen<me>);
    return close_list(list);
}

template int* gen_checks<White>(int*);
template int* gen_checks<Black>(int*);
