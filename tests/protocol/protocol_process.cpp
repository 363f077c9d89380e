// How the engine's processes end: "quit", end of input and SIGKILL of the main
// process leave no child process and no shared memory behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <set>
#include <string>

#include "engine_process.h"
#include "process_watch.h"

namespace {

bool all_gone(const std::set<int>& pids) {
    for (int pid : pids)
        if (process_alive(pid)) return false;
    return true;
}

// A started engine with three children, and their ids.
std::set<int> start_with_children(EngineProcess& engine) {
    EXPECT_TRUE(engine.send("setoption name Threads value 4"));
    EXPECT_TRUE(engine.sync(20000));
    std::set<int> children = children_of(engine.pid());
    EXPECT_EQ(children.size(), 3u);
    return children;
}

TEST(Process, QuitExitsWithCodeZeroAndNoChildLeft) {
    EngineProcess engine;
    std::set<int> children = start_with_children(engine);
    int pid = engine.pid();
    ASSERT_TRUE(engine.send("quit"));
    EXPECT_EQ(engine.wait_exit(10000), 0);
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

// Whoever starts the engine may ignore child exits, a setting that survives exec.
// A child that dies must still stay the engine's own until the engine reaps it:
// otherwise the system frees its id at once, and the next restart or "quit" would
// signal whatever process gets that id next.
TEST(Process, ADeadChildStaysTheEnginesUntilItIsReaped) {
    signal(SIGCHLD, SIG_IGN);
    EngineProcess engine;
    signal(SIGCHLD, SIG_DFL);
    ASSERT_TRUE(engine.send("setoption name Threads value 2"));
    ASSERT_TRUE(engine.sync(20000));
    std::set<int> children = children_of(engine.pid());
    ASSERT_EQ(children.size(), 1u);
    int dead = *children.begin();
    ASSERT_EQ(kill(dead, SIGKILL), 0);
    auto held_by_engine = [&] {
        int parent_id = 0;
        char state = 0;
        return process_status(dead, &parent_id, &state) && state == 'Z' && parent_id == engine.pid();
    };
    EXPECT_TRUE(eventually(held_by_engine, 2000));
    // The restart reaps it and starts the new children.
    ASSERT_TRUE(engine.send("setoption name Threads value 3"));
    ASSERT_TRUE(engine.sync(20000));
    EXPECT_FALSE(held_by_engine());
    EXPECT_EQ(children_of(engine.pid()).size(), 2u);
    ASSERT_TRUE(engine.send("quit"));
    EXPECT_EQ(engine.wait_exit(10000), 0);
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
    for (int i = 1; i <= 3; i++) expected.insert(std::string("\0child\0", 7) + id + '\0' + std::to_string(i) + '\0');
    EXPECT_EQ(lines, expected);
}

// Processes that belong to a user.
int processes_of(uid_t user) {
    int count = 0;
    for (int pid : all_processes()) {
        struct stat info;
        if (stat(("/proc/" + std::to_string(pid)).c_str(), &info) == 0 && info.st_uid == user) count++;
    }
    return count;
}

// An engine whose user may run no further process, so that no child can start: it
// reports each failure, goes on without the child, and ending the empty slots at a
// restart or at "quit" signals nobody (a stray signal to process 0 would reach
// this test's own process group).
TEST(Process, ChildrenThatCannotStartAreReportedAndLeftOut) {
    // The limit counts every process of the user, so the engines under test take
    // their turns here. Read-only, so that a lock file another user left works too.
    int lock = open("/tmp/tesk_process_limit_test.lock", O_CREAT | O_RDONLY | O_CLOEXEC, 0666);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    // The limit does not bind the superuser: the engine runs as nobody then, and may
    // have exactly as many processes as that user has with it.
    const uid_t nobody = 65534;
    bool superuser = getuid() == 0;
    rlim_t limit = superuser ? rlim_t(processes_of(nobody) + 1) : 1;
    int in[2], out[2];
    ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        rlimit bound{limit, limit};
        setrlimit(RLIMIT_NPROC, &bound);
        if (superuser && (setgid(nobody) != 0 || setuid(nobody) != 0)) _exit(126);
        // The leak checker needs a thread of its own at exit, which the limit forbids.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        execl(ENGINE_PATH, ENGINE_PATH, nullptr);
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    cpu_set_t set;
    sched_getaffinity(0, sizeof set, &set);
    int processes = CPU_COUNT(&set) < 64 ? CPU_COUNT(&set) : 64;
    auto count_errors = [](const std::string& text) {
        int errors = 0;
        for (size_t at = text.find("Error "); at != std::string::npos; at = text.find("Error ", at + 1)) errors++;
        return errors;
    };
    ASSERT_EQ(write(in[1], "isready\n", 8), 8);
    std::string text = read_fd_until(out[0], "readyok", 20000);
    EXPECT_NE(text.find("readyok"), std::string::npos) << text;
    EXPECT_EQ(count_errors(text), processes - 1) << text;
    EXPECT_NE(text.find("Error 11\n"), processes > 1 ? std::string::npos : 0) << text;
    EXPECT_TRUE(children_of(pid).empty());
    const char restart[] = "setoption name Threads value 3\nisready\n";
    ASSERT_EQ(write(in[1], restart, sizeof restart - 1), ssize_t(sizeof restart - 1));
    text = read_fd_until(out[0], "readyok", 20000);
    EXPECT_NE(text.find("readyok"), std::string::npos) << text;
    EXPECT_EQ(count_errors(text), 2) << text;
    ASSERT_EQ(write(in[1], "quit\n", 5), 5);
    int status = 0;
    bool exited = eventually([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 10000);
    if (!exited) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    EXPECT_TRUE(exited && WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    close(in[1]);
    close(out[0]);
    close(lock);
}

}  // namespace
