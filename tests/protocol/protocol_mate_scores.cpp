// Proved mates through the protocol: every depth answers at once with the exact
// distance, in the report lines and in the line before "bestmove", and the distance
// counts down as the game follows the mating line, whether the answer comes from a
// search or from what the tables kept of the last one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "naive_rules.h"
#include "search_session.h"

namespace {

using namespace session;

struct TProvedMate {
    const char* fen;
    int moves;  // mate in this many moves; negative when the side to move is mated
};

// Distances known from outside the engine: the back-rank mate, the queen's mate on f7
// after the bishop's opening, two rooks' sacrifices on the back rank before the third
// mates (the defender's rooks take twice), and a king mated by king and rook.
const TProvedMate Mates[] = {
    {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", 1},
    {"r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5Q2/PPPP1PPP/RNB1K1NR w KQkq - 2 3", 1},
    {"rr4k1/5ppp/8/8/8/3R4/3R1PPP/3R2K1 w - - 0 1", 3},
    {"6k1/8/6K1/8/8/8/8/7R b - - 0 1", -2},
};

// A proved mate takes no time at any depth; before the tree stopped growing around
// it, depth 40 took a minute and depth 63 did not end.
constexpr int ProvedMateMs = 60000;

std::string mate_text(int moves) { return "score mate " + std::to_string(moves); }

// The score of the last report line and of the line before "bestmove"; every report
// that gives a mate gives the expected distance.
void expect_mate_in(const std::vector<std::string>& lines, int moves, const std::string& what) {
    ASSERT_GE(lines.size(), 2u) << what;
    ASSERT_TRUE(is_bestmove(lines.back())) << what << ": no answer";
    std::string last_report;
    for (const std::string& line : lines) {
        if (!begins_with(line, "info depth ") || line.find(" score ") == std::string::npos) continue;
        last_report = line;
        if (line.find(" score mate ") != std::string::npos)
            EXPECT_NE(line.find(mate_text(moves) + " "), std::string::npos) << what << ": " << line;
    }
    EXPECT_NE(last_report.find(mate_text(moves) + " "), std::string::npos) << what << ": " << last_report;
    const std::string& final_line = lines[lines.size() - 2];
    EXPECT_TRUE(begins_with(final_line, "info nodes ")) << what << ": " << final_line;
    EXPECT_EQ(final_line.substr(final_line.find(" score ")), " " + mate_text(moves)) << what << ": " << final_line;
}

class ProvedMate : public ::testing::TestWithParam<TProvedMate> {};

TEST_P(ProvedMate, AnswersEveryDepthAtOnceWithItsDistance) {
    const TProvedMate& m = GetParam();
    for (const char* go : {"go depth 40", "go depth 63"}) {
        Session s;
        ASSERT_TRUE(s.ready);
        const auto lines = s.search({"position fen " + std::string(m.fen), go}, slow(ProvedMateMs));
        expect_mate_in(lines, m.moves, std::string(m.fen) + ", " + go);
        const std::string best = best_move_of(lines.back());
        EXPECT_TRUE(naive::is_legal(naive::parse_game(m.fen), best)) << best;
    }
}

INSTANTIATE_TEST_SUITE_P(Positions, ProvedMate, ::testing::ValuesIn(Mates));

// The moves of the last report line that gives a pv.
std::vector<std::string> last_pv(const std::vector<std::string>& lines) {
    std::vector<std::string> pv;
    for (const std::string& line : lines)
        if (is_pv_report(line)) pv = pv_of(line);
    return pv;
}

// The mate in 3 followed along its line: mate 2 after two plies, mate 1 after four.
// In the session that found it the tables answer, at once for a shallow "go"; a fresh
// engine searches.
TEST(MateDistance, CountsDownAlongTheMatingLine) {
    const std::string fen = Mates[2].fen;
    Session s;
    ASSERT_TRUE(s.ready);
    const auto first = s.search({"position fen " + fen, "go depth 20"}, slow(ProvedMateMs));
    expect_mate_in(first, 3, "the root");
    const std::vector<std::string> pv = last_pv(first);
    ASSERT_GE(pv.size(), 5u) << "the mating line";
    std::string moves;
    for (int plies = 2; plies <= 4; plies += 2) {
        moves += " " + pv[plies - 2] + " " + pv[plies - 1];
        const int left = 3 - plies / 2;
        const std::string position = "position fen " + fen + " moves" + moves;
        for (const char* go : {"go depth 20", "go depth 3"})
            expect_mate_in(s.search({position, go}, slow(ProvedMateMs)), left,
                           "the same session after" + moves + ", " + go);
        Session fresh;
        ASSERT_TRUE(fresh.ready);
        expect_mate_in(fresh.search({position, "go depth 20"}, slow(ProvedMateMs)), left,
                       "a fresh engine after" + moves);
    }
}

}  // namespace
