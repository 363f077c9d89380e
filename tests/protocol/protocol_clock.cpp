// The clock as an interface keeps it: a fixed time per move, a short clock, and
// forty moves of a game in which the engine may never run out of time.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "naive_rules.h"
#include "search_session.h"

namespace {

using namespace session;

constexpr const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// What the pipe, the scheduler of a loaded machine and the time check's node
// interval may add to the engine's own time.
constexpr int SlackMs = 150;

class ClockProtocol : public ::testing::Test {
protected:
    Session s;
    void SetUp() override { ASSERT_TRUE(s.ready); }

    // The time from sending "go" to its "bestmove".
    int timed_search(const std::string& go, std::string* answer, int deadline_ms) {
        EXPECT_TRUE(s.send("position startpos"));
        EXPECT_TRUE(s.settle().empty());
        const auto start = Clock::now();
        std::vector<std::string> lines = s.search({go}, deadline_ms);
        const int ms = ms_since(start);
        EXPECT_EQ(count_bestmoves(lines), 1) << go;
        *answer = lines.empty() ? "" : lines.back();
        return ms;
    }
};

TEST_F(ClockProtocol, MoveTimeFiveHundredAnswersInAboutFiveHundredMs) {
    std::string answer;
    const int ms = timed_search("go movetime 500", &answer, slow(3000));
    EXPECT_GE(ms, 490);
    EXPECT_LE(ms, 500 + (sanitizer_build() ? slow(SlackMs) : SlackMs));
    EXPECT_TRUE(naive::is_legal(naive::parse_game(StartFen), best_move_of(answer))) << answer;
}

// 1.5 seconds on the clock keep at most 250 ms for one move.
TEST_F(ClockProtocol, AShortClockAnswersWellUnderItsLimit) {
    std::string answer;
    const int ms = timed_search("go wtime 1500 btime 1500", &answer, slow(3000));
    EXPECT_LT(ms, sanitizer_build() ? 1500 : 250 + SlackMs);
    EXPECT_TRUE(naive::is_legal(naive::parse_game(StartFen), best_move_of(answer))) << answer;
}

// The longest a move may take: the time left minus a reserve (a second, or half of a
// short clock), shared by the moves still to play (at most three for this bound).
int hard_limit(int time_left, int moves_to_go) {
    const int reserve = std::min(1000, time_left / 2);
    const int time_max = std::max(time_left - reserve, 0);
    const int moves = moves_to_go == 0 ? 29 : moves_to_go <= 2 ? 1 : moves_to_go - 1;
    return time_max / std::min(moves, 3);
}

// The engine plays both sides of forty moves from the start, its clock kept by the
// test from the time between "go" and "bestmove"; a tenth of 60 s per side keeps the
// run short. Every move must stay within the engine's own hard limit for the clock
// it was given, which always keeps a reserve of a second (half of a shorter clock).
// A tenth of the clock is not the same contest for the reserve, though: a third of
// the usable clock per move (the hard limit) may wear a 6 s clock down to nothing
// before move forty, so the test holds the engine to its allocation and does not ask
// the scaled clock to last.
TEST_F(ClockProtocol, FortyMovesStayWithinTheAllocation) {
    if (sanitizer_build()) GTEST_SKIP() << "the sanitizer build's speed is no clock's concern";
    for (const bool moves_to_go : {false, true}) {
        naive::Game game = naive::parse_game(StartFen);
        std::string moves;
        int clock[2] = {6000, 6000};
        for (int ply = 0; ply < 80 && naive::ending(game).empty(); ply++) {
            const int side = ply % 2, to_go = 40 - ply / 2;
            std::string go = "go wtime " + std::to_string(clock[0]) + " btime " + std::to_string(clock[1]);
            if (moves_to_go) go += " movestogo " + std::to_string(to_go);
            ASSERT_TRUE(s.send("position startpos" + (moves.empty() ? "" : " moves" + moves)));
            const auto start = Clock::now();
            std::vector<std::string> lines = s.search({go}, clock[side] + 2000);
            const int ms = ms_since(start);
            ASSERT_EQ(count_bestmoves(lines), 1) << go;
            const std::string move = best_move_of(lines.back());
            ASSERT_TRUE(naive::is_legal(game, move)) << "ply " << ply << ": " << lines.back();
            EXPECT_LE(ms, hard_limit(clock[side], moves_to_go ? to_go : 0) + SlackMs) << "ply " << ply << ": " << go;
            clock[side] -= ms;
            if (clock[side] <= 0) break;
            naive::play(game, move);
            moves += " " + move;
        }
    }
}

}  // namespace
