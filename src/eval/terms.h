// The per-colour terms of the evaluation. Each adds to the running White-view
// score pair of the evaluation record: the White instance adds, the Black
// instance subtracts the same term.
#pragma once

#include "eval/evaluate.h"

// Piece activity: attack sets, pins and x-rays, mobility, king attack and defence.
template <int me, bool HPopCnt> void eval_queens(TEvalInfo& EI);
template <int me, bool HPopCnt> void eval_rooks(TEvalInfo& EI);
template <int me, bool HPopCnt> void eval_bishops(TEvalInfo& EI);
template <int me, bool HPopCnt> void eval_knights(TEvalInfo& EI);

// King safety from me's attack on the enemy king.
template <int me, bool HPopCnt> void eval_king(TEvalInfo& EI);
// Passed pawns of me; marks them in the ply record's passer set.
template <int me, bool HPopCnt> void eval_passer(TEvalInfo& EI);
// Hanging pieces of me; collects them into the ply record's threat set.
template <int me, bool HPopCnt> void eval_pieces(TEvalInfo& EI);

// Endgame knowledge for the side ahead: refines EI.mul only.
template <int me, bool HPopCnt> void eval_endgame(TEvalInfo& EI);

// Positional-gain update after a quiet move, from the current record's final score.
void update_delta();
