// The root search: the root move list, the single-move and PV-table shortcuts, and
// iterative deepening with aspiration windows or MultiPV, until the depth limit or
// the time rules end it.
#include "search/root.h"

#include <cstdio>
#include <cstring>

#include "board/make_move.h"
#include "board/move_list.h"
#include "board/move_text.h"
#include "control/reports.h"
#include "control/time_control.h"
#include "platform/platform.h"
#include "platform/process_roles.h"
#include "search/hash.h"
#include "search/later_move.h"
#include "search/move_depth.h"
#include "search/node.h"
#include "search/pv_line.h"
#include "search/root_moves.h"
#include "search/search.h"
#include "search/smp_atomics.h"
#include "search/smp_block.h"
#include "search/split_point.h"
#include "search/state.h"

int Previous = -MateScore;

namespace {

// The current root move's text, for its currmove line.
char score_string[16];

TBoard SaveBoard;
TData SaveData;
int save_sp;
// The stop came during the single-move search, which runs with Infinite set.
int single_move_search = 0;

constexpr int FullWindow = MateScore;

void clear_searching_bit() {
    Searching = 0;
    clear_bits(Smpi->searching, bit(0));
}

// Milliseconds since "go".
int elapsed() { return int(tick_difference(StartTime, get_time())); }

void save_position() {
    SaveBoard = Board;
    SaveData = Data[0];
    save_sp = sp;
}

// The stop context was jumped to: every process leaves its split-point work, the root
// position comes back, and the best move so far is reported.
void stopped() {
    Current = Data;
    Searching = 0;
    halt_all(0, 127);
    clear_searching_bit();
    Board = SaveBoard;
    Data[0] = SaveData;
    sp = save_sp;
    if (single_move_search) Infinite = 0;
    single_move_search = 0;
    // A stop that the interface did not send (a MultiPV change) ends an analysis or a
    // ponder search early; its answer still waits for "stop" or "ponderhit".
    if (!HoldBestMove) send_best_move();
}

// A root without a move to play: the interface still gets its answer.
template <int me> void no_move_to_play() {
    clear_searching_bit();
    if (Print) {
        int legal[MaxMoves];
        const bool mated = in_check<me>() && gen_legal_moves(legal) == legal;
        printf(mated ? "info depth 0 score mate 0\n" : "info depth 0 score cp 0\n");
        fflush(stdout);
    }
    if (!HoldBestMove) send_best_move();
}

// The time and speed of the iterations so far, for the time rules and the next search.
void record_iteration(int depth, int prev_time) {
    LastDepth = depth;
    const int time = elapsed();
    LastTime = time > prev_time ? time : prev_time;
    LastSpeed = int64(nodes) / (LastTime > 1 ? LastTime : 1);
}

// The stored move is played without a search when the stored search already spent
// more than this one would, unless that repeats or takes back the engine's own move.
template <int me> bool instant_move(const TPVEntry& e, int& prev_time) {
    const int hash_value = e.value, hash_depth = e.depth;
    int64 time = TimeLimit1;
    if (e.ex_depth >= singular_depth(hash_depth) && e.exclusion <= singular_bound(hash_value, 1)) {
        const int singular = e.exclusion <= singular_bound(hash_value, 2) ? 2 : 1;
        stored_move_is_singular(singular);
        time = singular == 2 ? TimeLimit1 / 5 : int64(TimeLimit1) * 30 / 100;
    }
    int64 time_est = int64(e.knodes) * 1024 / LastSpeed;
    if (time_est > LastTime) time_est = LastTime;
    if (time_est < 0) time_est = 0;
    prev_time = LastTime = int(time_est);
    if (time > time_est || Infinite) return false;
    InstCnt++;
    if (time_est == 0) {
        InstCnt = 0;
    } else if (InstCnt > 2) {
        LastSpeed = 0;
        LastTime = prev_time = 0;
        return false;
    }
    if (hash_value > 0 && Current->ply >= 2 && !(best_move & FlagMask) && !Board.square[target_of(best_move)]
        && reverse_of(best_move) == PrevMove)
        return false;
    do_move<me>(best_move);
    const bool draws = Current->ply > 99 || is_repetition();
    undo_move<me>(best_move);
    if (draws) return false;
    LastDepth = hash_depth;
    LastTime = prev_time;
    LastValue = LastExactValue = hash_value;
    return true;
}

// The PV-table entry of the root: its line is reported and the iterations start past
// its depth; true when its move is played at once.
template <int me> bool pv_table_shortcut(int& start_depth, int& prev_time) {
    // The last search's time counts only for the estimate below; every way out before
    // it leaves no time spent on this position.
    const int last_time = LastTime;
    LastTime = 0;
    TPVEntry e;
    if (!probe_pv_hash(e)) return false;
    if (!is_legal<me>(e.move) || e.move != best_move || !e.depth || PVN != 1) return false;
    best_score = Previous = e.value;
    if (PVHashing) {
        send_pv(plies_of(e.depth), -FullWindow, FullWindow, e.value);
        start_depth = depth_of(plies_of(e.depth) + 1);
    }
    if (e.depth < LastDepth - 8 || LastValue < LastExactValue || e.value < LastExactValue || !last_time || !LastSpeed)
        return false;
    LastTime = last_time;
    return instant_move<me>(e, prev_time);
}

// One iteration in aspiration windows around the previous value; a fail high also
// deepens the iteration.
template <int me> int aspiration_iteration(int& depth, int prev_time) {
    int delta = 8, alpha = Previous - 8, beta = Previous + 8;
    for (;;) {
        int value = pv_search<me, true>(alpha, beta, depth, FirstTry);
        if (value > alpha && value < beta) {
            LastValue = LastExactValue = value;
            return value;
        }
        if (value <= alpha) {
            aspiration_fails_low();
            alpha -= delta;
        } else {
            aspiration_fails_high();
            beta += delta;
            record_iteration(depth, prev_time);
            if (depth + OnePly < DepthLimit) depth += OnePly;
            InstCnt = 0;
            check_time_between_iterations(LastTime);
            clear_ply_records();
        }
        delta *= 2;
        LastValue = value;
        keep_search_info();
        if (delta > 511) {
            value = pv_search<me, true>(-FullWindow, FullWindow, depth, FirstTry);
            LastValue = LastExactValue = value;
            return value;
        }
    }
}

template <int me> void iterate(int start_depth, int prev_time) {
    for (int depth = start_depth; depth < DepthLimit; depth += OnePly) {
        clear_ply_records();
        iteration_starts();
        int value;
        if (PVN > 1) {
            value = multipv<me>(depth);
        } else if (depth < SettledDepth || !Aspiration) {
            value = pv_search<me, true>(-FullWindow, FullWindow, depth, FirstTry);
            LastValue = LastExactValue = value;
        } else {
            value = aspiration_iteration<me>(depth, prev_time);
        }
        iteration_ends(value < Previous - 50);
        record_iteration(depth, prev_time);
        Previous = value;
        InstCnt = 0;
        check_time_between_iterations(LastTime);
    }
}

// The iterations under the stop context; the frames below are left by the jump.
template <int me> void run_iterations(int start_depth, int prev_time) {
    save_position();
    if (setjmp(Jump)) return stopped();
    iterate<me>(start_depth, prev_time);
    clear_searching_bit();
    if (!HoldBestMove) send_best_move();
}

// The only legal move is searched a little, for its score and reply, and played.
template <int me> void single_move() {
    Infinite = 1;
    const int value = pv_search<me, true>(-FullWindow, FullWindow, depth_of(2), FirstTry);
    Infinite = 0;
    single_move_search = 0;
    LastDepth = NoDepthLimit;
    send_pv(6, -FullWindow, FullWindow, value);
    send_best_move();
    clear_searching_bit();
}

inline int score_of(int entry) { return entry >> 16; }

// Inserts the entry at index into the sorted entries above it.
void insert_line(int index) {
    const int entry = MultiPV[index];
    for (int i = index - 1; i >= 0 && score_of(entry) > score_of(MultiPV[i]); i--) {
        MultiPV[i + 1] = MultiPV[i];
        MultiPV[i] = entry;
    }
}

void take_best_line() {
    best_move = move_of(MultiPV[0]);
    best_score = Current->score = sint16(score_of(MultiPV[0]));
}

}  // namespace

