// The root move list: the picker's order with the stored best move first, checked
// against the exact legal list so that no table entry or generator gap can put an
// illegal move at the root or leave a legal one out.
#include "search/root_moves.h"

#include "board/legality.h"
#include "board/movegen.h"
#include "search/hash.h"
#include "search/move_picker.h"
#include "search/state.h"

int RootList[RootListSize];

namespace {

bool in_list(const int* list, const int* end, int move) {
    for (; list < end; list++)
        if (move_of(*list) == move) return true;
    return false;
}

bool wanted(int move) {
    if (!SearchMoves) return true;
    for (int i = 0; i < SMPointer; i++)
        if (SMoves[i] == move) return true;
    return false;
}

}  // namespace

template <int me> void gen_root_moves() {
    constexpr int opp = 1 - me;
    // The legal list first: it uses the record's own list as scratch.
    int legal[MaxMoves];
    const int* const legal_end = gen_legal_moves(legal);

    TData& d = *Current;
    d.killer[0] = uint16(stored_move());
    if (d.att[opp] & Board.bb[IKing<me>]) {
        d.stage = stage_evasion;
    } else {
        d.stage = stage_search;
        d.ref[0] = Ref[ref_index()].ref[0];
        d.ref[1] = Ref[ref_index()].ref[1];
    }
    d.gen_flags = 0;
    d.moves[0] = 0;
    d.current = d.moves;

    int count = 0;
    for (int move; (move = get_move<me, false>());) {
        if (!passes_pin_filter<me>(move)) continue;
        if (count && move == d.killer[0]) continue;
        if (!wanted(move) || !in_list(legal, legal_end, move)) continue;
        RootList[count++] = move;
    }
    // En-passant captures the generators miss in set-up positions (one that blocks a
    // check, say) are legal moves all the same.
    for (const int* p = legal; p < legal_end; p++)
        if (is_en_passant(*p) && wanted(*p) && !in_list(RootList, RootList + count, *p) && count < RootListSize - 1)
            RootList[count++] = *p;
    RootList[count] = 0;
}

template void gen_root_moves<White>();
template void gen_root_moves<Black>();
