// The pawn hash. The pawn-structure terms are not scored yet: a missed slot is
// cleared and keyed, so it adds nothing and asks for no pawn-based draw scaling.
#include "eval/pawns.h"

#include <cstring>

#include "board/position.h"

TPawnEntry PawnHash[PawnHashSize];

template <bool HPopCnt> void eval_pawn_structure(TPawnEntry* PawnEntry) {
    std::memset(PawnEntry, 0, sizeof(TPawnEntry));
    PawnEntry->key = Current->pawn_key;
}

template void eval_pawn_structure<false>(TPawnEntry*);
template void eval_pawn_structure<true>(TPawnEntry*);
