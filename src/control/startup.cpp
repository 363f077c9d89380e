/*
 * Brings a process up, as main process or child, and runs it for good. The role must be settled
 * before the tables are built, since it decides who fills the shared ones and who publishes or
 * adopts the sizes. A later jump to ResetJump repeats only the last stage: sizes, hash table,
 * search state and children.
 */
#include "control/startup.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/magic.h"
#include "board/tables.h"
#include "control/children.h"
#include "control/engine.h"
#include "control/mappings.h"
#include "control/time_control.h"
#include "control/uci.h"
#include "eval/kpk.h"
#include "eval/material.h"
#include "eval/weights.h"
#include "platform/platform.h"
#include "platform/process_roles.h"
#include "search/hash.h"
#include "search/smp.h"
#include "search/state.h"

namespace {

// A command-line number; anything that is not a plain int reads as 0.
int argument_value(int argc, char** argv, int index) {
    if (index >= argc) return 0;
    errno = 0;
    char* end = nullptr;
    long value = strtol(argv[index], &end, 10);
    // Overflow, missing digits and negative numbers all give 0, which then fails the child's id
    // checks in take_role.
    if (errno || end == argv[index] || value < 0 || value > 0x7fffffff) return 0;
    return int(value);
}

}  // namespace

void clear_for_restart() {
    end_children_and_clear_shared();
    Smpi->hash_size = hash_size;
    // Zero means that no new count was asked for, so the current one stays.
    if (NewPrN) {
        PrN = NewPrN;
        Smpi->PrN = NewPrN;
    }
}

bool take_role(int argc, char** argv) {
    if (argc > 1 && strncmp(argv[1], "child", 5) == 0) {
        child = 1;
        parent = 0;
        WinParId = argument_value(argc, argv, 2);
        Id = argument_value(argc, argv, 3);
        return WinParId > 0 && Id >= 1 && Id < MaxProcesses && bind_to_parent(WinParId);
    }
    keep_children_until_reaped();
    WinParId = own_process_id();
    CPUs = usable_cpu_count();
    PrN = CPUs < MaxProcesses ? CPUs : MaxProcesses;
    return true;
}

void build_tables(bool fill_shared) {
    init_misc();
    if (fill_shared) init_magic();
    init_magic_pointers();
    gen_kpk();
    init_pst();
    init_eval();
    if (fill_shared) init_material();
}

// The slider-attack and material tables lie in the shared block: the main process
// fills them once, before any child exists.
void init() {
    init_shared();
    build_tables(parent);
}

void open_streams() {
    Console = stdin_is_terminal();
    if (Console) discard_terminal_input();
    setvbuf(stdout, nullptr, _IONBF, 0);
    fflush(nullptr);
    fputs("Tesk 3.0.1 QJ x64\n", stdout);
}

void run_from_restart_point() {
    // setjmp gives 0 on the first pass and 1 after an option's jump. This function must not
    // return, or ResetJump would refer to a dead frame.
    if (setjmp(ResetJump)) clear_for_restart();
    if (parent) {
        Smpi->hash_size = hash_size;
        Smpi->PrN = PrN;
    } else {
        hash_size = Smpi->hash_size;
        PrN = Smpi->PrN;
    }
    // A new thread count jumps with ResetHash at 0, which leaves the table mapped as it is.
    if (ResetHash) init_hash();
    init_search(0);
    if (child)
        for (;;) check_state();
    start_children();
    run_input_line = uci;
    reap_lost_children = notice_lost_children;
    for (;;) uci();
}
