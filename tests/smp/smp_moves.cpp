// Many short searches by four processes, stopped by the clock or ended at their
// depth: every best move and every expected reply is legal by the rules alone, and
// every child is still alive at the end (in the sanitizer build a finding ends the
// process that made it, and a child's standard error leads nowhere).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine_search.h"
#include "naive_board.h"
#include "naive_rules.h"
#include "process_watch.h"

namespace {

constexpr int SearchMs = 30000;

// The reference generator that judges the engine's moves, against published counts.
long perft(const naive::Game& game, int depth) {
    if (depth == 0) return 1;
    long count = 0;
    for (const std::string& move : naive::legal_moves(game)) count += perft(naive::after(game, move), depth - 1);
    return count;
}

TEST(SmpMoves, TheReferenceGeneratorCountsThePublishedPerft) {
    const struct {
        const char* fen;
        int depth;
        long count;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4, 197281},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3, 97862},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 4, 43238},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3, 9467},
        {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3, 62379},
    };
    for (const auto& c : cases) EXPECT_EQ(perft(naive::parse_game(c.fen), c.depth), c.count) << c.fen;
}

// Positions from games and problems, and random material on random squares, less
// those without a legal move (a search of them answers nothing).
std::vector<std::string> positions() {
    std::vector<std::string> fens = naive::known_positions();
    for (const std::string& fen : naive::random_positions(60, 20240612)) fens.push_back(fen);
    std::vector<std::string> playable;
    for (const std::string& fen : fens)
        if (!naive::legal_moves(naive::parse_game(fen)).empty()) playable.push_back(fen);
    return playable;
}

TEST(SmpMoves, EveryBestMoveAndExpectedReplyIsLegal) {
    EngineProcess engine;
    ASSERT_TRUE(set_up_engine(engine, 4));
    const std::set<int> children = children_of(engine.pid());
    ASSERT_EQ(children.size(), 3u);
    // The clock stops half the searches from inside the tree; the others end at their depth.
    const std::string limits[] = {"go movetime 40", "go depth 7"};
    const std::vector<std::string> fens = positions();
    ASSERT_GT(fens.size(), 100u);
    for (size_t i = 0; i < fens.size(); i++) {
        const TAnswer answer = run_search(engine, fens[i], limits[i % 2], SearchMs);
        ASSERT_TRUE(answer.answered) << fens[i];
        EXPECT_EQ(illegality(fens[i], answer), "") << fens[i];
    }
    EXPECT_EQ(children_of(engine.pid()), children);
}

}  // namespace
