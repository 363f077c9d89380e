// Endgame knowledge at work in a search: the mate with bishop and knight against a
// bare king, which a search finds only when the evaluation drives the king to the
// corner of the bishop's colour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "naive_rules.h"
#include "search_session.h"

namespace {

using namespace session;

struct TMateCase {
    const char* fen;
    int moves;  // the forced mate's distance, in moves of the side to mate
};

// Distances known from outside the engine (each checked by a peer engine's search),
// with their colour-flipped twins.
const TMateCase Cases[] = {
    {"7k/8/5K2/8/8/8/8/4BN2 w - - 0 1", 7},
    {"4bn2/8/8/8/8/5k2/8/7K b - - 0 1", 7},
    {"6k1/8/5K2/4N3/8/8/8/2B5 w - - 0 1", 5},
    {"7k/8/5NK1/8/8/8/8/2B5 w - - 0 1", 4},
};

std::string mate_score(const std::vector<std::string>& lines) {
    std::string score;
    for (const auto& line : lines)
        if (is_pv_report(line)) score = score_of(line);
    return score;
}

class BishopKnightMate : public ::testing::TestWithParam<TMateCase> {};

// The search reports the mate at its exact distance, and then plays it out against
// the engine's own defence: the bare king is mated within that many moves.
TEST_P(BishopKnightMate, IsFoundAndPlayedOut) {
    if (sanitizer_build()) GTEST_SKIP() << "a timed game";
    const TMateCase& c = GetParam();
    Session s;
    ASSERT_TRUE(s.ready);
    s.send("position fen " + std::string(c.fen));
    const auto first = s.search({"go depth 22"}, 60000);
    const int mover = naive::parse_game(c.fen).board.turn;
    EXPECT_EQ(mate_score(first), "mate " + std::to_string(c.moves)) << c.fen;

    naive::Game game = naive::parse_game(c.fen);
    std::string moves;
    for (int ply = 0; ply < 2 * c.moves; ply++) {
        s.send("position fen " + std::string(c.fen) + (moves.empty() ? "" : " moves" + moves));
        const auto lines = s.search({"go depth 20"}, 60000);
        ASSERT_FALSE(lines.empty());
        const std::string move = best_move_of(lines.back());
        ASSERT_TRUE(naive::is_legal(game, move)) << move << " after" << moves;
        naive::play(game, move);
        moves += " " + move;
        if (naive::ending(game) == "checkmate") {
            EXPECT_EQ(game.board.turn, mover ^ 1) << "the defender is mated";
            EXPECT_LE((ply + 2) / 2, c.moves) << moves;
            return;
        }
        ASSERT_TRUE(naive::ending(game).empty()) << naive::ending(game) << " after" << moves;
    }
    ADD_FAILURE() << "no mate within " << c.moves << " moves:" << moves;
}

INSTANTIATE_TEST_SUITE_P(Positions, BishopKnightMate, ::testing::ValuesIn(Cases));

}  // namespace
