// Whole games of the engine against itself through the protocol at a fast clock:
// every move legal on the test's own board, every clock kept, and every game ended
// by a rule of chess.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "naive_rules.h"
#include "search_session.h"

namespace {

using namespace session;

// Far beyond any game that the fifty-move rule lets go on between two sane players.
constexpr int MaxPlies = 1200;
// A fast clock the engine can live on: its first time check comes after 16,384
// nodes, about 10 ms, so an increment not well above that drains the clock.
constexpr int StartClockMs = 1000, IncrementMs = 50;
// The test measures the engine's time from outside: the pipe and a loaded machine's
// scheduler may add this much to a move before the clock counts as lost.
constexpr int LagMs = 150;

struct Outcome {
    std::string ending;
    int plies = 0;
};

// Plays one game from fen; returns how it ended.
Outcome play_game(Session& s, const std::string& fen) {
    Outcome outcome;
    naive::Game game = naive::parse_game(fen);
    std::string moves;
    int clock[2] = {StartClockMs, StartClockMs};
    EXPECT_TRUE(s.send("ucinewgame"));
    for (; outcome.plies < MaxPlies; outcome.plies++) {
        outcome.ending = naive::ending(game);
        if (!outcome.ending.empty()) return outcome;
        const int side = game.board.turn;
        const std::string go = "go wtime " + std::to_string(clock[0]) + " btime " + std::to_string(clock[1]) +
                               " winc " + std::to_string(IncrementMs) + " binc " + std::to_string(IncrementMs);
        EXPECT_TRUE(s.send("position fen " + fen + (moves.empty() ? "" : " moves" + moves)));
        const auto start = Clock::now();
        const std::vector<std::string> lines = s.search({go}, clock[side] + 2000);
        const int ms = ms_since(start);
        if (count_bestmoves(lines) != 1) {
            ADD_FAILURE() << "no answer at ply " << outcome.plies << " of " << fen << moves;
            return outcome;
        }
        const std::string move = best_move_of(lines.back());
        if (!naive::is_legal(game, move)) {
            ADD_FAILURE() << "illegal " << lines.back() << " at ply " << outcome.plies << " of " << fen << moves;
            return outcome;
        }
        clock[side] -= ms;
        if (clock[side] + LagMs <= 0) {
            ADD_FAILURE() << "lost on time at ply " << outcome.plies << " (" << ms << " ms for " << go << ")";
            return outcome;
        }
        clock[side] = std::max(clock[side], 1) + IncrementMs;
        naive::play(game, move);
        moves += " " + move;
    }
    ADD_FAILURE() << "no ending by rule after " << MaxPlies << " plies from " << fen;
    return outcome;
}

class SelfPlay : public ::testing::TestWithParam<const char*> {};

TEST_P(SelfPlay, GameEndsByTheRulesWithLegalMovesAndKeptClocks) {
    if (sanitizer_build()) GTEST_SKIP() << "games at a fast clock measure the release builds";
    Session s;
    ASSERT_TRUE(s.ready);
    const Outcome outcome = play_game(s, GetParam());
    EXPECT_FALSE(outcome.ending.empty());
    std::cout << "[ game    ] " << outcome.ending << " after " << outcome.plies << " plies\n";
}

// Each start is its own test, so that the games run side by side.
INSTANTIATE_TEST_SUITE_P(Starts, SelfPlay,
                         ::testing::Values("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                                           "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
                                           // Endings that finish sooner: a queen to mate with, a
                                           // rook ending, minor pieces.
                                           "8/8/8/4k3/8/8/8/3QK3 w - - 0 1", "8/5k2/8/3r4/8/3KP3/8/4R3 w - - 0 1",
                                           "8/4kp2/8/2n5/8/2B2K2/5P2/8 w - - 0 1"));

}  // namespace
