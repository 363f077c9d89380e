#include <sched.h>
#include <stdio.h>
#include <string.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include "platform/platform.h"

namespace {

// The number in a one-line control file ("max" and unreadable files give none).
uint64_t read_limit(const char* path) {
    FILE* file = fopen(path, "r");
    if (!file) return UINT64_MAX;
    unsigned long long value = 0;
    bool found = fscanf(file, "%llu", &value) == 1;
    fclose(file);
    return found ? uint64_t(value) : UINT64_MAX;
}

// The lowest limit of the control group at path and every group above it.
uint64_t group_limit(const char* root, const char* path, const char* file_name) {
    char group[4096];
    snprintf(group, sizeof group, "%s", path);
    uint64_t lowest = UINT64_MAX;
    for (;;) {
        char file[8192];
        snprintf(file, sizeof file, "%s%s/%s", root, strcmp(group, "/") ? group : "", file_name);
        uint64_t limit = read_limit(file);
        if (limit < lowest) lowest = limit;
        char* slash = strrchr(group, '/');
        if (!slash || slash == group) break;
        *slash = 0;
    }
    // The root of the mounted hierarchy (inside a container it may be the only one).
    char file[8192];
    snprintf(file, sizeof file, "%s/%s", root, file_name);
    uint64_t limit = read_limit(file);
    return limit < lowest ? limit : lowest;
}

// The memory limit of this process's control groups, version 1 or 2.
uint64_t control_group_limit() {
    FILE* groups = fopen("/proc/self/cgroup", "r");
    if (!groups) return UINT64_MAX;
    uint64_t lowest = UINT64_MAX;
    char line[4096];
    while (fgets(line, sizeof line, groups)) {
        line[strcspn(line, "\n")] = 0;
        char* controllers = strchr(line, ':');
        char* path = controllers ? strchr(controllers + 1, ':') : nullptr;
        if (!path) continue;
        *path++ = 0;
        controllers++;
        uint64_t limit = UINT64_MAX;
        if (*controllers == 0)
            limit = group_limit("/sys/fs/cgroup", path, "memory.max");
        else if (strstr(controllers, "memory"))
            limit = group_limit("/sys/fs/cgroup/memory", path, "memory.limit_in_bytes");
        if (limit < lowest) lowest = limit;
    }
    fclose(groups);
    return lowest;
}

}  // namespace

int usable_cpu_count() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? int(online) : 1;
}

uint64_t usable_memory_bytes() {
    struct sysinfo info;
    uint64_t physical = sysinfo(&info) == 0 ? uint64_t(info.totalram) * info.mem_unit : 0;
    uint64_t limit = control_group_limit();
    return limit < physical ? limit : physical;
}
