// Who ends a search and how many answers it gets: "stop", "ponderhit", "quit",
// "isready" and "epd" during a search, late commands after it, and "go" lines that
// a careless or hostile interface may send.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "naive_rules.h"
#include "process_watch.h"
#include "search_session.h"

namespace {

using namespace session;

constexpr const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// White's only move is a1a2, and h8a8 mates: a search here ends by itself at once.
constexpr const char* OnlyMoveThenMated = "7r/8/8/8/8/8/2k5/K7 w - - 0 1";

// How long a held answer is watched for; long enough for many iterations.
constexpr int HeldMs = 700;
// A stopped search answers at its next time check, some milliseconds away; the
// bound leaves room for a machine loaded by a parallel test run.
int stop_ms() { return slow(500); }

bool legal_from(const std::string& fen, const std::string& move) {
    return naive::is_legal(naive::parse_game(fen), move);
}

class GoProtocol : public ::testing::Test {
protected:
    Session s;
    void SetUp() override { ASSERT_TRUE(s.ready); }

    void expect_held(const std::string& what) { s.expect_held(what, HeldMs); }

    // "stop" ends the search at once with exactly one answer.
    std::string expect_one_answer_to_stop(const std::string& what) {
        int answer_ms = 0;
        const std::vector<std::string> lines = s.expect_one_answer("stop", stop_ms() + 2000, what, &answer_ms);
        EXPECT_LT(answer_ms, stop_ms()) << what;
        EXPECT_EQ(count_bestmoves(s.settle()), 0) << what;
        return lines.empty() ? "" : lines.back();
    }
};

TEST_F(GoProtocol, InfiniteAnswersOnlyAfterStopAndExactlyOnce) {
    ASSERT_TRUE(s.send("position startpos"));
    ASSERT_TRUE(s.send("go infinite"));
    expect_held("go infinite");
    const std::string answer = expect_one_answer_to_stop("go infinite");
    EXPECT_TRUE(legal_from(StartFen, best_move_of(answer))) << answer;
}

TEST_F(GoProtocol, IsreadyIsAnsweredWhileTheSearchGoesOn) {
    ASSERT_TRUE(s.send("position startpos"));
    ASSERT_TRUE(s.send("go infinite"));
    for (int i = 0; i < 5; i++) {
        std::vector<std::string> seen;
        const auto start = Clock::now();
        ASSERT_TRUE(s.engine.sync(slow(1000), &seen)) << "isready number " << i + 1;
        EXPECT_LT(ms_since(start), stop_ms());
        EXPECT_EQ(count_bestmoves(seen), 0);
    }
    // The search went on: it still owes its one answer.
    expect_one_answer_to_stop("after isready");
}

TEST_F(GoProtocol, AStopAfterTheAnswerPrintsNothing) {
    std::vector<std::string> lines = s.search({"position startpos", "go movetime 100"}, slow(3000));
    ASSERT_EQ(count_bestmoves(lines), 1);
    EXPECT_TRUE(s.search({"stop"}, 300).empty());
    EXPECT_TRUE(s.search({"ponderhit"}, 300).empty());
    EXPECT_TRUE(s.settle().empty());
}

// A held answer belongs to its position: "position" or "ucinewgame" forgets it, so a
// late "stop" never plays a move of the old board on the new one.
TEST_F(GoProtocol, ANewPositionForgetsAHeldAnswer) {
    for (const char* forget : {"position startpos", "ucinewgame"}) {
        ASSERT_TRUE(s.send(std::string("position fen ") + OnlyMoveThenMated));
        ASSERT_TRUE(s.send("go infinite"));
        expect_held("held in the old position");
        ASSERT_TRUE(s.send(forget));
        EXPECT_TRUE(s.search({"stop"}, 300).empty()) << forget;
        EXPECT_TRUE(s.settle().empty()) << forget;
        std::vector<std::string> lines = s.search({"position startpos", "go depth 2"}, slow(3000));
        ASSERT_EQ(count_bestmoves(lines), 1) << forget;
        EXPECT_TRUE(legal_from(StartFen, best_move_of(lines.back()))) << lines.back();
    }
}

TEST_F(GoProtocol, PonderhitPlaysWithinTheClock) {
    constexpr int ClockMs = 2000;
    ASSERT_TRUE(s.send("position startpos moves e2e4"));
    ASSERT_TRUE(s.send("go ponder wtime 2000 btime 2000"));
    expect_held("go ponder");
    const auto start = Clock::now();
    std::vector<std::string> lines = s.search({"ponderhit"}, slow(ClockMs) + 1000);
    ASSERT_EQ(count_bestmoves(lines), 1);
    EXPECT_LT(ms_since(start), sanitizer_build() ? slow(ClockMs) : ClockMs);
    EXPECT_TRUE(legal_from("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", best_move_of(lines.back())));
    EXPECT_TRUE(s.search({"stop"}, 300).empty());
}

// The depth of a ponder search ends its iterations, not the pondering.
TEST_F(GoProtocol, PonderDepthFiveIsHeldUntilPonderhitOrStop) {
    for (const char* end : {"ponderhit", "stop"}) {
        ASSERT_TRUE(s.send("position startpos"));
        ASSERT_TRUE(s.send("go ponder depth 5"));
        expect_held(end);
        s.expect_one_answer(end, stop_ms() + 2000, end);
    }
}

TEST_F(GoProtocol, QuitDuringASearchEndsTheEngineAtOnce) {
    ASSERT_TRUE(s.send("position startpos"));
    ASSERT_TRUE(s.send("go infinite"));
    expect_held("go infinite");
    const int pid = s.engine.pid();
    const auto start = Clock::now();
    ASSERT_TRUE(s.send("quit"));
    EXPECT_EQ(s.engine.wait_exit(slow(1000)), 0);
    EXPECT_LT(ms_since(start), slow(500));
    EXPECT_TRUE(children_of(pid).empty());
    EXPECT_TRUE(eventually([&] { return !shared_memory_left(pid); }, 1000));
}

// The benchmark would set up its own positions under the running search.
TEST_F(GoProtocol, EpdDuringASearchIsDropped) {
    ASSERT_TRUE(s.send("position startpos"));
    ASSERT_TRUE(s.send("go infinite"));
    ASSERT_TRUE(s.send("epd 3"));
    expect_held("after epd");
    const std::string answer = expect_one_answer_to_stop("after epd");
    EXPECT_TRUE(legal_from(StartFen, best_move_of(answer))) << answer;
}

std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; i++) out += text;
    return out;
}

