#include "control/startup.h"
#include "eval/evaluate.h"

int main(int argc, char** argv) {
    HardwarePopCnt = 1;
    // A child whose main process is already gone, or that was not started by one.
    if (!take_role(argc, argv)) return 0;
    init();
    open_streams();
    run_from_restart_point();
}
