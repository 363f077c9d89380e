// What the root search tells the time rules while it runs: how the running iteration
// (CurrentSI) and the last finished one (BaseSI) went, which decides whether a search
// may stop early (time_control.h). The root search sets the records only through the
// functions below; only the time rules read them.
#pragma once

struct TSearchInfo {
    int Bad;       // the value dropped more than 50 below the previous iteration's
    int Change;    // a root move other than the first became best
    int Singular;  // 1 or 2: the first move is singular by that much
    int Early;     // no later root move has needed a full-window re-search yet
    int FailLow;   // the first move, or the aspiration window, failed low
    int FailHigh;  // the aspiration window failed high
};
extern TSearchInfo CurrentSI, BaseSI;

// A new search, and the reset of the search state: nothing is known.
void forget_search_info();
// An iteration starts: it may stop early until a later root move needs a full-window
// re-search. Bad stays as the last finished iteration left it.
void iteration_starts();
// The first root move stands out from the others by singular (1 or 2).
void first_move_is_singular(int singular);
// The first root move did not raise alpha.
void first_move_fails_low();
// A root move raised alpha; a later one than the first changed the best move.
void root_move_raises_alpha(bool later);
// A later root move beat the zero window: the iteration is no longer early.
void later_move_needs_re_search();
// The aspiration window failed low, or high (which counts as a finished iteration and
// as singular enough to stop early).
void aspiration_fails_low();
void aspiration_fails_high();
// The running iteration becomes the last finished one for the rules (after each
// aspiration failure, which is searched again).
void keep_search_info();
// An iteration finished; bad: its value fell more than 50 below the one before.
void iteration_ends(bool bad);
// An instant move is weighed: the stored move is singular by singular (1 or 2), so
// the rules of the last finished iteration let it stop sooner.
void stored_move_is_singular(int singular);
