// Per-colour views for the evaluation terms: piece sets, the evaluation records'
// fields of one colour, ranks and squares seen from a side, and the choice of one
// square from a set. Every term is written once for me and instantiated for both
// colours, so each choice here is the exact mirror image of White's for Black.
#pragma once

#include "board/position.h"

template <int c> uint64 pawns() { return Board.bb[IPawn<c>]; }
template <int c> uint64 knights() { return Board.bb[IKnight<c>]; }
template <int c> uint64 bishops() { return Board.bb[ILight<c>] | Board.bb[IDark<c>]; }
template <int c> uint64 rooks() { return Board.bb[IRook<c>]; }
template <int c> uint64 queens() { return Board.bb[IQueen<c>]; }
template <int c> uint64 minors() { return knights<c>() | bishops<c>(); }
template <int c> uint64 majors() { return rooks<c>() | queens<c>(); }
template <int c> uint64 pieces() { return Board.bb[c]; }

// The fields of one colour in a record with king_w/king_b (and the rest of TEvalInfo).
template <int me, class Info> int king_square(const Info& info) { return me == White ? info.king_w : info.king_b; }
template <int me, class Info> uint64 king_area(const Info& info) { return me == White ? info.area_w : info.area_b; }
template <int me, class Info> uint64 free_squares(const Info& info) { return me == White ? info.free_w : info.free_b; }
template <int me, class Info> uint32& king_attack(Info& info) { return me == White ? info.king_att_w : info.king_att_b; }

// Adds a pair for White, subtracts it for Black: running scores are White's view.
template <int me, class Info> void add(Info& info, int pair) {
    if constexpr (me == White)
        info.score += pair;
    else
        info.score -= pair;
}

// Rank of a square counted from me's side: 0 is me's first rank.
template <int me> constexpr int relative_rank(int square) { return me == White ? rank_of(square) : 7 - rank_of(square); }
// The square one step toward the opponent.
template <int me> constexpr int ahead(int square) { return me == White ? square + 8 : square - 8; }

// The square of a non-empty set farthest toward the opponent, and the one nearest
// to me's first rank. Black works on the board turned top to bottom (a byte swap),
// so that among squares of one rank it picks the same file as White does in the
// colour-flipped position: the higher file for the first, the lower for the second.
template <int me> int most_advanced(uint64 set) {
    if constexpr (me == White)
        return msb(set);
    else
        return msb(__builtin_bswap64(set)) ^ 56;
}
template <int me> int rearmost(uint64 set) {
    if constexpr (me == White)
        return lsb(set);
    else
        return lsb(__builtin_bswap64(set)) ^ 56;
}
