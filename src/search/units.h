// The search's units. Depths count half-plies, so that an extension can add half a
// ply; the quiescence search counts whole plies below the horizon. Scores beyond the
// evaluation's limit belong to mates and to window edges.
#pragma once

#include "board/position.h"

inline constexpr int OnePly = 2;
// The iterations run while their depth stays below the limit; at or above this there
// is none.
inline constexpr int NoDepthLimit = 128;

// A depth in whole plies, as the reports print it.
inline constexpr int plies_of(int depth) { return depth / OnePly; }
// The depth of that many plies.
inline constexpr int depth_of(int plies) { return OnePly * plies; }
// The iteration limit of a search to plies plies: its last iteration runs at their depth.
inline constexpr int depth_limit_of(int plies) { return depth_of(plies) + OnePly; }

// The quiescence search starts at the horizon with its first ply and counts down.
inline constexpr int QuiescenceFirstPly = 1;

// A score beyond MateBound, for either side, is a mate the search reached within its
// ply records: an exact distance, counted from the root of the search that found it.
// No static score comes near it.
inline constexpr int MateBound = MateScore - DataSize;
inline bool is_mate_score(int value) { return value > MateBound || value < -MateBound; }
// Below it a value is at the evaluation's limit or beyond: a side being mated, or a
// window edge below one.
inline constexpr int MatedFloor = 1 - EvalLimit;
// Being mated one ply down: a stored lower bound below it says nothing at all.
inline constexpr int MatedInOnePly = 1 - MateScore;
