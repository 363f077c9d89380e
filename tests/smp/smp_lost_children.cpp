// A child process that the system kills in the middle of a search (as its
// out-of-memory killer would) holds the engine up nowhere: not where it held a split
// point's lock, nor where the children above it wait their turn to join. "stop",
// "isready" and "quit" are answered, and the next search starts the lost children
// anew. A child that is only stopped (SIGSTOP) is waited for and kept.
// The test engine's child 1 stops itself inside a lock at its first claim of a move,
// so that the SmpLockHolder tests meet a lock holder at a known moment.
#include <signal.h>
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine_search.h"
#include "process_watch.h"

namespace {

const std::string Middlegame = "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 w - - 1 13";
constexpr int AnswerMs = 3000;
// Until child 1 claims its first move: the search has first to open split points.
constexpr int ClaimMs = 30000;
// A searching child reaches megabytes into the shared tables within a second; a
// child that only waits for work touches a few pages of the shared block.
constexpr long SearchingKilobytes = 4096;
const std::string LostLine = "info string child processes lost: ";

// How far each process reaches into shared memory over ms, in kilobytes.
std::map<int, long> shared_growth(const std::set<int>& pids, int ms) {
    std::map<int, long> before;
    for (int pid : pids) before[pid] = resident_shared_kilobytes(pid);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    std::map<int, long> growth;
    for (int pid : pids) growth[pid] = resident_shared_kilobytes(pid) - before[pid];
    return growth;
}

void expect_searching(const std::set<int>& pids, int ms, const std::string& what) {
    for (const auto& [pid, kilobytes] : shared_growth(pids, ms))
        EXPECT_GE(kilobytes, SearchingKilobytes) << what << ": child " << pid << " does not search";
}

// "stop" brings a legal move in time, then "isready" its answer.
void expect_stop_and_ready(EngineProcess& engine, const std::string& what) {
    ASSERT_TRUE(engine.send("stop"));
    const TAnswer answer = read_answer(engine, AnswerMs);
    ASSERT_TRUE(answer.answered) << what << ": no answer to stop";
    EXPECT_EQ(illegality(Middlegame, answer), "") << what;
    EXPECT_TRUE(engine.sync(AnswerMs)) << what << ": no answer to isready";
}

// "quit" ends the engine and every child it ever had, and no shared memory is left.
void expect_clean_quit(EngineProcess& engine, const std::set<int>& every_child) {
    const int pid = engine.pid();
    ASSERT_TRUE(engine.send("quit"));
    EXPECT_EQ(engine.wait_exit(10000), 0);
    EXPECT_TRUE(eventually([&] {
        for (int child : every_child)
            if (process_alive(child)) return false;
        return true;
    }, 2000));
    EXPECT_TRUE(eventually([&] { return !shared_memory_left(pid); }, 2000));
}

std::set<int> without(std::set<int> pids, int pid) {
    pids.erase(pid);
    return pids;
}

// Child 1 of the test engine once it has stopped itself inside a lock; -1 when it
// does not within ClaimMs.
int parked_child(int engine_pid) {
    const int holder = child_with_index(engine_pid, 1);
    return holder > 0 && eventually([&] { return process_stopped(holder); }, ClaimMs) ? holder : -1;
}

// The test engine with four processes searching the middlegame, its children, and
// child 1 stopped inside the lock of its first claim.
class SmpLockHolder : public ::testing::Test {
protected:
    EngineProcess engine{PARKED_ENGINE_PATH};
    std::set<int> children;
    int holder = -1;

    void SetUp() override {
        ASSERT_TRUE(set_up_engine(engine, 4));
        children = children_of(engine.pid());
        ASSERT_EQ(children.size(), 3u);
        ASSERT_TRUE(engine.send("position fen " + Middlegame));
        ASSERT_TRUE(engine.send("go infinite"));
        holder = parked_child(engine.pid());
        ASSERT_GT(holder, 0) << "child 1 never claimed a move";
    }
};

TEST_F(SmpLockHolder, AKilledOneIsNotWaitedForAndIsReplacedBeforeTheNextSearch) {
    const int pid = engine.pid();
    // Children 2 and 3 join only behind child 1, which dies before it has joined.
    ASSERT_EQ(kill(holder, SIGKILL), 0);
    expect_searching(without(children, holder), 1500, "behind the lost child");
    expect_stop_and_ready(engine, "after the kill");

    // The same position again, with every process.
    ASSERT_TRUE(engine.send("go infinite"));
    EXPECT_TRUE(engine.read_until_line(LostLine + "1 of 3; restarted all", 5000).has_value());
    const std::set<int> second = children_of(pid);
    EXPECT_EQ(second.size(), 3u);
    EXPECT_EQ(second.count(holder), 0u);
    // The new child 1 stops inside its first lock too: resumed, it goes on, and every
    // child searches.
    const int new_holder = parked_child(pid);
    ASSERT_GT(new_holder, 0);
    ASSERT_EQ(kill(new_holder, SIGCONT), 0);
    expect_searching(second, 1000, "the next search");
    expect_stop_and_ready(engine, "the next search");

    std::set<int> every_child = children;
    every_child.insert(second.begin(), second.end());
    expect_clean_quit(engine, every_child);
}

TEST_F(SmpLockHolder, AStoppedOneIsWaitedForAndKept) {
    // Far longer than any spin before the holder is looked at.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    ASSERT_EQ(kill(holder, SIGCONT), 0);
    expect_searching(children, 1000, "after the child was resumed");
    expect_stop_and_ready(engine, "after the child was resumed");

    // Nothing was lost: the next search runs with the same children.
    const TAnswer answer = run_search(engine, Middlegame, "go depth 8", 60000);
    ASSERT_TRUE(answer.answered);
    EXPECT_EQ(children_of(engine.pid()), children);
    expect_clean_quit(engine, children);
}

// The shipped engine, children killed wherever they happen to be.
TEST(SmpLostChildren, ChildrenKilledAtRandomMomentsAreReplacedEveryRound) {
    EngineProcess engine;
    ASSERT_TRUE(set_up_engine(engine, 4));
    const int pid = engine.pid();
    std::mt19937 rng(2407);
    std::set<int> every_child = children_of(pid);
    ASSERT_TRUE(engine.send("position fen " + Middlegame));
    ASSERT_TRUE(engine.send("go infinite"));
    for (int round = 0; round < 6; round++) {
        const std::set<int> children = children_of(pid);
        ASSERT_EQ(children.size(), 3u) << "round " << round;
        every_child.insert(children.begin(), children.end());
        std::vector<int> candidates(children.begin(), children.end());
        const int victim = candidates[rng() % candidates.size()];
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + rng() % 800));
        ASSERT_EQ(kill(victim, SIGKILL), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(rng() % 300));
        expect_stop_and_ready(engine, "round " + std::to_string(round));
        ASSERT_TRUE(engine.send("go infinite"));
        EXPECT_TRUE(engine.read_until_line(LostLine + "1 of 3; restarted all", 5000).has_value()) << round;
        EXPECT_FALSE(process_alive(victim)) << round;
    }
    const std::set<int> last = children_of(pid);
    EXPECT_EQ(last.size(), 3u);
    every_child.insert(last.begin(), last.end());
    expect_stop_and_ready(engine, "the last search");
    expect_clean_quit(engine, every_child);
}

}  // namespace
