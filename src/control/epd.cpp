#include "control/epd.h"

#include <cinttypes>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "board/make_move.h"
#include "board/position.h"
#include "control/answer.h"
#include "control/input_line.h"
#include "eval/evaluate.h"
#include "platform/platform.h"
#include "platform/process_roles.h"
#include "search/root.h"
#include "search/root_moves.h"
#include "search/search.h"
#include "search/smp_atomics.h"
#include "search/smp_block.h"
#include "search/split_point.h"
#include "search/state.h"

namespace {

constexpr int MaxPositions = 4000;

// Reads the next line into mstring. A line longer than the buffer is no position:
// its rest is dropped here and false returned, as for a blank line. Returns -1 at
// the end of the file.
int read_position_line(FILE* file) {
    if (!fgets(mstring, InputLineSize, file)) return -1;
    const size_t length = strlen(mstring);
    if (length > 0 && mstring[length - 1] == '\n') {
        mstring[length - 1] = 0;
        return 1;
    }
    if (length < size_t(InputLineSize - 1) || feof(file)) return 1;
    for (int c = fgetc(file); c != EOF && c != '\n'; c = fgetc(file)) {
    }
    return 0;
}

// Only the depth ends a position's search: the time limits lie beyond any benchmark.
void set_benchmark_limits() {
    reset_limits();
    Infinite = 0;
    TimeLimit1 = TimeLimit2 = 100000000;
    MoveTime = 100000000;
    DepthLimit = 127;
    Smpi->nodes = 0;
    nodes = check_node = check_node_smp = 0;
    // Every position starts without a previous iteration: no root singular test on
    // the value of another position.
    Previous = -MateScore;
    StartTime = get_time();
}

template <int me> void deepen(int depth) {
    for (int d = depth_of(2); d < NoDepthLimit; d += OnePly) {
        LastDepth = d;
        Searching = 1;
        set_bits(Smpi->searching, bit(Id));
        pv_search<me, true>(-MateScore, MateScore, d, FirstTry);
        if (d >= depth_of(depth)) return;
    }
}

// The position's iterations under its own stop context.
void search_position(int depth) {
    if (setjmp(Jump)) return halt_all(0, 127);
    if (Current->turn == White)
        deepen<White>(depth);
    else
        deepen<Black>(depth);
}

}  // namespace

void epd_test(const char* file_name, int depth) {
    FILE* file = fopen(file_name, "r");
    if (!file) {
        printf("File not found\n");
        fflush(stdout);
        return;
    }
    if (depth < 0) depth = 0;
    if (depth > 63) depth = 63;
    const int saved_print = Print, saved_input = Input;
    Print = Input = 0;
    // The benchmark's positions are not the interface's: no answer is owed for them,
    // and the last "go"'s move list does not apply to them.
    BestMoveOwed = 0;
    SearchMoves = 0;
    int n = 0;
    int64 total_time = 1, all_nodes = 0;
    double prod = 0;
    for (int got; n < MaxPositions && (got = read_position_line(file)) >= 0;) {
        if (!got || !*mstring || new_position(mstring)) continue;
        evaluate();
        if (Current->turn == White)
            gen_root_moves<White>();
        else
            gen_root_moves<Black>();
        n++;
        set_benchmark_limits();
        search_position(depth);
        clear_bits(Smpi->searching, bit(Id));
        Searching = 0;
        Current = Data;
        const int64 elapsed = tick_difference(StartTime, get_time());
        const int64 time = elapsed > 1 ? elapsed : 1;
        total_time += time;
        all_nodes += Smpi->nodes;
        prod += log(double(time));
        printf("Position %d: %" PRId64 " [%.0lf, %" PRId64 "]\n", n, time, exp(prod / n), all_nodes * 1000 / total_time);
        fflush(stdout);
    }
    fclose(file);
    if (!n)
        printf("Empty file\n");
    else
        printf("info string epd %d positions, %" PRId64 " nodes\n", n, all_nodes);
    fflush(stdout);
    // Reports and polling come back, so that the next "go" answers and can be stopped.
    Print = saved_print;
    Input = saved_input;
}
