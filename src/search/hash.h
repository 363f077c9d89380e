// The transposition table and the PV table, both in shared memory and written by
// every process without locks: an entry may be torn or belong to another position
// with the same bucket and low key half, so a move taken from one is always tested
// before it is made.
#pragma once

#include "board/position.h"
#include "search/draws.h"
#include "search/search.h"

struct TEntry {
    uint32 key;  // low half of the position key
    uint16 date;
    uint16 move;
    sint16 low, high;
    uint16 flags;
    uint8 low_depth, high_depth;  // 0: no such bound
};
static_assert(sizeof(TEntry) == 16);

struct TPVEntry {
    uint32 key;
    uint16 date;
    uint16 move;
    sint16 value, exclusion;
    uint8 depth, ex_depth;
    int knodes;  // nodes spent below the position, in units of 1024, over every store
    int ply;     // reversible-move counter when the value was written
};
static_assert(sizeof(TPVEntry) == 24);

inline constexpr int PVHashSize = 1 << 20;

extern TEntry* Hash;
extern TPVEntry* PVHash;
extern int64 hash_size;   // number of 16-byte entries
extern uint64 hash_mask;  // hash_size - 4: buckets of four

// The search generation, private to each process.
extern uint16 date;

// Advances date (at every new position, see new_position, and at every root search);
// past 0x8000 it restarts at 2 and every entry of both tables is re-dated to 1.
void age_hash_dates();

inline uint32 low_key(uint64 key) { return uint32(key); }
inline TEntry* hash_bucket(uint64 key) { return Hash + ((key >> 32) & hash_mask); }
inline TPVEntry* pv_hash_bucket(uint64 key) { return PVHash + ((key >> 32) & (PVHashSize - 4)); }

// A mate score counts from the root of the search that found it, but the tables serve
// later searches from other roots and the same position reached at other heights. So
// they keep a mate counted from the position stored, and every probe counts it again
// from the reader's root: each store and each probe goes through this pair.
inline int score_to_table(int value) {
    const int h = height();
    return value > MateBound ? value + h : value < -MateBound ? value - h : value;
}
inline int score_from_table(int stored) {
    const int h = height();
    return stored > MateBound ? stored - h : stored < -MateBound ? stored + h : stored;
}

namespace hash_detail {

template <typename TSlot> inline TSlot* find(TSlot* bucket) {
    for (int i = 0; i < 4; i++, bucket++)
        if (bucket->key == low_key(Current->key)) return bucket;
    return nullptr;
}

inline TEntry as_read(const TEntry& stored) {
    TEntry e = stored;
    e.low = sint16(score_from_table(stored.low));
    e.high = sint16(score_from_table(stored.high));
    return e;
}

inline TPVEntry as_read(const TPVEntry& stored) {
    TPVEntry e = stored;
    e.value = sint16(score_from_table(stored.value));
    e.exclusion = sint16(score_from_table(stored.exclusion));
    return e;
}

template <typename TSlot> inline bool probe(TSlot* bucket, TSlot& e) {
    TSlot* found = find(bucket);
    if (!found) return false;
    found->date = date;
    e = as_read(*found);
    return true;
}

}  // namespace hash_detail

// The current position's entry, its scores counted from the current root, into e;
// false when there is none. find_hash leaves the entry as it is (the quiescence search
// only reads); the probes stamp a found entry with the current date.
inline bool find_hash(TEntry& e) {
    const TEntry* found = hash_detail::find(hash_bucket(Current->key));
    if (found) e = hash_detail::as_read(*found);
    return found != nullptr;
}

inline bool probe_hash(TEntry& e) { return hash_detail::probe(hash_bucket(Current->key), e); }
inline bool probe_pv_hash(TPVEntry& e) { return hash_detail::probe(pv_hash_bucket(Current->key), e); }

// The move the tables hold for the current position: the transposition move, replaced
// by the PV move when that one comes from a deeper search; 0 when there is none.
// Dates of found entries are refreshed.
inline int stored_move() {
    int move = 0, depth = -256;
    if (TEntry e; probe_hash(e) && e.move) {
        move = e.move;
        depth = e.low_depth;
    }
    if (TPVEntry e; probe_pv_hash(e) && e.move && e.depth > depth) move = e.move;
    return move;
}

// A PV entry's value stands for the node only when both lie on the same side of the
// fifty-move counter's middle: a value found far from the rule may be a draw near it.
inline bool same_fifty_move_context(int ply, int entry_ply) {
    return (ply <= 50 && entry_ply <= 50) || (ply >= 50 && entry_ply >= 50);
}

// The stores take scores counted from the current root, as the searches have them.
// The score of the current position is at most value at depth.
void hash_high(int value, int depth);
// The score is at least value at depth, reached by move (0 if none).
void hash_low(int move, int value, int depth);
// The exact result of a PV node, with its exclusion search and the work spent.
void hash_exact(int move, int value, int depth, int exclusion, int ex_depth, int knodes);
