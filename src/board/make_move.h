// Making and unmaking moves and null moves: each fills or drops one ply record.
#pragma once

#include "board/types.h"

// Nodes made by this process (every make and null move counts one).
extern uint64 nodes;

// Castling rights that survive a move from or to each square.
extern const uint8 UpdateCastling[64];

template <int me> void do_move(int move);
template <int me> void undo_move(int move);
void do_null();
void undo_null();
