#include <time.h>

#include "platform/platform.h"

int64_t get_time() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    uint64_t ms = uint64_t(now.tv_sec) * 1000 + uint64_t(now.tv_nsec) / 1000000;
    // The tick count wraps at 32 bits; time differences are taken in 32 bits too.
    return int64_t(uint32_t(ms));
}

void sleep_ms(int milliseconds) {
    timespec pause{milliseconds / 1000, long(milliseconds % 1000) * 1000000};
    while (nanosleep(&pause, &pause) != 0) {
    }
}
