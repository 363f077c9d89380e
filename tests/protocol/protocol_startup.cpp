// The role a process takes from its command line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine_process.h"
#include "process_watch.h"

namespace {

// Whether the engine ends with exit code 0 within ten seconds; killed and reaped if not.
bool exits_cleanly(pid_t pid) {
    int status = 0;
    bool exited = false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!(exited = waitpid(pid, &status, WNOHANG) == pid) && std::chrono::steady_clock::now() < deadline)
        usleep(2000);
    if (!exited) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    return exited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// On a terminal, what was typed before the engine was ready is thrown away, and
// what is typed afterwards is answered.
TEST(Startup, OnATerminalInputTypedBeforeTheStartIsDiscarded) {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    termios mode;
    ASSERT_EQ(tcgetattr(terminal, &mode), 0);
    mode.c_lflag &= ~tcflag_t(ECHO);
    ASSERT_EQ(tcsetattr(terminal, TCSANOW, &mode), 0);
    // Typed ahead: it sits in the terminal's input queue when the engine starts.
    ASSERT_EQ(write(master, "isready\n", 8), 8);
    pid_t pid = fork();
    if (pid == 0) {
        setsid();
        dup2(terminal, 0);
        dup2(terminal, 1);
        close(terminal);
        close(master);
        execl(ENGINE_PATH, ENGINE_PATH, nullptr);
        _exit(127);
    }
    close(terminal);
    std::string banner = read_fd_until(master, "Tesk 3.0.1 QJ x64", 20000);
    EXPECT_NE(banner.find("Tesk 3.0.1 QJ x64"), std::string::npos);
    std::string early = read_fd_until(master, "readyok", 500);
    EXPECT_EQ(early.find("readyok"), std::string::npos) << early;
    ASSERT_EQ(write(master, "isready\n", 8), 8);
    EXPECT_NE(read_fd_until(master, "readyok", 10000).find("readyok"), std::string::npos);
    ASSERT_EQ(write(master, "quit\n", 5), 5);
    EXPECT_TRUE(exits_cleanly(pid));
    close(master);
}

// Standard input may come non-blocking from whoever started the engine: the engine
// waits for the first line instead of taking the empty pipe for the end of input.
TEST(Startup, ANonBlockingStandardInputIsWaitedOn) {
    // An engine that has already ended makes the write fail rather than kill the test.
    signal(SIGPIPE, SIG_IGN);
    int in[2], out[2];
    ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    ASSERT_EQ(fcntl(in[0], F_SETFL, fcntl(in[0], F_GETFL) | O_NONBLOCK), 0);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        execl(ENGINE_PATH, ENGINE_PATH, nullptr);
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    std::string banner = read_fd_until(out[0], "Tesk 3.0.1 QJ x64\n", 20000);
    EXPECT_NE(banner.find("Tesk 3.0.1 QJ x64"), std::string::npos);
    // Long enough for the engine to find the pipe empty.
    usleep(300000);
    ASSERT_EQ(write(in[1], "isready\n", 8), 8);
    EXPECT_NE(read_fd_until(out[0], "readyok", 10000).find("readyok"), std::string::npos);
    close(in[1]);
    EXPECT_TRUE(exits_cleanly(pid));
    close(out[0]);
}

TEST(Startup, ACommandLineThatDoesNotBeginWithChildStartsTheMainProcess) {
    EngineProcess engine(ENGINE_PATH, {"chil", "1", "2"});
    EXPECT_EQ(engine.read_line(10000), "Tesk 3.0.1 QJ x64");
    EXPECT_TRUE(engine.sync(10000));
}

// A child must be started by the main process it names, with the shared memory at
// hand; started any other way (by hand, with a wrong parent, nonsense numbers) it
// ends at once and prints nothing. Only five characters are compared: "childish"
// is a child too.
TEST(Startup, AChildWithoutItsMainProcessEndsAtOnce) {
    const std::vector<std::vector<std::string>> cases = {
        {"child"},
        {"child", "1", "1"},
        {"childish", "999999", "2"},
        {"child", "abc", "def"},
        {"child", "1", "64"},
        {"child", "1", "-1"},
        {"child", "99999999999999999999", "99999999999999999999"},
        // The right parent, but no shared block at the agreed descriptor.
        {"child", std::to_string(getpid()), "1"},
    };
    for (const auto& args : cases) {
        EngineProcess engine(ENGINE_PATH, args);
        std::string text = args[0] + " " + (args.size() > 1 ? args[1] : "");
        EXPECT_TRUE(engine.wait_exit(10000).has_value()) << text;
        EXPECT_FALSE(engine.read_line(100).has_value()) << text;
    }
}

}  // namespace
