// Leaf count of the legal-move tree below the current position, the standard check
// of move generation against published counts.
#pragma once

#include "board/types.h"

// Evaluates every inner node (the generators read its attack sets); the last ply is
// counted from the list without making its moves. Uses the ply records above Current.
uint64 perft(int depth);
