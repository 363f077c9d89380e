// How the engine's processes end: "quit", end of input and SIGKILL of the main
// process leave no child process and no shared memory behind.
#include <gtest/gtest.h>
#include <signal.h>

#include <set>
#include <string>

#include "engine_process.h"
#include "process_watch.h"

namespace {

// Starts real engines, ends them by command, end of input or signal, and checks exit codes and
// what remains of their processes. Tests that check children collect their ids while the main
// process still runs, because orphans get a new parent and can no longer be found through the old
// one. all_gone then tests those ids; it is true for an empty set, so the count expectations keep
// a childless start from passing unnoticed.
bool all_gone(const std::set<int>& pids) {
    for (int pid : pids)
        if (process_alive(pid)) return false;
    return true;
}

// A started engine with three children, and their ids.
std::set<int> start_with_children(EngineProcess& engine) {
    // EXPECT rather than ASSERT: a fatal assertion needs a function returning void, so after a
    // failure here the calling test still runs on.
    EXPECT_TRUE(engine.send("setoption name Threads value 4"));
    EXPECT_TRUE(engine.sync(20000));
    std::set<int> children = children_of(engine.pid());
    // The main process counts as one of the four, leaving three children.
    EXPECT_EQ(children.size(), 3u);
    return children;
}

TEST(Process, QuitExitsWithCodeZeroAndNoChildLeft) {
    EngineProcess engine;
    std::set<int> children = start_with_children(engine);
    int pid = engine.pid();
    ASSERT_TRUE(engine.send("quit"));
    EXPECT_EQ(engine.wait_exit(10000), 0);
    // Checked once, without eventually: the children must already be gone when the exit is seen.
    // The signal tests allow them extra time.
    EXPECT_TRUE(all_gone(children));
    EXPECT_TRUE(eventually([&] { return !shared_memory_left(pid); }, 1000));
}

TEST(Process, EndOfInputExitsWithCodeZeroAndNoChildLeft) {
    EngineProcess engine;
    std::set<int> children = start_with_children(engine);
    int pid = engine.pid();
    engine.close_input();
    EXPECT_EQ(engine.wait_exit(10000), 0);
    EXPECT_TRUE(all_gone(children));
    EXPECT_TRUE(eventually([&] { return !shared_memory_left(pid); }, 1000));
}

TEST(Process, AnUnfinishedLastLineIsNotExecuted) {
    EngineProcess engine;
    ASSERT_TRUE(engine.sync(20000));
    // No newline is sent, so the end of input cuts the command short.
    ASSERT_TRUE(engine.write_raw("isready"));
    engine.close_input();
    EXPECT_FALSE(engine.read_until_line("readyok", 2000).has_value());
    EXPECT_EQ(engine.wait_exit(10000), 0);
}

TEST(Process, KillingTheMainProcessEndsEveryChildAtOnce) {
    EngineProcess engine;
    std::set<int> children = start_with_children(engine);
    int pid = engine.pid();
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    // A death by signal is expected as 128 plus its number: 137 for SIGKILL, 143 for SIGTERM.
    EXPECT_EQ(engine.wait_exit(5000), 128 + SIGKILL);
    EXPECT_TRUE(eventually([&] { return all_gone(children); }, 1000));
    EXPECT_TRUE(eventually([&] { return !shared_memory_left(pid); }, 1000));
}

TEST(Process, KillingTheMainProcessWithManyChildrenLeavesNone) {
    EngineProcess engine;
    ASSERT_TRUE(engine.send("setoption name Threads value 64"));
    ASSERT_TRUE(engine.sync(30000));
    std::set<int> children = children_of(engine.pid());
    EXPECT_EQ(children.size(), 63u);
    int pid = engine.pid();
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    EXPECT_EQ(engine.wait_exit(5000), 128 + SIGKILL);
    EXPECT_TRUE(eventually([&] { return all_gone(children); }, 1000));
    EXPECT_TRUE(eventually([&] { return !shared_memory_left(pid); }, 1000));
}

TEST(Process, AChildThatLosesItsParentAnotherWayStillEnds) {
    EngineProcess engine;
    std::set<int> children = start_with_children(engine);
    int pid = engine.pid();
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    EXPECT_EQ(engine.wait_exit(5000), 128 + SIGTERM);
    EXPECT_TRUE(eventually([&] { return all_gone(children); }, 1000));
}

TEST(Process, ChildrenRunThisEngineWithTheChildCommandLine) {
    EngineProcess engine;
    std::set<int> children = start_with_children(engine);
    std::set<std::string> lines;
    for (int pid : children) {
        std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline");
        std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        lines.insert(text);
    }
    std::string id = std::to_string(engine.pid());
    std::set<std::string> expected;
    // The explicit length 7 keeps both NULs around "child"; without it the string would end at the
    // first one. For id 4242 and i = 2 the entry is NUL, child, NUL, 4242, NUL, 2, NUL.
    for (int i = 1; i <= 3; i++) expected.insert(std::string("\0child\0", 7) + id + '\0' + std::to_string(i) + '\0');
    EXPECT_EQ(lines, expected);
}

}  // namespace
