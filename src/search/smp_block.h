// The layout of the parallel-search block at the head of the shared mapping: the node
// total, the process and split-point masks, and the 64 split points with the moves and
// the position they hand out. The split-point protocol that works on it is smp.h.
#pragma once

#include <csetjmp>
#include <cstddef>

#include "board/types.h"

struct TPosData {
    uint64 key, pawn_key;
    uint16 move;
    uint8 turn, castle_flags, ply, ep_square, piece, capture;
    uint8 square[64];
    int pst, material;
};

struct TPos {
    TPosData Position;
    uint64 stack[100];
    uint16 killer[16][2];
    int sp, date;
};

inline constexpr int SplitPointCount = 64;
inline constexpr int SplitMoveCount = 128;

// TMove flags.
inline constexpr int MoveClaimed = 2, MoveDone = 4;

struct TMove {
    volatile uint16 move;
    volatile uint8 reduced_depth, research_depth, stage, ext, id, flags;
};

// The owner's saved context, in a slot as large as the layout provides for it.
struct alignas(16) TJumpSlot {
    union {
        jmp_buf context;
        char room[256];
    };
};
static_assert(sizeof(jmp_buf) <= 256);

struct TSP {
    // The spin lock: 0 free, else the holder's Id + 1 (smp_atomics.h).
    volatile int lock, claimed, active, finished, pv, move_number, current, depth, alpha, beta,
        singular, split, best_move, height;
    TMove move[SplitMoveCount];
    TJumpSlot jump;
    TPos Pos;
};

struct TSMPI {
    volatile int64 nodes, active_sp, searching, stop, fail_high, hash_size;
    volatile int PrN;
    // Bit p set: the main process found child p dead during this generation of
    // children. Nobody waits for what it held; a restart starts a new generation.
    volatile int64 gone;
    TSP Sp[SplitPointCount];
};

static_assert(sizeof(TSP) == 2320);
static_assert(offsetof(TSMPI, gone) == 56);
static_assert(offsetof(TSMPI, Sp) == 64);
static_assert(sizeof(TSMPI) == 148544);

// This process's view of the block in the shared mapping.
inline TSMPI* Smpi = nullptr;
