// Setting up a position from FEN text.
#pragma once

inline constexpr const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Reads a FEN into Board and Data[0] and calls setup_board; does not evaluate.
// Returns nullptr when the position was set up, else why it was refused (a position
// the engine cannot play: a side without exactly one king, more than 8 pawns or 16
// pieces, a pawn on the first or last rank, the side not to move in check); a refused
// FEN leaves the previous position and the key stack untouched.
const char* get_board(const char* fen);
