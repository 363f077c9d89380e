// The pawn hash: pawn structure, king shelter and pawn-based draw values by pawn key.
#pragma once

#include "board/types.h"

struct TPawnEntry {
    uint64 key;
    sint16 shelter[2];  // weakness of each king's shelter, the enemy storm included
    uint8 passer[2];    // file masks of passed pawns
    uint8 draw[2];      // used when that colour is ahead: 0 to 35
    int score;          // score pair, White's view
};

inline constexpr int PawnHashSize = 1 << 20;
extern TPawnEntry PawnHash[PawnHashSize];

// Working record of one slot fill.
struct TPawnEvalInfo {
    int king_w, king_b;
    int score;  // running score pair, White's view
    uint64 patt_w, patt_b;
    uint64 double_att_w, double_att_b;  // squares two pawns of the colour attack
};

template <int me> uint64 pawn_attacks(const TPawnEvalInfo& PEI) { return me == White ? PEI.patt_w : PEI.patt_b; }
template <int me> uint64 double_pawn_attacks(const TPawnEvalInfo& PEI) {
    return me == White ? PEI.double_att_w : PEI.double_att_b;
}

// Overwrites the slot with the current position's pawn structure. It reads only
// what the pawn key covers: the pawns and the kings (and the record's pawn key and
// pawn attacks, which the evaluation has set from the pawns).
template <bool HPopCnt> void eval_pawn_structure(TPawnEntry* PawnEntry);

// The working record for the current position, its score 0.
TPawnEvalInfo pawn_eval_info();
// The pass of one colour: its shelter, passed-pawn files and draw value into the
// slot, its pawn terms into PEI's score.
template <int me, bool HPopCnt> void eval_pawns(TPawnEntry* PawnEntry, TPawnEvalInfo& PEI);

// Weakness of me's king shelter on the three files nearest the king, the opposing
// pawns' storm on them included; larger is weaker.
template <int me> int king_shelter(const TPawnEvalInfo& PEI);