void clear_ply_records() { memset(Data + 1, 0, (DataSize - 1) * sizeof(TData)); }

void announce_depth(int depth) {
    if (!Print) return;
    printf("info depth %d\n", plies_of(depth));
    fflush(stdout);
}

void announce_root_move(int move, int number) {
    move_to_string(move, score_string);
    if (Print) snprintf(info_string, sizeof(info_string), "info currmove %s currmovenumber %d\n", score_string, number);
}

template <int me> void root() {
    int start_depth = 2, prev_time = 0;
    // The same generation for every store of this search; wraps like a new position's.
    age_hash_dates();
    nodes = check_node = check_node_smp = 0;
    if (parent) Smpi->nodes = 0;
    Data[0] = *Current;
    Current = Data;
    evaluate();
    gen_root_moves<me>();
    if (PVN > 1) {
        memset(MultiPV, 0, 128 * sizeof(int));
        int i = 0;
        do MultiPV[i] = RootList[i];
        while (RootList[i++]);
    }
    best_move = move_of(RootList[0]);
    if (!best_move) return no_move_to_play<me>();

    if (!Infinite && !RootList[1]) {
        save_position();
        single_move_search = 1;
        if (setjmp(Jump)) return stopped();
        return single_move<me>();
    }
    forget_search_info();
    Previous = -MateScore;
    if (pv_table_shortcut<me>(start_depth, prev_time)) {
        send_best_move();
        return clear_searching_bit();
    }
    run_iterations<me>(start_depth, prev_time);
}

