// Recognizers of rook endings with pawns, for the side ahead, me. Each reads the
// board and the current ply record and returns a draw scale in 1/32: 32 has nothing
// to say, 0 is a dead draw. The endgame scaling calls each for its exact material,
// which is what the comments give as me's and the opponent's.
#pragma once

// Rook and a pawn against a rook; the only recognizer that can call an ending
// won, by returning 128.
template <int me> int krpkrx();
// Rook and two pawns against a rook.
template <int me> int krppkrx();
// Rook and two pawns against a rook and pawns.
template <int me> int krppkrpx();
// Rook and three pawns against a rook and at least two pawns.
template <int me> int krpppkrppx();
// Rook and a pawn against a bishop and no rook.
template <int me> int krpkbx();
