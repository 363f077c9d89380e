// The position: the board, the per-ply record stack, the key history, the
// piece-square table and the set-up that derives a record's fields from the squares.
#pragma once

#include "board/types.h"

struct TBoard {
    uint64 bb[16];     // bb[0] white pieces, bb[1] black pieces, bb[code] pieces of a code
    uint8 square[64];  // piece code on each square, 0 for empty
};

// One ply record. Field order matters: split points and tests rely on it.
struct TData {
    uint64 key, pawn_key, eval_key;
    uint64 att[2], patt[2];
    uint64 passer;
    uint64 xray[2], pin[2];
    uint64 threat, mask;
    uint8 turn, castle_flags, ply, ep_square, capture, gen_flags, piece, stage;
    uint8 mul;  // the draw scale the evaluation applied: 32 none, 0 a dead draw
    uint8 dummy;
    sint16 score;
    uint16 move;
    uint16 killer[3], ref[2];
    int best, material, pst, margin;
    int *start, *current;
    int moves[MaxMoves];
};

extern TBoard Board;

// Score pair of each piece code on each square, by code << 6 | square. A record's pst
// is its sum over the board, which set-up computes and make-move keeps; the
// evaluation's weights fill the table (init_pst), and the rows of codes 0 and 1 stay
// zero so that empty squares add nothing.
extern int Pst[1024];

// PlyRecords[0] stays zero, so "the previous record" of the root reads zeros.
extern TData PlyRecords[129];
inline TData* const Data = PlyRecords + 1;
inline constexpr int DataSize = 128;
extern TData* Current;

inline constexpr int StackSize = 2048;
extern uint64 Stack[StackSize];
extern int sp;

// Neither a capture nor en passant nor a promotion (castling counts as quiet).
inline bool is_quiet(int move) { return !Board.square[target_of(move)] && !is_en_passant_or_promotion(move); }

// Material index digits by piece code; kings count nothing.
inline constexpr int MatCode[16] = {0, 0, 11664, 104976, 1296, 3888, 81, 162, 324, 648, 9, 27, 1, 3, 0, 0};
inline constexpr int MaterialUnusualBit = 0x40000000;
inline constexpr int MaterialCount = 944784;

// More than 2 knights, rooks or queens, or more than 1 bishop of a square colour, for a side.
bool has_unusual_material(const TBoard& board);

// Derives every position field of *Current and Board.bb from the squares, rights,
// side and en-passant square; resets the key stack.
void setup_board();
