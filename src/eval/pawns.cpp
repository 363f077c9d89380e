// The pawn hash and the pawn structure: isolated, doubled, backward, blocked and
// chained pawns, candidates and passed pawns, the file span and the draw values,
// and the king shelters, filled into a slot whenever the pawns, kings or castling
// rights form a configuration the slot does not hold.
#include "eval/pawns.h"

#include <cstring>

#include "board/sides.h"
#include "board/tables.h"
#include "eval/side_fields.h"
#include "eval/weights.h"

TPawnEntry PawnHash[PawnHashSize];

namespace {

template <int me> uint64 squares_two_pawns_attack(uint64 p) { return diagonal_step<UpH<me>>(p) & diagonal_step<UpA<me>>(p); }

// A pawn that no own pawn beside or behind it can defend, and that cannot step up
// to one either: isolated, or stopped (by a pawn or an enemy pawn's attack) before
// it reaches a square of its way that an own pawn covers.
template <int me> bool is_backward(const TPawnEvalInfo& PEI, int sq, bool isolated) {
    constexpr int opp = me ^ 1;
    if (PSupport[me][sq] & pawns<me>()) return false;
    if (isolated) return true;
    const uint64 way = PWay[me][sq];
    const uint64 stops = way & (pawns<White>() | pawns<Black>() | pawn_attacks<opp>(PEI));
    if (!stops) return false;
    const uint64 covered = way & pawn_attacks<me>(PEI);
    if (!covered) return true;
    return relative_rank<me>(rearmost<me>(stops)) < relative_rank<me>(rearmost<me>(covered));
}

// The passed pawn's terms beyond its file mark, for one on the fourth rank or higher:
// its king race counts in the endgame only.
template <int me> void score_passed_pawn(TPawnEvalInfo& PEI, int sq, int r, bool protected_pawn) {
    constexpr int opp = me ^ 1;
    add<me>(PEI, PasserGeneral[r]);
    const int front = ahead<me>(sq);
    const int attacker = king_distance(king_square<opp>(PEI), front);
    const int defender = king_distance(king_square<me>(PEI), front);
    const int race = PasserAtt[r] * attacker + PasserAttLog[r] * LogDist[attacker] - PasserDef[r] * defender -
                     PasserDefLog[r] * LogDist[defender];
    add<me>(PEI, score_pair(0, race / 256));
    if (protected_pawn) add<me>(PEI, PasserProtected[r]);
    const int f = file_of(sq);
    if (!(West[f] & pawns<opp>()) || !(East[f] & pawns<opp>())) add<me>(PEI, PasserOutside[r]);
}

template <int me, bool HPopCnt> void eval_pawn(TPawnEntry* PawnEntry, TPawnEvalInfo& PEI, int sq) {
    constexpr int opp = me ^ 1;
    const uint64 b = bit(sq);
    const int r = relative_rank<me>(sq), f = file_of(sq);
    const uint64 way = PWay[me][sq];
    const bool blocked_by_pawn = (pawns<opp>() & bit(ahead<me>(sq))) != 0;
    const bool isolated = !(PIsolated[f] & pawns<me>());
    const bool doubled = (File[f] & pawns<me>() & ~b) != 0;
    const bool open = !(way & (pawns<White>() | pawns<Black>()));
    const bool protected_pawn = (pawn_attacks<me>(PEI) & b) != 0;

    if (isolated) {
        if (open) {
            add<me>(PEI, -weight_pair(Isolated, IsolatedOpen));
            if (doubled) add<me>(PEI, -weight_pair(Isolated, IsolatedDoubledOpen));
        } else {
            add<me>(PEI, -weight_pair(Isolated, IsolatedClosed));
            if (blocked_by_pawn) add<me>(PEI, -weight_pair(Isolated, IsolatedBlocked));
            if (doubled) add<me>(PEI, -weight_pair(Isolated, IsolatedDoubledClosed));
        }
    } else {
        if (doubled) add<me>(PEI, -weight_pair(Doubled, open ? DoubledOpen : DoubledClosed));
        const bool centre = f >= 2 && f <= 5;
        if (r > 2 && centre && !blocked_by_pawn && (PIsolated[f] & Line[rank_of(sq)] & pawns<me>()))
            add<me>(PEI, weight_pair(PawnSpecial, PawnChain) + (r - 3) * weight_pair(PawnSpecial, PawnChainLinear));
    }

    const bool backward = is_backward<me>(PEI, sq, isolated);
    if (backward) add<me>(PEI, -weight_pair(Backward, open ? BackwardOpen : BackwardClosed));

    if (!backward && open &&
        popcount<HPopCnt>(PIsolated[f] & pawns<me>()) >= popcount<HPopCnt>(PIsolated[f] & pawns<opp>()))
        add<me>(PEI, PasserCandidate[r]);

    if (blocked_by_pawn && !protected_pawn) {
        add<me>(PEI, -weight_pair(Unprotected, UpBlocked));
        if (backward) {
            const int target = weight_pair(Unprotected, PasserTarget);
            if (r <= 2) add<me>(PEI, -target);
            if (r <= 1) add<me>(PEI, -target);
            // It is the only support of a pawn it defends: the base of a chain.
            for (uint64 u = PAtt[me][sq] & pawns<me>(); u; u &= u - 1)
                if ((PSupport[me][lsb(u)] & pawns<me>()) == b) {
                    add<me>(PEI, -weight_pair(Unprotected, ChainRoot));
                    break;
                }
        }
    }

    if (open && !(PIsolated[f] & Forward[me][rank_of(sq)] & pawns<opp>())) {
        PawnEntry->passer[me] |= uint8(1 << f);
        if (r > 2) score_passed_pawn<me>(PEI, sq, r, protected_pawn);
    }
}

// Files of a pawn set, one bit each.
uint8 files_of(uint64 p) {
    p |= p >> 32;
    p |= p >> 16;
    p |= p >> 8;
    return uint8(p);
}

}  // namespace

