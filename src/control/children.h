// The child processes that join the search.
#pragma once

#include "platform/process_roles.h"

extern int ChildPr[MaxProcesses];  // child process ids by index; 0 for none

// Starts child child_id; returns its process id, or 0 after printing "Error %d".
int CreateChildProcess(int child_id);
// Starts children 1 .. PrN - 1 into ChildPr.
void start_children();
// Kills every child, then waits for each and clears its slot.
void end_children();
