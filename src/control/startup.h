// Start-up of every process and the restart point of the main process.
#pragma once

// Takes the role, the process id and the processor count from the command line and
// the system; returns false for a child whose command line or parent is not valid.
bool take_role(int argc, char** argv);
// Builds every table, in the order the shared block requires: the geometry, key and
// ordering tables, the slider attacks where MagicAttacks points, the KPK bitbase, the
// piece-square and evaluation tables, and the material table where Material points.
// Those two lie in the shared block, or in a tool's or a test's own memory; with
// fill_shared false they are taken as filled already (by the main process).
void build_tables(bool fill_shared);
// Maps the shared block and builds every table; the main process fills the shared ones.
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
