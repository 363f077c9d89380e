// Static exchange evaluation: does a capture win at least a margin once both sides
// have taken back on its target square with their cheapest pieces?
#pragma once

#include "board/types.h"

// The exchange's piece values by piece code; the quiescence search ranks captures by them too.
inline constexpr int SeeValue[16] = {0, 0, 90, 90, 325, 325, 325, 325, 325, 325, 510, 510, 975, 975, 30000, 30000};

// 1 if the exchange the capture starts on its target ends at least margin up for me.
// Reads the evaluated current position's attack and x-ray sets.
template <int me> int see(int move, int margin);
