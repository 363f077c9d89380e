// Search flags, limits, results and the state one search carries to the next,
// shared between the search and engine control.
#pragma once

#include <csetjmp>

#include "board/types.h"

// Control flags.
extern int Stop, Searching, Infinite, MoveTime, Ponder, Print, Input, PVHashing, Aspiration;
// Limits: soft and hard time in ms, iterations in half-plies (128 = none), lines.
extern int TimeLimit1, TimeLimit2, DepthLimit, PVN;
// Nodes of all processes after which the search ends ("go nodes"); 0 = none.
extern int64 NodeLimit;
// The answer of a search that ends by itself waits for "stop" or "ponderhit": set by
// "go" for analysis and pondering.
extern int HoldBestMove;
// The result of the last search.
extern int best_move, best_score;
// Root moves with their scores (move | score << 16), best first, in MultiPV mode.
extern int MultiPV[256];
// The move before the last move of the "position" command: the engine's own previous move.
extern int PrevMove;

// The "searchmoves" list of the last "go".
inline constexpr int SearchMovesSize = 256;
extern int SearchMoves, SMPointer;
extern uint16 SMoves[SearchMovesSize];

// Carried from one search to the next for the instant move.
extern int LastDepth, LastValue, LastExactValue, LastTime, InstCnt;
extern int64 LastSpeed;

// Tick count at "go" (and at each benchmark position).
extern int64 StartTime;
// The queued "info currmove" line, printed by the time check now and then.
extern char info_string[1024];

// nodes at the last synchronisation with the shared block and at the last time check.
extern uint64 check_node, check_node_smp;

// The stop context of the running search: the time check jumps here.
extern jmp_buf Jump;

// A new position to search: sets it up from a FEN as get_board does and, when it is
// accepted, starts a new generation of the hash tables (age_hash_dates), so that the
// entries of earlier positions give way first. Returns get_board's refusal.
const char* new_position(const char* fen);

// The limits of a search that nothing limits: no time, depth, node or root-move limit,
// not stopped. "go" and the benchmark set their own limits from here.
void reset_limits();

// Resets the search state and sets up the start position; with clear_hash it also
// empties both hash tables.
void init_search(int clear_hash);
