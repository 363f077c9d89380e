/*
 * Gives processes memory to share through a descriptor: create_shared_file makes and sizes the
 * file, and each holder of the descriptor maps the same pages. View and descriptor are released
 * separately, as a mapping outlives the closing of its descriptor.
 */
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"

int create_shared_file(const char* name, uint64_t size, bool huge) {
    int fd = memfd_create(name, MFD_CLOEXEC | (huge ? MFD_HUGETLB : 0u));
    if (fd < 0) return -1;
    // Far from the standard streams and the slots the children receive them at.
    int high = fcntl(fd, F_DUPFD_CLOEXEC, 10);
    // The duplicate keeps the file alive, so the low descriptor goes whether or not duplication
    // worked.
    close(fd);
    if (high < 0) return -1;
    if (ftruncate(high, off_t(size)) != 0) {
        close(high);
        return -1;
    }
    return high;
}

uint64_t shared_file_size(int fd) {
    struct stat info;
    // Failure reads as size 0, like an empty file.
    if (fstat(fd, &info) != 0 || info.st_size < 0) return 0;
    return uint64_t(info.st_size);
}

void* map_shared_file(int fd, uint64_t size) {
    void* view = mmap(nullptr, size_t(size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return view == MAP_FAILED ? nullptr : view;
}

void unmap_shared_file(void* view, uint64_t size) {
    if (view) munmap(view, size_t(size));
}

void close_descriptor(int fd) {
    if (fd >= 0) close(fd);
}

uint64_t huge_page_bytes() {
    FILE* info = fopen("/proc/meminfo", "r");
    if (!info) return 0;
    char line[256];
    // Stays 0 if no line matches; 2048 kB returns 2097152.
    unsigned long long kilobytes = 0;
    while (fgets(line, sizeof line, info))
        if (sscanf(line, "Hugepagesize: %llu kB", &kilobytes) == 1) break;
    fclose(info);
    return uint64_t(kilobytes) * 1024;
}
