// The perft program as a developer runs it: published counts, the per-move split,
// and refusal of bad arguments without a crash.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine_process.h"

namespace {

// Runs the perft program as a separate process for each argument list and checks its printed lines
// together with its exit status. Every test goes through run_perft, which collects both into a
// TRun. A successful run exits with 0 and has the total as its last line; bad arguments give 2 and
// an unplayable position gives 1, both with nothing printed.
struct TRun {
    std::vector<std::string> lines;
    // An empty optional equals no number, so a run without a status fails the checks on it.
    std::optional<int> status;
};

TRun run_perft(const std::vector<std::string>& args) {
    EngineProcess perft(PERFT_PATH, args);
    perft.close_input();
    TRun run;
    while (auto line = perft.read_line(20000)) run.lines.push_back(*line);
    // Waiting comes after the output has been read: a process blocked on writing could not exit.
    run.status = perft.wait_exit(20000);
    return run;
}

const char* const RookEndgame = "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1";

TEST(PerftProgram, PrintsThePublishedCount) {
    const TRun run = run_perft({RookEndgame, "4"});
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_EQ(run.lines[0], "43238");
}

TEST(PerftProgram, TakesTheFenAsSeparateWords) {
    const TRun run = run_perft({"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R", "w", "KQkq", "-", "0", "1", "3"});
    ASSERT_EQ(run.status, 0);
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.back(), "97862");
}

TEST(PerftProgram, DivideSplitsTheCountByRootMove) {
    const TRun run = run_perft({RookEndgame, "3", "divide"});
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 15u);  // 14 root moves and the total
    uint64_t sum = 0;
    // Stops before the total; writing i + 1 also avoids size() - 1, which would wrap on an empty
    // list.
    for (size_t i = 0; i + 1 < run.lines.size(); ++i) {
        const std::string& line = run.lines[i];
        const size_t space = line.find(' ');
        ASSERT_NE(space, std::string::npos) << line;
        EXPECT_GE(space, 4u) << line;
        sum += std::stoull(line.substr(space + 1));
    }
    EXPECT_EQ(sum, 2812u);
    EXPECT_EQ(run.lines.back(), "2812");
}

TEST(PerftProgram, RefusesBadArgumentsWithoutOutput) {
    const std::vector<std::vector<std::string>> bad = {
        {},
        {RookEndgame},
        {RookEndgame, "x"},
        {RookEndgame, "-1"},
        {RookEndgame, "65"},
        {RookEndgame, "3x"},
        {"divide"},
    };
    for (const auto& args : bad) {
        const TRun run = run_perft(args);
        EXPECT_EQ(run.status, 2) << args.size();
        EXPECT_TRUE(run.lines.empty());
    }
}

TEST(PerftProgram, RefusesAnUnplayablePosition) {
    // No kings at all, pawns on the last rank, and a white king in check from h1 with Black to
    // move.
    for (const char* fen : {"8/8/8/8/8/8/8/8 w - - 0 1", "PPPPPPPP/8/8/8/8/8/8/K6k w - - 0 1", "4k3/8/8/8/8/8/8/4K2r b - - 0 1"}) {
        const TRun run = run_perft({fen, "2"});
        EXPECT_EQ(run.status, 1) << fen;
        EXPECT_TRUE(run.lines.empty()) << fen;
    }
}

TEST(PerftProgram, DepthZeroCountsTheRoot) {
    const TRun run = run_perft({RookEndgame, "0"});
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_EQ(run.lines[0], "1");
}

}  // namespace
