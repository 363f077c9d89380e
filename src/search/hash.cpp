#include "search/hash.h"

TEntry* Hash = nullptr;
TPVEntry* PVHash = nullptr;
int64 hash_size = 1 << 20;
uint64 hash_mask = (1 << 20) - 4;
uint16 date = 0;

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
