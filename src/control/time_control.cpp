/*
 * Turns the clock into a soft and a hard limit and decides, during and between iterations, whether
 * the search must end. Both checks run waiting input, read the tick, print a queued line, then
 * test time and nodes. Ending is a longjmp to Jump, which must be set before a check runs.
 */
#include "control/time_control.h"

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>

#include "control/input_line.h"
#include "platform/platform.h"
#include "platform/process_roles.h"
#include "search/smp_block.h"

int64 InfoTime = 0;
void (*run_input_line)() = nullptr;

namespace {

// Tick count at the last time check.
int64 CurrTime = 0;

// 1 when a line may be waiting on standard input (never in a child, with polling off
// or before the command loop is installed); never waits. A terminal is polled too, so
// that a search started by hand can be stopped by hand.
int input() {
    if (child || !Input || !run_input_line) return 0;
    return input_line_waiting(InputLineSize) ? 1 : 0;
}

[[noreturn]] void jump_to_stop() {
    Stop = 1;
    longjmp(Jump, 1);
}

void check(int time, bool use_elapsed, int searching) {
    if (Stop) jump_to_stop();
    // A command may set Stop, so it is tested after each line. The clock is read only after the
    // loop, because a command can take time or change the limits.
    while (input()) {
        run_input_line();
        if (Stop) jump_to_stop();
    }
    CurrTime = get_time();
    const int elapsed = int(tick_difference(StartTime, CurrTime));
    if (elapsed > 5000 && Print && int(tick_difference(InfoTime, CurrTime)) > 1000) {
        InfoTime = CurrTime;
        if (info_string[0]) {
            fputs(info_string, stdout);
            info_string[0] = 0;
            fflush(stdout);
        }
    }
    if (time_to_stop(&CurrentSI, use_elapsed ? elapsed : time, searching)) jump_to_stop();
    if (NodeLimit && Smpi->nodes >= NodeLimit) jump_to_stop();
}

}  // namespace

// With 60000 ms, no increment, no movestogo and ply 0, 59000 ms are usable over 29 moves: soft is
// 2034 * 120 / 100 = 2440, hard 59000 / 3 = 19666.
TTimeLimits allocate_time(int64 time, int64 inc, int64 movestogo, int ply, int ponder_option) {
    const int64 time_max = std::clamp<int64>(time - (time / 2 < 1000 ? time / 2 : 1000), 0, INT_MAX);
    int64 exp_moves = 29;
    // The estimate peaks at 49 moves for ply 60 and is back at 29 by ply 100.
    if (movestogo == 0 && ply > 40) exp_moves = 29 + std::min<int64>(ply - 40, (100 - ply) / 2);
    // Past 158 reversible moves the estimate would reach 0 or go negative.
    if (exp_moves < 1) exp_moves = 1;
    const int64 nmoves = movestogo == 0 ? exp_moves : movestogo <= 2 ? 1 : movestogo - 1;
    const int64 f = nmoves < exp_moves ? nmoves : exp_moves;
    const int64 d = nmoves < 3 ? nmoves : 3;
    const int64 sum = inc * f + time_max;
    const int64 hard = sum / d < time_max ? sum / d : time_max;
    const int64 per_move = sum / f < time_max ? sum / f : time_max;
    int64 soft = per_move * 120 / 100 < time_max ? per_move * 120 / 100 : time_max;
    if (ponder_option) soft = soft * 120 / 100;
    return {int(std::clamp<int64>(soft, 0, INT_MAX)), int(std::clamp<int64>(hard, 0, INT_MAX))};
}

TTimeLimits clock_limits(int64 time, int64 inc, int64 movestogo, int ply, int ponder_option) {
    return allocate_time(time - MoveLatency, inc, movestogo, ply, ponder_option);
}

int time_to_stop(const TSearchInfo* SI, int time, int searching) {
    const int64 t = time, soft = TimeLimit1;
    if (Infinite) return 0;
    if (t > TimeLimit2) return 1;
    if (searching) return 0;
    // Tested before Bad, so without MoveTime even a bad iteration gets no successor past half the
    // hard limit, 9833 ms of 19666.
    if (2 * t > TimeLimit2 && !MoveTime) return 1;
    if (SI->Bad) return 0;
    if (t > soft) return 1;
    if (SI->Change || SI->FailLow) return 0;
    // With a soft limit of 2440 this stops past 1708 ms; an Early iteration stops past 1464, or
    // past 732 or 488 when Singular is 1 or 2.
    if (100 * t > 70 * soft) return 1;
    if (!SI->Early) return 0;
    if (100 * t > 60 * soft) return 1;
    if (SI->Singular <= 0) return 0;
    if (100 * t > 30 * soft) return 1;
    if (SI->Singular == 1) return 0;
    return 100 * t > 20 * soft;
}

void check_time(int searching) { check(0, true, searching); }

void check_time_between_iterations(int time) { check(time, false, 0); }

// Infinite must be cleared first, as the ponderhit command does, or time_to_stop answers 0.
bool ponderhit_stops() { return !CurrentSI.Bad && !CurrentSI.FailLow && time_to_stop(&BaseSI, LastTime, 0); }
