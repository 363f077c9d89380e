#include "control/children.h"

#include <cstdio>

#include "control/mappings.h"
#include "platform/platform.h"
#include "platform/process_roles.h"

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
    for (int i = 1; i < MaxProcesses; i++) kill_child(ChildPr[i]);
    for (int i = 1; i < MaxProcesses; i++) {
        reap_child(ChildPr[i]);
        ChildPr[i] = 0;
    }
}
