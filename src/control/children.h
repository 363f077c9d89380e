// The child processes that join the search: starting them, ending them, and noticing
// those that die on their own (the system may kill one at any moment).
#pragma once

#include "platform/process_roles.h"

extern int ChildPr[MaxProcesses];  // child process ids by index; 0 for none

// Starts child child_id; returns its process id, or 0 after printing "Error %d".
int CreateChildProcess(int child_id);
// Starts children 1 .. PrN - 1 into ChildPr.
void start_children();
// Kills every child, then waits for each and clears its slot.
void end_children();
// Ends every child, then clears the parallel-search state they shared: the masks
// (gone included), the split points' locks and results. With no child left, plain
// stores suffice.
void end_children_and_clear_shared();

// Main process: reaps, without waiting, the children that have died, clears their
// slots at once (a reaped child's id may go to another process) and records them as
// gone in the shared block, so that no process waits for a lock, a move or a join
// that one of them held. They stay gone until the children are started anew.
void notice_lost_children();
// Before a search: when children have died since they were started, says so in one
// "info string" line and starts every child anew, as a change of Threads does, but
// keeps the position, the search state and the hash tables.
void replace_lost_children();
