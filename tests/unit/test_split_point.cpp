// Split points without a search: the bounded move list, halting, and the choice a
// child process makes among the open split points.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/process_roles.h"
#include "search/smp_atomics.h"
#include "search/split_point.h"

namespace {

class SplitPoint : public ::testing::Test {
protected:
    // The shared block in private memory: these tests run in one process.
    static inline TSMPI block;

    void SetUp() override {
        memset(static_cast<void*>(&block), 0, sizeof block);
        Smpi = &block;
        Id = 0;
    }

    static void give_move(TSP& Sp, int index, int flags, int id) {
        Sp.move[index].move = uint16(0x100 + index);
        Sp.move[index].flags = uint8(flags);
        Sp.move[index].id = uint8(id);
    }
    static void open_split_point(int index, int height) {
        TSP& Sp = block.Sp[index];
        init_sp(&Sp, 10, 11, 12, 0, 0, height);
        Sp.active = 1;
        Sp.claimed = 0;
        set_bits(block.active_sp, bit(index));
    }
};

// A node with more moves than slots: the append reports the full list and the owner's
// saved context and the published position behind the list stay as they were.
TEST_F(SplitPoint, AFullMoveListIsReportedAndNothingBehindItIsWritten) {
    TSP& Sp = block.Sp[3];
    memset(static_cast<void*>(&Sp), 0xa5, sizeof Sp);
    Sp.lock = 0;
    init_sp(&Sp, -5, 40, 14, 1, 2, 7);
    for (int i = 0; i < SplitMoveCount; i++)
        ASSERT_TRUE(append_split_move(&Sp, 0x200 + i, i & 0xff, 12 + (i & 1), i % 9, i % 3)) << i;
    EXPECT_FALSE(append_split_move(&Sp, 0xfff, 1, 2, 3, 1));
    EXPECT_FALSE(append_split_move(&Sp, 0xffe, 1, 2, 3, 1));
    EXPECT_EQ(Sp.move_number, SplitMoveCount);
    for (int i = 0; i < SplitMoveCount; i++) {
        EXPECT_EQ(Sp.move[i].move, 0x200 + i);
        EXPECT_EQ(Sp.move[i].reduced_depth, i & 0xff);
        EXPECT_EQ(Sp.move[i].research_depth, 12 + (i & 1));
        EXPECT_EQ(Sp.move[i].stage, i % 9);
        EXPECT_EQ(Sp.move[i].ext, i % 3);
        EXPECT_EQ(Sp.move[i].flags, 0);
    }
    const unsigned char* behind = reinterpret_cast<const unsigned char*>(&Sp.jump);
    const size_t guard = sizeof(TSP) - offsetof(TSP, jump);
    for (size_t i = 0; i < guard; i++) ASSERT_EQ(behind[i], 0xa5) << "byte " << i << " behind the move list";
    // The next node that takes the slot starts an empty list again.
    init_sp(&Sp, 0, 1, 10, 0, 0, 3);
    EXPECT_TRUE(append_split_move(&Sp, 0x123, 8, 8, 2, 0));
    EXPECT_EQ(Sp.move_number, 1);
    EXPECT_EQ(Sp.move[0].move, 0x123);
}

// Only the moves that another process claimed and has not finished get a stop bit,
// bits above 31 included; stop bits already set stay; the other split points stay open.
TEST_F(SplitPoint, HaltStopsExactlyTheClaimedUnfinishedMovesOfOthers) {
    open_split_point(5, 4);
    open_split_point(40, 6);
    TSP& Sp = block.Sp[5];
    give_move(Sp, 0, MoveClaimed | MoveDone, 3);
    give_move(Sp, 1, MoveClaimed, 0);  // taken over by this process, the owner
    give_move(Sp, 2, MoveClaimed, 2);
    give_move(Sp, 3, 0, 7);  // never claimed: its id is stale
    give_move(Sp, 4, MoveClaimed, 40);
    give_move(Sp, 5, MoveClaimed, 63);
    give_move(Sp, 6, MoveClaimed | MoveDone, 9);
    give_move(Sp, 7, MoveClaimed, 11);  // past the list
    Sp.move_number = 7;
    block.stop = int64(bit(17));

    halt_all(&Sp, 0);

    EXPECT_EQ(uint64(block.stop), bit(2) | bit(17) | bit(40) | bit(63));
    EXPECT_EQ(uint64(block.active_sp), bit(40));
    EXPECT_EQ(Sp.active, 0);
    EXPECT_EQ(Sp.claimed, 0);
    EXPECT_EQ(Sp.lock, 0);
    EXPECT_EQ(block.Sp[40].active, 1);

    // A second halt of the closed split point stops nobody again.
    block.stop = 0;
    halt_all(&Sp, 0);
    EXPECT_EQ(block.stop, 0);
}

TEST_F(SplitPoint, HaltUnderTheCallersLockLeavesTheLockHeld) {
    open_split_point(0, 2);
    TSP& Sp = block.Sp[0];
    give_move(Sp, 0, MoveClaimed, 1);
    Sp.move_number = 1;
    take_lock(Sp.lock);
    halt_all(&Sp, 1);
    EXPECT_EQ(Sp.lock, 1);
    EXPECT_EQ(Sp.active, 0);
    EXPECT_EQ(uint64(block.stop), bit(1));
    EXPECT_EQ(block.active_sp, 0);
}

// The halt of a subtree closes the open split points in the height range only, each
// under its lock, and stops only their claimers.
TEST_F(SplitPoint, HaltOfAHeightRangeClosesOnlyThoseSplitPoints) {
    const struct {
        int index, height, claimer;
        bool halted;
    } cases[] = {{1, 2, 1, false}, {3, 5, 3, true}, {6, 9, 6, true}, {8, 12, 8, false}, {33, 7, 33, true}};
    for (const auto& c : cases) {
        open_split_point(c.index, c.height);
        give_move(block.Sp[c.index], 0, MoveClaimed, c.claimer);
        block.Sp[c.index].move_number = 1;
    }
    // Active but no longer in the mask: the snapshot of the mask decides.
    block.Sp[20].active = 1;
    block.Sp[20].height = 6;
    give_move(block.Sp[20], 0, MoveClaimed, 20);
    block.Sp[20].move_number = 1;

    halt_all(5, 9);

    uint64 stopped = 0, still_open = 0;
    for (const auto& c : cases) {
        const TSP& Sp = block.Sp[c.index];
        EXPECT_EQ(Sp.active, c.halted ? 0 : 1) << c.index;
        EXPECT_EQ(Sp.lock, 0) << c.index;
        (c.halted ? stopped : still_open) |= bit(c.index);
    }
    EXPECT_EQ(uint64(block.stop), stopped);
    EXPECT_EQ(uint64(block.active_sp), still_open);
    EXPECT_EQ(block.Sp[20].active, 1);
}

// Hand-computed join scores: 1,024 per half-ply, 2,048 per singular step, 0x100000
// or 0x180000 above depth 19, 0x20000 while nobody has joined, less up to 16,384 for
// the distance from the owner's current move.
struct ScoreCase {
    int depth, singular, split, current, n, score;
};

TEST_F(SplitPoint, JoinScoreFollowsDepthSingularSharingAndDistance) {
    const ScoreCase cases[] = {
        {12, 0, 0, 0, 2, 12288 + 0x100000 + 0x20000 - 16384},
        {20, 0, 2, 3, 4, 20480 + 0x180000 - 4096},
        {19, 0, 2, 3, 4, 19456 + 0x100000 - 4096},
        {11, 2, 0, 5, 7, 15360 + 0x100000 + 0x20000 - 4681},
        {10, 1, 1, 0, 1, 12288 + 0x100000 - 16384},
        {30, 0, 0, 0, 100, 30720 + 0x180000 + 0x20000 - 16384},
        {30, 0, 0, 99, 100, 30720 + 0x180000 + 0x20000 - 163},
    };
    for (const ScoreCase& c : cases) {
        TSP& Sp = block.Sp[0];
        Sp.depth = c.depth;
        Sp.singular = c.singular;
        Sp.split = c.split;
        Sp.current = c.current;
        EXPECT_EQ(join_score(Sp, c.n), c.score) << "depth " << c.depth << " n " << c.n;
    }
}

class JoinChoice : public SplitPoint {
protected:
    // Three open split points; the one at index 4 scores highest, then 7, then 2.
    void SetUp() override {
        SplitPoint::SetUp();
        fill(2, 12, 0, 0, 0, 3, 2);
        fill(4, 20, 0, 2, 3, 6, 4);
        fill(7, 11, 2, 0, 5, 9, 7);
    }
    // Moves 0 .. first_free - 1 are claimed, except those up to current that the owner
    // already passed (left unclaimed here, so only moves after current may be chosen).
    void fill(int index, int depth, int singular, int split, int current, int moves, int first_free) {
        open_split_point(index, 3);
        TSP& Sp = block.Sp[index];
        Sp.depth = depth;
        Sp.singular = singular;
        Sp.split = split;
        Sp.current = current;
        Sp.move_number = moves;
        for (int i = 0; i < moves; i++) give_move(Sp, i, i > current && i < first_free ? MoveClaimed : 0, 1);
    }
    int choice(int* n) {
        *n = -7;
        return choose_split_point(block, n);
    }
};

TEST_F(JoinChoice, TheHighestScoreWins) {
    int n;
    EXPECT_EQ(choice(&n), 4);
    EXPECT_EQ(n, 4);
}

TEST_F(JoinChoice, SplitPointsThatCannotBeJoinedAreSkipped) {
    const struct {
        const char* why;
        void (*spoil)(TSP&);
    } cases[] = {
        {"finished", [](TSP& Sp) { Sp.finished = 1; }},
        {"not active", [](TSP& Sp) { Sp.active = 0; }},
        {"locked", [](TSP& Sp) { Sp.lock = 1; }},
        {"every later move claimed", [](TSP& Sp) {
             Sp.move[4].flags = MoveClaimed;
             Sp.move[5].flags = MoveClaimed;
         }},
        {"current on the last move", [](TSP& Sp) { Sp.current = 5; }},
        {"its bit clear", [](TSP&) { clear_bits(block.active_sp, bit(4)); }},
    };
    for (const auto& c : cases) {
        SetUp();
        c.spoil(block.Sp[4]);
        int n;
        EXPECT_EQ(choice(&n), 7) << c.why;
        EXPECT_EQ(n, 7) << c.why;
    }
}

TEST_F(JoinChoice, AnEqualScoreLaterDoesNotReplaceTheBest) {
    fill(9, 20, 0, 2, 3, 6, 4);
    int n;
    EXPECT_EQ(choice(&n), 4);
    clear_bits(block.active_sp, bit(4));
    EXPECT_EQ(choice(&n), 9);
}

TEST_F(JoinChoice, NothingOpenGivesNoChoice) {
    block.active_sp = 0;
    int n;
    EXPECT_EQ(choice(&n), -1);
    SetUp();
    for (int i : {2, 4, 7}) block.Sp[i].finished = 1;
    EXPECT_EQ(choice(&n), -1);
}

// The claim's check under the lock.
TEST_F(JoinChoice, JoiningNeedsAnOpenUnclaimedMoveAfterTheCurrentOne) {
    const TSP& Sp = block.Sp[4];
    EXPECT_TRUE(can_join(Sp, 4));
    EXPECT_TRUE(can_join(Sp, 5));
    EXPECT_FALSE(can_join(Sp, 3)) << "the owner's current move";
    EXPECT_FALSE(can_join(Sp, 2)) << "before the current move";
    EXPECT_FALSE(can_join(Sp, 6)) << "past the list";
    block.Sp[4].move[4].flags = MoveClaimed;
    EXPECT_FALSE(can_join(Sp, 4)) << "claimed";
    block.Sp[4].finished = 1;
    EXPECT_FALSE(can_join(Sp, 5)) << "finished";
    block.Sp[4].finished = 0;
    block.Sp[4].active = 0;
    EXPECT_FALSE(can_join(Sp, 5)) << "halted";
}

TEST_F(SplitPoint, OnlyProcessesBelow32LeaveTheirMarkInSplit) {
    TSP& Sp = block.Sp[0];
    for (int id : {1, 31, 32, 63}) record_joiner(&Sp, id);
    EXPECT_EQ(uint32(Sp.split), uint32(bit(1) | bit(31)));
}

}  // namespace
