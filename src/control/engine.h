// The state that start-up, restarts and the command loop share.
#pragma once

#include <csetjmp>

extern int CPUs;      // processors this process may run on
extern int NewPrN;    // the Threads option's count, applied at every restart (0 until set)
extern int ResetHash; // the restart point maps the transposition table anew
extern jmp_buf ResetJump;

// Ends the main process with exit code 0, its children first.
[[noreturn]] void end_engine();
