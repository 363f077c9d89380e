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

// An en-passant capture empties two squares and fills a third, so the x-ray sets do
// not show what it uncovers: the rank of both pawns, or a diagonal through the
// captured one. No game reaches the diagonal case (the pawn that just advanced would
// have passed onto a line already giving check), but a FEN can. The whole test: the
// own king is attacked once the capture is made.
template <int me> inline bool en_passant_leaves_king_attacked(int move) {
    constexpr int opp = 1 - me;
    const int king = king_square(me), target = target_of(move), victim = target ^ 8;
    const uint64 occ = (occupancy() ^ bit(origin_of(move)) ^ bit(victim)) | bit(target);
    return (PAtt[me][king] & pawns<opp>() & ~bit(victim)) || (NAtt[king] & knights<opp>())
        || (bishop_attack_set(king, occ) & (bishops<opp>() | queens<opp>()))
        || (rook_attack_set(king, occ) & majors<opp>());
}

// The searches' filter for generated moves, which the generators leave to them: a
// piece pinned to its own king must stay on the pin line, and an en-passant capture
// must not uncover the own king.
template <int me> inline bool passes_pin_filter(int move) {
    constexpr int opp = 1 - me;
    const int origin = origin_of(move), target = target_of(move);
    const int king = king_square(me);
    if ((Current->xray[opp] & bit(origin)) && !(FullLine[king][origin] & bit(target))) return false;
    return !is_en_passant(move) || !en_passant_leaves_king_attacked<me>(move);
}
