// The root search's use of time: the instant move played from the PV table, its
// threshold by how singular the stored move is, the moves it refuses, and its time
// estimate, formed from a node count that may exceed an int when scaled; and the
// speed in the reports, measured across a wrap of the 32-bit tick.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "board/make_move.h"
#include "board/move_text.h"
#include "control/position_command.h"
#include "control/reports.h"
#include "control/time_control.h"
#include "eval/evaluate.h"
#include "platform/platform.h"
#include "search/hash.h"
#include "search/root.h"
#include "search/root_moves.h"
#include "search_moves.h"
#include "search_tables.h"

namespace {

// The root's PV-table line: its move, value, exclusion result and node count, in the
// position reached by the moves from the start position.
struct StoredLine {
    std::string moves = "";  // from the start position, as in a "position" line
    const char* move = "e2e4";
    int value = 20, exclusion = 0, ex_depth = 0, knodes = 0;
};

// The line stored as searched before to a depth of 20 half-plies by a search that
// spent knodes × 1024 nodes on it, and a previous search that measured 1000 nodes/ms
// and 5 s spent: the stored move is played at once exactly when the estimate of the
// time already spent on it (the smaller of 5 s and the nodes at that speed) reaches
// the 1 s soft limit, and the move passes the tests against repeating or taking back.
void set_up_stored_line(const StoredLine& line) {
    init_search_tables(1 << 16);
    std::string command = "position startpos moves " + line.moves;
    get_position(command.data());
    Current = Data;
    evaluate();
    hash_exact(move_from_string(line.move), line.value, 20, line.exclusion, line.ex_depth, line.knodes);
    LastDepth = 26;
    LastValue = LastExactValue = line.value;
    LastTime = 5000;
    LastSpeed = 1000;
    InstCnt = 0;
    TimeLimit1 = 1000;
    TimeLimit2 = 10000;
    Infinite = 0;
    PVN = 1;
    // The stored depth is past this limit: without the instant move no iteration runs.
    DepthLimit = 4;
    Searching = 1;
}

void set_up_stored_line(int knodes) { set_up_stored_line(StoredLine{.knodes = knodes}); }

// A 10 s soft limit, and a last search of 1024 nodes/ms that spent 20 s: the time
// estimate is the stored node count in thousands, in milliseconds.
void use_ten_second_limit() {
    TimeLimit1 = 10000;
    TimeLimit2 = 50000;
    LastSpeed = 1024;
    LastTime = 20000;
}

void search_root() {
    if (Current->turn == White)
        root<White>();
    else
        root<Black>();
}

// Played without a search: the stored depth and value become the last search's.
bool played_at_once() { return LastDepth == 20; }

TEST(InstantMove, TheTimeEstimateHoldsNodeCountsBeyondAnInt) {
    struct Case {
        int knodes;
        bool instant;  // played without a search
    };
    // 3,000,000 × 1024 nodes is about 3 × 10^9: at 1000 nodes/ms, 3,072 s, so the
    // estimate is the 5 s of the last search. 4 × 1024 nodes are 4 ms: too little.
    for (const Case c : {Case{3000000, true}, Case{4, false}, Case{2000000000, true}}) {
        set_up_stored_line(c.knodes);
        root<White>();
        EXPECT_EQ(best_move, move_from_string("e2e4")) << c.knodes;
        EXPECT_EQ(LastDepth, c.instant ? 20 : 26) << c.knodes;
        EXPECT_EQ(LastTime, c.instant ? 5000 : 4) << c.knodes;
        EXPECT_EQ(InstCnt, c.instant ? 1 : 0) << c.knodes;
        EXPECT_EQ(Searching, 0);
    }
    Infinite = 1;
}

// A stored move that stood out in its exclusion search by 16 or more is played once a
// fifth of the soft limit is spent on it, one that stood out by 8 to 15 at 30 %; the
// exclusion search counts only when it reached the stored depth less min(12, depth / 2),
// 10 here. The test also marks the last iteration early and singular for the time rules.
TEST(InstantMove, ThresholdByHowFarTheStoredMoveStandsOut) {
    struct Case {
        int exclusion, ex_depth, knodes;  // the stored value is 20
        bool played;
        int singular;  // BaseSI.Singular; BaseSI.Early is 1 with any
    };
    const Case cases[] = {
        {4, 10, 2000, true, 2},     // 16 below: 2 s
        {4, 10, 1999, false, 2},
        {5, 10, 3000, true, 1},     // 15 below: 3 s
        {5, 10, 2999, false, 1},
        {12, 10, 3000, true, 1},    // 8 below: 3 s
        {12, 10, 2999, false, 1},
        {13, 10, 9999, false, 0},   // 7 below: the whole soft limit
        {13, 10, 10000, true, 0},
        {4, 9, 9999, false, 0},     // an exclusion search too shallow to count
        {4, 9, 10000, true, 0},
    };
    for (const Case& c : cases) {
        set_up_stored_line({.exclusion = c.exclusion, .ex_depth = c.ex_depth, .knodes = c.knodes});
        use_ten_second_limit();
        search_root();
        const std::string what = "exclusion " + std::to_string(c.exclusion) + " at depth " +
                                 std::to_string(c.ex_depth) + ", " + std::to_string(c.knodes) + " ms spent";
        EXPECT_EQ(played_at_once(), c.played) << what;
        EXPECT_EQ(best_move, move_from_string("e2e4")) << what;
        EXPECT_EQ(LastTime, c.knodes) << what;
        EXPECT_EQ(InstCnt, c.played ? 1 : 0) << what;
        EXPECT_EQ(BaseSI.Singular, c.singular) << what;
        EXPECT_EQ(BaseSI.Early, c.singular ? 1 : 0) << what;
    }
    Infinite = 1;
}

// Two instant moves in a row are allowed, not a third: it forgets the last search's
// time and speed, so that the next search cannot play one either before an iteration
// has measured them again. An estimate of no time at all starts the count afresh.
TEST(InstantMove, NoThirdInARow) {
    struct Case {
        int inst_cnt, soft, knodes;
        bool played;
        int inst_cnt_after, last_time;
        int64 last_speed;
    };
    const Case cases[] = {
        {0, 10000, 10000, true, 1, 10000, 1024},
        {1, 10000, 10000, true, 2, 10000, 1024},
        {2, 10000, 10000, false, 3, 0, 0},
        {5, 10000, 10000, false, 6, 0, 0},
        {2, 0, 0, true, 0, 0, 1024},
    };
    for (const Case& c : cases) {
        set_up_stored_line({.knodes = c.knodes});
        use_ten_second_limit();
        InstCnt = c.inst_cnt;
        TimeLimit1 = c.soft;
        search_root();
        const std::string what = std::to_string(c.inst_cnt) + " before, soft limit " + std::to_string(c.soft);
        EXPECT_EQ(played_at_once(), c.played) << what;
        EXPECT_EQ(InstCnt, c.inst_cnt_after) << what;
        EXPECT_EQ(LastTime, c.last_time) << what;
        EXPECT_EQ(LastSpeed, c.last_speed) << what;
    }
    Infinite = 1;
}

// Extends the walk by knight moves of the side to move, on its own half of the board
// so that none gives check, to positions not seen before; backtracks when stuck.
bool extend_knight_walk(std::vector<std::string>& walk, std::set<uint64>& seen, int plies) {
    if (int(walk.size()) == plies) return true;
    evaluate();
    const int me = Current->turn;
    for (int move : all_legal_moves()) {
        const int rank = target_of(move) / 8;
        if (Board.square[origin_of(move)] != WKnight + me || Board.square[target_of(move)]) continue;
        if (me == White ? rank > 3 : rank < 4) continue;
        if (me == White)
            do_move<White>(move);
        else
            do_move<Black>(move);
        if (seen.insert(Current->key).second) {
            char text[8];
            move_to_string(move, text);
            walk.push_back(text);
            if (extend_knight_walk(walk, seen, plies)) return true;
            walk.pop_back();
            seen.erase(Current->key);
        }
        if (me == White)
            undo_move<White>(move);
        else
            undo_move<Black>(move);
    }
    return false;
}

// Knight moves from the start position in which no position occurs twice: a run of
// reversible plies without a repetition.
std::vector<std::string> knight_walk(int plies) {
    init_search_tables(1 << 16);
    std::string command = "position startpos";
    get_position(command.data());
    std::set<uint64> seen{Current->key};
    std::vector<std::string> walk;
    extend_knight_walk(walk, seen, plies);
    return walk;
}

std::string joined(const std::vector<std::string>& moves, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; i++) text += moves[i] + " ";
    return text;
}

