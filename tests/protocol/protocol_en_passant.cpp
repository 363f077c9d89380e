// Searches of positions that set-up accepts but no game reaches, where the generators
// alone would miss a legal en-passant capture or admit an illegal one: the engine
// answers with a legal move, and with the expected reply that chess gives.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine_process.h"
#include "naive_board.h"

namespace {

// Deadlines guard against hangs only: sanitizer builds under a parallel test run
// start (building the material table) and search several times slower.
constexpr int StartMs = 60000;
constexpr int SearchMs = 30000;

class SearchProtocol : public ::testing::Test {
protected:
    EngineProcess engine;

    void SetUp() override {
        ASSERT_TRUE(engine.sync(StartMs));
        ASSERT_TRUE(engine.send("setoption name Threads value 1"));
        ASSERT_TRUE(engine.send("setoption name Hash value 1"));
        ASSERT_TRUE(engine.sync(StartMs));
    }

    std::string best_move_line(const std::string& fen, int depth = 4) {
        EXPECT_TRUE(engine.send("position fen " + fen));
        EXPECT_TRUE(engine.send("go depth " + std::to_string(depth)));
        const auto line = engine.read_until_prefix("bestmove ", SearchMs);
        return line ? *line : "no answer";
    }
};

// Mirrors a move's ranks, for the colour-flipped twin of a position.
std::string flipped(const std::string& move) {
    std::string text = move;
    for (size_t i = 1; i < text.size(); i += 2) text[i] = char('1' + '8' - text[i]);
    return text;
}

// In check from a8 along the long diagonal, bxc6 is the only move that blocks it; then
// Bxc6 mates.
TEST_F(SearchProtocol, EnPassantThatBlocksTheCheckIsPlayed) {
    const std::string fen = "b5r1/8/8/1Pp5/8/8/r7/k6K w - c6 0 1";
    EXPECT_EQ(best_move_line(fen), "bestmove b5c6 ponder a8c6");
    EXPECT_EQ(best_move_line(naive::flip_fen(fen)), "bestmove " + flipped("b5c6") + " ponder " + flipped("a8c6"));
}

// exd6 would take away the pawn that shields the white king from the bishop. The root
// never plays it; deeper, the searches below the root must not try it either (the
// king would be taken), nor any search that leaves a move out of the root.
TEST_F(SearchProtocol, EnPassantThatUncoversTheKingIsNeverPlayed) {
    struct TCase {
        const char* fen;
        std::set<std::string> legal;
    };
    const TCase cases[] = {
        {"6K1/8/8/3pP3/8/8/b7/k7 w - d6 0 1", {"g8f8", "g8h8", "g8f7", "g8g7", "g8h7", "e5e6"}},
        {"4k3/1b6/8/3pP3/8/5K2/8/8 w - d6 0 1", {"f3e2", "f3f2", "f3g2", "f3e3", "f3g3", "f3f4", "f3g4", "e5e6"}},
    };
    for (const TCase& c : cases)
        for (int depth : {4, 10})
            for (bool flip : {false, true}) {
                const std::string line = best_move_line(flip ? naive::flip_fen(c.fen) : c.fen, depth);
                ASSERT_EQ(line.rfind("bestmove ", 0), 0u) << c.fen << " depth " << depth << ": " << line;
                const std::string move = line.substr(9, 4);
                EXPECT_TRUE(c.legal.count(flip ? flipped(move) : move)) << c.fen << ": " << line;
            }
}

}  // namespace
