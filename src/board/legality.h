// Tests on a move in the evaluated current position, before it is made.
#pragma once

#include "board/types.h"

inline constexpr int SeeValue[16] = {0, 0, 90, 90, 325, 325, 325, 325, 325, 325, 510, 510, 975, 975, 30000, 30000};

template <int me> int is_legal(int move);
template <int me> int is_check(int move);
template <int me> int see(int move, int margin);
