#include "control/mappings.h"

#include <cstdio>
#include <cstdlib>

#include "eval/pawns.h"
#include "platform/platform.h"
#include "platform/process_roles.h"

int SHARED = -1, HASH = -1;
int LargePages = 1;

// The processes of one engine run the same executable, so they agree on this layout.
static_assert(offsetof(TSharedBlock, smpi) == 0);
static_assert(offsetof(TSharedBlock, material) == 148544);
static_assert(offsetof(TSharedBlock, magic_attacks) == 7706816);
static_assert(offsetof(TSharedBlock, pv_hash) == 8568000);
static_assert(sizeof(TSharedBlock) == 33733824);

namespace {

constexpr int64 MinHashEntries = 1 << 16;  // 1 MB
// What each process keeps privately besides its pawn hash (tables, stack, code).
constexpr uint64 PerProcessBytes = uint64(32) << 20;
// Left to the system and everything else that runs beside the engine.
constexpr uint64 SafetyBytes = uint64(256) << 20;

uint64 HashViewBytes = 0;

[[noreturn]] void give_up(const char* what) {
    if (parent) printf("info string %s\n", what);
    exit(1);
}

void announce_hash_size(int64 entries) {
    printf("info string Hash reduced to %lld MB, the most this machine can hold\n",
           (long long)(entries >> 16));
}

void build_name(char (&name)[256], const char* prefix) { snprintf(name, sizeof name, "%s%d", prefix, WinParId); }

bool map_new_hash(uint64 bytes, bool huge) {
    char name[256];
    build_name(name, "TESK_HASH_");
    int fd = create_shared_file(name, bytes, huge);
    if (fd < 0) return false;
    void* view = map_shared_file(fd, bytes);
    if (!view) {
        close_descriptor(fd);
        return false;
    }
    HASH = fd;
    Hash = static_cast<TEntry*>(view);
    HashViewBytes = bytes;
    return true;
}

void release_hash() {
    unmap_shared_file(Hash, HashViewBytes);
    close_descriptor(HASH);
    Hash = nullptr;
    HASH = -1;
}

// A new memory file reads as zeros, so the table starts empty without a page of it
// being touched (touching would commit the whole table at once).
void create_hash() {
    if (HASH >= 0) release_hash();
    uint64 page = LargePages ? huge_page_bytes() : 0;
    uint64 bytes = uint64(hash_size) * sizeof(TEntry);
    if (page && map_new_hash((bytes + page - 1) / page * page, true)) {
        printf("Large page hash\n");
    } else {
        int64 requested = hash_size;
        while (!map_new_hash(uint64(hash_size) * sizeof(TEntry), false) && hash_size > MinHashEntries)
            hash_size /= 2;
        if (!Hash) give_up("the transposition table cannot be mapped");
        if (hash_size < requested) announce_hash_size(hash_size);
    }
    // The children size their view from this.
    Smpi->hash_size = hash_size;
}

void open_hash() {
    HASH = HashFd;
    uint64 bytes = shared_file_size(HASH);
    if (hash_size < MinHashEntries || uint64(hash_size) * sizeof(TEntry) > bytes) exit(1);
    Hash = static_cast<TEntry*>(map_shared_file(HASH, bytes));
    if (!Hash) exit(1);
    HashViewBytes = bytes;
}

}  // namespace

void init_shared() {
    if (parent) {
        char name[256];
        build_name(name, "TESK_SHARED_");
        SHARED = create_shared_file(name, sizeof(TSharedBlock), false);
    } else if (shared_file_size(SharedFd) >= sizeof(TSharedBlock)) {
        SHARED = SharedFd;
    }
    // Fresh, the block is all zeros already.
    void* view = SHARED >= 0 ? map_shared_file(SHARED, sizeof(TSharedBlock)) : nullptr;
    if (!view) give_up("the shared block cannot be mapped");
    TSharedBlock* block = static_cast<TSharedBlock*>(view);
    Smpi = &block->smpi;
    Material = block->material;
    MagicAttacks = block->magic_attacks;
    PVHash = block->pv_hash;
}

void init_hash() {
    if (parent)
        create_hash();
    else
        open_hash();
    hash_mask = uint64(hash_size) - 4;
}

int64 fit_hash_to_machine(int64 entries) {
    uint64 memory = usable_memory_bytes();
    uint64 per_process = sizeof(PawnHash) + PerProcessBytes;
    uint64 reserved = sizeof(TSharedBlock) + uint64(PrN) * per_process + SafetyBytes + memory / 16;
    uint64 room = memory > reserved ? memory - reserved : 0;
    int64 fitted = entries;
    while (fitted > MinHashEntries && uint64(fitted) * sizeof(TEntry) > room) fitted /= 2;
    if (fitted < entries) announce_hash_size(fitted);
    return fitted;
}
