// Clock, shared memory files and system figures of the platform layer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <cstring>

#include "platform/platform.h"

namespace {

// Measures the platform layer against a second source: the clock around a sleep, bytes written
// through one mapping and read through another, and processor and memory figures taken straight
// from the kernel. Each shared-file test owns its descriptor and closes it after its views are
// unmapped. Only the huge-page test may skip, because page size and permission depend on the
// machine.
TEST(Clock, TicksInMillisecondsWithin32Bits) {
    int64_t before = get_time();
    sleep_ms(20);
    int64_t after = get_time();
    EXPECT_GE(before, 0);
    EXPECT_LT(after, int64_t(1) << 32);
    // Unsigned 32-bit subtraction gives the right span even if the clock wraps between the
    // readings: 4294967290 then 14 yields 20.
    uint32_t elapsed = uint32_t(after - before);
    EXPECT_GE(elapsed, 20u);
    EXPECT_LT(elapsed, 5000u);
}

TEST(SharedFile, TwoViewsOfOneFileSeeTheSameBytes) {
    const uint64_t size = 1 << 20;
    int fd = create_shared_file("TESK_TEST", size, false);
    ASSERT_GE(fd, 10);
    EXPECT_EQ(shared_file_size(fd), size);
    auto* first = static_cast<unsigned char*>(map_shared_file(fd, size));
    auto* second = static_cast<unsigned char*>(map_shared_file(fd, size));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // A new file reads as zeros.
    EXPECT_EQ(first[0], 0);
    EXPECT_EQ(first[size - 1], 0);
    first[12345] = 77;
    EXPECT_EQ(second[12345], 77);
    unmap_shared_file(first, size);
    unmap_shared_file(second, size);
    close_descriptor(fd);
}

TEST(SharedFile, IsNotInheritedAcrossExec) {
    int fd = create_shared_file("TESK_TEST", 4096, false);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
    close_descriptor(fd);
}

TEST(SharedFile, HugePagesEitherMapOrRefuseCleanly) {
    uint64_t page = huge_page_bytes();
    if (!page) GTEST_SKIP() << "no huge pages on this system";
    int fd = create_shared_file("TESK_TEST_HUGE", page, true);
    if (fd < 0) GTEST_SKIP() << "huge-page files refused";
    void* view = map_shared_file(fd, page);
    // A refused mapping is accepted, but a view that was handed out must take a write to every
    // byte.
    if (view) {
        memset(view, 1, page);
        unmap_shared_file(view, page);
    }
    close_descriptor(fd);
}

TEST(System, ProcessorsAreThoseThisProcessMayUse) {
    cpu_set_t set;
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    EXPECT_EQ(usable_cpu_count(), CPU_COUNT(&set));
}

TEST(System, MemoryIsAtMostThePhysicalMemory) {
    struct sysinfo info;
    ASSERT_EQ(sysinfo(&info), 0);
    // totalram counts units of mem_unit bytes; the cast keeps the product 64 bits wide even where
    // unsigned long has 32.
    uint64_t physical = uint64_t(info.totalram) * info.mem_unit;
    uint64_t usable = usable_memory_bytes();
    EXPECT_GT(usable, uint64_t(64) << 20);
    EXPECT_LE(usable, physical);
}

}  // namespace
