#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/platform.h"

extern char** environ;

int own_process_id() { return int(getpid()); }

void keep_children_until_reaped() {
    // An ignored SIGCHLD survives exec; with it the system would reap a dead child at
    // once and free its id for another process while ChildPr still names it.
    signal(SIGCHLD, SIG_DFL);
}

bool bind_to_parent(int parent_id) {
    // The kernel kills us the moment the parent ends; the check after it closes the
    // gap in which the parent may have ended before the request was made.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    return parent_alive(parent_id);
}

bool parent_alive(int parent_id) { return int(getppid()) == parent_id; }

int spawn_self(const char* const argv[], const int fds[], int fd_count, int* error) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    for (int i = 0; i < fd_count; i++) posix_spawn_file_actions_adddup2(&actions, fds[i], 3 + i);
#if __GLIBC_PREREQ(2, 34)
    // Nothing else the engine holds (an interface's pipes, say) reaches the child.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3 + fd_count);
#endif
    pid_t pid = 0;
    int result = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) {
        *error = result;
        return 0;
    }
    return int(pid);
}

void kill_child(int pid) {
    if (pid > 0) kill(pid_t(pid), SIGKILL);
}

void reap_child(int pid) {
    if (pid <= 0) return;
    while (waitpid(pid_t(pid), nullptr, 0) < 0 && errno == EINTR) {
    }
}

bool reap_child_if_ended(int pid) {
    if (pid <= 0) return false;
    pid_t ended;
    while ((ended = waitpid(pid_t(pid), nullptr, WNOHANG)) < 0 && errno == EINTR) {
    }
    // No such child any more counts as ended too: it is not ours to wait for.
    return ended == pid_t(pid) || (ended < 0 && errno == ECHILD);
}
