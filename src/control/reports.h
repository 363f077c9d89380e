// The search reports on standard output: principal-variation lines, MultiPV lines
// and the final "bestmove".
#pragma once

// One PV line of the single-line search; depth is printed as given (plies), alpha and
// beta are the window the score was searched with (a bound word when it failed).
void send_pv(int depth, int alpha, int beta, int score);
// Every MultiPV line; lines after curr_number are one ply short (not yet re-searched).
void send_multipv(int depth, int curr_number);
// The final node count and score, then "bestmove" with the expected reply.
void send_best_move();
// "cp N" or "mate N" for a score (mates beyond 30000), into text.
inline constexpr int ScoreTextSize = 24;
void score_text(int score, char* text);
