// Move generators. Each writes entries (move in the low 16 bits, ordering key in the
// high 16 bits) from list on, ends them with a 0 and returns the address of that 0.
// The position must have been evaluated (att, xray) first; none tests for pins.
// list points into Current->moves: a generator stops adding moves when that list is
// full, keeping its last slot for the closing 0.
#pragma once

#include "board/types.h"

template <int me> int* gen_captures(int* list);
template <int me> int* gen_evasions(int* list);
template <int me> int* gen_quiet_moves(int* list);
template <int me> int* gen_checks(int* list);
template <int me> int* gen_delta_moves(int* list);

// Every legal move of the evaluated current position, under-promotions included
// (built from the staged generators; used by perft and by the "position" command).
// The entries are bare moves (key 0). list may be any buffer of MaxMoves entries,
// Current->moves included, which serves as scratch; the mask field is left as it was.
// A position without exactly one king a side, or whose side not to move is in
// check, gets an empty list.
int* gen_legal_moves(int* list);
// move is one of the legal moves of the evaluated current position (the record's own
// list serves as scratch).
bool is_legal_move(int move);
