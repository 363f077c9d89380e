// The evaluation driver: runs the terms in their fixed order, blends the opening
// and endgame halves by the material phase, applies the draw scale and keeps the
// positional-gain table.
#include "eval/evaluate.h"

#include <algorithm>

#include "board/position.h"
#include "board/sides.h"
#include "board/tables.h"
#include "eval/material.h"
#include "eval/pawns.h"
#include "eval/side_fields.h"
#include "eval/terms.h"
#include "eval/weights.h"
#include "search/history.h"

int HardwarePopCnt = 0;

namespace {

// A pawn whose square ahead is occupied.
const int PawnBlockedPenalty = weight_pair(PawnSpecial, PawnBlocked);

// Sets the king squares, the occupancy, the pawn attacks, the king zones and the
// attack, passer, threat and White x-ray sets before any piece term runs.
void init_eval_info(TEvalInfo& EI) {
    const uint64* bb = Board.bb;
    TData& record = *Current;
    EI.king_w = king_square(White);
    EI.king_b = king_square(Black);
    EI.occ = occupancy();
    record.patt[White] = pawn_attacks<White>(pawns<White>());
    record.patt[Black] = pawn_attacks<Black>(pawns<Black>());
    EI.area_w = (SArea[EI.king_w] | bb[WKing]) & (~record.patt[White] | record.patt[Black]);
    EI.area_b = (SArea[EI.king_b] | bb[BKing]) & (~record.patt[Black] | record.patt[White]);
    record.att[White] = record.patt[White];
    record.att[Black] = record.patt[Black];
    record.passer = 0;
    record.threat = (record.patt[White] & (bb[Black] ^ bb[BPawn])) | (record.patt[Black] & (bb[White] ^ bb[WPawn]));
    record.xray[White] = 0;
}

// Mobility squares of me: not on own pawns or own king, not attacked by enemy
// pawns, but always the enemy queens and king.
template <int me> uint64 initial_free() {
    constexpr int opp = me ^ 1;
    return queens<opp>() | Board.bb[IKing<opp>] | ~(Current->patt[opp] | pawns<me>() | Board.bb[IKing<me>]);
}

template <int me, bool HPopCnt> void eval_side_pieces(TEvalInfo& EI) {
    constexpr int opp = me ^ 1;
    uint64& mobility = me == White ? EI.free_w : EI.free_b;

    mobility = initial_free<me>();
    const uint64 blocked = pawns<me>() & shift<-Up<me>>(EI.occ);
    add<me>(EI, -popcount<HPopCnt>(blocked) * PawnBlockedPenalty);
    king_attack<me>(EI) = (Current->patt[me] & king_area<opp>(EI)) ? 1 : 0;

    eval_queens<me, HPopCnt>(EI);
    mobility |= rooks<opp>();
    eval_rooks<me, HPopCnt>(EI);
    mobility |= minors<opp>();
    eval_bishops<me, HPopCnt>(EI);
    eval_knights<me, HPopCnt>(EI);
}

// A slot holding another pawn configuration is overwritten, whatever it held.
template <bool HPopCnt> void probe_pawn_hash(TEvalInfo& EI) {
    EI.PawnEntry = PawnHash + (Current->pawn_key & (PawnHashSize - 1));
    if (EI.PawnEntry->key != Current->pawn_key) eval_pawn_structure<HPopCnt>(EI.PawnEntry);
    EI.score += EI.PawnEntry->score;
}

// Scales s by the draw scale of the side ahead, after the endgame knowledge of
// that side has refined it and the pawn draw value has shrunk s; EI.mul keeps that
// scale, 0 in a dead draw.
template <bool HPopCnt> int draw_scaled(TEvalInfo& EI, int s) {
    const TMaterial& entry = *EI.material;
    if (s > 0) {
        EI.mul = entry.mul[White];
        if (entry.flags & 4) eval_endgame<White, HPopCnt>(EI);
        s -= (std::min(s, 100) * EI.PawnEntry->draw[White]) / 64;
    } else if (s < 0) {
        EI.mul = entry.mul[Black];
        if (entry.flags & 8) eval_endgame<Black, HPopCnt>(EI);
        s += (std::min(-s, 100) * EI.PawnEntry->draw[Black]) / 64;
    } else {
        // The score is 0 whatever the scale; what the record keeps tells the search
        // whether this is a dead draw, which it is only when neither side could win.
        EI.mul = std::max(entry.mul[White], entry.mul[Black]);
    }
    return (s * EI.mul) / 32;
}

}  // namespace

void update_delta() {
    const TData& record = *Current;
    if (record.capture || !record.move || is_en_passant_or_promotion(record.move) || Current == Data) return;
    const int index = delta_index(record.piece, record.move);
    const int gain = std::clamp(-(record.score + Current[-1].score), -32767, 32767);
    if (Delta[index] > gain)
        Delta[index]--;
    else
        Delta[index] = sint16(gain);
}

template <bool HPopCnt> void evaluation() {
    TData& record = *Current;
    if (record.eval_key == record.key) return;
    record.eval_key = record.key;

    TEvalInfo EI{};
    init_eval_info(EI);
    EI.score = record.pst;
    eval_side_pieces<White, HPopCnt>(EI);
    record.xray[Black] = 0;
    eval_side_pieces<Black, HPopCnt>(EI);

    probe_pawn_hash<HPopCnt>(EI);
    eval_king<White, HPopCnt>(EI);
    eval_king<Black, HPopCnt>(EI);
    record.att[White] |= SArea[EI.king_w];
    record.att[Black] |= SArea[EI.king_b];
    eval_passer<White, HPopCnt>(EI);
    eval_pieces<White, HPopCnt>(EI);
    eval_passer<Black, HPopCnt>(EI);
    eval_pieces<Black, HPopCnt>(EI);

    if (record.material & MaterialUnusualBit) {
        eval_unusual_material<HPopCnt>(EI);
        return;
    }
    EI.material = &Material[record.material];

    const int phase = EI.material->phase;
    int s = EI.material->score + (opening_of(EI.score) * phase + endgame_of(EI.score) * (128 - phase)) / 128;
    if (record.ply > 49) s /= 2;
    s = draw_scaled<HPopCnt>(EI, s);
    record.mul = uint8(EI.mul);
    if (record.turn) s = -s;
    record.score = sint16(std::clamp(s, -EvalLimit, EvalLimit));
    update_delta();
}

template void evaluation<false>();
template void evaluation<true>();
