/*
 * Holds the role and restart state of a process, and stops children before exiting.
 */
#include "control/engine.h"

#include <cstdlib>

#include "control/children.h"

int parent = 1, child = 0, WinParId = 0, Id = 0;
int CPUs = 1, PrN = 1, NewPrN = 0, ResetHash = 1;
int ChildPr[MaxProcesses] = {};
int Console = 0;
jmp_buf ResetJump;

void end_engine() {
    end_children();
    exit(0);
}
