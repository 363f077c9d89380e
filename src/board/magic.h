// Slider attacks through the magic multiplication tables. The attack sets live in
// the shared block (filled by the main process); each process points into its view.
#pragma once

#include "board/tables.h"

inline constexpr int MagicAttackCount = 107648;

extern const uint64 BMagic[64], RMagic[64];
extern const int BShift[64], RShift[64];
extern const int BOffset[64], ROffset[64];

extern uint64* MagicAttacks;
extern uint64* BOffsetPointer[64];
extern uint64* ROffsetPointer[64];

// Attack sets by scanning, used only to build the table.
uint64 BMagicAttacks(int square, uint64 occ);
uint64 RMagicAttacks(int square, uint64 occ);

// Fills MagicAttacks (main process only, after init_misc and the mapping).
void init_magic();
// Points BOffsetPointer and ROffsetPointer into this process's view of the table.
void init_magic_pointers();

inline uint64 bishop_attack_set(int square, uint64 occ) {
    return BOffsetPointer[square][((occ & BMagicMask[square]) * BMagic[square]) >> BShift[square]];
}
inline uint64 rook_attack_set(int square, uint64 occ) {
    return ROffsetPointer[square][((occ & RMagicMask[square]) * RMagic[square]) >> RShift[square]];
}
inline uint64 queen_attack_set(int square, uint64 occ) {
    return bishop_attack_set(square, occ) | rook_attack_set(square, occ);
}
