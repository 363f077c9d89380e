// King safety: the attack that the piece terms gathered on the enemy king zone,
// scaled by the number of attackers and added to the enemy's shelter weakness.
#include <algorithm>

#include "board/sides.h"
#include "board/tables.h"
#include "eval/pawns.h"
#include "eval/side_fields.h"
#include "eval/terms.h"
#include "eval/weights.h"

template <int me, bool HPopCnt> void eval_king(TEvalInfo& EI) {
    constexpr int opp = me ^ 1;
    const uint32 accumulated = king_attack<me>(EI);
    // Enough queens and batteries count past the scale's last entry, which is
    // already its ceiling.
    const int count = std::min(int(accumulated & 0xffff), 15);
    int weight = int(accumulated >> 16);
    const int shelter = EI.PawnEntry->shelter[opp];
    const bool queen = queens<me>() != 0;
    if (count >= 2 && queen) {
        weight += shelter;
        const uint64 undefended = Current->att[me] & king_area<opp>(EI) & ~Current->att[opp];
        weight += KingAttackWeight[KingAttackZone] * popcount<HPopCnt>(undefended);
        if (!(SArea[king_square<opp>(EI)] & ~(occupied_by<opp>() | Current->att[me])))
            weight += KingAttackWeight[KingAttackNoFlight];
    }
    int adjusted = weight * KingAttackScale[count] / 8 + shelter;
    if (!queen) adjusted /= 2;
    add<me>(EI, adjusted);  // a plain number: the opening half only
}

template void eval_king<White, false>(TEvalInfo&);
template void eval_king<White, true>(TEvalInfo&);
template void eval_king<Black, false>(TEvalInfo&);
template void eval_king<Black, true>(TEvalInfo&);
