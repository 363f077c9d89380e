// Tests on a move in the evaluated current position, before it is made.
#pragma once

#include "board/magic.h"
#include "board/position.h"
#include "board/sides.h"

// 1 if a move from elsewhere (hash, killer, refutation) can be made here: the right
// piece, a reachable target, a free path; pins and checks on the own king are not seen.
template <int me> int is_legal(int move);
// 1 if the move gives check, as far as direct checks and x-ray discoveries show it.
template <int me> int is_check(int move);

// The searches' filter for generated moves, which the generators leave to them: a
// piece pinned to its own king must stay on the pin line, and an en-passant capture
// must not open the rank between the own king and an enemy rook or queen, nor a
// diagonal between it and an enemy bishop or queen. No game reaches the diagonal
// case (the pawn that just advanced would have passed onto a line already giving
// check), but a FEN can, and the king would be taken.
template <int me> inline bool passes_pin_filter(int move) {
    constexpr int opp = 1 - me;
    const int origin = origin_of(move), target = target_of(move);
    const int king = king_square(me);
    if ((Current->xray[opp] & bit(origin)) && !(FullLine[king][origin] & bit(target))) return false;
    if (!is_en_passant(move)) return true;
    const int victim = target ^ 8;
    const uint64 occ = (occupancy() ^ bit(origin) ^ bit(victim)) | bit(target);
    if (bishop_attack_set(king, occ) & (bishops<opp>() | queens<opp>())) return false;
    const uint64 rank = Line[rank_of(origin)];
    const uint64 sliders = majors<opp>();
    if (!(rank & Board.bb[IKing<me>]) || !(rank & sliders)) return true;
    return !(rook_attack_set(king, occ) & sliders);
}
