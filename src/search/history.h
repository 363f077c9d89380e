// Move-ordering tables that the generators read.
#pragma once

#include "board/types.h"

// By piece code << 6 | target: successes in the high byte, tries in the low byte.
extern sint16 History[1024];
// By piece code << 12 | origin << 6 | target: the largest positional gain seen.
extern sint16 Delta[65536];
// The Delta entry of a move (its flags left out) of the piece with this code.
inline int delta_index(int piece, int move) { return piece << 12 | (move & 0xfff); }