// Lines with missing values, values out of range and lists too long for any table:
// no crash, and exactly one legal answer, after "stop" where nothing limits the search.
TEST_F(GoProtocol, HostileGoLinesGetExactlyOneLegalAnswer) {
    struct Case {
        std::string go;
        bool runs_until_stop;
        std::set<std::string> allowed;  // empty: any legal move
    };
    const std::vector<Case> cases = {
        {"go wtime", false, {}},
        {"go wtime 1000 btime", false, {}},
        {"go depth", false, {}},
        {"go depth -5", false, {}},
        {"go depth 0", false, {}},
        {"go depth 2000000000", true, {}},
        {"go depth 99999999999999999999999999", true, {}},
        {"go movetime 99999999999", true, {}},
        // 100 times 30,000,000 overflows an int: the soft limit must not wrap.
        {"go movetime 30000000", true, {}},
        {"go movetime 3600000", true, {}},
        {"go wtime 3600000 btime 3600000", true, {}},
        {"go wtime 99999999999 btime 99999999999 winc 99999999999 binc 99999999999", true, {}},
        {"go movetime -5", false, {}},
        {"go wtime -100 btime -100", false, {}},
        {"go wtime 2000 btime 2000 movestogo -3", false, {}},
        {"go wtime 2000 btime 2000 movestogo 99999999999", false, {}},
        {"go wtime 2000 btime 2000 winc 99999999999", false, {}},
        {"go movetime", false, {}},
        {"go searchmoves" + repeated(" a2a3 h2h4 e7e5 a1a8 b1c3 e2e4", 50) + " depth 3", false,
         {"a2a3", "h2h4", "b1c3", "e2e4"}},
        {"go" + repeated(" searchmoves a2a3 b1c3", 150), true, {"a2a3", "b1c3"}},
        {"go searchmoves" + repeated(" a2a3q", 300) + " a2a3 movetime 100", false, {"a2a3"}},
        {"go depth 3 depth depth infinite", true, {}},
        {"go infinite wtime 100 btime 100", false, {}},
        {"go " + repeated("x", 5000), true, {}},
    };
    for (const Case& c : cases) {
        const std::string what = c.go.substr(0, 80);
        ASSERT_TRUE(s.send("position startpos"));
        ASSERT_TRUE(s.send(c.go));
        std::string answer;
        if (c.runs_until_stop) {
            expect_held(what);
            answer = expect_one_answer_to_stop(what);
        } else {
            std::vector<std::string> lines = s.until_bestmove(slow(5000));
            ASSERT_EQ(count_bestmoves(lines), 1) << what;
            answer = lines.back();
            EXPECT_TRUE(s.search({"stop"}, 200).empty()) << what;
        }
        const std::string move = best_move_of(answer);
        EXPECT_TRUE(legal_from(StartFen, move)) << what << ": " << answer;
        if (!c.allowed.empty()) {
            EXPECT_TRUE(c.allowed.count(move)) << what << ": " << answer;
        }
        ASSERT_TRUE(s.settle().empty()) << what;
    }
}

}  // namespace

