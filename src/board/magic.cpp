// Building the slider-attack table and the per-process pointers into it.
#include "board/magic.h"

uint64* MagicAttacks;
uint64* BOffsetPointer[64];
uint64* ROffsetPointer[64];

namespace {

// A line square is attacked when nothing stands between it and the slider; the
// whole line is scanned, so the first blocker and the board edge are included.
uint64 scan_attacks(int square, uint64 lines, uint64 occ) {
    uint64 result = 0;
    for (uint64 targets = lines; targets; targets &= targets - 1) {
        int j = lsb(targets);
        if (!(Between[square][j] & occ)) result |= bit(j) | Between[square][j];
    }
    return result;
}

// Stores the attack set of every subset of the mask at its multiplied index.
void fill_block(uint64* block, int square, uint64 mask, uint64 magic, int shift,
                uint64 (*attacks)(int, uint64)) {
    int squares[12];
    int n = 0;
    for (uint64 rest = mask; rest; rest &= rest - 1) squares[n++] = lsb(rest);
    for (int e = 0; e < (1 << n); e++) {
        uint64 occ = 0;
        for (int k = 0; k < n; k++)
            if (e & (1 << k)) occ |= bit(squares[k]);
        block[(occ * magic) >> shift] = attacks(square, occ);
    }
}

}  // namespace

uint64 BMagicAttacks(int square, uint64 occ) { return scan_attacks(square, BMask[square], occ); }
uint64 RMagicAttacks(int square, uint64 occ) { return scan_attacks(square, RMask[square], occ); }

void init_magic() {
    for (int s = 0; s < 64; s++) {
        fill_block(MagicAttacks + BOffset[s], s, BMagicMask[s], BMagic[s], BShift[s], BMagicAttacks);
        fill_block(MagicAttacks + ROffset[s], s, RMagicMask[s], RMagic[s], RShift[s], RMagicAttacks);
    }
}

void init_magic_pointers() {
    for (int s = 0; s < 64; s++) {
        BOffsetPointer[s] = MagicAttacks + BOffset[s];
        ROffsetPointer[s] = MagicAttacks + ROffset[s];
    }
}
