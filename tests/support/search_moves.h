// The moves the search plays in the evaluated current position: every legal move but
// the under-promotions it does without. Rook and bishop promotions never; a knight
// promotion only where the generators make one: out of check, onto a square from
// which the knight gives check. And a walk through the staged picker the way the
// searches make it.
#pragma once

#include <set>
#include <vector>

#include "board/legality.h"
#include "board/movegen.h"
#include "board/position.h"
#include "board/tables.h"
#include "search/move_picker.h"
#include "search/root_moves.h"

inline bool search_plays(int move) {
    const int flag = move & FlagMask;
    if (flag == MovePromoRook || flag == MovePromoLightBishop || flag == MovePromoDarkBishop) return false;
    if (flag != MovePromoKnight) return true;
    const int me = Current->turn, opp = 1 - me;
    const bool in_check = Current->att[opp] & Board.bb[WKing + me];
    return !in_check && (NAtt[lsb(Board.bb[WKing + opp])] & bit(target_of(move)));
}

inline std::vector<int> all_legal_moves() {
    int list[MaxMoves];
    const int* const end = gen_legal_moves(list);
    std::vector<int> moves;
    for (const int* p = list; p < end; ++p) moves.push_back(*p & 0xffff);
    return moves;
}

inline std::set<int> search_moves() {
    std::set<int> moves;
    for (int move : all_legal_moves())
        if (search_plays(move)) moves.insert(move);
    return moves;
}

struct THanded {
    int move, stage;
};

struct TNodeSlots {
    int killer1 = 0, killer2 = 0, ref0 = 0, ref1 = 0;
    int gen_flags = 0;
};

// Every move the picker hands out for a node out of check or in check, with the
// stage it came from, less those the searches' pin filter drops. No hash move (the
// searches play theirs before the picker).
template <int me> std::vector<THanded> picked_moves(const TNodeSlots& slots) {
    TData& d = *Current;
    const bool in_check = d.att[1 - me] & Board.bb[IKing<me>];
    d.stage = in_check ? stage_evasion : stage_search;
    d.gen_flags = uint8(slots.gen_flags);
    d.killer[0] = 0;
    d.killer[1] = uint16(slots.killer1);
    d.killer[2] = uint16(slots.killer2);
    d.ref[0] = uint16(slots.ref0);
    d.ref[1] = uint16(slots.ref1);
    d.moves[0] = 0;
    d.current = d.moves;
    std::vector<THanded> handed;
    // Bounded: a picker that never ends its list fails the caller's checks instead of hanging.
    for (int move; handed.size() < 1000 && (move = get_move<me, false>());)
        if (passes_pin_filter<me>(move)) handed.push_back({move, d.stage});
    return handed;
}

inline std::vector<THanded> picked_moves(const TNodeSlots& slots) {
    return Current->turn == White ? picked_moves<White>(slots) : picked_moves<Black>(slots);
}

// The root move list of the evaluated current position.
inline std::vector<int> root_list() {
    if (Current->turn == White)
        gen_root_moves<White>();
    else
        gen_root_moves<Black>();
    std::vector<int> list;
    for (int i = 0; RootList[i]; i++) list.push_back(RootList[i] & 0xffff);
    return list;
}
