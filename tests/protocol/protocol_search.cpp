// What a search answers in positions whose answer chess decides: mates in one for
// either side, a single legal move, roots without a move, "searchmoves" and MultiPV.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "naive_rules.h"
#include "search_session.h"

namespace {

using namespace session;

// White mates with d1d8: the back rank.
constexpr const char* MateInOne = "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1";
// White to move; whatever it plays, h8a8 mates (the black king holds b1, b2 and b3).
constexpr const char* MatedInOne = "7r/8/8/8/8/8/2k4P/K7 w - - 0 1";
// The same without the pawn: a1a2 is White's only move.
constexpr const char* OnlyMoveThenMated = "7r/8/8/8/8/8/2k5/K7 w - - 0 1";
constexpr const char* Checkmated = "3R2k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1";
constexpr const char* Stalemated = "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1";

std::string position(const std::string& fen) { return "position fen " + fen; }

std::vector<std::string> pv_reports(const std::vector<std::string>& lines) {
    std::vector<std::string> reports;
    for (const std::string& line : lines)
        if (is_pv_report(line)) reports.push_back(line);
    return reports;
}

class SearchProtocol : public ::testing::Test {
protected:
    Session s;
    void SetUp() override { ASSERT_TRUE(s.ready); }
};

TEST_F(SearchProtocol, MateInOneIsReportedAsMateOneForTheWinnerAndMinusOneForTheLoser) {
    struct Case {
        const char* fen;
        const char* score;
        const char* best;  // empty: any move loses the same way
    };
    for (const Case& c : {Case{MateInOne, "mate 1", "d1d8"}, Case{MatedInOne, "mate -1", ""}}) {
        // Lines are reported from the seventh ply on.
        const std::vector<std::string> lines = s.search({position(c.fen), "go depth 9"}, slow(20000));
        ASSERT_TRUE(!lines.empty() && is_bestmove(lines.back())) << c.fen;
        const std::vector<std::string> reports = pv_reports(lines);
        ASSERT_FALSE(reports.empty()) << c.fen;
        for (const std::string& report : reports) EXPECT_EQ(score_of(report), c.score) << report;
        if (*c.best) {
            EXPECT_EQ(best_move_of(lines.back()), c.best);
        }
        EXPECT_EQ(pv_of(reports.back()).size(), *c.best ? 1u : 2u) << reports.back();
    }
}

TEST_F(SearchProtocol, ASingleLegalMoveIsPlayedAtOnceUnderAnyClock) {
    const auto start = Clock::now();
    const std::vector<std::string> lines =
        s.search({position(OnlyMoveThenMated), "go wtime 600000 btime 600000"}, slow(2000));
    ASSERT_TRUE(!lines.empty() && is_bestmove(lines.back()));
    EXPECT_LT(ms_since(start), slow(1000));
    EXPECT_EQ(best_move_of(lines.back()), "a1a2");
    EXPECT_EQ(ponder_of(lines.back()), "h8a8");
    const std::vector<std::string> reports = pv_reports(lines);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(score_of(reports[0]), "mate -1");
}

// A root without a move answers with the null move after saying why, and holds that
// answer like any other while the interface owns the end of the search.
TEST_F(SearchProtocol, CheckmateAndStalemateAtTheRootAnswerTheNullMove) {
    struct Case {
        const char* fen;
        const char* info;
    };
    for (const Case& c : {Case{Checkmated, "info depth 0 score mate 0"}, Case{Stalemated, "info depth 0 score cp 0"}}) {
        std::vector<std::string> lines = s.search({position(c.fen), "go wtime 1000 btime 1000"}, slow(2000));
        EXPECT_EQ(lines, (std::vector<std::string>{c.info, "bestmove 0000"})) << c.fen;

        // Held until "stop" under "infinite", until "ponderhit" or "stop" under "ponder".
        for (const char* end : {"stop", "ponderhit"}) {
            for (const char* go : {"go infinite", "go ponder wtime 1000 btime 1000"}) {
                if (std::string(go) == "go infinite" && std::string(end) == "ponderhit") continue;
                ASSERT_TRUE(s.send(go));
                EXPECT_EQ(s.settle(), std::vector<std::string>{c.info}) << go;
                lines = s.search({end}, slow(2000));
                EXPECT_EQ(lines, std::vector<std::string>{"bestmove 0000"}) << go << " / " << end;
                EXPECT_TRUE(s.settle().empty()) << go;
            }
        }
    }
}

// "go depth 63" names a limit, so its answer comes when the iterations end; "go
// infinite" in the same position holds it for "stop".
TEST_F(SearchProtocol, DepthSixtyThreeIsAFiniteRequestInfiniteIsNot) {
    std::vector<std::string> lines = s.search({position(OnlyMoveThenMated), "go depth 63"}, slow(10000));
    ASSERT_TRUE(!lines.empty() && is_bestmove(lines.back()));
    EXPECT_EQ(best_move_of(lines.back()), "a1a2");
    EXPECT_TRUE(s.search({"stop"}, 300).empty()) << "a second answer to one go";

    ASSERT_TRUE(s.send("go infinite"));
    s.expect_held("go infinite", slow(1500));
    s.expect_one_answer("stop", slow(2000), "go infinite");
}

TEST_F(SearchProtocol, SearchMovesKeepsTheSearchToTheListedLegalMoves) {
    struct Case {
        const char* go;
        std::set<std::string> allowed;
    };
    const Case cases[] = {
        {"go depth 5 searchmoves a2a3", {"a2a3"}},
        {"go depth 5 searchmoves e2e5 a2a3 zz", {"a2a3"}},  // illegal tokens are no moves
        {"go depth 5 searchmoves h2h3 searchmoves a2a3", {"h2h3", "a2a3"}},
        {"go searchmoves b1a3 depth 5", {"b1a3"}},  // a keyword ends the list
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = s.search({"position startpos", c.go}, slow(10000));
        ASSERT_TRUE(!lines.empty() && is_bestmove(lines.back())) << c.go;
        EXPECT_TRUE(c.allowed.count(best_move_of(lines.back()))) << c.go << ": " << lines.back();
    }
}

TEST_F(SearchProtocol, SearchMovesWithoutALegalMoveIsARootWithoutAMove) {
    const std::vector<std::string> lines = s.search({"position startpos", "go depth 5 searchmoves e7e5 e2e5"}, 5000);
    EXPECT_EQ(lines, (std::vector<std::string>{"info depth 0 score cp 0", "bestmove 0000"}));
}

// Per depth the MultiPV lines name different moves, best first.
TEST_F(SearchProtocol, MultiPVThreeUnderInfiniteGivesThreeDifferentLinesBestFirst) {
    ASSERT_TRUE(s.send("setoption name MultiPV value 3"));
    ASSERT_TRUE(s.send("position startpos"));
    ASSERT_TRUE(s.send("go infinite"));
    std::vector<std::string> lines = s.expect_held("go infinite", slow(1500));
    const std::vector<std::string> after_stop = s.expect_one_answer("stop", slow(2000), "go infinite");
    lines.insert(lines.end(), after_stop.begin(), after_stop.end());

    // A set printed before the iteration's first pass is through shows the lines not
    // yet searched one ply short, with the previous scores; the sets whose three lines
    // share one depth are finished and must be in order.
    std::vector<std::vector<std::string>> sets;
    for (const std::string& line : lines) {
        if (begins_with(line, "info multipv ")) {
            if (word_after(line, "multipv") == "1") sets.emplace_back();
            if (!sets.empty()) sets.back().push_back(line);
        } else if (is_pv_report(line)) {
            ADD_FAILURE() << "a single-line report in MultiPV mode: " << line;
        }
    }
    std::set<std::string> depths;
    for (const std::vector<std::string>& set : sets) {
        if (set.size() != 3 || word_after(set[1], "depth") != word_after(set[0], "depth") ||
            word_after(set[2], "depth") != word_after(set[0], "depth"))
            continue;
        std::set<std::string> first_moves;
        for (size_t i = 0; i < 3; i++) {
            EXPECT_EQ(word_after(set[i], "multipv"), std::to_string(i + 1)) << set[i];
            ASSERT_FALSE(pv_of(set[i]).empty()) << set[i];
            first_moves.insert(pv_of(set[i])[0]);
            const std::string score = score_of(set[i]), above = i ? score_of(set[i - 1]) : "";
            if (i && begins_with(score, "cp ") && begins_with(above, "cp "))
                EXPECT_LE(std::stoi(score.substr(3)), std::stoi(above.substr(3))) << set[i];
        }
        EXPECT_EQ(first_moves.size(), 3u) << set[0];
        depths.insert(word_after(set[0], "depth"));
    }
    const int complete = int(depths.size());
    EXPECT_GE(complete, 3);
}

TEST_F(SearchProtocol, MultiPVFiveWithTwoLegalMovesGivesTwoLines) {
    // The black king on a8 has b7 and b8; a7 is the queen's.
    ASSERT_TRUE(s.send("setoption name MultiPV value 5"));
    const std::vector<std::string> lines =
        s.search({position("k7/8/8/2Q5/8/8/8/6K1 b - - 0 1"), "go depth 6"}, slow(10000));
    ASSERT_TRUE(!lines.empty() && is_bestmove(lines.back()));
    std::set<std::string> indices, first_moves;
    for (const std::string& line : lines) {
        if (!begins_with(line, "info multipv ")) continue;
        indices.insert(word_after(line, "multipv"));
        first_moves.insert(pv_of(line).at(0));
    }
    EXPECT_EQ(indices, (std::set<std::string>{"1", "2"}));
    EXPECT_EQ(first_moves, (std::set<std::string>{"a8b7", "a8b8"}));
}

// A clock makes a search one line, pondering or not: after "ponderhit" it plays.
TEST_F(SearchProtocol, APonderSearchWithMultiPVSetSearchesOneLine) {
    ASSERT_TRUE(s.send("setoption name MultiPV value 3"));
    ASSERT_TRUE(s.send("position startpos moves e2e4"));
    ASSERT_TRUE(s.send("go ponder wtime 20000 btime 20000"));
    std::vector<std::string> lines = s.expect_held("go ponder", slow(1000));
    const std::vector<std::string> rest = s.expect_one_answer("ponderhit", slow(20000), "go ponder");
    lines.insert(lines.end(), rest.begin(), rest.end());
    for (const std::string& line : lines) EXPECT_EQ(line.find("multipv"), std::string::npos) << line;
}

// With the interface's position refused, the engine holds no position of its game:
// it answers the null move, held like any answer, until a position is accepted.
TEST_F(SearchProtocol, ARefusedFenLeavesNothingToSearchUntilAPositionIsAccepted) {
    ASSERT_TRUE(s.send("position startpos moves e2e4"));
    std::vector<std::string> refused = s.search({"position fen 8/8/8/8/8/8/8/8 w - - 0 1"}, 300);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_TRUE(begins_with(refused[0], "info string ")) << refused[0];

    EXPECT_EQ(s.search({"go movetime 200"}, slow(2000)), std::vector<std::string>{"bestmove 0000"});
    EXPECT_EQ(s.search({"go depth 3"}, slow(2000)), std::vector<std::string>{"bestmove 0000"});
    ASSERT_TRUE(s.send("go infinite"));
    EXPECT_TRUE(s.settle().empty());
    EXPECT_EQ(s.search({"stop"}, slow(2000)), std::vector<std::string>{"bestmove 0000"});

    const std::vector<std::string> lines = s.search({"position startpos moves e2e4", "go depth 3"}, slow(5000));
    ASSERT_TRUE(!lines.empty() && is_bestmove(lines.back()));
    naive::Game game = naive::parse_game("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
    EXPECT_TRUE(naive::is_legal(game, best_move_of(lines.back()))) << lines.back();
}

}  // namespace
