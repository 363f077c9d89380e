// The two mappings every process of the engine shares: the shared block (parallel
// search head, material table, slider attacks, PV table) and the transposition table.
#pragma once

#include <cstddef>

#include "board/magic.h"
#include "board/position.h"
#include "eval/material.h"
#include "search/hash.h"
#include "search/smp_block.h"

struct TSharedBlock {
    TSMPI smpi;
    TMaterial material[MaterialCount];
    uint64 magic_attacks[MagicAttackCount];
    TPVEntry pv_hash[PVHashSize];
};

extern int SHARED, HASH;  // the mappings' descriptors, -1 until made or found
// The descriptors at which a child finds them: a child is started with SHARED and
// HASH there.
inline constexpr int SharedFd = 3, HashFd = 4;
extern int LargePages;    // the Large memory pages option

// Maps the shared block and points Smpi, Material, MagicAttacks and PVHash into it.
void init_shared();
// Maps the transposition table (anew in the main process) and sets Hash and hash_mask.
void init_hash();
// The largest power-of-two entry count, at most entries, whose table this machine
// can hold beside everything else the engine keeps in memory; a reduction is
// announced in an "info string" line.
int64 fit_hash_to_machine(int64 entries);
