// Start-up of every process and the restart point of the main process.
#pragma once

// Takes the role, the process id and the processor count from the command line and
// the system; returns false for a child whose command line or parent is not valid.
bool take_role(int argc, char** argv);
// Builds every table, in the order the shared block requires.
void init();
// Prepares standard input and output and prints the banner.
void open_streams();
// Ends every child, then clears the parallel-search state they shared (masks, split
// point locks and results), applies the new process count and publishes the sizes.
void clear_for_restart();
// The restart point: publishes or adopts the sizes, maps the transposition table
// when asked to, resets the search, then runs the child's worker loop or starts the
// children and runs the command loop. A jump to ResetJump comes back here.
[[noreturn]] void run_from_restart_point();
