// The options that restart the engine (Hash, Threads, Large memory pages) seen from
// outside: the transposition table's mapping, the child processes, and which
// settings cause a restart at all.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/sysinfo.h>

#include <string>
#include <vector>

#include "engine_process.h"
#include "process_watch.h"

namespace {

constexpr unsigned long long MB = 1ull << 20;

// An engine that has answered "isready" once, with ordinary pages unless asked.
class Engine : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(engine.sync(20000)); }
    void small_pages() { apply("setoption name Large memory pages value false"); }
    // Sends the line and waits until it has been executed; returns the lines printed.
    std::vector<std::string> apply(const std::string& line) {
        std::vector<std::string> seen;
        EXPECT_TRUE(engine.send(line));
        EXPECT_TRUE(engine.sync(30000, &seen)) << line;
        return seen;
    }
    MappingInfo hash() { return hash_mapping(engine.pid()); }
    std::set<int> children() { return children_of(engine.pid()); }

    EngineProcess engine;
};

struct HashCase {
    const char* value;
    unsigned long long megabytes;
};

TEST_F(Engine, HashValuesGiveTheirPowerOfTwoSizes) {
    small_pages();
    const HashCase cases[] = {
        {"100", 64}, {"0", 1}, {"-7", 1}, {"1", 1}, {"3", 2}, {"16", 16}, {"65", 64}, {"banana", 1}, {"128", 128},
    };
    for (const HashCase& c : cases) {
        apply(std::string("setoption name Hash value ") + c.value);
        EXPECT_EQ(hash().bytes, c.megabytes * MB) << "Hash " << c.value;
    }
}

TEST_F(Engine, TheLargestHashIsClampedToWhatTheMachineHolds) {
    small_pages();
    std::vector<std::string> seen = apply("setoption name Hash value 100000");
    unsigned long long bytes = hash().bytes;
    struct sysinfo info;
    ASSERT_EQ(sysinfo(&info), 0);
    unsigned long long physical = (unsigned long long)info.totalram * info.mem_unit;
    EXPECT_TRUE(bytes >= MB && (bytes & (bytes - 1)) == 0) << bytes;
    EXPECT_LE(bytes, 65536 * MB);
    EXPECT_LT(bytes, physical);
    bool announced = false;
    for (const std::string& line : seen) announced |= line.rfind("info string", 0) == 0;
    if (bytes < 65536 * MB) {
        EXPECT_TRUE(announced);
        // Not needlessly small: at least an eighth of a large machine's memory.
        if (physical > 16384 * MB) EXPECT_GE(bytes, physical / 8);
    }
    // Mapped but not touched: the table costs nothing until the search fills it.
    EXPECT_LT(resident_kilobytes(engine.pid()), 1 << 20);
    // Asking again for the same size changes nothing.
    MappingInfo before = hash();
    apply("setoption name Hash value 100000");
    EXPECT_EQ(hash().inode, before.inode);
}

TEST_F(Engine, RepeatingTheCurrentHashCausesNoRestart) {
    small_pages();
    apply("setoption name Hash value 32");
    MappingInfo before = hash();
    std::set<int> children_before = children();
    apply("setoption name Hash value 32");
    apply("setoption name Hash value 63");
    EXPECT_EQ(hash().inode, before.inode);
    EXPECT_EQ(children(), children_before);
    apply("setoption name Hash value 64");
    EXPECT_NE(hash().inode, before.inode);
    EXPECT_EQ(hash().bytes, 64 * MB);
}

TEST_F(Engine, ThreadsGiveOneChildFewerThanTheCount) {
    const int counts[] = {4, 1, 3, 2};
    for (int count : counts) {
        apply("setoption name Threads value " + std::to_string(count));
        EXPECT_EQ(int(children().size()), count - 1) << "Threads " << count;
    }
}

TEST_F(Engine, ThreadsValuesOutsideTheRangeAreBroughtInside) {
    apply("setoption name Threads value 0");
    EXPECT_EQ(children().size(), 0u);
    apply("setoption name Threads value 200");
    EXPECT_EQ(children().size(), 63u);
    // 200 again, and 64 itself, are the current count: nothing restarts.
    std::set<int> before = children();
    apply("setoption name Threads value 200");
    apply("setoption name Threads value 64");
    EXPECT_EQ(children(), before);
    apply("setoption name Threads value -4");
    EXPECT_EQ(children().size(), 0u);
}

