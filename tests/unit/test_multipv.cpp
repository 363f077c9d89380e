// MultiPV: the lines printed after each root move (those not yet searched at this
// depth one ply short), and the iteration driven by scripted child searches: the
// first lines exact, every later move tested against the weakest of them and, when
// it beats it, inserted at its place with the rest shifted down.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "board/move_text.h"
#include "control/reports.h"
#include "eval/evaluate.h"
#include "platform/platform.h"
#include "search/root.h"
#include "search/search.h"
#include "search/smp_block.h"
#include "search/state.h"
#include "scripted_black.h"
#include "search_tables.h"

// White's root moves lead to Black's searches, which the test scripts.
namespace {

constexpr int Full = 32760;

using Search = TScriptedSearch;

std::map<std::string, int> scores;  // each root move's score, from White's side
std::vector<Search> searches;

}  // namespace

// The scripted child searches return the move's score from Black's side: exact in a
// window that holds it, and fail-soft around a zero window.
int scripted_black_search(const TScriptedSearch& search) {
    searches.push_back(search);
    return -scores.at(search.move);
}

namespace {

int entry(const char* move, int score) { return move_from_string(move) | score << 16; }

void set_up_start_position(int lines) {
    init_search_tables(1 << 16);
    Current = Data;
    evaluate();
    PVN = lines;
    Smpi->nodes = 0;
    StartTime = get_time();
}

void set_list(const std::vector<int>& entries) {
    for (int& e : MultiPV) e = 0;
    for (size_t i = 0; i < entries.size(); i++) MultiPV[i] = entries[i];
}

// The report lines printed by f, without their node counts and speeds.
template <class F> std::vector<std::string> printed_lines(F f) {
    Print = 1;
    testing::internal::CaptureStdout();
    f();
    const std::string text = testing::internal::GetCapturedStdout();
    Print = 0;
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string kept;
        for (std::string word; words >> word;) {
            if (word == "nodes" || word == "nps") {
                words >> word;
                continue;
            }
            kept += kept.empty() ? word : " " + word;
        }
        lines.push_back(kept);
    }
    return lines;
}

TEST(SendMultipv, LinesAfterTheOneJustSearchedAreOnePlyShort) {
    struct Case {
        int lines, curr_number;
        std::vector<std::string> printed;
    };
    const Case cases[] = {
        {3, 0,
         {"info multipv 1 depth 5 score cp 25 pv e2e4", "info multipv 2 depth 4 score cp -40 pv d2d4",
          "info multipv 3 depth 4 score mate 1 pv g1f3"}},
        {3, 1,
         {"info multipv 1 depth 5 score cp 25 pv e2e4", "info multipv 2 depth 5 score cp -40 pv d2d4",
          "info multipv 3 depth 4 score mate 1 pv g1f3"}},
        {3, 2,
         {"info multipv 1 depth 5 score cp 25 pv e2e4", "info multipv 2 depth 5 score cp -40 pv d2d4",
          "info multipv 3 depth 5 score mate 1 pv g1f3"}},
        // No more lines than asked for, and none past the end of the list.
        {2, 0, {"info multipv 1 depth 5 score cp 25 pv e2e4", "info multipv 2 depth 4 score cp -40 pv d2d4"}},
        {5, 2,
         {"info multipv 1 depth 5 score cp 25 pv e2e4", "info multipv 2 depth 5 score cp -40 pv d2d4",
          "info multipv 3 depth 5 score mate 1 pv g1f3"}},
    };
    for (const Case& c : cases) {
        set_up_start_position(c.lines);
        set_list({entry("e2e4", 25), entry("d2d4", -40), entry("g1f3", 32759)});
        EXPECT_EQ(printed_lines([&] { send_multipv(5, c.curr_number); }), c.printed)
            << c.lines << " lines, line " << c.curr_number << " just searched";
    }
}

// Runs one MultiPV iteration of the start position at depth 4 (2 plies) with the
// scripted scores; returns what it printed.
std::vector<std::string> run_multipv(int lines, const std::vector<int>& list, std::map<std::string, int> results,
                                     int& best) {
    set_up_start_position(lines);
    set_list(list);
    scores = std::move(results);
    searches.clear();
    scripted = true;
    const std::vector<std::string> printed = printed_lines([&] { best = multipv<White>(4); });
    scripted = false;
    return printed;
}

