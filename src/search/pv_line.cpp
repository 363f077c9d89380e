/*
 * Follows stored moves from the current position by making each one, recursing and taking it back,
 * either to fill PV or to look for a draw, so the board ends as it began.
 */
#include "search/pv_line.h"

#include "board/make_move.h"
#include "board/movegen.h"
#include "board/position.h"
#include "eval/evaluate.h"
#include "search/draws.h"
#include "search/hash.h"

uint16 PV[128];
int pvp = 0;
int pv_length = 0;

namespace {

template <int me> void pick_pv_from() {
    const int move = stored_move();
    evaluate();
    // A stored move may come from a torn or colliding entry: only a legal one is made.
    if (!move || !is_legal_move(move)) {
        PV[pvp] = 0;
        return;
    }
    PV[pvp++] = uint16(move);
    do_move<me>(move);
    if (Current->ply > 99 || is_repetition())
        PV[pvp] = 0;
    else
        pick_pv();
    undo_move<me>(move);
}

}  // namespace

void pick_pv() {
    // pvp is not reset here, so a new line needs it set beforehand. With pv_length 100 the limit
    // is 64, and the closing 0 lands in PV[64].
    const int limit = pv_length < 64 ? pv_length : 64;
    if (pvp >= limit) {
        PV[pvp] = 0;
        return;
    }
    if (Current->turn == White)
        pick_pv_from<White>();
    else
        pick_pv_from<Black>();
}

template <int me> int draw_in_pv() {
    // The height cap also counts as a draw, which bounds the recursion.
    if (height() >= 126) return 1;
    if (Current->ply > 99) return 1;
    if (is_repetition()) return 1;
    TPVEntry e;
    if (!probe_pv_hash(e)) return 0;
    if (e.value == 0) return 1;
    const int move = e.move;
    if (!move) return 0;
    evaluate();
    if (!is_legal_move(move)) return 0;
    do_move<me>(move);
    const int draw = draw_in_pv<1 - me>();
    undo_move<me>(move);
    return draw;
}

template int draw_in_pv<White>();
template int draw_in_pv<Black>();
