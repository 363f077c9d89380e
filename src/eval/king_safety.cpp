// King safety, passed pawns and threats. They add nothing yet: the scores, the
// passed-pawn marks and the hanging-piece threats are filled in here later.
#include "eval/terms.h"

template <int me, bool HPopCnt> void eval_king(TEvalInfo&) {}
template <int me, bool HPopCnt> void eval_passer(TEvalInfo&) {}
template <int me, bool HPopCnt> void eval_pieces(TEvalInfo&) {}

template void eval_king<White, false>(TEvalInfo&);
template void eval_king<White, true>(TEvalInfo&);
template void eval_king<Black, false>(TEvalInfo&);
template void eval_king<Black, true>(TEvalInfo&);
template void eval_passer<White, false>(TEvalInfo&);
template void eval_passer<White, true>(TEvalInfo&);
template void eval_passer<Black, false>(TEvalInfo&);
template void eval_passer<Black, true>(TEvalInfo&);
template void eval_pieces<White, false>(TEvalInfo&);
template void eval_pieces<White, true>(TEvalInfo&);
template void eval_pieces<Black, false>(TEvalInfo&);
template void eval_pieces<Black, true>(TEvalInfo&);
