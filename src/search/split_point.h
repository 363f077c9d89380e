// Split points: how the main process fills one, how processes are told to leave
// them, and which one a child process joins. All act on Smpi, the shared block.
#pragma once

#include "search/smp_block.h"

// Sp's index in Smpi->Sp, which is also its bit in active_sp and fail_high.
inline int split_point_index(const TSP* Sp) { return int(Sp - Smpi->Sp); }

// The first free split point for a node's remaining moves; none when all are open.
inline TSP* free_split_point() {
    const uint64 open = uint64(Smpi->active_sp);
    return ~open ? &Smpi->Sp[lsb(~open)] : nullptr;
}

// Prepares a free split point inside the owner's node, before it is visible to any
// other process (its active_sp bit is clear), so plain stores suffice.
void init_sp(TSP* Sp, int alpha, int beta, int depth, int pv, int singular, int height);

// Appends one move, unclaimed, to a split point that is being filled. Returns false
// and writes nothing when all SplitMoveCount slots are taken. The owner must then
// publish and search the split point at once; unless that cuts off, the node
// searches this move and the ones after it itself, without splitting again.
bool append_split_move(TSP* Sp, int move, int reduced_depth, int research_depth, int stage, int ext);

// Closes an active split point: every other process that claimed one of its moves
// and has not finished it gets its stop bit. With locked, the caller holds Sp's lock.
void halt_all(TSP* Sp, int locked);
// Closes every active split point whose height lies in from .. to.
void halt_all(int from, int to);

// Notes a claim by process id in Sp->split (a plain update: the claimer holds the
// lock). Only processes 0 to 31 have a bit there; a higher one leaves it unchanged.
inline void record_joiner(TSP* Sp, int id) {
    if (id < 32) Sp->split = Sp->split | int(bit(id));
}

// The first move after the owner's current one that nobody has claimed, or -1.
int first_unclaimed_move(const TSP& Sp);
// Whether a child may still claim move n: the split point is active and not finished,
// n lies after the owner's current move and is unclaimed. The lock is not looked at,
// so this also serves the check under the lock.
bool can_join(const TSP& Sp, int n);
// How much a child gains by joining Sp at move n: deep nodes first, singular ones
// deeper still, a split point nobody has joined before one already shared, and moves
// close behind the owner's current one before those far ahead of it.
int join_score(const TSP& Sp, int n);
// The split point a child joins: among the active ones that are not finished, not
// locked and have an unclaimed move after the current one, the highest join score,
// the lower index on a tie. Reads without locking, so the values may be stale: the
// claim checks them again under the lock. Returns its index and sets *move_index to
// the move to claim, or returns -1.
int choose_split_point(const TSMPI& smpi, int* move_index);
