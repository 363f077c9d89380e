// The transposition table and the PV table, both in shared memory.
#pragma once

#include "board/types.h"

struct TEntry {
    uint32 key;  // low half of the position key
    uint16 date;
    uint16 move;
    sint16 low, high;
    uint16 flags;
    uint8 low_depth, high_depth;
};
static_assert(sizeof(TEntry) == 16);

struct TPVEntry {
    uint32 key;
    uint16 date;
    uint16 move;
    sint16 value, exclusion;
    uint8 depth, ex_depth;
    int knodes;
    int ply;
};
static_assert(sizeof(TPVEntry) == 24);

inline constexpr int PVHashSize = 1 << 20;

extern TEntry* Hash;
extern TPVEntry* PVHash;
extern int64 hash_size;   // number of 16-byte entries
extern uint64 hash_mask;  // hash_size - 4: buckets of four

// The search generation, private to each process.
extern uint16 date;

// Advances date at a position set-up; past 0x8000 it restarts at 2 and every entry
// of both tables is re-dated to 1.
void age_hash_dates();
