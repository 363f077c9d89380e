// The processes of a search of four: the children use the processor and the shared
// tables while the engine searches and hardly use the processor while it waits for
// input; "quit", end of input or a kill in the middle of a search leave no process
// and no shared memory.
#include <signal.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "engine_search.h"
#include "process_watch.h"

namespace {

const std::string Middlegame = "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 w - - 1 13";

// The processor time of a process so far, in clock ticks (user and system).
long cpu_ticks(int pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(file, text)) return -1;
    // After the parenthesised name: state is field 3, user time 14, system time 15.
    std::istringstream rest(text.substr(text.rfind(')') + 2));
    std::string field;
    for (int i = 3; i < 14; i++) rest >> field;
    long user = 0, system = 0;
    rest >> user >> system;
    return rest ? user + system : -1;
}

std::map<int, long> cpu_of(const std::set<int>& pids) {
    std::map<int, long> ticks;
    for (int pid : pids) ticks[pid] = cpu_ticks(pid);
    return ticks;
}

// What each process used over a period, in ticks.
std::map<int, long> cpu_during(const std::set<int>& pids, int ms) {
    std::map<int, long> before = cpu_of(pids);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    std::map<int, long> used;
    for (const auto& [pid, ticks] : cpu_of(pids)) used[pid] = ticks - before[pid];
    return used;
}

TEST(SmpProcesses, ChildrenWorkWhileTheEngineSearchesAndRestWhileItWaits) {
    EngineProcess engine;
    ASSERT_TRUE(set_up_engine(engine, 4));
    const std::set<int> children = children_of(engine.pid());
    ASSERT_EQ(children.size(), 3u);
    const long second = sysconf(_SC_CLK_TCK);
    // Past the children's own start-up.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Over a second each. Resting, a child wakes every millisecond to look at the
    // shared masks, a few per cent of the time: at most a tenth. Searching, at least
    // a quarter (the machine may be shared).
    const long resting = second / 10, working = second / 4;
    for (const auto& [pid, ticks] : cpu_during(children, 1000))
        EXPECT_LE(ticks, resting) << "child " << pid << " before";
    std::map<int, long> shared_before;
    for (int pid : children) shared_before[pid] = resident_shared_kilobytes(pid);
    ASSERT_TRUE(engine.send("position fen " + Middlegame));
    ASSERT_TRUE(engine.send("go infinite"));
    for (const auto& [pid, ticks] : cpu_during(children, 1000)) EXPECT_GE(ticks, working) << "child " << pid;
    ASSERT_TRUE(engine.send("stop"));
    ASSERT_TRUE(read_answer(engine, 1000).answered);
    // Spinning alone would use the processor too; searching also reaches into the
    // shared tables, megabytes of them, where a waiting child touches a few pages.
    for (int pid : children)
        EXPECT_GE(resident_shared_kilobytes(pid), shared_before[pid] + 4096) << "child " << pid;
    for (const auto& [pid, ticks] : cpu_during(children, 1000))
        EXPECT_LE(ticks, resting) << "child " << pid << " after";
}

enum class TEnding { Quit, EndOfInput, Kill };

TEST(SmpProcesses, QuitEndOfInputOrAKillDuringASearchLeaveNothingBehind) {
    for (TEnding ending : {TEnding::Quit, TEnding::EndOfInput, TEnding::Kill}) {
        EngineProcess engine;
        ASSERT_TRUE(set_up_engine(engine, 4));
        const std::set<int> children = children_of(engine.pid());
        ASSERT_EQ(children.size(), 3u);
        const int pid = engine.pid();
        ASSERT_TRUE(engine.send("position fen " + Middlegame));
        ASSERT_TRUE(engine.send("go infinite"));
        // Deep enough that the children have joined split points.
        ASSERT_TRUE(engine.read_until_prefix("info depth 9", 30000).has_value());
        int expected_status = 0;
        switch (ending) {
            case TEnding::Quit: ASSERT_TRUE(engine.send("quit")); break;
            case TEnding::EndOfInput: engine.close_input(); break;
            case TEnding::Kill:
                ASSERT_EQ(kill(pid, SIGKILL), 0);
                expected_status = 128 + SIGKILL;
                break;
        }
        EXPECT_EQ(engine.wait_exit(10000), expected_status) << int(ending);
        EXPECT_TRUE(eventually([&] {
            for (int child : children)
                if (process_alive(child)) return false;
            return true;
        }, 2000)) << int(ending);
        EXPECT_TRUE(eventually([&] { return !shared_memory_left(pid); }, 2000)) << int(ending);
    }
}

}  // namespace
