// The rule of a later move in the parallel search: its reduced zero-window try and the
// re-search when the try beats the bound, as the owner of a split point and a child
// that joins one apply it. The sequential search applies the same rule, so a change to
// it moves the benchmark's signature and this test together. The searches below the
// split point are scripted: White's moves lead to Black's searches (scripted_black.h).
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "board/move_text.h"
#include "eval/evaluate.h"
#include "platform/process_roles.h"
#include "search/position_transfer.h"
#include "search/search.h"
#include "search/smp.h"
#include "search/smp_atomics.h"
#include "search/split_point.h"
#include "scripted_black.h"
#include "search_tables.h"

namespace {

using TCall = TScriptedSearch;

std::vector<TCall> calls;
// White's value of a move by the kind and depth of the search that asks.
std::map<std::tuple<bool, std::string, int>, int> values;
// Another process raises the split point's alpha to this while the move's try runs.
std::map<std::string, int> raised_during_try;
TSP* split_point = nullptr;

}  // namespace

int scripted_black_search(const TScriptedSearch& search) {
    calls.push_back(search);
    if (!search.pv && raised_during_try.count(search.move)) split_point->alpha = raised_during_try.at(search.move);
    return -values.at({search.pv, search.move, search.depth});
}

namespace {

// White to move; the split point's moves are quiet and legal here.
const char* const Position = "4k3/8/8/8/8/8/8/R3K3 w - - 0 1";
constexpr bool ZeroWindow = false, PV = true;

struct TSplitMove {
    const char* move;
    int reduced, full, ext;
};

struct TCase {
    const char* what;
    bool pv;
    int alpha, beta;
    std::vector<TSplitMove> moves;
    std::map<std::tuple<bool, std::string, int>, int> values;
    std::vector<TCall> expected;
    int result;  // the split point's value, or alpha after a child's write-back
};

class LaterMove : public ::testing::Test {
protected:
    static void SetUpTestSuite() { init_search_tables(); }
    void TearDown() override {
        scripted = false;
        parent = 1;
        child = 0;
        Id = 0;
        memset(static_cast<void*>(Smpi), 0, sizeof(TSMPI));
        Current = Data;
    }

