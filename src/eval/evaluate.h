// The static evaluation: fills the current ply record's score and its attack,
// pawn-attack, x-ray, threat and passed-pawn sets.
#pragma once

#include "board/types.h"

struct TPawnEntry;
struct TMaterial;

// Working record of one evaluation, shared by its terms.
struct TEvalInfo {
    int score;  // running score pair, White's view
    int king_w, king_b;
    int mul;
    uint64 occ;
    uint64 area_w, area_b;
    uint64 free_w, free_b;
    uint32 king_att_w, king_att_b;
    TPawnEntry* PawnEntry;
    TMaterial* material;
};

// Selects the population-count instance; set to 1 at start-up.
extern int HardwarePopCnt;

template <bool HPopCnt> void evaluation();

inline void evaluate() {
    if (HardwarePopCnt)
        evaluation<true>();
    else
        evaluation<false>();
}
