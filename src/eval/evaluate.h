// The static evaluation: fills the current ply record's score and its attack,
// pawn-attack, x-ray, threat and passed-pawn sets.
#pragma once

// Selects the population-count instance; set to 1 at start-up.
extern int HardwarePopCnt;

template <bool HPopCnt> void evaluation();

inline void evaluate() {
    if (HardwarePopCnt)
        evaluation<true>();
    else
        evaluation<false>();
}
