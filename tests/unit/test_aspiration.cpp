// The root's aspiration windows, driven by a scripted root search: the windows each
// fail widens to, the full window once the step has grown past 511, the deeper
// iteration after a fail high, and the flags the time rules read after each fail.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <vector>

#include "control/time_control.h"
#include "eval/evaluate.h"
#include "search/root.h"
#include "search/state.h"
#include "search_tables.h"

// The root instance for White, replaced at link time (see tests/CMakeLists.txt).
extern "C" int __real__Z9pv_searchILi0ELb1EEiiiii(int alpha, int beta, int depth, int flags);

namespace {

constexpr int Full = 32760;
// Every iteration before the windows start settles on this value.
constexpr int Settled = 100;

struct Window {
    int alpha, beta, depth;
    bool operator==(const Window&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Window& w) {
    return out << w.alpha << " to " << w.beta << " at depth " << w.depth;
}

struct Call {
    Window window;
    // As the root left them when it called.
    TSearchInfo current, base;
    int last_value, last_depth, inst_cnt;
};

bool scripted = false;
std::vector<Call> calls;
std::vector<int> script;  // the results of the calls from depth 14 on, in order
size_t next_result = 0;
// Run by the scripted search before it returns, as the real one sets flags.
void (*before_return)() = nullptr;

int scripted_root(int alpha, int beta, int depth, int flags) {
    calls.push_back({{alpha, beta, depth}, CurrentSI, BaseSI, LastValue, LastDepth, InstCnt});
    if (depth < 14) return Settled;
    if (before_return) before_return();
    if (next_result >= script.size()) {
        ADD_FAILURE() << "an unscripted search at depth " << depth;
        return Settled;
    }
    return script[next_result++];
}

}  // namespace

extern "C" int __wrap__Z9pv_searchILi0ELb1EEiiiii(int alpha, int beta, int depth, int flags) {
    if (!scripted) return __real__Z9pv_searchILi0ELb1EEiiiii(alpha, beta, depth, flags);
    return scripted_root(alpha, beta, depth, flags);
}

namespace {

// Searches the start position to the depth limit with the scripted root search;
// returns the calls from the first at depth 14 on.
std::vector<Call> run_root(const std::vector<int>& results, int depth_limit, void (*hook)() = nullptr,
                           int aspiration = 1) {
    init_search_tables(1 << 16);
    Current = Data;
    evaluate();
    Infinite = 1;
    PVN = 1;
    Aspiration = aspiration;
    DepthLimit = depth_limit;
    Searching = 1;
    calls.clear();
    script = results;
    next_result = 0;
    before_return = hook;
    scripted = true;
    root<White>();
    scripted = false;
    before_return = nullptr;
    Aspiration = 1;
    EXPECT_EQ(next_result, script.size()) << "results left unused";
    std::vector<Call> aspirated;
    for (const Call& c : calls)
        if (c.window.depth >= 14 || !aspirated.empty()) aspirated.push_back(c);
    return aspirated;
}

TEST(Aspiration, WindowsWidenOnTheFailingSideAndDeepenOnAFailHigh) {
    struct Case {
        const char* what;
        std::vector<int> results;
        int depth_limit;
        std::vector<Window> windows;
    };
    // Previous = 100: the first window is 92 to 108 at depth 14. A fail widens the
    // failing edge by the step, the step doubles at every fail of either side, and
    // once it has passed 511 the full window ends the iteration.
    const Case cases[] = {
        {"inside at once", {100}, 16, {{92, 108, 14}}},
        {"a fail low at alpha itself", {92, 90}, 16, {{92, 108, 14}, {84, 108, 14}}},
        {"a fail high at beta itself", {108, 110}, 18, {{92, 108, 14}, {92, 116, 16}}},
        {"six fails low, then the full window",
         {92, 84, 68, 36, -28, -156, -300},
         16,
         {{92, 108, 14}, {84, 108, 14}, {68, 108, 14}, {36, 108, 14}, {-28, 108, 14},
          {-156, 108, 14}, {-Full, Full, 14}}},
        {"five fails low, inside the sixth window",
         {92, 84, 68, 36, -28, -100},
         16,
         {{92, 108, 14}, {84, 108, 14}, {68, 108, 14}, {36, 108, 14}, {-28, 108, 14},
          {-156, 108, 14}}},
        {"six fails high, each one deeper, then the full window",
         {108, 116, 132, 164, 228, 356, 500},
         28,
         {{92, 108, 14}, {92, 116, 16}, {92, 132, 18}, {92, 164, 20}, {92, 228, 22},
          {92, 356, 24}, {-Full, Full, 26}}},
        {"a fail low, then a fail high", {92, 108, 100}, 18,
         {{92, 108, 14}, {84, 108, 14}, {84, 124, 16}}},
        {"a fail high, then a fail low", {108, 92, 100}, 18,
         {{92, 108, 14}, {92, 116, 16}, {76, 116, 16}}},
        {"fails on alternate sides share one step",
         {92, 108, 84, 124, 52, 188, 150},
         22,
         {{92, 108, 14}, {84, 108, 14}, {84, 124, 16}, {52, 124, 16}, {52, 188, 18},
          {-76, 188, 18}, {-Full, Full, 20}}},
        // Two plies below the limit: a fail high widens but cannot deepen.
        {"the depth limit stops the deepening", {108, 116, 120}, 18,
         {{92, 108, 14}, {92, 116, 16}, {92, 132, 16}}},
    };
    for (const Case& c : cases) {
        const std::vector<Call> got = run_root(c.results, c.depth_limit);
        ASSERT_EQ(got.size(), c.windows.size()) << c.what;
        for (size_t i = 0; i < got.size(); i++) EXPECT_EQ(got[i].window, c.windows[i]) << c.what << ", search " << i + 1;
        // The iteration ends with an exact value, the centre of the next one.
        EXPECT_EQ(LastExactValue, c.results.back()) << c.what;
        EXPECT_EQ(LastValue, c.results.back()) << c.what;
        EXPECT_EQ(Previous, c.results.back()) << c.what;
        EXPECT_EQ(LastDepth, c.windows.back().depth) << c.what;
    }
}

// Up to depth 13, or with the Aspiration option off, every iteration has the full window.
TEST(Aspiration, FullWindowsBeforeDepthFourteenOrWithTheOptionOff) {
    run_root({100}, 16);
    ASSERT_EQ(calls.size(), 7u);
    for (int i = 0; i < 6; i++) EXPECT_EQ(calls[size_t(i)].window, (Window{-Full, Full, 2 + 2 * i}));
    EXPECT_EQ(calls[6].window, (Window{92, 108, 14}));

    run_root({100}, 16, nullptr, 0);
    ASSERT_EQ(calls.size(), 7u);
    EXPECT_EQ(calls[6].window, (Window{-Full, Full, 14}));
}

// What a fail leaves for the time rules and the next search, seen at the search that
// follows it. The scripted search marks its iteration as one whose best move changed
// after a re-search, with an instant-move count left over, as a real search of a
// changing position would leave it.
void changed_iteration() {
    CurrentSI.Change = 1;
    CurrentSI.Early = 0;
    CurrentSI.Singular = 0;
    InstCnt = 7;
}

TEST(Aspiration, FlagsAfterAFailLowAndAFailHigh) {
    const std::vector<Call> low = run_root({92, 100}, 16, changed_iteration);
    ASSERT_EQ(low.size(), 2u);
    const Call& after_low = low[1];
    EXPECT_EQ(after_low.current.FailLow, 1);
    EXPECT_EQ(after_low.current.FailHigh, 0);
    // A fail low changes nothing else: the iteration goes on.
    EXPECT_EQ(after_low.current.Change, 1);
    EXPECT_EQ(after_low.current.Early, 0);
    EXPECT_EQ(after_low.inst_cnt, 7);
    EXPECT_EQ(after_low.last_depth, 12);
    EXPECT_EQ(after_low.last_value, 92);
    EXPECT_EQ(0, memcmp(&after_low.base, &after_low.current, sizeof(TSearchInfo)));

    const std::vector<Call> high = run_root({108, 100}, 18, changed_iteration);
    ASSERT_EQ(high.size(), 2u);
    const Call& after_high = high[1];
    EXPECT_EQ(after_high.current.FailHigh, 1);
    EXPECT_EQ(after_high.current.FailLow, 0);
    // A fail high counts as a finished iteration at its depth, with an early,
    // singular first move that stayed best.
    EXPECT_EQ(after_high.current.Early, 1);
    EXPECT_EQ(after_high.current.Change, 0);
    EXPECT_EQ(after_high.current.Singular, 1);
    EXPECT_EQ(after_high.inst_cnt, 0);
    EXPECT_EQ(after_high.last_depth, 14);
    EXPECT_EQ(after_high.last_value, 108);
    EXPECT_EQ(0, memcmp(&after_high.base, &after_high.current, sizeof(TSearchInfo)));

    // A first move already found more singular keeps that.
    run_root({108, 100}, 18, [] { CurrentSI.Singular = 2; });
    ASSERT_GE(calls.size(), 8u);
    EXPECT_EQ(calls.back().current.Singular, 2);
}

}  // namespace
