// Process roles and the state that start-up, restarts and the command loop share.
#pragma once

#include <csetjmp>

inline constexpr int MaxProcesses = 64;

extern int parent;    // 1 in the main process
extern int child;     // 1 in a child process
extern int WinParId;  // process id of the main process: names the mappings
extern int Id;        // 0 for the main process, 1 .. PrN - 1 for a child
extern int CPUs;      // processors this process may run on
extern int PrN;       // processes, the main one included (1 .. 64)
extern int NewPrN;    // the Threads option's count, applied at every restart (0 until set)
extern int ResetHash; // the restart point maps the transposition table anew
extern int ChildPr[MaxProcesses];  // child process ids by index; 0 for none
extern int Console;   // standard input is a terminal
extern jmp_buf ResetJump;

// Ends the main process with exit code 0, its children first.
[[noreturn]] void end_engine();
