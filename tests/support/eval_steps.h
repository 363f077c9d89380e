// The evaluation driver's steps replayed one at a time through the engine's own
// term routines, so that a test can run one term and read what it adds. The
// running score starts at 0; the pawn attacks come from the reference board.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "board/fen.h"
#include "board/position.h"
#include "board/tables.h"
#include "engine_tables.h"
#include "eval/pawns.h"
#include "eval/terms.h"
#include "naive_board.h"

// Sets the position up and the evaluation record as the driver does before the
// piece terms.
inline TEvalInfo start_evaluation(const std::string& fen) {
    init_engine_tables();
    TEvalInfo EI{};
    EXPECT_EQ(get_board(fen.c_str()), nullptr) << fen;
    const naive::Board board = naive::parse(fen);
    const uint64* bb = Board.bb;
    TData& r = *Current;
    EI.king_w = lsb(bb[WKing]);
    EI.king_b = lsb(bb[BKing]);
    EI.occ = bb[White] | bb[Black];
    for (int c = 0; c < 2; c++) {
        r.patt[c] = naive::pawn_attacks(board, c);
        r.att[c] = r.patt[c];
        r.xray[c] = 0;
    }
    r.passer = 0;
    r.threat = (r.patt[White] & (bb[Black] ^ bb[BPawn])) | (r.patt[Black] & (bb[White] ^ bb[WPawn]));
    EI.area_w = (SArea[EI.king_w] | bb[WKing]) & (~r.patt[White] | r.patt[Black]);
    EI.area_b = (SArea[EI.king_b] | bb[BKing]) & (~r.patt[Black] | r.patt[White]);
    return EI;
}

// The four piece terms of me with the driver's widening of the mobility squares,
// adding to me's king attack as it stands.
template <int me> void run_piece_terms(TEvalInfo& EI) {
    constexpr int opp = me ^ 1;
    const uint64* bb = Board.bb;
    const TData& r = *Current;
    uint64& mobility = me == White ? EI.free_w : EI.free_b;
    mobility = bb[WQueen + opp] | bb[WKing + opp] | ~(r.patt[opp] | bb[WPawn + me] | bb[WKing + me]);
    eval_queens<me, true>(EI);
    mobility |= bb[WRook + opp];
    eval_rooks<me, true>(EI);
    mobility |= bb[WKnight + opp] | bb[WLightBishop + opp] | bb[WDarkBishop + opp];
    eval_bishops<me, true>(EI);
    eval_knights<me, true>(EI);
}

// Everything the driver does before king safety, the pawn-hash slot filled afresh.
// The king attacks start as the driver starts them: one attacker when the pawns
// reach the enemy king zone.
inline TEvalInfo evaluate_until_king_safety(const std::string& fen) {
    TEvalInfo EI = start_evaluation(fen);
    EI.king_att_w = (Current->patt[White] & EI.area_b) ? 1 : 0;
    EI.king_att_b = (Current->patt[Black] & EI.area_w) ? 1 : 0;
    run_piece_terms<White>(EI);
    run_piece_terms<Black>(EI);
    EI.PawnEntry = PawnHash + (Current->pawn_key & (PawnHashSize - 1));
    eval_pawn_structure<true>(EI.PawnEntry);
    EI.score = 0;
    return EI;
}

// Both colours' king safety, then the kings' neighbourhoods join the attack sets:
// what the passed-pawn and threat terms see.
inline TEvalInfo evaluate_until_passers(const std::string& fen) {
    TEvalInfo EI = evaluate_until_king_safety(fen);
    eval_king<White, true>(EI);
    eval_king<Black, true>(EI);
    Current->att[White] |= SArea[EI.king_w];
    Current->att[Black] |= SArea[EI.king_b];
    EI.score = 0;
    return EI;
}
