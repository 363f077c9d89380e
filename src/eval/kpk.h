// The king-and-pawn against king bitbase: for every placement of a white pawn,
// the white king and the black king, and either side to move, whether White wins.
// Built once per process at start-up and read-only afterwards.
#pragma once

#include "board/types.h"

// Kpk[turn][pawn][king] has bit b set when White wins with the black king on b;
// turn 0 is White (the pawn side) to move.
extern uint64 Kpk[2][64][64];

// Fills Kpk; needs the geometry tables (init_misc).
void gen_kpk();

// Whether me, with its one pawn on pawn and its king on king, wins against the lone
// king on opp_king with turn to move. A black pawn is read on the board turned by
// half a turn, which keeps the square colours and makes the pawn side White.
template <int me> bool kpk_wins(int pawn, int king, int opp_king, int turn) {
    if constexpr (me == White)
        return (Kpk[turn][pawn][king] >> opp_king) & 1;
    else
        return (Kpk[turn ^ 1][63 - pawn][63 - king] >> (63 - opp_king)) & 1;
}
