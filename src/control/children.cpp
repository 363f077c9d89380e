/*
 * Spawns, ends and replaces the search's child processes from the main process. Each child
 * inherits the descriptors of the shared block and the hash, so both must exist before any start.
 * ChildPr keeps the ids by index, and a death noticed there becomes a bit in the shared masks. A
 * single loss restarts all children, because the shared state is cleared only once none is
 * running.
 */
#include "control/children.h"

#include <cstdio>

#include "control/mappings.h"
#include "platform/platform.h"
#include "search/smp_atomics.h"
#include "search/smp_block.h"

int ChildPr[MaxProcesses] = {};

int CreateChildProcess(int child_id) {
    char parent_text[16], id_text[16];
    snprintf(parent_text, sizeof parent_text, "%d", WinParId);
    snprintf(id_text, sizeof id_text, "%d", child_id);
    const char* argv[] = {"", "child", parent_text, id_text, nullptr};
    const int fds[] = {SHARED, HASH};
    int error = 0;
    int pid = spawn_self(argv, fds, 2, &error);
    if (!pid) fprintf(stdout, "Error %d\n", error);
    return pid;
}

void start_children() {
    for (int i = 1; i < PrN; i++) ChildPr[i] = CreateChildProcess(i);
}

void end_children() {
    // Covers every slot, not just those below PrN, and kills all before the first wait so that
    // their exits overlap.
    for (int i = 1; i < MaxProcesses; i++) kill_child(ChildPr[i]);
    for (int i = 1; i < MaxProcesses; i++) {
        reap_child(ChildPr[i]);
        ChildPr[i] = 0;
    }
}

// A child killed inside a split point may have held its lock or left a fail high
// behind: the next search would wait on that lock or jump to a stale owner.
void end_children_and_clear_shared() {
    end_children();
    Smpi->stop = 0;
    Smpi->active_sp = 0;
    Smpi->searching = 0;
    Smpi->fail_high = 0;
    Smpi->gone = 0;
    for (TSP& split_point : Smpi->Sp) {
        split_point.lock = 0;
        split_point.claimed = 0;
        split_point.active = 0;
        split_point.finished = 0;
    }
}

void notice_lost_children() {
    uint64 ended = 0;
    for (int i = 1; i < MaxProcesses; i++) {
        if (!reap_child_if_ended(ChildPr[i])) continue;
        ChildPr[i] = 0;
        // If children 2 and 5 have died, ended is 0x24.
        ended |= bit(i);
    }
    if (!ended) return;
    set_bits(Smpi->gone, ended);
    clear_bits(Smpi->searching, ended);
    clear_bits(Smpi->stop, ended);
}

void replace_lost_children() {
    notice_lost_children();
    // Counted now, because the clearing below zeroes gone.
    const int lost = popcnt(uint64(Smpi->gone));
    if (!lost) return;
    end_children_and_clear_shared();
    start_children();
    printf("info string child processes lost: %d of %d; restarted all\n", lost, PrN - 1);
    fflush(stdout);
}
