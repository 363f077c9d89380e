// The per-colour terms of the evaluation and the working record they share. Each
// adds to the running White-view score pair of that record: the White instance
// adds, the Black instance subtracts the same term.
#pragma once

#include "board/types.h"

struct TPawnEntry;
struct TMaterial;

// Working record of one evaluation, shared by its terms.
struct TEvalInfo {
    int score;  // running score pair, White's view
    int king_w, king_b;
    int mul;
    uint64 occ;
    uint64 area_w, area_b;
    uint64 free_w, free_b;
    uint32 king_att_w, king_att_b;
    TPawnEntry* PawnEntry;
    TMaterial* material;
};

// Piece activity: attack sets, pins and x-rays, mobility, king attack and defence.
template <int me, bool HPopCnt> void eval_queens(TEvalInfo& EI);
template <int me, bool HPopCnt> void eval_rooks(TEvalInfo& EI);
template <int me, bool HPopCnt> void eval_bishops(TEvalInfo& EI);
template <int me, bool HPopCnt> void eval_knights(TEvalInfo& EI);

// King safety from me's attack on the enemy king.
template <int me, bool HPopCnt> void eval_king(TEvalInfo& EI);
// Passed pawns of me; marks them in the ply record's passer set.
template <int me, bool HPopCnt> void eval_passer(TEvalInfo& EI);
// Hanging pieces of me; collects them into the ply record's threat set.
template <int me, bool HPopCnt> void eval_pieces(TEvalInfo& EI);

// Endgame knowledge for the side ahead: refines EI.mul only.
template <int me, bool HPopCnt> void eval_endgame(TEvalInfo& EI);

// The whole score of a position whose material the material index cannot count (more
// pieces of a kind than a game starts with): a plain material sum blended by a coarse
// phase, without draw scaling.
template <bool HPopCnt> void eval_unusual_material(TEvalInfo& EI);

// Positional-gain update after a quiet move, from the current record's final score.
void update_delta();
