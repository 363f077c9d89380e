// The exact list of legal moves, built from the staged generators the way the search
// uses them, with the under-promotions the search does without.
#include "board/legality.h"
#include "board/move_list.h"
#include "board/movegen.h"
#include "board/sides.h"

namespace {

// Positions with a missing or extra king, or with the side not to move in check,
// have no moves that could be made safely.
template <int me> bool playable() {
    constexpr int opp = 1 - me;
    return popcnt(Board.bb[IKing<me>]) == 1 && popcnt(Board.bb[IKing<opp>]) == 1
        && !(Current->att[me] & Board.bb[IKing<opp>]);
}

// The en-passant captures the evasion generator left out (one that blocks a check
// takes no checking pawn), appended for the full test of en_passant_leaves_king_attacked.
template <int me> int* add_other_en_passant(int* list) {
    constexpr int opp = 1 - me;
    const int ep = Current->ep_square;
    if (!ep) return list;
    for (uint64 u = PAtt[opp][ep] & pawns<me>(); u; u &= u - 1) {
        const int move = make_move(lsb(u), ep) | MoveEnPassant;
        bool listed = false;
        for (const int* p = Current->moves; p < list; ++p) listed |= move_of(*p) == move;
        if (!listed) list = add_move(list, move);
    }
    return close_list(list);
}

template <int me> int* legal_moves(int* list) {
    constexpr int opp = 1 - me;
    int* const out_end = list + (MaxMoves - 1);
    if (!playable<me>()) return close_list(list);

    // Generate into the record's own list (the generators' bound refers to it), keep
    // the survivors aside, then write them out with the under-promotions added.
    const uint64 saved_mask = Current->mask;
    int* end;
    if (Current->att[opp] & Board.bb[IKing<me>]) {
        Current->mask = ~uint64(0);
        end = add_other_en_passant<me>(gen_evasions<me>(Current->moves));
    } else {
        Current->mask = occupied_by<opp>();
        end = gen_quiet_moves<me>(gen_captures<me>(Current->moves));
    }
    Current->mask = saved_mask;

    int kept[MaxMoves];
    int count = 0;
    for (const int* p = Current->moves; p < end; ++p) {
        const int move = move_of(*p);
        // Knight promotions come back below, beside every queen promotion.
        if ((move & FlagMask) == MovePromoKnight) continue;
        if (!passes_pin_filter<me>(move)) continue;
        if (is_en_passant(move) && en_passant_leaves_king_attacked<me>(move)) continue;
        kept[count++] = move;
    }

    for (int i = 0; i < count && list < out_end; ++i) {
        const int move = kept[i];
        if ((move & FlagMask) != MovePromoQueen) {
            *list++ = move;
            continue;
        }
        const int plain = move & 0xfff;
        const int promotions[] = {MovePromoQueen, MovePromoRook, bishop_promotion(target_of(move)), MovePromoKnight};
        for (int flag : promotions)
            if (list < out_end) *list++ = plain | flag;
    }
    return close_list(list);
}

}  // namespace

int* gen_legal_moves(int* list) {
    return Current->turn == White ? legal_moves<White>(list) : legal_moves<Black>(list);
}

bool is_legal_move(int move) {
    int list[MaxMoves];
    const int* const end = gen_legal_moves(list);
    for (const int* p = list; p < end; ++p)
        if (move_of(*p) == move) return true;
    return false;
}
