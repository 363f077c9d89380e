// Threats: pieces that the opponent attacks and their own side does not defend,
// added to the pieces the earlier terms found attacked by weaker ones.
#include "board/sides.h"
#include "eval/side_fields.h"
#include "eval/terms.h"
#include "eval/weights.h"

template <int me, bool HPopCnt> void eval_pieces(TEvalInfo& EI) {
    constexpr int opp = me ^ 1;
    TData& record = *Current;
    record.threat |= record.att[opp] & ~record.att[me] & occupied_by<me>();
    const int n = popcount<HPopCnt>(record.threat & occupied_by<me>());
    if (n >= 1) add<me>(EI, -n * weight_pair(Tactical, TacticalThreat));
    if (n >= 2) add<me>(EI, -weight_pair(Tactical, TacticalDoubleThreat));
}

template void eval_pieces<White, false>(TEvalInfo&);
template void eval_pieces<White, true>(TEvalInfo&);
template void eval_pieces<Black, false>(TEvalInfo&);
template void eval_pieces<Black, true>(TEvalInfo&);