// The stored move is not played at once when, with a positive value, it takes back
// the engine's own previous move with two reversible plies since (so not a capture,
// nor across a pawn move), or when
// it leads to a repetition or past the fifty-move limit. Values of 0 keep the
// take-back rule out of the draw cases.
TEST(InstantMove, NotATakeBackNorADraw) {
    const std::vector<std::string> walk = knight_walk(100);
    ASSERT_EQ(walk.size(), 100u);
    struct Case {
        const char* what;
        std::string moves;
        const char* move;
        int value;
        bool played;
    };
    const Case cases[] = {
        {"takes back the previous move", "g1f3 g8f6", "f3g1", 20, false},
        {"takes it back without a positive value", "g1f3 g8f6", "f3g1", 0, true},
        {"another move", "g1f3 g8f6", "b1c3", 20, true},
        {"takes it back after a pawn move", "g1f3 d7d5", "f3g1", 20, true},
        {"takes back a capture", "g1f3 e7e5 f3e5 b8c6", "e5f3", 20, true},
        {"repeats the start position", "g1f3 g8f6 f3g1", "f6g8", 0, false},
        {"another move of the repeating line", "g1f3 g8f6 f3g1", "b8c6", 0, true},
        {"the 99th reversible ply", joined(walk, 98), walk[98].c_str(), 0, true},
        {"the 100th reversible ply", joined(walk, 99), walk[99].c_str(), 0, false},
    };
    for (const Case& c : cases) {
        set_up_stored_line({.moves = c.moves, .move = c.move, .value = c.value, .knodes = 10000});
        use_ten_second_limit();
        search_root();
        EXPECT_EQ(best_move, move_from_string(c.move)) << c.what;
        EXPECT_EQ(played_at_once(), c.played) << c.what;
        // The count rises before these tests.
        EXPECT_EQ(InstCnt, 1) << c.what;
    }
    Infinite = 1;
}

// The speed is nodes per second since "go", the time taken as a 32-bit difference of
// the tick so that "go" just before a wrap and the report just after it give the
// right figure.
TEST(Reports, SpeedIsMeasuredAcrossAWrapOfTheTick) {
    init_search_tables();
    Current = Data;
    evaluate();
    gen_root_moves<White>();
    best_move = move_from_string("e2e4");
    Smpi->nodes = 1000000;
    StartTime = get_time() + (int64(1) << 32) - 1000;
    Print = 1;
    testing::internal::CaptureStdout();
    send_pv(5, -100, 100, 20);
    const std::string line = testing::internal::GetCapturedStdout();
    Print = 0;
    const size_t at = line.find(" nps ");
    ASSERT_NE(at, std::string::npos) << line;
    const long long nps = std::stoll(line.substr(at + 5));
    // A second passed, give or take the time this test takes.
    EXPECT_GT(nps, 900000) << line;
    EXPECT_LE(nps, 1000000) << line;
    EXPECT_EQ(line.rfind("info depth 5 seldepth ", 0), 0u) << line;
    EXPECT_NE(line.find(" score cp 20 nodes 1000000 "), std::string::npos) << line;
}

}  // namespace
