// One colour's fields in the evaluation's working records (TEvalInfo, and the pawn
// pass's TPawnEvalInfo for the king squares), and the signed add that keeps their
// running scores White's view: the White instance of a term adds, the Black
// instance subtracts the same pair.
#pragma once

#include "board/types.h"

template <int me, class Info> int king_square(const Info& info) { return me == White ? info.king_w : info.king_b; }
template <int me, class Info> uint64 king_area(const Info& info) { return me == White ? info.area_w : info.area_b; }
template <int me, class Info> uint64 free_squares(const Info& info) { return me == White ? info.free_w : info.free_b; }
template <int me, class Info> uint32& king_attack(Info& info) { return me == White ? info.king_att_w : info.king_att_b; }

template <int me, class Info> void add(Info& info, int pair) {
    if constexpr (me == White)
        info.score += pair;
    else
        info.score -= pair;
}