template <int me> int multipv(int depth) {
    constexpr int opp = 1 - me;
    announce_depth(depth);
    int low = MateScore;
    int cnt = 0;
    for (; cnt < PVN && MultiPV[cnt]; cnt++) {
        const int move = move_of(MultiPV[cnt]);
        MultiPV[cnt] = move;
        announce_root_move(move, cnt + 1);
        const int e = extension<true>(move, depth);
        do_move<me>(move);
        const int v = -pv_search<opp, false>(-FullWindow, FullWindow, depth - OnePly + e, extension_flags(e));
        undo_move<me>(move);
        MultiPV[cnt] = entry_of(move, v);
        if (v < low) low = v;
        insert_line(cnt);
        take_best_line();
        if (Print) send_multipv(plies_of(depth), cnt);
    }
    if (cnt < PVN) return Current->score;
    for (; MultiPV[cnt]; cnt++) {
        const int move = move_of(MultiPV[cnt]);
        announce_root_move(move, cnt + 1);
        const int e = extension<true>(move, depth);
        const int new_depth = depth - OnePly + e;
        // Whether the move beats the weakest line, and by how much when it does.
        const int v = search_later_move<me, true>({move, e, new_depth, new_depth, low, FullWindow, nullptr, nullptr});
        MultiPV[cnt] = entry_of(move, v);
        if (v <= low) continue;
        for (int i = cnt; i >= PVN; i--) MultiPV[i] = MultiPV[i - 1];
        MultiPV[PVN - 1] = entry_of(move, v);
        insert_line(PVN - 1);
        take_best_line();
        low = score_of(MultiPV[PVN - 1]);
        if (Print) send_multipv(plies_of(depth), cnt);
    }
    return Current->score;
}

template void root<White>();
template void root<Black>();
template int multipv<White>(int);
template int multipv<Black>(int);
