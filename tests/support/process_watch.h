// Looks at a running engine from outside through /proc: its child processes, the
// transposition-table mapping and shared-memory objects left behind.
#pragma once

#include <dirent.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Parent id and state of a process, from /proc/<pid>/stat; false when it is gone.
inline bool process_status(int pid, int* parent_id, char* state) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(file, text)) return false;
    // The command name is in parentheses and may hold blanks.
    size_t close = text.rfind(')');
    if (close == std::string::npos) return false;
    std::istringstream rest(text.substr(close + 1));
    rest >> *state >> *parent_id;
    return bool(rest);
}

// A process that has ended but waits to be reaped counts as gone.
inline bool process_alive(int pid) {
    int parent_id = 0;
    char state = 0;
    return process_status(pid, &parent_id, &state) && state != 'Z' && state != 'X';
}

// A process that the system has stopped (SIGSTOP) and not resumed.
inline bool process_stopped(int pid) {
    int parent_id = 0;
    char state = 0;
    return process_status(pid, &parent_id, &state) && state == 'T';
}

// The index of one of the engine's child processes, from its command line
// ("", "child", the main process's id, the index); -1 for any other process.
inline int child_index_of(int pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline");
    std::vector<std::string> args;
    for (std::string arg; std::getline(file, arg, '\0');) args.push_back(arg);
    if (args.size() != 4 || args[1] != "child") return -1;
    return atoi(args[3].c_str());
}

inline std::vector<int> all_processes() {
    std::vector<int> pids;
    DIR* proc = opendir("/proc");
    if (!proc) return pids;
    while (dirent* entry = readdir(proc)) {
        char* end = nullptr;
        long pid = strtol(entry->d_name, &end, 10);
        if (*end == 0 && pid > 0) pids.push_back(int(pid));
    }
    closedir(proc);
    return pids;
}

// The living processes whose parent is pid.
inline std::set<int> children_of(int pid) {
    std::set<int> children;
    for (int candidate : all_processes()) {
        int parent_id = 0;
        char state = 0;
        if (process_status(candidate, &parent_id, &state) && parent_id == pid && state != 'Z' && state != 'X')
            children.insert(candidate);
    }
    return children;
}

// The engine's living child with that index, or -1.
inline int child_with_index(int engine_pid, int index) {
    for (int pid : children_of(engine_pid))
        if (child_index_of(pid) == index) return pid;
    return -1;
}

// Polls until the test holds or the deadline passes.
inline bool eventually(const std::function<bool()>& test, int timeout_ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        if (test()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The mapping of a process whose file is named name (a memory file shows as
// "/memfd:<name> (deleted)").
struct MappingInfo {
    bool found = false;
    unsigned long long bytes = 0;
    unsigned long long inode = 0;
};

inline MappingInfo find_mapping(int pid, const std::string& name) {
    MappingInfo info;
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(maps, line)) {
        size_t at = line.find("/memfd:" + name);
        size_t after = at + 7 + name.size();
        if (at == std::string::npos || (after < line.size() && line[after] != ' ')) continue;
        unsigned long long begin = 0, end = 0, inode = 0;
        char range[64], perms[8], offset[32], device[32];
        if (sscanf(line.c_str(), "%63s %7s %31s %31s %llu", range, perms, offset, device, &inode) != 5) continue;
        if (sscanf(range, "%llx-%llx", &begin, &end) != 2) continue;
        // A mapping may be split into neighbouring parts; they add up.
        info.bytes += end - begin;
        info.inode = inode;
        info.found = true;
    }
    return info;
}

// The engine's transposition table as its own process maps it.
inline MappingInfo hash_mapping(int engine_pid) {
    return find_mapping(engine_pid, "TESK_HASH_" + std::to_string(engine_pid));
}

// Whether any process still maps, or /dev/shm still holds, an object of the engine.
inline bool shared_memory_left(int engine_pid) {
    std::string suffix = "_" + std::to_string(engine_pid);
    for (const char* kind : {"TESK_SHARED", "TESK_HASH"}) {
        std::string name = std::string(kind) + suffix;
        if (access(("/dev/shm/" + name).c_str(), F_OK) == 0) return true;
        for (int pid : all_processes())
            if (find_mapping(pid, name).found) return true;
    }
    return false;
}

// A memory figure of a process in kilobytes, by its name in /proc/<pid>/status.
inline long status_kilobytes(int pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0) return strtol(line.c_str() + field.size() + 1, nullptr, 10);
    return -1;
}

// Resident memory of a process in kilobytes.
inline long resident_kilobytes(int pid) { return status_kilobytes(pid, "VmRSS"); }

// The part of it in shared mappings that the process has touched.
inline long resident_shared_kilobytes(int pid) { return status_kilobytes(pid, "RssShmem"); }

// Everything read from fd until text appears, the output ends or the deadline passes.
inline std::string read_fd_until(int fd, const std::string& text, int timeout_ms) {
    std::string seen;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (seen.find(text) == std::string::npos) {
        int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                             std::chrono::steady_clock::now())
                           .count());
        if (left <= 0) break;
        pollfd request{fd, POLLIN, 0};
        if (poll(&request, 1, left) <= 0) continue;
        char chunk[4096];
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n <= 0) break;
        seen.append(chunk, size_t(n));
    }
    return seen;
}
