// The root search's use of time: the instant move played from the PV table, whose
// time estimate is formed from a node count that may exceed an int when scaled, and
// the speed in the reports, measured across a wrap of the 32-bit tick.
#include <gtest/gtest.h>

#include <string>

#include "control/reports.h"
#include "eval/evaluate.h"
#include "platform/platform.h"
#include "search/hash.h"
#include "search/move_order.h"
#include "search/root.h"
#include "search_tables.h"

namespace {

// The start position with e2e4 stored as its PV-table line, searched before to a
// depth of 20 half-plies by a search that spent knodes × 1024 nodes on it, and a
// previous search that measured 1000 nodes/ms and 5 s spent: the stored move is
// played at once exactly when the estimate of the time already spent on it (the
// smaller of 5 s and the nodes at that speed) reaches the 1 s soft limit.
void set_up_stored_line(int knodes) {
    init_search_tables();
    Current = Data;
    evaluate();
    hash_exact(move_from_string("e2e4"), 20, 20, 0, 0, knodes);
    LastDepth = 26;
    LastValue = LastExactValue = 20;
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
