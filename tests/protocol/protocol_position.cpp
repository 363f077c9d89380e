// "position" lines that are malformed or refused leave the engine answering at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_process.h"

namespace {

// Deadlines guard against hangs only: sanitizer builds under a parallel test run
// start (building the material table) and answer several times slower.
constexpr int StartMs = 60000;
constexpr int ReplyMs = 10000;
constexpr int LongListMs = 30000;

// The knights go out and back, so the pieces stand as at the start after every four plies and a
// list of any length stays legal. Each move brings its own leading space: 5 gives " g1f3 g8f6 f3g1
// f6g8 g1f3".
std::string knight_shuffle(int moves) {
    static const char* const Cycle[4] = {" g1f3", " g8f6", " f3g1", " f6g8"};
    std::string list;
    for (int i = 0; i < moves; i++) list += Cycle[i % 4];
    return list;
}

int info_strings(const std::vector<std::string>& lines) {
    int count = 0;
    // With 0 as the last allowed start, rfind is a prefix test; each line adds 0 or 1.
    for (const auto& line : lines) count += line.rfind("info string ", 0) == 0;
    return count;
}

// Each test has its own engine, but the lines within a test go to the same one, so each line also
// shows that the engine survived those before it.
class PositionProtocol : public ::testing::Test {
protected:
    EngineProcess engine;

    // A failure here skips the test body, and the slow start is not charged to the first reply's
    // deadline.
    void SetUp() override { ASSERT_TRUE(engine.sync(StartMs)); }

    // Sends the line and returns what the engine printed before answering "isready".
    std::vector<std::string> send_and_sync(const std::string& line, int timeout_ms = ReplyMs) {
        std::vector<std::string> seen;
        EXPECT_TRUE(engine.send(line));
        EXPECT_TRUE(engine.sync(timeout_ms, &seen)) << line.substr(0, 120);
        return seen;
    }
};

TEST_F(PositionProtocol, AcceptedLinesPrintNothing) {
    for (const char* line : {"position startpos", "position startpos moves e2e4 e7e5 g1f3",
                             "position fen 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1 moves e2e4 e8d7",
                             "position startpos moves", "position"}) {
        EXPECT_EQ(info_strings(send_and_sync(line)), 0) << line;
    }
}

TEST_F(PositionProtocol, RefusedLinesSayWhyOnce) {
    const char* const lines[] = {
        "position fen garbage",
        "position fen ",
        "position fen 8/8/8/8/8/8/8/8 w - - 0 1",
        "position fen 4k3/8/8/8/8/P7/PPPPPPPP/4K3 w - - 0 1",
        "position fen 4k3/8/8/8/8/8/8/P3K3 w - - 0 1",
        "position fen 4k3/8/8/8/8/8/8/4R1K1 w - - 0 1",
        "position fen ////////////////////////////////////////k/K w",
        "position fen 99999999/00000000/,,,,,,,, w KQkq z9 0 1",
        "position startpos moves e2e4 e2e4",
        "position startpos moves e7e5",
        "position startpos moves e1g1",
        "position startpos moves a1a9 b2b4",
        "position startpos moves zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz",
        "position startpos moves e2",
        "position startpos moves e2e4q",
    };
    // Exactly one report, even where more follows the fault: "b2b4" after "a1a9" must not add a
    // second.
    for (const char* line : lines) {
        EXPECT_EQ(info_strings(send_and_sync(line)), 1) << line;
    }
}

TEST_F(PositionProtocol, ControlCharactersAndBinaryInput) {
    std::string line = "position fen ";
    for (int c = 1; c < 256; c++)
        if (c != '\n') line += char(c);
    // No reports are counted here; the check is the answer to "isready" that send_and_sync
    // requires.
    send_and_sync(line);
    send_and_sync("position startpos moves \x01\x02\x7f\xff");
}

TEST_F(PositionProtocol, LongMoveLists) {
    // 12,000 moves fit into one input line; 20,000 arrive in pieces.
    EXPECT_EQ(info_strings(send_and_sync("position startpos moves" + knight_shuffle(12000), LongListMs)), 0);
    // At five characters a move this list has 100,000 characters, against 60,000 above. Its
    // reports are not checked; the next line requires that an ordinary position is accepted again
    // without one.
    send_and_sync("position startpos moves" + knight_shuffle(20000), LongListMs);
    EXPECT_EQ(info_strings(send_and_sync("position startpos moves e2e4")), 0);
}

}  // namespace
