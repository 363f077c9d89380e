// The board seen from one side: a colour's piece sets, pawn steps, ranks and squares
// counted from a side, and the square of a set that a side takes first. Code written
// once for me and instantiated for both colours reads the board through these, so
// the Black instance is the exact mirror image, top to bottom, of the White one.
#pragma once

#include "board/position.h"
#include "board/tables.h"

// Piece sets of colour c.
template <int c> inline uint64 pawns() { return Board.bb[IPawn<c>]; }
template <int c> inline uint64 knights() { return Board.bb[IKnight<c>]; }
template <int c> inline uint64 bishops() { return Board.bb[ILight<c>] | Board.bb[IDark<c>]; }
template <int c> inline uint64 rooks() { return Board.bb[IRook<c>]; }
template <int c> inline uint64 queens() { return Board.bb[IQueen<c>]; }
template <int c> inline uint64 minors() { return knights<c>() | bishops<c>(); }
template <int c> inline uint64 majors() { return rooks<c>() | queens<c>(); }
// The knights, bishops, rooks and queens of c: everything but its king and pawns.
template <int c> inline uint64 pieces() { return Board.bb[c] & ~(Board.bb[IKing<c>] | Board.bb[IPawn<c>]); }
// Every square that c occupies, its king and pawns included.
template <int c> inline uint64 occupied_by() { return Board.bb[c]; }

inline uint64 occupancy() { return Board.bb[White] | Board.bb[Black]; }
inline int king_square(int colour) { return lsb(Board.bb[WKing + colour]); }

// Pawn steps seen from side me: forward, capture toward the h-file, toward the a-file.
template <int me> inline constexpr int Up = me ? -8 : 8;
template <int me> inline constexpr int UpH = me ? -7 : 9;
template <int me> inline constexpr int UpA = me ? -9 : 7;

template <int step> inline uint64 shift(uint64 b) {
    if constexpr (step > 0)
        return b << step;
    else
        return b >> -step;
}

// The squares one diagonal step (UpH or UpA of either side) takes a set to; squares
// that would wrap round the board's edge onto the other wing are dropped.
template <int step> inline uint64 diagonal_step(uint64 b) {
    constexpr bool toward_h = step == UpH<White> || step == UpH<Black>;
    return shift<step>(b) & ~(toward_h ? File[0] : File[7]);
}
// The squares that the pawns of me in the set attack.
template <int me> inline uint64 pawn_attacks(uint64 pawns) {
    return diagonal_step<UpH<me>>(pawns) | diagonal_step<UpA<me>>(pawns);
}

// The square one step toward the opponent, and one step back toward me's first rank.
template <int me> inline constexpr int ahead(int square) { return square + Up<me>; }
template <int me> inline constexpr int behind(int square) { return square - Up<me>; }

// Rank r counted from side me's own back rank (0 = first rank).
template <int me> inline constexpr uint64 RankOf(int r) { return Line[me ? 7 - r : r]; }
// The rank of a square counted the same way.
template <int me> inline constexpr int relative_rank(int square) { return me ? 7 - rank_of(square) : rank_of(square); }
// A set written for White, as me sees it: Black reads it turned top to bottom.
template <int me> inline constexpr uint64 relative(uint64 white_view) {
    return me ? __builtin_bswap64(white_view) : white_view;
}

// The square of a non-empty set nearest to me's first rank, and the one farthest
// toward the opponent. White takes the lowest- and the highest-numbered square
// (lsb and msb); Black takes the mirror image of what White would take in the
// position turned top to bottom, so that among squares of one rank it picks the
// same file as White does: the lower file for the rearmost, the higher for the
// most advanced. Plain lsb and msb, where a rule uses them, pick by square number
// for both sides.
template <int me> inline int rearmost(uint64 set) {
    if constexpr (me == White)
        return lsb(set);
    else
        return lsb(__builtin_bswap64(set)) ^ 56;
}
template <int me> inline int most_advanced(uint64 set) {
    if constexpr (me == White)
        return msb(set);
    else
        return msb(__builtin_bswap64(set)) ^ 56;
}
