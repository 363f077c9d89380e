/*
 * Holds the restart state and ends the children before exiting.
 */
#include "control/engine.h"

#include <cstdlib>

#include "control/children.h"

int CPUs = 1, NewPrN = 0, ResetHash = 1;
jmp_buf ResetJump;

void end_engine() {
    end_children();
    exit(0);
}