namespace {

// A MultiPV change ends a running search (the next one needs its lines), but an
// analysis or ponder search's answer still belongs to the interface's "stop" or
// "ponderhit".
TEST_F(GoProtocol, AMultiPVChangeKeepsAHeldAnswerHeld) {
    for (const char* go : {"go infinite", "go ponder wtime 60000 btime 60000"}) {
        ASSERT_TRUE(s.send("position startpos moves e2e4"));
        ASSERT_TRUE(s.send(go));
        ASSERT_TRUE(s.engine.read_until_prefix("info depth", slow(5000)).has_value()) << go;
        ASSERT_TRUE(s.send("setoption name MultiPV value 2"));
        expect_held(go);
        expect_one_answer_to_stop(go);
        ASSERT_TRUE(s.send("setoption name MultiPV value 1"));
    }
}

// A move list with a token that is no legal move leaves the engine without the
// interface's position: "go" answers "bestmove 0000" instead of a move of the
// position before the token (here with the other side to move).
TEST_F(GoProtocol, AnIllegalListedMoveLeavesNoPositionToSearch) {
    ASSERT_TRUE(s.send("position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1h1"));
    auto lines = s.search({"go depth 3"}, slow(10000));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "bestmove 0000");
    ASSERT_TRUE(s.send("position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1"));
    lines = s.search({"go depth 3"}, slow(10000));
    ASSERT_FALSE(lines.empty());
    const std::string fen = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 b kq - 5 4";
    EXPECT_TRUE(legal_from(fen, best_move_of(lines.back()))) << lines.back();
}

// A side in check that has a legal reply is not mated, even when "searchmoves" names
// no legal move.
TEST_F(GoProtocol, NoListedMoveInCheckIsNoMate) {
    ASSERT_TRUE(s.send("position fen 4k3/8/8/8/8/8/4q3/4K3 w - - 0 1"));
    const auto lines = s.search({"go depth 3 searchmoves e1f1"}, slow(10000));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "info depth 0 score cp 0");
    EXPECT_EQ(lines.back(), "bestmove 0000");
}

// "nodes" and "mate" limits end the search by themselves instead of holding the answer.
TEST_F(GoProtocol, NodeAndMateLimitsEndTheSearch) {
    ASSERT_TRUE(s.send("position startpos"));
    auto lines = s.search({"go nodes 20000"}, slow(10000));
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(legal_from(StartFen, best_move_of(lines.back()))) << lines.back();
    ASSERT_TRUE(s.send("position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1"));
    lines = s.search({"go mate 1"}, slow(10000));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(best_move_of(lines.back()), "d1d8");
}

}  // namespace
