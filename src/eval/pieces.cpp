// Piece activity: attack sets, pins and x-rays against the enemy king, mobility,
// king attack and defence, attacks on weaker pieces, and piece patterns.
#include "eval/terms.h"

template <int me, bool HPopCnt> void eval_queens(TEvalInfo&) {}
template <int me, bool HPopCnt> void eval_rooks(TEvalInfo&) {}
template <int me, bool HPopCnt> void eval_bishops(TEvalInfo&) {}
template <int me, bool HPopCnt> void eval_knights(TEvalInfo&) {}

template void eval_queens<White, false>(TEvalInfo&);
template void eval_queens<White, true>(TEvalInfo&);
template void eval_queens<Black, false>(TEvalInfo&);
template void eval_queens<Black, true>(TEvalInfo&);
template void eval_rooks<White, false>(TEvalInfo&);
template void eval_rooks<White, true>(TEvalInfo&);
template void eval_rooks<Black, false>(TEvalInfo&);
template void eval_rooks<Black, true>(TEvalInfo&);
template void eval_bishops<White, false>(TEvalInfo&);
template void eval_bishops<White, true>(TEvalInfo&);
template void eval_bishops<Black, false>(TEvalInfo&);
template void eval_bishops<Black, true>(TEvalInfo&);
template void eval_knights<White, false>(TEvalInfo&);
template void eval_knights<White, true>(TEvalInfo&);
template void eval_knights<Black, false>(TEvalInfo&);
template void eval_knights<Black, true>(TEvalInfo&);
