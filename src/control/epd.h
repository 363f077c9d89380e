// The "epd" benchmark: every position of a file searched to a fixed depth, with its
// time, the geometric mean of the times so far and the speed so far.
#pragma once

// Searches each playable FEN line of the file (at most 4,000) to depth plies (0 to
// 63; 2 or less searches one iteration of 2 plies); prints "File not found" or
// "Empty file" when there is nothing to search.
void epd_test(const char* file_name, int depth);