TEST_F(Engine, RepeatingTheCurrentThreadsCausesNoRestart) {
    apply("setoption name Threads value 3");
    std::set<int> before = children();
    ASSERT_EQ(before.size(), 2u);
    apply("setoption name Threads value 3");
    EXPECT_EQ(children(), before);
}

TEST_F(Engine, AThreadsRestartKeepsTheTableAndAHashRestartKeepsTheCount) {
    small_pages();
    apply("setoption name Threads value 3");
    MappingInfo table = hash();
    std::set<int> first = children();
    apply("setoption name Threads value 4");
    EXPECT_EQ(hash().inode, table.inode);
    std::set<int> second = children();
    EXPECT_EQ(second.size(), 3u);
    for (int pid : first) EXPECT_FALSE(second.count(pid)) << "child " << pid << " survived the restart";
    apply("setoption name Hash value 8");
    EXPECT_NE(hash().inode, table.inode);
    std::set<int> third = children();
    EXPECT_EQ(third.size(), 3u);
    for (int pid : second) EXPECT_FALSE(third.count(pid));
}

TEST_F(Engine, EveryChildMapsTheSameTables) {
    small_pages();
    apply("setoption name Threads value 3");
    MappingInfo table = hash();
    std::string shared = "TESK_SHARED_" + std::to_string(engine.pid());
    MappingInfo block = find_mapping(engine.pid(), shared);
    ASSERT_TRUE(block.found);
    EXPECT_EQ(block.bytes, (33733824u + 4095) / 4096 * 4096);  // in whole pages
    for (int pid : children()) {
        // A child maps them at its start, which may still be going on.
        std::string name = "TESK_HASH_" + std::to_string(engine.pid());
        EXPECT_TRUE(eventually([&] { return find_mapping(pid, name).found; }, 10000));
        MappingInfo child_table = find_mapping(pid, name);
        EXPECT_EQ(child_table.inode, table.inode);
        EXPECT_EQ(child_table.bytes, table.bytes);
        EXPECT_EQ(find_mapping(pid, shared).inode, block.inode);
    }
}

TEST_F(Engine, OptionsWithoutMappingsCauseNoRestart) {
    apply("setoption name Threads value 2");
    MappingInfo table = hash();
    std::set<int> before = children();
    const char* lines[] = {
        "setoption name PV Hash value false",  // the word Hash here is not the Hash option
        "setoption name PV Hash value true",
        "setoption name Ponder value true",
        "setoption name MultiPV value 4",
        "setoption name Aspiration window value false",
        "setoption name Clear Hash",
        "setoption name Large memory pages value true",  // already on
    };
    for (const char* line : lines) {
        apply(line);
        EXPECT_EQ(hash().inode, table.inode) << line;
        EXPECT_EQ(children(), before) << line;
    }
}

TEST_F(Engine, LargePagesOffAndOnMapTheTableAnew) {
    apply("setoption name Hash value 1");
    MappingInfo on = hash();
    std::vector<std::string> seen = apply("setoption name Large memory pages value false");
    MappingInfo off = hash();
    EXPECT_NE(off.inode, on.inode);
    EXPECT_EQ(off.bytes, MB);
    for (const std::string& line : seen) EXPECT_NE(line, "Large page hash");
    seen = apply("setoption name Large memory pages value true");
    MappingInfo again = hash();
    EXPECT_NE(again.inode, off.inode);
    // Huge pages when the system grants them (the table then grows to one huge
    // page at least), ordinary ones silently otherwise.
    bool large = false;
    for (const std::string& line : seen) large |= line == "Large page hash";
    if (large)
        EXPECT_GE(again.bytes, MB);
    else
        EXPECT_EQ(again.bytes, MB);
    for (const std::string& line : seen) EXPECT_TRUE(line == "Large page hash") << line;
}

}  // namespace