// Two lines. The previous iteration left e2e4, d2d4, g1f3, c2c4, b1c3 in this order;
// now d2d4 and then b1c3 come out on top, and c2c4 only ties the weakest line.
TEST(Multipv, LaterMovesBeatingTheWeakestLineAreInsertedInOrder) {
    int best = 0;
    const std::vector<std::string> printed =
        run_multipv(2, {entry("e2e4", 15), entry("d2d4", 12), entry("g1f3", 11), entry("c2c4", 3), entry("b1c3", -4)},
                    {{"e2e4", 10}, {"d2d4", 30}, {"g1f3", 20}, {"c2c4", 20}, {"b1c3", 40}}, best);

    // The first two moves exactly; then each later one against the weakest of the two
    // lines, and exactly only when it beats it.
    const std::vector<Search> expected_searches = {
        {true, "e2e4", -Full, Full, 2, 0},          {true, "d2d4", -Full, Full, 2, 0},
        {false, "g1f3", -11, -10, 2, FirstTry},     {true, "g1f3", -Full, -10, 2, 0},
        {false, "c2c4", -21, -20, 2, FirstTry},     {false, "b1c3", -21, -20, 2, FirstTry},
        {true, "b1c3", -Full, -20, 2, 0},
    };
    EXPECT_EQ(searches, expected_searches);

    // After each line that changed the top two: the second line, before it is searched
    // at this depth, still shows the last iteration's score one ply short.
    const std::vector<std::string> expected_lines = {
        "info depth 2",
        "info multipv 1 depth 2 score cp 10 pv e2e4",
        "info multipv 2 depth 1 score cp 12 pv d2d4",
        "info multipv 1 depth 2 score cp 30 pv d2d4",
        "info multipv 2 depth 2 score cp 10 pv e2e4",
        "info multipv 1 depth 2 score cp 30 pv d2d4",
        "info multipv 2 depth 2 score cp 20 pv g1f3",
        "info multipv 1 depth 2 score cp 40 pv b1c3",
        "info multipv 2 depth 2 score cp 30 pv d2d4",
    };
    EXPECT_EQ(printed, expected_lines);

    // The whole list in the order the next iteration takes it: each move that beat the
    // weakest line at its place, the lines it pushed out below it, then the rest.
    const std::vector<int> expected_list = {entry("b1c3", 40), entry("d2d4", 30), entry("g1f3", 20),
                                            entry("e2e4", 10), entry("c2c4", 20), 0};
    EXPECT_EQ(std::vector<int>(MultiPV, MultiPV + 6), expected_list);
    EXPECT_EQ(best, 40);
    EXPECT_EQ(best_score, 40);
    EXPECT_EQ(best_move, move_from_string("b1c3"));
}

// More lines asked for than there are moves: every move is searched exactly, equal
// scores keep their order.
TEST(Multipv, FewerMovesThanLinesAreAllExact) {
    int best = 0;
    const std::vector<std::string> printed = run_multipv(5, {entry("e2e4", 0), entry("d2d4", 0), entry("g1f3", 50)},
                                                         {{"e2e4", 10}, {"d2d4", 30}, {"g1f3", 30}}, best);
    const std::vector<Search> expected_searches = {
        {true, "e2e4", -Full, Full, 2, 0},
        {true, "d2d4", -Full, Full, 2, 0},
        {true, "g1f3", -Full, Full, 2, 0},
    };
    EXPECT_EQ(searches, expected_searches);
    ASSERT_GE(printed.size(), 3u);
    const std::vector<std::string> last(printed.end() - 3, printed.end());
    const std::vector<std::string> expected_last = {
        "info multipv 1 depth 2 score cp 30 pv d2d4",
        "info multipv 2 depth 2 score cp 30 pv g1f3",
        "info multipv 3 depth 2 score cp 10 pv e2e4",
    };
    EXPECT_EQ(last, expected_last);
    EXPECT_EQ(best, 30);
    EXPECT_EQ(best_move, move_from_string("d2d4"));
}

}  // namespace
