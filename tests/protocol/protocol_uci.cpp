// The command loop as an interface sees it: the "uci" answer, "isready", and lines
// that are malformed, huge, blank or binary.
#include <gtest/gtest.h>
#include <sched.h>

#include <string>
#include <thread>
#include <vector>

#include "engine_process.h"

namespace {

// The identity depends on which engine the tests were built against: ENGINE_TARGET "tesk_301_x64"
// gives the full version, any other target the short one. The banner is compared separately and
// has the same text for both.
std::string expected_name() {
    return std::string(ENGINE_TARGET) == "tesk_301_x64" ? "id name Tesk 3.0.1 x64" : "id name Tesk 3 x64";
}

// Counts the processors this process may run on, not those of the machine: pinned to 4 of 16, it
// returns 4. An engine started from here inherits that mask. Anything above 64 counts as 64.
int processors() {
    cpu_set_t set;
    sched_getaffinity(0, sizeof set, &set);
    int count = CPU_COUNT(&set);
    return count < 64 ? count : 64;
}

// The closing "uciok" is appended by hand, so that the result compares whole with
// expected_answer(); when it never arrives, the expectation before it has already recorded the
// failure.
std::vector<std::string> uci_answer(EngineProcess& engine) {
    std::vector<std::string> lines;
    EXPECT_TRUE(engine.send("uci"));
    auto last = engine.read_until_line("uciok", 10000, &lines);
    EXPECT_TRUE(last.has_value());
    lines.push_back("uciok");
    return lines;
}

// The order matters, since callers compare the whole list. Only the Threads line varies: its
// maximum follows the processor count, its default is the caller's.
std::vector<std::string> expected_answer(int threads_default) {
    int max = processors();
    return {expected_name(),
            "id author Quillbrastow",
            "option name Hash type spin min 1 max 65536 default 16",
            "option name Ponder type check default false",
            "option name MultiPV type spin min 1 max 64 default 1",
            "option name Clear Hash type button",
            "option name PV Hash type check default true",
            "option name Aspiration window type check default true",
            "option name Threads type spin min 1 max " + std::to_string(max) + " default " +
                std::to_string(threads_default),
            "option name Large memory pages type check default true",
            "uciok"};
}

TEST(Uci, BannerComesFirst) {
    EngineProcess engine;
    EXPECT_EQ(engine.read_line(10000), "Tesk 3.0.1 QJ x64");
}

TEST(Uci, AnswersWithIdentityAndTheEightOptions) {
    EngineProcess engine;
    // The banner has to be taken off first, or it would be collected as the first line of the
    // "uci" answer.
    ASSERT_EQ(engine.read_line(10000), "Tesk 3.0.1 QJ x64");
    EXPECT_EQ(uci_answer(engine), expected_answer(processors()));
}

TEST(Uci, ThreadsDefaultIsTheCurrentCount) {
    EngineProcess engine;
    ASSERT_EQ(engine.read_line(10000), "Tesk 3.0.1 QJ x64");
    engine.send("setoption name Threads value 2");
    // Only the default moves to 2; the maximum stays at processors().
    EXPECT_EQ(uci_answer(engine), expected_answer(2));
}

TEST(Uci, IsReadyIsAnsweredEveryTime) {
    EngineProcess engine;
    for (int i = 0; i < 3; i++) {
        ASSERT_TRUE(engine.send("isready"));
        EXPECT_TRUE(engine.read_until_line("readyok", 10000).has_value());
    }
}

TEST(Uci, CarriageReturnsAtTheEndOfLinesAreAccepted) {
    EngineProcess engine;
    // Written raw so that the line ends in exactly these two characters.
    ASSERT_TRUE(engine.write_raw("isready\r\n"));
    EXPECT_TRUE(engine.read_until_line("readyok", 10000).has_value());
}

TEST(Uci, UnknownAndMalformedLinesAreIgnoredSilently) {
    EngineProcess engine;
    ASSERT_EQ(engine.read_line(10000), "Tesk 3.0.1 QJ x64");
    // The string with an embedded NUL is given its length, 28, because a plain literal would end
    // after "set".
    const std::vector<std::string> lines = {
        "",
        "   ",
        "\t\t",
        "hello",
        "ucinewgam",
        " uci",
        "uci ",
        "isready now",
        "quit please",
        "stopp",
        "ponderhit now",
        "ucinewgame",
        "setoption",
        "setoption ",
        "setoption name",
        "setoption name Hash",
        "setoption name Hash value",
        "setoption name Threads",
        "setoption name MultiPV",
        "setoption name MultiPV value 100000",
        "setoption name MultiPV value -3",
        "setoption name Ponder",
        "setoption name PV",
        "setoption name Large",
        "setoption name Aspiration",
        "setoption name Clear",
        "setoption name Nonsense value 12",
        "setoption name Hash value 99999999999999999999999999999999",
        "setoption name Threads value -99999999999999999999999999999",
        std::string("\x01\x02\xff\xfe\x1b[0m\x7f", 8),
        std::string("set\0option name Hash value 1", 28),
        std::string(100, '\xff'),
    };
    for (const std::string& line : lines) ASSERT_TRUE(engine.send(line));
    std::vector<std::string> seen;
    ASSERT_TRUE(engine.sync(20000, &seen));
    // A match at position 0 is required, so complaints may appear, but an "id name" provoked by "
    // uci" or "uci " fails here.
    for (const std::string& line : seen) EXPECT_EQ(line.rfind("info string", 0), 0u) << line;
    // The hugely negative Threads value does leave a trace: the count ends at the minimum, 1.
    EXPECT_EQ(uci_answer(engine), expected_answer(1));
}

TEST(Uci, LinesFarLongerThanTheBufferArriveInPieces) {
    EngineProcess engine;
    // Each piece of 65,535 characters is a line of its own: here two lines of "x"s and
    // then "isready", which is answered.
    std::string line = std::string(65535 * 2, 'x') + "isready";
    // These 131,077 characters can exceed what the pipe holds, so a second thread writes while
    // this one reads. The checks until join() are EXPECT: an ASSERT would return with the thread
    // still joinable, which terminates the program.
    std::thread writer([&] { engine.send(line); });
    EXPECT_TRUE(engine.read_until_line("readyok", 20000).has_value());
    writer.join();
    std::thread flood([&] { engine.send(std::string(1 << 20, 'y')); });
    EXPECT_TRUE(engine.sync(20000));
    flood.join();
}

TEST(Uci, BinaryFloodDoesNotBreakTheLoop) {
    EngineProcess engine;
    std::string noise;
    // A fixed seed makes the noise the same on every run. The bytes come from bits 16 to 23, as
    // the low bits of such a generator repeat quickly.
    unsigned state = 12345;
    for (int i = 0; i < 300000; i++) {
        state = state * 1103515245 + 12345;
        noise.push_back(char(state >> 16));
    }
    // "isready" goes down the same write as the noise: sent from here it could land
    // in the middle of a noise line while the writer waits for the pipe.
    std::thread writer([&] { engine.write_raw(noise + "\nisready\n"); });
    EXPECT_TRUE(engine.read_until_line("readyok", 30000).has_value());
    // The writer uses noise and engine by reference, so it must finish before they are destroyed.
    writer.join();
}

}  // namespace
