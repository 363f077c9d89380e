// What the generators share: appending entries to the current ply record's move
// list without overrunning it, castling, promotion codes and keys, and the moves of
// the pieces onto a set of targets.
#pragma once

#include "board/magic.h"
#include "board/position.h"
#include "board/sides.h"
#include "board/tables.h"

// Generators write into Current->moves. The last slot is kept for the closing 0, so
// a position with more moves than the list holds (many queens) loses its last moves
// instead of overwriting the record.
inline int* add_move(int* list, int entry) {
    if (list < Current->moves + (MaxMoves - 1)) *list++ = entry;
    return list;
}

inline int* close_list(int* list) {
    *list = 0;
    return list;
}

inline int entry_of(int move, int key) { return move | (key << 16); }

// Castling of side me: the move, the squares that must be empty and those that must
// not be attacked (the king's path; b1 or b8 only has to be empty).
template <int me> inline constexpr int ShortCastle = MoveCastle | (me ? E8 << 6 | G8 : E1 << 6 | G1);
template <int me> inline constexpr int LongCastle = MoveCastle | (me ? E8 << 6 | C8 : E1 << 6 | C1);
template <int me> inline constexpr uint64 ShortEmpty = relative<me>(0x60);
template <int me> inline constexpr uint64 ShortSafe = relative<me>(0x70);
template <int me> inline constexpr uint64 LongEmpty = relative<me>(0x0e);
template <int me> inline constexpr uint64 LongSafe = relative<me>(0x1c);
template <int me> inline constexpr int ShortRight = me ? CastleBShort : CastleWShort;
template <int me> inline constexpr int LongRight = me ? CastleBLong : CastleWLong;

// A bishop promotion gets the code of the target square's colour.
inline int bishop_promotion(int target) {
    return ((rank_of(target) ^ file_of(target)) & 1) ? MovePromoLightBishop : MovePromoDarkBishop;
}

// Moves from origin to every square of targets, keyed by MvvLva of the attacker code
// on what stands on the target (0 for an empty square).
inline int* add_targets(int* list, int origin, uint64 targets, int attacker) {
    for (; targets; targets &= targets - 1) {
        const int target = lsb(targets);
        list = add_move(list, make_move(origin, target) | MvvLva[attacker][Board.square[target]]);
    }
    return list;
}

inline int* add_targets(int* list, int origin, uint64 targets) {
    return add_targets(list, origin, targets, Board.square[origin]);
}

// Knight, bishop, rook and queen moves of side me onto the squares of filter, in that
// order of kinds, each piece in ascending square order.
template <int me> int* add_piece_moves(int* list, uint64 filter) {
    const uint64 occ = occupancy();
    for (uint64 u = knights<me>(); u; u &= u - 1)
        list = add_targets(list, lsb(u), NAtt[lsb(u)] & filter);
    for (uint64 u = bishops<me>(); u; u &= u - 1)
        list = add_targets(list, lsb(u), bishop_attack_set(lsb(u), occ) & filter);
    for (uint64 u = rooks<me>(); u; u &= u - 1)
        list = add_targets(list, lsb(u), rook_attack_set(lsb(u), occ) & filter);
    for (uint64 u = queens<me>(); u; u &= u - 1)
        list = add_targets(list, lsb(u), queen_attack_set(lsb(u), occ) & filter);
    return list;
}

// Queen key of a capture-promotion, ranked by what the pawn takes.
inline int capture_promotion_key(int victim) {
    if (victim <= BDarkBishop) return MvvLva[WRook][WQueen];
    if (victim <= BRook) return MvvLva[WKnight][WQueen];
    return MvvLva[WKing][WQueen];
}
