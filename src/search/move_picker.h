// Move ordering: the refutation table, the staged picker that hands out a node's
// moves lazily (hash move, good captures, killers and refutations, quiet moves,
// losing captures; evasions; razoring captures and checks) and the sorts.
#pragma once

#include "board/position.h"

// The two latest refutations of an opponent's move (by its piece and target), kept
// apart for nodes out of check and in check.
struct TRef {
    uint16 ref[2];
    uint16 check_ref[2];
};
extern TRef Ref[1024];

// Ref index of the move that led to the current position: the piece now standing on
// its target, and that target.
inline int ref_index() {
    const int target = target_of(Current->move);
    return Board.square[target] << 6 | target;
}

// Values of TData.stage.
enum Stage {
    stage_search, s_hash_move, s_good_cap, s_special, s_quiet, s_bad_cap, s_none,
    stage_evasion, e_hash_move, e_ev, e_none,
    stage_razoring, r_hash_move, r_cap, r_checks, r_none
};

// Bits of TData.gen_flags.
inline constexpr int PickBest = 1;       // select the best remaining entry at each call
inline constexpr int KeepBadOrder = 2;   // leave the losing captures unsorted

// Swaps the best remaining entry (as a signed 32-bit value, the first of equals)
// into the slot at current; one pass over the rest of the list.
inline void select_best() {
    int* const here = Current->current;
    int* best = here;
    for (int* p = here + 1; *p; p++)
        if (*p > *best) best = p;
    const int entry = *best;
    *best = *here;
    *here = entry;
}

// The best remaining entry handed out; 0 at the end of the list.
inline int pick_move() {
    if (!*Current->current) return 0;
    select_best();
    return move_of(*Current->current++);
}

// The next move of the node (pseudo-legal: the caller applies the pin filter), 0 when
// the list is used up. With root, the next entry of the list at current, no stages.
template <int me, bool root> int get_move();
// Builds the list of the stage now in Current->stage.
template <int me> void gen_next_moves();
// Descending by the whole entry (selection sort, not stable).
void sort(int* start, int* finish);
// Descending by the key alone, keeping the order of equal keys.
void sort_moves(int* start, int* finish);
// Keys for the quiet entries of an evasion list: refutations, killers, then history.
void mark_evasions(int* list);
