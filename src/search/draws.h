// Draws by the fifty-move rule and by repetition along the game and search path.
#pragma once

#include "board/position.h"

// The current position occurred 4, 6, 8, ... plies back, within the reversible moves
// (positions before the last capture, pawn move, castling or null move cannot repeat).
inline bool is_repetition() {
    const uint64 key = Current->key;
    for (int i = 4; i <= Current->ply; i += 2)
        if (Stack[sp - i] == key) return true;
    return false;
}

inline int height() { return int(Current - Data); }
