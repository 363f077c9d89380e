// The board as the endgame rules see it. Every rule is written for White; the
// Black instance reads the board mirrored top to bottom, so that mirror-image
// positions get mirror-image verdicts.
#pragma once

#include <algorithm>
#include <cstdlib>

#include "board/position.h"
#include "board/tables.h"

namespace endgame {

inline constexpr uint64 LightSquares = 0x55aa55aa55aa55aaULL;
inline constexpr uint64 DarkSquares = ~LightSquares;
inline constexpr uint64 RookFiles = 0x8181818181818181ULL;
inline constexpr uint64 CentreFiles = 0x1818181818181818ULL;  // d and e

// A set written for White, as me sees it.
template <int me> constexpr uint64 relative(uint64 white_view) {
    return me == White ? white_view : __builtin_bswap64(white_view);
}
// Rank index counted from me's first rank, 0 to 7.
template <int me> constexpr int rank_from(int square) { return me == White ? square >> 3 : 7 - (square >> 3); }
template <int me> constexpr int ahead(int square) { return me == White ? square + 8 : square - 8; }
template <int me> constexpr int behind(int square) { return me == White ? square - 8 : square + 8; }
template <int me> constexpr uint64 rank_mask(int rank) { return Line[me == White ? rank : 7 - rank]; }
template <int me> constexpr uint64 push(uint64 set) { return me == White ? set << 8 : set >> 8; }

// What White's rules call the lowest- and highest-numbered square of a set; for
// Black, the square whose mirror image White would pick. The set is not empty.
template <int me> int lowest(uint64 set) { return me == White ? lsb(set) : lsb(__builtin_bswap64(set)) ^ 56; }
template <int me> int highest(uint64 set) { return me == White ? msb(set) : msb(__builtin_bswap64(set)) ^ 56; }

inline bool several(uint64 set) { return (set & (set - 1)) != 0; }
inline int file_distance(int a, int b) { return std::abs(file_of(a) - file_of(b)); }
inline int distance(int a, int b) {
    return std::max(file_distance(a, b), std::abs(rank_of(a) - rank_of(b)));
}
// The squares of the colour that the square stands on.
inline uint64 colour_of(int square) { return (LightSquares & bit(square)) ? LightSquares : DarkSquares; }

inline uint64 occupied() { return Board.bb[White] | Board.bb[Black]; }
template <int c> uint64 pawns() { return Board.bb[IPawn<c>]; }
template <int c> uint64 bishops() { return Board.bb[ILight<c>] | Board.bb[IDark<c>]; }
template <int c> int king_of() { return lsb(Board.bb[IKing<c>]); }
// Everything of c but its king and its pawns.
template <int c> uint64 pieces() { return Board.bb[c] & ~(Board.bb[IKing<c>] | Board.bb[IPawn<c>]); }

}  // namespace endgame
