// Everything a search needs inside a test process: the engine tables, private memory
// standing in for the transposition table, the PV table and the parallel-search
// block, and a quiet engine (no reports, no input polling, one process).
#pragma once

#include <vector>

#include "engine_tables.h"
#include "platform/process_roles.h"
#include "search/hash.h"
#include "search/smp_block.h"
#include "search/state.h"

// entries: the transposition table's entry count (a power of two, at least 4).
inline void init_search_tables(int64 entries = 1 << 16) {
    init_engine_tables();
    static std::vector<TEntry> hash;
    static std::vector<TPVEntry> pv_hash(PVHashSize);
    static TSMPI smpi;
    if (int64(hash.size()) != entries) hash.assign(size_t(entries), TEntry{});
    Hash = hash.data();
    hash_size = entries;
    hash_mask = uint64(entries) - 4;
    PVHash = pv_hash.data();
    Smpi = &smpi;
    PrN = 1;
    Input = 0;
    init_search(1);
    Print = 0;
}
