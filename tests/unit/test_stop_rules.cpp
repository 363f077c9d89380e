// When a search stops: the time rules in their order, each at its limit and just past
// it, and each flag of the iteration record that keeps a later rule from acting.
#include <gtest/gtest.h>

#include "control/time_control.h"
#include "search/state.h"

namespace {

struct StopCase {
    const char* what;
    int time;
    TSearchInfo si = {};
    int searching = 0;
    int stop;
    // A clock search: 1 s soft, 10 s hard. A movetime search keeps the soft limit
    // a hundred times out of reach.
    int soft = 1000, hard = 10000, movetime = 0, infinite = 0;
};

// TSearchInfo fields: Bad, Change, Singular, Early, FailLow, FailHigh.
constexpr TSearchInfo BadIteration = {1, 0, 0, 0, 0, 0};
constexpr TSearchInfo Changed = {0, 1, 0, 0, 0, 0};
constexpr TSearchInfo FailedLow = {0, 0, 0, 0, 1, 0};
constexpr TSearchInfo Early = {0, 0, 0, 1, 0, 0};
constexpr TSearchInfo EarlySingular = {0, 0, 1, 1, 0, 0};
constexpr TSearchInfo EarlyVerySingular = {0, 0, 2, 1, 0, 0};
constexpr TSearchInfo SingularNotEarly = {0, 0, 2, 0, 0, 0};
// Only the aspiration side: the time rules do not read it.
constexpr TSearchInfo FailedHigh = {0, 0, 0, 0, 0, 1};

TEST(TimeToStop, RulesInOrder) {
    const StopCase cases[] = {
        // An untimed search never stops by time, not even past the hard limit.
        {.what = "infinite, past the hard limit", .time = 20000, .searching = 1, .stop = 0, .infinite = 1},
        {.what = "infinite, between iterations", .time = 20000, .stop = 0, .infinite = 1},
        // The hard limit acts inside an iteration too.
        {.what = "at the hard limit, searching", .time = 10000, .searching = 1, .stop = 0},
        {.what = "past the hard limit, searching", .time = 10001, .searching = 1, .stop = 1},
        {.what = "past the hard limit, bad iteration", .time = 10001, .si = BadIteration, .stop = 1},
        // Inside an iteration nothing but the hard limit acts.
        {.what = "past half the hard limit, searching", .time = 9000, .si = EarlyVerySingular, .searching = 1,
         .stop = 0},
        // Half the hard limit gone: no new iteration would finish in time.
        {.what = "half the hard limit", .time = 5000, .si = BadIteration, .stop = 0},
        {.what = "past half the hard limit", .time = 5001, .si = BadIteration, .stop = 1},
        // With a fixed time per move only the hard limit counts.
        {.what = "movetime, past half the hard limit", .time = 9000, .stop = 0, .soft = 1000000, .movetime = 1},
        {.what = "movetime, at the hard limit", .time = 10000, .stop = 0, .soft = 1000000, .movetime = 1},
        {.what = "movetime, past the hard limit", .time = 10001, .stop = 1, .soft = 1000000, .movetime = 1},
        // A value that dropped buys time up to half the hard limit.
        {.what = "past the soft limit, bad iteration", .time = 1001, .si = BadIteration, .stop = 0},
        {.what = "at the soft limit", .time = 1000, .stop = 1},  // 70 % and not early
        {.what = "past the soft limit, best move changed", .time = 1001, .si = Changed, .stop = 1},
        {.what = "past the soft limit, failed low", .time = 1001, .si = FailedLow, .stop = 1},
        // A new best move or a fail low gets up to the whole soft limit.
        {.what = "at the soft limit, best move changed", .time = 1000, .si = Changed, .stop = 0},
        {.what = "at the soft limit, failed low", .time = 1000, .si = FailedLow, .stop = 0},
        {.what = "at the soft limit, failed high", .time = 1000, .si = FailedHigh, .stop = 1},
        // 70 % of the soft limit.
        {.what = "at 70 %", .time = 700, .stop = 0},
        {.what = "past 70 %", .time = 701, .stop = 1},
        {.what = "past 70 %, best move changed", .time = 701, .si = Changed, .stop = 0},
        {.what = "past 70 %, failed low", .time = 701, .si = FailedLow, .stop = 0},
        // A later root move needed a re-search (not early): up to 70 %.
        {.what = "past 60 %, not early", .time = 601, .si = SingularNotEarly, .stop = 0},
        {.what = "at 60 %, early", .time = 600, .si = Early, .stop = 0},
        {.what = "past 60 %, early", .time = 601, .si = Early, .stop = 1},
        // A singular first move ends the search sooner, by how singular it is.
        {.what = "past 30 %, early, not singular", .time = 301, .si = Early, .stop = 0},
        {.what = "at 30 %, singular", .time = 300, .si = EarlySingular, .stop = 0},
        {.what = "past 30 %, singular", .time = 301, .si = EarlySingular, .stop = 1},
        {.what = "past 20 %, singular", .time = 201, .si = EarlySingular, .stop = 0},
        {.what = "at 20 %, very singular", .time = 200, .si = EarlyVerySingular, .stop = 0},
        {.what = "past 20 %, very singular", .time = 201, .si = EarlyVerySingular, .stop = 1},
        // Percentages of limits near the int range still compare right.
        {.what = "movetime near the int range, past 60 %", .time = 1300000000, .si = Early, .stop = 1,
         .soft = 2000000000, .hard = 2000000000, .movetime = 1},
        {.what = "movetime near the int range, at 60 %", .time = 1200000000, .si = Early, .stop = 0,
         .soft = 2000000000, .hard = 2000000000, .movetime = 1},
    };
    for (const StopCase& c : cases) {
        Infinite = c.infinite;
        MoveTime = c.movetime;
        TimeLimit1 = c.soft;
        TimeLimit2 = c.hard;
        EXPECT_EQ(time_to_stop(&c.si, c.time, c.searching), c.stop) << c.what;
    }
    Infinite = 1;
    MoveTime = 0;
}

}  // namespace
