/*
 * Counts move paths by recursion, switching the side's template argument at each level.
 */
#include "board/perft.h"

#include "board/make_move.h"
#include "board/movegen.h"
#include "board/position.h"
#include "eval/evaluate.h"

namespace {

template <int me> uint64 perft_below(int depth) {
    evaluate();
    int* const end = gen_legal_moves(Current->moves);
    if (depth == 1) return uint64(end - Current->moves);
    uint64 count = 0;
    // Children write to higher ply records, and undo_move brings Current back to this one, so the
    // list and end stay valid throughout the loop.
    for (const int* p = Current->moves; p < end; ++p) {
        do_move<me>(*p);
        count += perft_below<1 - me>(depth - 1);
        undo_move<me>(*p);
    }
    return count;
}

}  // namespace

uint64 perft(int depth) {
    if (depth <= 0) return 1;
    return Current->turn == White ? perft_below<White>(depth) : perft_below<Black>(depth);
}
