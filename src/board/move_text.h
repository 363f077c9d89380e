// Moves as coordinate text ("e2e4", "e7e8q"; castling as the king's move).
#pragma once

// Writes the coordinate text of a move (at most 5 characters and a NUL).
void move_to_string(int move, char* string);
// The move for coordinate text in the current position; 0 when the text is not a move.
int move_from_string(const char* string);
