// Endgame knowledge for the side ahead. It leaves the draw scale unchanged for now:
// the recognizers are filled in here later.
#include "eval/terms.h"

template <int me, bool HPopCnt> void eval_endgame(TEvalInfo&) {}

template void eval_endgame<White, false>(TEvalInfo&);
template void eval_endgame<White, true>(TEvalInfo&);
template void eval_endgame<Black, false>(TEvalInfo&);
template void eval_endgame<Black, true>(TEvalInfo&);
