// The principal variation read back from the hash tables, and the search for a draw
// along the stored PV moves.
#pragma once

#include "board/types.h"

extern uint16 PV[128];  // moves ended by 0
extern int pvp;         // the next slot pick_pv writes
extern int pv_length;   // how many slots pick_pv may fill

// Appends the stored line from the current position at PV[pvp]: every move is one of
// the legal moves where it stands; the line ends at a repetition or the fifty-move
// rule, and always with a 0.
void pick_pv();
// 1 when the stored PV moves from the current position reach a draw.
template <int me> int draw_in_pv();
