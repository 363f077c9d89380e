// Board geometry, capture ordering, FEN letters and position keys: built once per
// process by init_misc and read-only afterwards.
#pragma once

#include <algorithm>
#include <cstdlib>

#include "board/types.h"

inline constexpr uint64 File[8] = {
    0x0101010101010101ULL << 0, 0x0101010101010101ULL << 1, 0x0101010101010101ULL << 2,
    0x0101010101010101ULL << 3, 0x0101010101010101ULL << 4, 0x0101010101010101ULL << 5,
    0x0101010101010101ULL << 6, 0x0101010101010101ULL << 7};
inline constexpr uint64 Line[8] = {
    0xffULL << 0, 0xffULL << 8, 0xffULL << 16, 0xffULL << 24,
    0xffULL << 32, 0xffULL << 40, 0xffULL << 48, 0xffULL << 56};
inline constexpr uint64 RookFiles = File[0] | File[7];

// Square colours (a1 is dark), and the squares of the colour a square stands on.
inline constexpr uint64 LightSquares = 0x55aa55aa55aa55aaULL;
inline constexpr uint64 DarkSquares = ~LightSquares;
inline uint64 colour_of(int square) { return (LightSquares & bit(square)) ? LightSquares : DarkSquares; }

inline int file_distance(int a, int b) { return std::abs(file_of(a) - file_of(b)); }
// The number of king steps from one square to the other.
inline int king_distance(int a, int b) { return std::max(file_distance(a, b), std::abs(rank_of(a) - rank_of(b))); }

// Lines through a square (the square itself left out).
extern uint64 HLine[64], VLine[64], NDiag[64], SDiag[64];
extern uint64 RMask[64], BMask[64], QMask[64];
extern uint64 BMagicMask[64], RMagicMask[64];
// King-distance areas and knight geometry.
extern uint64 SArea[64], DArea[64], NAtt[64], NArea[64];
// Pawn geometry by colour and square.
extern uint64 PAtt[2][64], PMove[2][64], PWay[2][64], PSupport[2][64];
extern uint64 BishopForward[2][64];
// By colour and rank, and by file.
extern uint64 Forward[2][8], West[8], East[8], PIsolated[8];
// Squares strictly between, and the whole line through, two aligned squares.
extern uint64 Between[64][64], FullLine[64][64];

// Capture-ordering keys by attacker and victim code, already in bits 26-30.
extern int MvvLva[16][16];
extern uint8 PieceFromChar[256];
extern uint8 LogDist[16];

// Position keys, drawn from a fixed seed so that every process gets the same.
extern uint64 TurnKey, EPKey[8], CastleKey[16], PieceKey[16][64];

uint16 rand16();
uint64 random64();

void init_misc();
