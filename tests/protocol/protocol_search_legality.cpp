// Every line the engine reports is a line of legal moves: the PV of each report and
// the bestmove/ponder pair of short searches over many positions, replayed on the
// test's own board.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "naive_rules.h"
#include "search_session.h"

namespace {

using namespace session;

struct Tally {
    int searches = 0, lines = 0, moves = 0;
};

// Checks what one search printed in fen; false when the engine gave no answer.
bool check_search(const std::string& fen, const std::vector<std::string>& lines, Tally& tally) {
    const naive::Game game = naive::parse_game(fen);
    if (lines.empty() || !is_bestmove(lines.back())) {
        ADD_FAILURE() << "no answer in " << fen;
        return false;
    }
    tally.searches++;
    for (const std::string& line : lines) {
        if (!is_pv_report(line)) continue;
        const std::vector<std::string> pv = pv_of(line);
        EXPECT_FALSE(pv.empty()) << fen << ": " << line;
        const int bad = naive::first_illegal(game, pv);
        EXPECT_EQ(bad, -1) << fen << ": move " << bad + 1 << " of " << line;
        tally.lines++;
        tally.moves += int(pv.size());
    }
    const std::string best = best_move_of(lines.back()), ponder = ponder_of(lines.back());
    if (naive::legal_moves(game).empty()) {
        EXPECT_EQ(lines.back(), "bestmove 0000") << fen;
        return true;
    }
    std::vector<std::string> pair{best};
    if (!ponder.empty()) pair.push_back(ponder);
    EXPECT_EQ(naive::first_illegal(game, pair), -1) << fen << ": " << lines.back();
    return true;
}

// Placements of random material (legal ones: the side not to move is not in check)
// and well-known positions, searched deep enough for reports: single-line searches
// report from the seventh ply on, MultiPV searches at every depth.
TEST(SearchLegality, ReportedLinesAndAnswersAreLegal) {
    Session s;
    ASSERT_TRUE(s.ready);
    std::vector<std::string> fens = naive::known_positions();
    for (const std::string& fen : naive::random_positions(sanitizer_build() ? 30 : 260, 20240611)) fens.push_back(fen);
    if (sanitizer_build()) fens.resize(60);
    Tally tally;
    for (size_t i = 0; i < fens.size(); i++) {
        const bool multipv = i % 3 == 2;
        ASSERT_TRUE(s.send(std::string("setoption name MultiPV value ") + (multipv ? "3" : "1")));
        ASSERT_TRUE(s.send("position fen " + fens[i]));
        if (!s.settle().empty()) continue;  // refused: nothing to search
        const std::vector<std::string> lines = s.search({multipv ? "go depth 4" : "go depth 7"}, slow(20000));
        if (!check_search(fens[i], lines, tally)) return;
    }
    EXPECT_GE(tally.searches, int(fens.size()) * 9 / 10);
    EXPECT_GT(tally.lines, tally.searches);
    std::cout << "[ tally   ] " << tally.searches << " searches, " << tally.lines << " lines, " << tally.moves
              << " moves\n";
}

// Lines and answers of searches stopped at any moment: a stop may come in the middle
// of a root move, a re-search or a report.
TEST(SearchLegality, StoppedSearchesAnswerLegalMoves) {
    Session s;
    ASSERT_TRUE(s.ready);
    Tally tally;
    const std::vector<std::string> fens = naive::random_positions(sanitizer_build() ? 10 : 40, 777);
    for (size_t i = 0; i < fens.size(); i++) {
        ASSERT_TRUE(s.send("position fen " + fens[i]));
        if (!s.settle().empty()) continue;
        ASSERT_TRUE(s.send("go infinite"));
        std::vector<std::string> lines = s.until_bestmove(int(i % 7) * 15);
        std::vector<std::string> rest = s.search({"stop"}, slow(3000));
        lines.insert(lines.end(), rest.begin(), rest.end());
        if (!check_search(fens[i], lines, tally)) return;
    }
}

}  // namespace
