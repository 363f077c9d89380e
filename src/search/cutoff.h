// What a cut-off by a quiet move teaches the ordering tables: the killers of the ply,
// the mover's History entry, the tries of the quiet moves before it, and the
// refutation of the opponent's last move.
#pragma once

#include "search/history.h"
#include "search/move_picker.h"

inline void update_killers(int move) {
    TData& d = *Current;
    if (move == d.killer[1]) return;
    d.killer[2] = d.killer[1];
    d.killer[1] = uint16(move);
}

inline void update_refutation(int move) {
    if (!Current->move) return;
    TRef& r = Ref[ref_index()];
    if (r.ref[0] == move) return;
    r.ref[1] = r.ref[0];
    r.ref[0] = uint16(move);
}

inline void update_check_refutation(int move) {
    if (!Current->move) return;
    TRef& r = Ref[ref_index()];
    if (r.check_ref[0] == move) return;
    r.check_ref[1] = r.check_ref[0];
    r.check_ref[0] = uint16(move);
}

// Deeper cut-offs weigh more: (depth / 2) squared, at most 64.
inline int history_increment(int depth) {
    const int half = depth / 2;
    return half * half < 64 ? half * half : 64;
}

// The History entry of a quiet move of the piece on its origin (the move taken back).
inline sint16& history_of(int move) { return History[Board.square[origin_of(move)] << 6 | target_of(move)]; }

// Both counts grow by inc; when the tries would leave their byte, both are halved first.
inline void add_history_success(int move, int inc) {
    int h = uint16(history_of(move));
    if ((h & 0xff) >= 256 - inc) h = (h & 0xfefe) >> 1;
    history_of(move) = sint16(h + inc * 257);
}

inline void add_history_try(int move, int inc) {
    int h = uint16(history_of(move));
    if ((h & 0xff) >= 256 - inc) h = (h & 0xfefe) >> 1;
    history_of(move) = sint16(h + inc);
}
