// The clock allocation of "go" and the score text of the reports, as tables.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "control/time_control.h"
#include "control/reports.h"

namespace {

struct AllocationCase {
    int64 time, inc, movestogo;
    int ply, ponder;
    int soft, hard;
};

// The worked values: 60 s without increment give 59 s to spend over 29 moves, at
// most a third of it at once; the reversible-move count stretches or shrinks the
// expected game; one or two moves to go (or a nonsense count) leave everything to
// this move; a short clock keeps half of itself in reserve.
TEST(AllocateTime, WorkedValues) {
    const AllocationCase cases[] = {
        {60000, 0, 0, 0, 0, 2440, 19666},
        {60000, 0, 0, 40, 0, 2440, 19666},
        {60000, 0, 0, 0, 1, 2928, 19666},
        {60000, 1000, 0, 0, 0, 3640, 29333},
        {60000, 0, 0, 60, 0, 1444, 19666},
        {60000, 0, 0, 120, 0, 3726, 19666},
        {10000, 0, 1, 0, 0, 9000, 9000},
        {10000, 0, 2, 0, 0, 9000, 9000},
        {10000, 0, -3, 0, 0, 9000, 9000},
        {60000, 0, 5, 0, 0, 17700, 19666},
        {1500, 0, 0, 0, 0, 30, 250},
        {0, 0, 0, 0, 0, 0, 0},
    };
    for (const AllocationCase& c : cases) {
        const TTimeLimits limits = allocate_time(c.time, c.inc, c.movestogo, c.ply, c.ponder);
        EXPECT_EQ(limits.soft, c.soft) << c.time << " ms, inc " << c.inc << ", to go " << c.movestogo << ", ply " << c.ply;
        EXPECT_EQ(limits.hard, c.hard) << c.time << " ms, inc " << c.inc << ", to go " << c.movestogo << ", ply " << c.ply;
    }
}

// Clocks far beyond an int, an hour, increments at the limit and reversible counts
// at which the expected game would have no moves left: limits stay positive, below
// the clock, and no larger than an int holds.
TEST(AllocateTime, SaturatesInsteadOfWrapping) {
    struct Case {
        int64 time, inc, movestogo;
        int ply;
    };
    const Case cases[] = {
        {3600000, 0, 0, 0},        {3600000, 3600000, 0, 0}, {int64(1) << 40, 0, 0, 0},
        {INT_MAX, INT_MAX, 0, 0},  {INT_MAX, INT_MAX, 1, 0}, {60000, 0, 0, 157},
        {60000, 0, 0, 158},        {60000, 0, 0, 200},       {60000, 0, 0, 255},
        {60000, 1000, 0, 158},     {60000, 0, INT_MAX, 0},   {60000, 0, INT_MIN, 0},
        {-60000, -1000, 0, 0},     {100, 0, 0, 0},
    };
    for (const Case& c : cases) {
        for (int ponder : {0, 1}) {
            const TTimeLimits limits = allocate_time(c.time, c.inc, c.movestogo, c.ply, ponder);
            const std::string what = std::to_string(c.time) + " ms, inc " + std::to_string(c.inc) + ", to go " +
                                     std::to_string(c.movestogo) + ", ply " + std::to_string(c.ply);
            EXPECT_GE(limits.soft, 0) << what;
            EXPECT_GE(limits.hard, 0) << what;
            if (c.time > 0) {
                EXPECT_LE(int64(limits.hard), c.time) << what;
            }
            if (c.time > 2) {
                EXPECT_GT(limits.hard, 0) << what;
            }
        }
    }
    // An hour: a third of the usable clock at most, a 29th of it with the 20 % margin.
    EXPECT_EQ(allocate_time(3600000, 0, 0, 0, 0).hard, 1199666);
    EXPECT_EQ(allocate_time(3600000, 0, 0, 0, 0).soft, 148923);
    // A clock beyond an int counts as the largest int.
    EXPECT_EQ(allocate_time(int64(1) << 40, 0, 0, 0, 0).hard, INT_MAX / 3);
    // From 158 reversible moves on the expected game is one move: all of the usable time.
    EXPECT_EQ(allocate_time(60000, 0, 0, 158, 0).hard, 59000);
    EXPECT_EQ(allocate_time(60000, 0, 0, 158, 0).soft, 59000);
}

// A sudden-death clock with a small increment, played down by an engine that always
// spends its whole hard limit and then loses the pipe delay on top: the clock "go"
// plans with never runs out, from any start. Planned with the whole clock, the half
// kept in reserve shrinks below the delay and the clock falls.
TEST(ClockLimits, AShortClockWithASmallIncrementNeverFalls) {
    constexpr int64 Increment = 50;
    for (int64 start = 0; start <= 6000; start += 7) {
        int64 clock = start + Increment;
        for (int move = 0; move < 400; move++) {
            const int64 spent = clock_limits(clock, Increment, 0, 0, 0).hard + MoveLatency;
            ASSERT_LE(spent, clock) << "from " << start << " ms, move " << move;
            clock += Increment - spent;
        }
    }
}

TEST(ScoreText, CentipawnsUpToThirtyThousandThenMovesToMate) {
    const struct {
        int score;
        const char* text;
    } cases[] = {
        {0, "cp 0"},           {21, "cp 21"},         {-250, "cp -250"},     {30000, "cp 30000"},
        {-30000, "cp -30000"}, {32759, "mate 1"},     {32758, "mate 1"},     {32757, "mate 2"},
        {32755, "mate 3"},     {-32759, "mate -1"},   {-32758, "mate -1"},   {-32756, "mate -2"},
        {-32755, "mate -3"},   {30001, "mate 1380"},  {-30001, "mate -1380"}, {32760, "mate 0"},
        {-32760, "mate 0"},
    };
    for (const auto& c : cases) {
        char text[ScoreTextSize];
        score_text(c.score, text);
        EXPECT_STREQ(text, c.text) << c.score;
    }
}

}  // namespace
