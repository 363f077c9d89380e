// Evaluation weights: constant arrays with their enumerations, and the tables that
// init_pst and init_eval derive from constant coefficients.
#pragma once

#include "board/types.h"

// Score pair of each piece code on each square, by code << 6 | square.
extern int Pst[1024];

// Fills Pst, then sets the current record's pst from the board.
void init_pst();
// Fills the mobility, shelter, storm and passed-pawn tables.
void init_eval();
