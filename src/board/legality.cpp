// The pseudo-legality test for moves that did not come from a generator, and the
// check test.
#include "board/legality.h"
#include "board/move_list.h"
#include "board/sides.h"

namespace {

// Flag fields that a generator or the move text can produce. A torn hash entry can
// carry any 16 bits, and making a move with another field (a promotion to a king,
// a castling bit on a promotion) would corrupt the board.
bool well_formed(int move) {
    const int flags = move & FlagMask;
    switch (flags) {
    case 0:
    case MoveCastle:
    case MoveEnPassant:
    case MovePromoKnight:
    case MovePromoRook:
    case MovePromoQueen: return true;
    case MovePromoLightBishop:
    case MovePromoDarkBishop: return bishop_promotion(target_of(move)) == flags;
    default: return false;
    }
}

template <int me> int is_legal_pawn_move(int move, int origin, int target, int victim, uint64 occ) {
    if (PMove[me][origin] & bit(target)) {
        if (victim) return 0;
    } else if (target == ahead<me>(ahead<me>(origin))) {
        if ((occ & bit(target)) || (occ & bit(ahead<me>(origin))) || !(RankOf<me>(3) & bit(target))) return 0;
    } else if (PAtt[me][origin] & bit(target)) {
        if (!victim) return 0;
    } else
        return 0;
    // Promotion flag exactly on moves to the last rank: a flag elsewhere would
    // conjure a piece from a pawn in mid-board.
    return is_promotion(move) == bool(RankOf<me>(7) & bit(target));
}

template <int me> int is_legal_castling(int move) {
    constexpr int opp = 1 - me;
    const uint64 occ = occupancy(), attacked = Current->att[opp];
    const int castle = Current->castle_flags;
    if (move == ShortCastle<me>)
        return (castle & ShortRight<me>) && !(occ & ShortEmpty<me>) && !(attacked & ShortSafe<me>);
    if (move == LongCastle<me>)
        return (castle & LongRight<me>) && !(occ & LongEmpty<me>) && !(attacked & LongSafe<me>);
    return 0;
}

}  // namespace

template <int me> int is_legal(int move) {
    constexpr int opp = 1 - me;
    const int origin = origin_of(move), target = target_of(move);
    const int piece = Board.square[origin], victim = Board.square[target];
    const uint64 occ = occupancy();

    if (!well_formed(move)) return 0;
    if (!piece || (piece & 1) != me) return 0;
    if (victim && ((victim & 1) == me || victim >= WKing)) return 0;
    if (piece >= WLightBishop && piece <= BQueen
        && (!(QMask[origin] & bit(target)) || (Between[origin][target] & occ)))
        return 0;
    // An en-passant capture needs a real en-passant square and a pawn beside it.
    if (is_en_passant(move))
        return piece <= BPawn && Current->ep_square && target == Current->ep_square
            && (PAtt[me][origin] & bit(target));
    if (is_castling(move) && piece < WKing) return 0;
    if (is_promotion(move) && piece > BPawn) return 0;

    switch (PieceType[piece]) {
    case Pawn: return is_legal_pawn_move<me>(move, origin, target, victim, occ);
    case King:
        if (is_castling(move)) return is_legal_castling<me>(move);
        return (SArea[origin] & bit(target)) && !(Current->att[opp] & bit(target));
    case Knight: return (NAtt[origin] & bit(target)) != 0;
    case Bishop: return (BMask[origin] & bit(target)) != 0;
    case Rook: return (RMask[origin] & bit(target)) != 0;
    default: return 1;
    }
}

template <int me> int is_check(int move) {
    constexpr int opp = 1 - me;
    const int origin = origin_of(move), target = target_of(move);
    const int king = king_square(opp);
    const uint64 occ = occupancy();

    // Leaving the line between an own slider and the king uncovers it.
    if ((Current->xray[me] & bit(origin)) && !(FullLine[king][origin] & bit(target))) return 1;
    switch (PieceType[Board.square[origin]]) {
    case Pawn:
        if (PAtt[me][target] & bit(king)) return 1;
        // A promoted piece checks along the back rank, whatever it becomes.
        if ((RankOf<me>(7) & bit(target)) && (RankOf<me>(7) & bit(king))) return !(Between[target][king] & occ);
        return 0;
    case Knight: return (NAtt[target] & bit(king)) != 0;
    case Bishop: return (BMask[target] & bit(king)) && !(Between[king][target] & occ);
    case Rook: return (RMask[target] & bit(king)) && !(Between[king][target] & occ);
    case Queen: return (QMask[target] & bit(king)) && !(Between[king][target] & occ);
    default: return 0;
    }
}

template int is_legal<White>(int);
template int is_legal<Black>(int);
template int is_check<White>(int);
template int is_check<Black>(int);