    // The node at the root, its split point filled with the moves.
    static void set_up(const TCase& c) {
        memset(static_cast<void*>(Smpi), 0, sizeof(TSMPI));
        ASSERT_EQ(new_position(Position), nullptr);
        Current = Data;
        evaluate();
        split_point = &Smpi->Sp[0];
        init_sp(split_point, c.alpha, c.beta, 12, c.pv, 0, 0);
        for (const TSplitMove& m : c.moves)
            ASSERT_TRUE(append_split_move(split_point, move_from_string(m.move), m.reduced, m.full, 0, m.ext));
        calls.clear();
        values = c.values;
    }
};

constexpr int W = 49, B = 50;  // a zero-window split point's alpha and beta

// The zero-window form: the try in the node's window; a re-search in the same window
// at full depth only when the try failed high and was reduced, without null move or
// internal deepening. A fail high ends the split point with beta.
const TCase OwnerCases[] = {
    {"zero window: a reduced try that fails low is all", ZeroWindow, W, B, {{"a1a7", 5, 9, 0}},
     {{{false, "a1a7", 5}, 30}}, {{false, "a1a7", -B, -W, 5, first_try(0)}}, W},
    {"zero window: a reduced try that fails high is searched again at full depth", ZeroWindow, W, B,
     {{"a1a7", 5, 9, 0}}, {{{false, "a1a7", 5}, 60}, {{false, "a1a7", 9}, 40}},
     {{false, "a1a7", -B, -W, 5, first_try(0)}, {false, "a1a7", -B, -W, 9, full_re_search(0)}}, W},
    {"zero window: the full search's fail high cuts", ZeroWindow, W, B, {{"a1a7", 5, 9, 0}, {"a1a2", 5, 9, 0}},
     {{{false, "a1a7", 5}, 60}, {{false, "a1a7", 9}, 70}},
     {{false, "a1a7", -B, -W, 5, first_try(0)}, {false, "a1a7", -B, -W, 9, full_re_search(0)}}, B},
    {"zero window: a try at full depth that fails high is not repeated", ZeroWindow, W, B, {{"a1a7", 9, 9, 2}},
     {{{false, "a1a7", 9}, 60}}, {{false, "a1a7", -B, -W, 9, first_try(2)}}, B},
    // The PV form: the try just above alpha; whenever it beats alpha, reduced or not, a
    // full-window search at full depth, which passes on only the extension.
    {"PV: a try that fails low is all", PV, 10, 100, {{"a1a7", 5, 9, 0}}, {{{false, "a1a7", 5}, 5}},
     {{false, "a1a7", -11, -10, 5, first_try(0)}}, 10},
    {"PV: a try that beats alpha is searched with the full window", PV, 10, 100, {{"a1a7", 5, 9, 1}},
     {{{false, "a1a7", 5}, 40}, {{true, "a1a7", 9}, 30}},
     {{false, "a1a7", -11, -10, 5, first_try(1)}, {true, "a1a7", -100, -10, 9, extension_flags(1)}}, 30},
    {"PV: also when the try was not reduced", PV, 10, 100, {{"a1a7", 9, 9, 0}},
     {{{false, "a1a7", 9}, 40}, {{true, "a1a7", 9}, 8}},
     {{false, "a1a7", -11, -10, 9, first_try(0)}, {true, "a1a7", -100, -10, 9, extension_flags(0)}}, 10},
    {"PV: the next move's try tests the alpha the first raised", PV, 10, 100, {{"a1a7", 5, 9, 0}, {"a1a2", 5, 9, 0}},
     {{{false, "a1a7", 5}, 40}, {{true, "a1a7", 9}, 30}, {{false, "a1a2", 5}, 20}},
     {{false, "a1a7", -11, -10, 5, first_try(0)}, {true, "a1a7", -100, -10, 9, extension_flags(0)},
      {false, "a1a2", -31, -30, 5, first_try(0)}},
     30},
};

TEST_F(LaterMove, TheOwnerOfASplitPointTriesEachMoveAndSearchesItAgainByTheRule) {
    for (const TCase& c : OwnerCases) {
        set_up(c);
        scripted = true;
        const int value = smp_search<White>(split_point);
        scripted = false;
        EXPECT_EQ(calls, c.expected) << c.what;
        EXPECT_EQ(value, c.result) << c.what;
    }
}

// Children raise a split point's alpha while the owner's try runs: the owner's PV
// re-search takes alpha as it is then, not as it was at the try.
TEST_F(LaterMove, TheOwnersPVReSearchTakesTheAlphaOthersRaisedMeanwhile) {
    const TCase c{"", PV, 10, 100, {{"a1a7", 5, 9, 0}}, {{{false, "a1a7", 5}, 40}, {{true, "a1a7", 9}, 45}}, {}, 0};
    set_up(c);
    raised_during_try["a1a7"] = 35;
    scripted = true;
    const int value = smp_search<White>(split_point);
    scripted = false;
    raised_during_try.clear();
    const std::vector<TCall> expected = {{false, "a1a7", -11, -10, 5, first_try(0)},
                                         {true, "a1a7", -100, -35, 9, extension_flags(0)}};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(value, 45);
}

// A child joins the split point (as child process 1) and searches the first move after
// the owner's current one by the same rule, in the window of its claim, then writes the
// result back.
const TCase ChildCases[] = {
    {"zero window: reduced try and re-search fail high", ZeroWindow, W, B, {{"a1a2", 9, 9, 0}, {"a1a7", 5, 9, 1}},
     {{{false, "a1a7", 5}, 60}, {{false, "a1a7", 9}, 70}},
     {{false, "a1a7", -B, -W, 5, first_try(1)}, {false, "a1a7", -B, -W, 9, full_re_search(1)}}, B},
    {"zero window: a try at full depth is not repeated", ZeroWindow, W, B, {{"a1a2", 9, 9, 0}, {"a1a7", 9, 9, 0}},
     {{{false, "a1a7", 9}, 60}}, {{false, "a1a7", -B, -W, 9, first_try(0)}}, B},
    {"PV: a try that beats alpha, then the full window", PV, 10, 100, {{"a1a2", 9, 9, 0}, {"a1a7", 5, 9, 0}},
     {{{false, "a1a7", 5}, 40}, {{true, "a1a7", 9}, 30}},
     {{false, "a1a7", -11, -10, 5, first_try(0)}, {true, "a1a7", -100, -10, 9, extension_flags(0)}}, 30},
    {"PV: a try that fails low is all", PV, 10, 100, {{"a1a2", 9, 9, 0}, {"a1a7", 5, 9, 0}},
     {{{false, "a1a7", 5}, 10}}, {{false, "a1a7", -11, -10, 5, first_try(0)}}, 10},
};

TEST_F(LaterMove, AChildSearchesTheMoveItClaimsByTheSameRule) {
    for (const TCase& c : ChildCases) {
        set_up(c);
        // The owner publishes the node and is on its first move.
        send_position(&split_point->Pos);
        split_point->active = 1;
        split_point->claimed = 0;
        split_point->current = 0;
        split_point->move[0].flags = MoveClaimed;
        set_bits(Smpi->active_sp, bit(0));
        set_bits(Smpi->searching, bit(0));
        parent = 0;
        child = 1;
        Id = 1;
        scripted = true;
        check_state();
        scripted = false;
        parent = 1;
        child = 0;
        Id = 0;
        EXPECT_EQ(calls, c.expected) << c.what;
        EXPECT_EQ(split_point->alpha, c.result) << c.what;
        EXPECT_TRUE(split_point->move[1].flags & MoveDone) << c.what;
        EXPECT_EQ(bool(split_point->finished), c.result >= c.beta) << c.what;
        Current = Data;
    }
}

}  // namespace
