// The split-point protocol: the owner's side of a split point and a child process's
// worker loop, on the parallel-search block.
#pragma once

#include "search/smp_block.h"

// In the main process: reaps the children that have died and marks them gone in the
// shared block, so that nobody waits for what they held. Engine control, which keeps
// the children, installs it at start-up; until then nothing is reaped.
extern void (*reap_lost_children)();

// In a child process, one step of the worker loop: join a split point and search one
// of its moves, or wait. In the main process, the jump back into a split point where
// a child failed high. Called for ever by a child, and every 16 nodes by the search.
void check_state();
// The owner's side of a split point filled by its node: searches the moves together
// with the children that join; returns the node's beta after a fail high, else its
// (possibly raised) alpha.
template <int me> int smp_search(TSP* Sp);