template <int me, bool HPopCnt> void eval_pawns(TPawnEntry* PawnEntry, TPawnEvalInfo& PEI) {
    PawnEntry->shelter[me] = sint16(king_shelter<me>(PEI));
    for (uint64 u = pawns<me>(); u; u &= u - 1) eval_pawn<me, HPopCnt>(PawnEntry, PEI, lsb(u));

    // Pawns spread over the board keep winning chances; few pawns on few files
    // make the side ahead's advantage harder to convert.
    const uint8 files = files_of(pawns<me>());
    if (!files) {
        PawnEntry->draw[me] = 35;
        return;
    }
    const int span = msb(files) - lsb(files);
    const int n = popcount<HPopCnt>(files);
    add<me>(PEI, span * weight_pair(PawnSpecial, PawnFileSpan));
    PawnEntry->draw[me] = uint8(n < 5 ? (7 - span) * (5 - n) : 0);
}

TPawnEvalInfo pawn_eval_info() {
    TPawnEvalInfo PEI{};
    PEI.king_w = king_square(White);
    PEI.king_b = king_square(Black);
    PEI.patt_w = Current->patt[White];
    PEI.patt_b = Current->patt[Black];
    PEI.double_att_w = squares_two_pawns_attack<White>(pawns<White>());
    PEI.double_att_b = squares_two_pawns_attack<Black>(pawns<Black>());
    return PEI;
}

template <bool HPopCnt> void eval_pawn_structure(TPawnEntry* PawnEntry) {
    // Cleared as a whole first, so that equal configurations give byte-identical slots.
    std::memset(PawnEntry, 0, sizeof(TPawnEntry));
    PawnEntry->key = Current->pawn_key;
    TPawnEvalInfo PEI = pawn_eval_info();
    eval_pawns<White, HPopCnt>(PawnEntry, PEI);
    eval_pawns<Black, HPopCnt>(PawnEntry, PEI);
    PawnEntry->score = PEI.score;
}

template void eval_pawns<White, false>(TPawnEntry*, TPawnEvalInfo&);
template void eval_pawns<White, true>(TPawnEntry*, TPawnEvalInfo&);
template void eval_pawns<Black, false>(TPawnEntry*, TPawnEvalInfo&);
template void eval_pawns<Black, true>(TPawnEntry*, TPawnEvalInfo&);
template void eval_pawn_structure<false>(TPawnEntry*);
template void eval_pawn_structure<true>(TPawnEntry*);
