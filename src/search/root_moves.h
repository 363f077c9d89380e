// The root move list, which the root search keys and sorts between its iterations.
#pragma once

// The legal root moves, ended by 0.
inline constexpr int RootListSize = 256;
extern int RootList[RootListSize];

// Fills RootList with the legal moves of the evaluated current position (less the
// under-promotions the search does without, and restricted to "searchmoves" when
// given), the stored best move first.
template <int me> void gen_root_moves();
