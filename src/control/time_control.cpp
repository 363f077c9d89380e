/*
 * Lets a running search serve its input and decides when it ends. Both check_time forms go through
 * check, which leaves by longjmp to Jump instead of returning once a stop or a limit applies, so
 * that context must be set beforehand.
 */
#include "control/time_control.h"

#include <csetjmp>
#include <cstdio>

#include "control/uci.h"
#include "platform/platform.h"
#include "search/smp.h"

int64 InfoTime = 0;
int64 CurrTime = 0;

namespace {

// Milliseconds since "go" as a 32-bit difference, right across a wrap of the tick.
int since(int64 from, int64 to) { return int(uint32(to) - uint32(from)); }

[[noreturn]] void jump_to_stop() {
    Stop = 1;
    longjmp(Jump, 1);
}

void check(int time, bool use_elapsed, int searching) {
    if (Stop) jump_to_stop();
    while (input()) {
        uci();
        // Tested after each line, so input that follows a "stop" stays unread until the search has
        // been left.
        if (Stop) jump_to_stop();
    }
    CurrTime = get_time();
    const int elapsed = since(StartTime, CurrTime);
    if (elapsed > 5000 && Print && since(InfoTime, CurrTime) > 1000) {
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

int time_to_stop(const TSearchInfo* SI, int time, int searching) {
    // 64 bits keep 100 * t from overflowing on searches of several hours.
    const int64 t = time, soft = TimeLimit1;
    if (Infinite) return 0;
    if (t > TimeLimit2) return 1;
    if (searching) return 0;
    if (2 * t > TimeLimit2 && !MoveTime) return 1;
    if (SI->Bad) return 0;
    if (t > soft) return 1;
    if (SI->Change || SI->FailLow) return 0;
    // With a soft limit of 1000 ms and a distant hard limit, this ends the search past 700; Early
    // lowers that to 600, and with it Singular 1 to 300 and Singular 2 to 200.
    if (100 * t > 70 * soft) return 1;
    if (!SI->Early) return 0;
    if (100 * t > 60 * soft) return 1;
    if (SI->Singular <= 0) return 0;
    if (100 * t > 30 * soft) return 1;
    if (SI->Singular == 1) return 0;
    return 100 * t > 20 * soft;
}

void check_time(int searching) { check(0, true, searching); }

void check_time(int time, int searching) { check(time, false, searching); }
