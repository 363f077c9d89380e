// The pawn hash: pawn structure, king shelter and pawn-based draw values by pawn key.
#pragma once

#include "board/types.h"

struct TPawnEntry {
    uint64 key;
    sint16 shelter[2];
    uint8 passer[2];  // file masks of passed pawns
    uint8 draw[2];
    int score;        // score pair, White's view
};

inline constexpr int PawnHashSize = 1 << 20;
extern TPawnEntry PawnHash[PawnHashSize];

// Overwrites the slot with the current position's pawn structure.
template <bool HPopCnt> void eval_pawn_structure(TPawnEntry* PawnEntry);
