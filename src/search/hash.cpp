#include "search/hash.h"

#include <climits>

TEntry* Hash = nullptr;
TPVEntry* PVHash = nullptr;
int64 hash_size = 1 << 20;
uint64 hash_mask = (1 << 20) - 4;
uint16 date = 0;

namespace {

// A score as the table keeps it: a mate counted from the position stored. A window
// edge outside the mate range (internal deepening lowers beta below a mated alpha, and
// a fail high from depth 10 on reports beta) is stored as the nearest score: no score
// lies beyond it, so the bound stays true, and it cannot wrap in 16 bits.
sint16 stored_value(int value) {
    value = score_to_table(value);
    return sint16(value < -MateScore ? -MateScore : value > MateScore ? MateScore : value);
}
uint8 stored_depth(int depth) { return uint8(depth < 0 ? 0 : depth > 255 ? 255 : depth); }

// One generation outweighs 8 half-plies of depth.
int replacement_score(const TEntry& entry) {
    return 8 * entry.date + (entry.low_depth > entry.high_depth ? entry.low_depth : entry.high_depth);
}
int replacement_score(const TPVEntry& entry) { return 8 * entry.date + entry.depth; }

// The bucket's entry for the current key, or nullptr with *victim set to the slot to
// overwrite: the lowest replacement score, the first of equals.
template <typename TSlot> TSlot* find_or_replace(TSlot* bucket, TSlot** victim) {
    const uint32 key = low_key(Current->key);
    TSlot* candidate = bucket;
    int candidate_score = replacement_score(*bucket);
    for (int i = 0; i < 4; i++) {
        TSlot* entry = bucket + i;
        if (entry->key == key) return entry;
        if (i > 0 && replacement_score(*entry) < candidate_score) {
            candidate = entry;
            candidate_score = replacement_score(*entry);
        }
    }
    *victim = candidate;
    return nullptr;
}

}  // namespace

void age_hash_dates() {
    if (date + 1 <= 0x8000) {
        date++;
        return;
    }
    // Restart the cycle; 1 marks every entry as older than any running date.
    date = 2;
    if (Hash)
        for (int64 i = 0; i < hash_size; i++) Hash[i].date = 1;
    if (PVHash)
        for (int i = 0; i < PVHashSize; i++) PVHash[i].date = 1;
}

void hash_high(int value, int depth) {
    const sint16 v = stored_value(value);
    TEntry* victim;
    if (TEntry* entry = find_or_replace(hash_bucket(Current->key), &victim)) {
        entry->date = date;
        if (depth < entry->high_depth || (depth == entry->high_depth && v >= entry->high)) return;
        if (v >= entry->low) {
            entry->high_depth = stored_depth(depth);
            entry->high = v;
        } else if (depth > entry->low_depth) {
            // The new upper bound lies below the stored lower bound and is deeper.
            entry->high_depth = stored_depth(depth);
            entry->high = v;
            entry->low = v;
        }
        return;
    }
    *victim = TEntry{low_key(Current->key), date, 0, 0, v, 0, 0, stored_depth(depth)};
}

void hash_low(int move, int value, int depth) {
    const sint16 v = stored_value(value);
    TEntry* victim;
    if (TEntry* entry = find_or_replace(hash_bucket(Current->key), &victim)) {
        entry->date = date;
        if (depth > entry->low_depth || (depth == entry->low_depth && v > entry->low)) {
            if (move) entry->move = uint16(move);
            if (v <= entry->high) {
                entry->low_depth = stored_depth(depth);
                entry->low = v;
            } else if (depth > entry->high_depth) {
                // The new lower bound lies above the stored upper bound and is deeper.
                entry->low_depth = stored_depth(depth);
                entry->low = v;
                entry->high = v;
            }
        } else if (!entry->move) {
            entry->move = uint16(move);
        }
        return;
    }
    *victim = TEntry{low_key(Current->key), date, uint16(move), v, 0, 0, stored_depth(depth), 0};
}

void hash_exact(int move, int value, int depth, int exclusion, int ex_depth, int knodes) {
    const sint16 v = stored_value(value);
    TPVEntry* victim;
    if (TPVEntry* entry = find_or_replace(pv_hash_bucket(Current->key), &victim)) {
        // A sum over every search of the position: it saturates instead of wrapping.
        const int64 sum = int64(entry->knodes) + knodes;
        entry->knodes = sum > INT_MAX ? INT_MAX : sum < 0 ? 0 : int(sum);
        entry->date = date;
        if (entry->depth > depth) return;
        entry->value = v;
        entry->depth = stored_depth(depth);
        entry->move = uint16(move);
        entry->ply = Current->ply;
        if (ex_depth) {
            entry->exclusion = stored_value(exclusion);
            entry->ex_depth = stored_depth(ex_depth);
        }
        return;
    }
    *victim = TPVEntry{low_key(Current->key), date, uint16(move), v, stored_value(exclusion),
                       stored_depth(depth), stored_depth(ex_depth), knodes, Current->ply};
}
