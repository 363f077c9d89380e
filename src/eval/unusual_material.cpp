// Positions with more pieces of a kind than the material index counts: a plain
// material sum from the bitboards, blended by a coarse phase, without draw scaling.
#include <algorithm>

#include "board/position.h"
#include "eval/terms.h"

template <bool HPopCnt> void eval_unusual_material(TEvalInfo& EI) {
    const uint64* bb = Board.bb;
    auto minors = [&](int c) {
        return popcount<HPopCnt>(bb[WKnight + c] | bb[WLightBishop + c] | bb[WDarkBishop + c]);
    };
    auto count = [&](int code) { return popcount<HPopCnt>(bb[code]); };
    const int minor_w = minors(White), minor_b = minors(Black);
    const int rook_w = count(WRook), rook_b = count(BRook);
    const int queen_w = count(WQueen), queen_b = count(BQueen);
    const int pawn_w = count(WPawn), pawn_b = count(BPawn);

    const int phase = std::min(24, minor_w + minor_b + 2 * (rook_w + rook_b) + 4 * (queen_w + queen_b));
    const int material = 975 * (queen_w - queen_b) + 510 * (rook_w - rook_b) + 325 * (minor_w - minor_b) +
                         90 * (pawn_w - pawn_b);
    EI.score += score_pair(material, material);

    int score = (phase * opening_of(EI.score) + (24 - phase) * endgame_of(EI.score)) / 24;
    if (Current->turn) score = -score;
    Current->score = sint16(score);
    Current->mul = 32;
    update_delta();
}

template void eval_unusual_material<false>(TEvalInfo&);
template void eval_unusual_material<true>(TEvalInfo&);
