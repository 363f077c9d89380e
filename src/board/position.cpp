/*
 * Holds the global position state and builds it from scratch. setup_board expects the squares,
 * turn, castling rights and en-passant square to be filled in, and must agree with what do_move
 * later updates step by step.
 */
#include "board/position.h"

#include <cstring>

#include "board/tables.h"

TBoard Board;
int Pst[1024];
TData PlyRecords[129];
TData* Current = Data;
uint64 Stack[StackSize];
int sp = 0;

bool has_unusual_material(const TBoard& board) {
    for (int me = White; me <= Black; me++) {
        if (popcnt(board.bb[WKnight + me]) > 2 || popcnt(board.bb[WLightBishop + me]) > 1 ||
            popcnt(board.bb[WDarkBishop + me]) > 1 || popcnt(board.bb[WRook + me]) > 2 ||
            popcnt(board.bb[WQueen + me]) > 2)
            return true;
    }
    return false;
}

void setup_board() {
    TData& record = *Current;
    sp = 0;
    record.material = 0;
    record.pst = 0;
    record.key = CastleKey[record.castle_flags];
    if (record.turn) record.key ^= TurnKey;
    if (record.ep_square) record.key ^= EPKey[file_of(record.ep_square)];
    record.pawn_key = CastleKey[record.castle_flags];
    memset(Board.bb, 0, sizeof(Board.bb));
    for (int square = 0; square < 64; square++) {
        const int p = Board.square[square];
        if (!p) continue;
        Board.bb[p] |= bit(square);
        Board.bb[p & 1] |= bit(square);
        record.key ^= PieceKey[p][square];
        // Codes up to BPawn are pawns here, since empty squares were skipped; kings join them in
        // the pawn key.
        if (p <= BPawn || p >= WKing) record.pawn_key ^= PieceKey[p][square];
        record.material += MatCode[p];
        record.pst += Pst[p << 6 | square];
    }
    // The index has room for two queens a side: three white ones would add 3, the same as one
    // black queen.
    if (has_unusual_material(Board)) record.material |= MaterialUnusualBit;
    record.capture = 0;
    record.killer[1] = record.killer[2] = 0;
    record.ply = 0;
    Stack[0] = record.key;
}
