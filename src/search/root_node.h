// What the root instance of the PV search does beyond an inner node: the order of
// the root list for each call, the announcements and reports of its moves, the
// root's singular test, and the best move and flags the iterations read. The
// announcements it shares with the MultiPV iteration are root.h's.
#pragma once

// Announces the depth and orders RootList by the previous call's keys, which are
// cleared; false when the list is empty.
bool prepare_root_list(int depth);
// Every root move's subtree starts from cleared ply records.
void start_root_move(int move, int number);
// The singular test of the first root move, measured from the previous iteration:
// returns x raised to the singularity and sets ex_value and ex_depth.
template <int me> int root_singular_extension(int x, int alpha, int depth, int move, int& ex_value, int& ex_depth);

// The first root move raised alpha to v in the window (alpha, beta) at depth: it is
// the best move, its bound is stored and its line reported.
void first_root_move_best(int move, int v, int alpha, int beta, int depth);
// The first root move did not raise alpha; its line is reported all the same.
void first_root_move_fails_low(int v, int alpha, int beta, int depth);
// A later root move beat the zero window: it is the best move while its full-window
// search runs. Returns the best move before it.
int root_move_beats_zero_window(int* entry, int move);
// A later root move, the number-th, became best: its key puts it first in the next
// call's order (the latest best move first).
void later_root_move_best(int* entry, int number, int move, int v, int alpha, int beta, int depth);
