// Depth-limited questions about endings the evaluation knows to be dead draws: the
// search must answer them as quickly as it answers about any other small ending, and
// still find the win when the bishop is the right one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "engine_search.h"

namespace {

struct TEndingCase {
    const char* fen;
    bool won;  // the side to move wins; otherwise it is a dead draw
};

// The rook pawn whose promotion square the bishop cannot cover is a draw whatever the
// stronger side does, as long as the defending king reaches the corner; with the other
// bishop the same pawn promotes or mates. Each with its colour-flipped twin.
const TEndingCase Cases[] = {
    {"7k/8/7P/6K1/8/3B4/8/8 w - - 0 1", false},
    {"8/8/3b4/8/6k1/7p/8/7K b - - 0 1", false},
    {"k7/8/P7/1K6/8/4B3/8/8 w - - 0 1", false},
    {"8/8/4b3/8/1k6/p7/8/K7 b - - 0 1", false},
    {"7k/8/7P/6K1/8/4B3/8/8 w - - 0 1", true},
    {"8/8/4b3/8/6k1/7p/8/7K b - - 0 1", true},
    {"k7/8/P7/1K6/8/3B4/8/8 w - - 0 1", true},
    {"8/8/3b4/8/1k6/p7/8/K7 b - - 0 1", true},
};

constexpr int Depth = 16;
// A guard against a hang only: each of these searches takes well under a second here.
constexpr int DeadlineMs = 120000;

int depth_of(const std::string& report) {
    std::istringstream words(report);
    std::string info, depth;
    int value = 0;
    words >> info >> depth >> value;
    return value;
}

class DeadDrawEnding : public ::testing::TestWithParam<TEndingCase> {};

TEST_P(DeadDrawEnding, DepthSixteenAnswersWithTheKnownResult) {
    const TEndingCase& c = GetParam();
    EngineProcess engine;
    ASSERT_TRUE(set_up_engine(engine, 1, 64));
    ASSERT_TRUE(engine.send("position fen " + std::string(c.fen)));
    ASSERT_TRUE(engine.send("go depth " + std::to_string(Depth)));
    std::vector<std::string> reports;
    ASSERT_TRUE(engine.read_until_prefix("bestmove ", DeadlineMs, &reports)) << "no answer to go depth " << Depth;

    std::string score;
    int deepest = 0;
    for (const std::string& report : reports)
        if (report.rfind("info depth ", 0) == 0 && !score_of(report).empty()) {
            score = score_of(report);
            deepest = depth_of(report);
        }
    EXPECT_EQ(deepest, Depth) << c.fen;
    ASSERT_FALSE(score.empty()) << c.fen;
    const bool mate = score.rfind("mate ", 0) == 0;
    const int value = std::stoi(score.substr(score.find(' ') + 1));
    if (c.won) {
        EXPECT_TRUE((mate && value > 0) || (!mate && value >= 500)) << c.fen << ": " << score;
    } else {
        EXPECT_FALSE(mate) << c.fen << ": " << score;
        EXPECT_LE(std::abs(value), 10) << c.fen << ": " << score;
    }
}

INSTANTIATE_TEST_SUITE_P(Endings, DeadDrawEnding, ::testing::ValuesIn(Cases), [](const auto& info) {
    return (info.param.won ? "Won" : "Drawn") + std::to_string(info.index);
});

}  // namespace
