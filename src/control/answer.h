// Exactly one "bestmove" per "go": the answer is owed from "go" until it is printed,
// and a new position or game forgets it, so that a late "stop" prints nothing twice
// and no move of an old position is ever made on a new board.
#pragma once

inline int BestMoveOwed = 0;
// The interface's last "position" was set up (a refused FEN leaves the engine with no
// position of the interface's game to search).
inline int PositionValid = 1;
