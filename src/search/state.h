// Search flags, limits and results shared between the search and engine control.
#pragma once

#include "board/types.h"

extern int Stop, Searching, Infinite, MoveTime, Ponder, Print, Input, PVHashing, Aspiration;
extern int TimeLimit1, TimeLimit2, DepthLimit, PVN;
extern int best_move, best_score;
extern int PrevMove;

// Resets the search state and sets up the start position; with clear_hash it also
// empties both hash tables.
void init_search(int clear_hash);
