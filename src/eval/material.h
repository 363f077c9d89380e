// The material table: one entry per material index, in the shared block.
#pragma once

#include "board/types.h"

struct TMaterial {
    sint16 score;    // White's view, already scaled for the side ahead
    uint8 phase;     // 0 bare endgame .. 128 full opening
    uint8 flags;     // 1/2: White/Black has no knight, rook or queen and at most one bishop;
                     // 4/8: run the endgame knowledge for White/Black
    uint8 mul[2];    // draw scale per side, 32 = unchanged
    uint8 pieces[2]; // knights, bishops, rooks and queens per side
};
static_assert(sizeof(TMaterial) == 8);

extern TMaterial* Material;

void calc_material(int index);
// Clears the table and fills every index (main process, before any child starts).
void init_material();
