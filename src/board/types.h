// Basic types shared by every subsystem: squares, piece codes, moves, bit
// operations and packed opening/endgame score pairs.
#pragma once

#include <cstdint>

typedef uint64_t uint64;
typedef int64_t int64;
typedef uint32_t uint32;
typedef uint16_t uint16;
typedef int16_t sint16;
typedef uint8_t uint8;
typedef int8_t sint8;

// Squares: a1 = 0, b1 = 1, ..., h8 = 63.
inline constexpr int file_of(int square) { return square & 7; }
inline constexpr int rank_of(int square) { return square >> 3; }
inline constexpr uint64 bit(int square) { return uint64(1) << square; }

enum Square {
    A1, B1, C1, D1, E1, F1, G1, H1,
    A2, B2, C2, D2, E2, F2, G2, H2,
    A3, B3, C3, D3, E3, F3, G3, H3,
    A4, B4, C4, D4, E4, F4, G4, H4,
    A5, B5, C5, D5, E5, F5, G5, H5,
    A6, B6, C6, D6, E6, F6, G6, H6,
    A7, B7, C7, D7, E7, F7, G7, H7,
    A8, B8, C8, D8, E8, F8, G8, H8
};

// Colours and sides to move.
enum { White = 0, Black = 1 };

// Piece codes: colour = code & 1; bishops on light and dark squares differ.
enum PieceCode {
    Empty = 0,
    WPawn = 2, BPawn, WKnight, BKnight, WLightBishop, BLightBishop,
    WDarkBishop, BDarkBishop, WRook, BRook, WQueen, BQueen, WKing, BKing
};

// Kinds, as PieceType gives them.
enum { Pawn = 0, Knight, Bishop, Rook, Queen, King };

inline constexpr uint8 PieceType[16] = {0, 0, 0, 0, 1, 1, 2, 2, 2, 2, 3, 3, 4, 4, 5, 5};

// Piece code of a kind for a colour (bishops: the light-square code).
template <int me> inline constexpr int IPawn = WPawn + me;
template <int me> inline constexpr int IKnight = WKnight + me;
template <int me> inline constexpr int ILight = WLightBishop + me;
template <int me> inline constexpr int IDark = WDarkBishop + me;
template <int me> inline constexpr int IRook = WRook + me;
template <int me> inline constexpr int IQueen = WQueen + me;
template <int me> inline constexpr int IKing = WKing + me;

// Moves: target in bits 0-5, origin in bits 6-11, flags in bits 12-15.
enum MoveFlag {
    MoveCastle = 0x1000,
    MoveEnPassant = 0x2000,
    MovePromoKnight = 0x4000,
    MovePromoLightBishop = 0x6000,
    MovePromoDarkBishop = 0x8000,
    MovePromoRook = 0xa000,
    MovePromoQueen = 0xc000,
    FlagMask = 0xf000
};

// The move in bits 0-15 of a move-list entry (key in bits 16-31) or of a search's flags word.
inline constexpr int move_of(int word) { return word & 0xffff; }
inline constexpr int origin_of(int move) { return (move >> 6) & 63; }
inline constexpr int target_of(int move) { return move & 63; }
inline constexpr int make_move(int origin, int target) { return (origin << 6) | target; }
inline constexpr bool is_promotion(int move) { return (move & 0xc000) != 0; }
inline constexpr bool is_en_passant(int move) { return (move & FlagMask) == MoveEnPassant; }
inline constexpr bool is_castling(int move) { return (move & FlagMask) == MoveCastle; }
// The flags of en passant and the promotions: moves that change material even when
// their target square is empty.
inline constexpr int TacticalFlags = FlagMask & ~MoveCastle;
inline constexpr bool is_en_passant_or_promotion(int move) { return (move & TacticalFlags) != 0; }

// Castling rights in castle_flags.
enum { CastleWShort = 1, CastleBShort = 2, CastleWLong = 4, CastleBLong = 8 };

// Scores. No static score reaches beyond EvalLimit: the range above it is the
// search's, for mates.
inline constexpr int MateScore = 32760;
inline constexpr int EvalLimit = 30000;

// Move lists hold at most this many entries, the closing 0 included.
inline constexpr int MaxMoves = 230;

// Bit operations.
inline int lsb(uint64 x) { return __builtin_ctzll(x); }
inline int msb(uint64 x) { return 63 - __builtin_clzll(x); }
// More than one bit set.
inline bool several(uint64 x) { return (x & (x - 1)) != 0; }

// Portable count, used everywhere outside the evaluation.
inline int popcnt(uint64 x) {
    x = x - ((x >> 1) & 0x5555555555555555ULL);
    x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
    return int((x * 0x0101010101010101ULL) >> 56);
}

// The evaluation's count: the processor instruction or the portable count.
template <bool HPopCnt> inline int popcount(uint64 x) {
    if constexpr (HPopCnt)
        return __builtin_popcountll(x);
    else
        return popcnt(x);
}

// Score pairs: opening + (endgame << 16) in one int.
inline constexpr int score_pair(int opening, int endgame) { return opening + int(uint32(endgame) << 16); }
inline constexpr int opening_of(int pair) { return sint16(pair & 0xffff); }
inline constexpr int endgame_of(int pair) { return (pair + 0x8000) >> 16; }
