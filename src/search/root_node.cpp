// The root instance's own steps of the PV search: see root_node.h.
#include "search/root_node.h"

#include "board/move_list.h"
#include "board/position.h"
#include "control/reports.h"
#include "control/time_control.h"
#include "platform/process_roles.h"
#include "search/hash.h"
#include "search/move_depth.h"
#include "search/move_picker.h"
#include "search/root.h"
#include "search/root_moves.h"
#include "search/state.h"

namespace {

// New best lines are reported from the seventh ply on, or at once at a console.
void report_root_line(int v, int alpha, int beta, int depth) {
    if (depth >= SettledDepth || Console) send_pv(plies_of(depth), alpha, beta, v);
}

// A root move raised alpha to v in the window (alpha, beta) at depth: it is the best
// move, its bound is stored and its line reported.
void root_move_best(int move, int v, int alpha, int beta, int depth) {
    best_move = move;
    best_score = v;
    hash_low(move, v, depth);
    report_root_line(v, alpha, beta, depth);
}

}  // namespace

bool prepare_root_list(int depth) {
    if (!RootList[0]) return false;
    announce_depth(depth);
    int* end = RootList;
    while (*end) end++;
    sort_moves(RootList, end);
    for (int* p = RootList; p < end; p++) *p = move_of(*p);
    // The first move is keyed 2, so that a move that only beats the zero window (1)
    // sorts below it.
    RootList[0] = entry_of(RootList[0], 2);
    return true;
}

void start_root_move(int move, int number) {
    clear_ply_records();
    announce_root_move(move, number);
}

template <int me> int root_singular_extension(int x, int alpha, int depth, int move, int& ex_value, int& ex_depth) {
    ex_value = ex_depth = 0;
    if (!(Previous > alpha && depth >= 12) || is_mate_score(Previous)) return x;
    const int sd = singular_depth(depth);
    if (in_check<me>()) Current->mask = ~uint64(0);
    const int once = singular_bound(Previous, 1), twice = singular_bound(Previous, 2);
    if (exclusion_search<me>(once, sd, move) >= once) return x;
    const int singular = exclusion_search<me>(twice, sd, move) < twice ? 2 : 1;
    first_move_is_singular(singular);
    ex_depth = sd;
    ex_value = exclusion_value(Previous, singular);
    return x > singular ? x : singular;
}

void first_root_move_best(int move, int v, int alpha, int beta, int depth) {
    root_move_raises_alpha(false);
    root_move_best(move, v, alpha, beta, depth);
}

void first_root_move_fails_low(int v, int alpha, int beta, int depth) {
    first_move_fails_low();
    report_root_line(v, alpha, beta, depth);
}

int root_move_beats_zero_window(int* entry, int move) {
    const int previous_best = best_move;
    *entry = entry_of(move, 1);
    later_move_needs_re_search();
    best_move = move;
    return previous_best;
}

void later_root_move_best(int* entry, int number, int move, int v, int alpha, int beta, int depth) {
    *entry = entry_of(move, number + 3);
    root_move_raises_alpha(true);
    root_move_best(move, v, alpha, beta, depth);
}

template int root_singular_extension<White>(int, int, int, int, int&, int&);
template int root_singular_extension<Black>(int, int, int, int, int&, int&);
