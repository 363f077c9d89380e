// Recognizers of drawn endings of a knight or a bishop with pawns, for the side
// ahead, me. Each reads the board and the current ply record and returns a draw
// scale in 1/32: 32 has nothing to say, 0 is a dead draw. The endgame scaling calls
// each for its exact material, which is what the comments give as me's and the
// opponent's.
#pragma once

// Knight and a pawn.
template <int me> int knpkx();
// Bishop and a pawn against a bishop (and anything else).
template <int me> int kbpkbx();
// Bishop and a pawn against a knight and no bishop.
template <int me> int kbpknx();
// Bishop and two pawns against a bishop.
template <int me> int kbppkbx();
