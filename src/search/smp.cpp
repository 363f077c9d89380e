#include "search/smp.h"

#include <cstdlib>

#include "control/engine.h"
#include "platform/platform.h"

TSMPI* Smpi = nullptr;

void check_state() {
    // The main process has no split points to serve yet.
    if (parent) return;
    // An idle child waits for work and leaves as soon as its main process is gone.
    if (!parent_alive(WinParId)) exit(0);
    sleep_ms(1);
}
