// Which of the engine's processes this one is. The engine searches in single-threaded
// processes: the main process, which the interface started and which alone reads its
// input, and the child processes it starts from its own executable. Start-up sets
// these from the command line and the system (PrN again at a restart); the search,
// the shared block's protocol and engine control all read them.
#pragma once

inline constexpr int MaxProcesses = 64;

extern int parent;    // 1 in the main process
extern int child;     // 1 in a child process
extern int WinParId;  // process id of the main process: names the mappings
extern int Id;        // 0 for the main process, 1 .. PrN - 1 for a child: its bit in the shared masks
extern int PrN;       // processes, the main one included (1 .. MaxProcesses)
extern int Console;   // standard input is a terminal
