// Slider-attack table: index widths and offsets, and every stored entry against an
// independent ray walk.
#include <gtest/gtest.h>

#include <random>

#include "engine_tables.h"

namespace {

class Magic : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. The tests only read the tables, so none needs
    // them rebuilt.
    static void SetUpTestSuite() { init_engine_tables(); }
};

// Each pair is a file step and a rank step, in the order ray_walk adds them.
constexpr int BishopSteps[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
constexpr int RookSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

// Walks each direction to the edge or to the first occupied square, which counts.
uint64 ray_walk(int square, uint64 occ, const int (*steps)[2]) {
    uint64 result = 0;
    for (int d = 0; d < 4; d++)
        for (int f = file_of(square) + steps[d][0], r = rank_of(square) + steps[d][1];
             f >= 0 && f < 8 && r >= 0 && r < 8; f += steps[d][0], r += steps[d][1]) {
            result |= bit(8 * r + f);
            if (occ & bit(8 * r + f)) break;
        }
    return result;
}

TEST_F(Magic, ShiftsFitTheMasks) {
    for (int s = 0; s < 64; s++) {
        // The shift leaves as many index bits as the mask has squares: a rook mask of 12 squares
        // gives 64 - 12 = 52 and a block of 4096 entries.
        EXPECT_EQ(BShift[s], 64 - popcnt(BMagicMask[s])) << s;
        EXPECT_EQ(RShift[s], 64 - popcnt(RMagicMask[s])) << s;
        // These bounds mean 5 to 9 mask squares for a bishop and 10 to 12 for a rook.
        EXPECT_GE(BShift[s], 55);
        EXPECT_LE(BShift[s], 59);
        EXPECT_GE(RShift[s], 52);
        EXPECT_LE(RShift[s], 54);
    }
}

TEST_F(Magic, BlocksArePackedInSquareOrder) {
    EXPECT_EQ(BOffset[0], 0);
    // The rook blocks begin where the bishop blocks end. The last one starts at 103552 and has
    // 4096 entries, which makes the total of 107648 checked below.
    EXPECT_EQ(ROffset[0], 5248);
    EXPECT_EQ(ROffset[63], 103552);
    for (int s = 0; s + 1 < 64; s++) {
        EXPECT_EQ(BOffset[s + 1], BOffset[s] + (1 << (64 - BShift[s]))) << s;
        EXPECT_EQ(ROffset[s + 1], ROffset[s] + (1 << (64 - RShift[s]))) << s;
    }
    EXPECT_EQ(BOffset[63] + (1 << (64 - BShift[63])), ROffset[0]);
    EXPECT_EQ(ROffset[63] + (1 << (64 - RShift[63])), MagicAttackCount);
    EXPECT_EQ(MagicAttackCount, 107648);
    for (int s = 0; s < 64; s++) {
        EXPECT_EQ(BOffsetPointer[s], MagicAttacks + BOffset[s]);
        EXPECT_EQ(ROffsetPointer[s], MagicAttacks + ROffset[s]);
    }
}

// A slider always attacks at least one square, so an empty entry was never written.
TEST_F(Magic, EveryEntryIsWritten) {
    int empty = 0;
    for (int i = 0; i < MagicAttackCount; i++) empty += MagicAttacks[i] == 0;
    EXPECT_EQ(empty, 0);
}

// Every subset of every occupancy mask, bishop and rook, through the lookup.
TEST_F(Magic, EverySubsetMatchesTheRayWalk) {
    for (int s = 0; s < 64; s++) {
        uint64 occ = 0;
        do {
            ASSERT_EQ(bishop_attack_set(s, occ), ray_walk(s, occ, BishopSteps)) << s << " " << occ;
            // Steps through the subsets of the mask and returns to 0 after the full mask. For a
            // mask of binary 101 the values are 0, 1, 4, 5, then 0 again. The test at the bottom
            // of the loop lets the empty set be checked too.
            occ = (occ - BMagicMask[s]) & BMagicMask[s];
        } while (occ);
        // The bishop loop ended with occ at 0, so the rook subsets also start from the empty set.
        do {
            ASSERT_EQ(rook_attack_set(s, occ), ray_walk(s, occ, RookSteps)) << s << " " << occ;
            occ = (occ - RMagicMask[s]) & RMagicMask[s];
        } while (occ);
    }
}

// Pieces outside the mask (edges, other lines, the slider's own square) change nothing.
TEST_F(Magic, RandomBoardsMatchTheRayWalk) {
    // A fixed seed gives the same boards in each run, so a failure can be repeated.
    std::mt19937_64 rng(20261221);
    for (int n = 0; n < 20000; n++) {
        // Combining two random words with AND sets each bit with a chance of one in four, about 16
        // occupied squares a board.
        uint64 occ = rng() & rng();
        int s = int(rng() & 63);
        uint64 bishop = ray_walk(s, occ, BishopSteps), rook = ray_walk(s, occ, RookSteps);
        ASSERT_EQ(bishop_attack_set(s, occ), bishop) << s << " " << occ;
        ASSERT_EQ(rook_attack_set(s, occ), rook) << s << " " << occ;
        ASSERT_EQ(queen_attack_set(s, occ), bishop | rook) << s << " " << occ;
        ASSERT_EQ(BMagicAttacks(s, occ), bishop) << s << " " << occ;
        ASSERT_EQ(RMagicAttacks(s, occ), rook) << s << " " << occ;
        ASSERT_FALSE(queen_attack_set(s, occ) & bit(s));
    }
}

TEST_F(Magic, RookOnA1) {
    EXPECT_EQ(rook_attack_set(A1, 0), (File[0] | Line[0]) & ~bit(A1));
    EXPECT_EQ(popcnt(rook_attack_set(A1, 0)), 14);
    // The blocker on a4 is itself attacked, and a5 to a8 behind it drop out.
    EXPECT_EQ(rook_attack_set(A1, bit(A4)), (Line[0] & ~bit(A1)) | bit(A2) | bit(A3) | bit(A4));
    EXPECT_EQ(rook_attack_set(A1, bit(A1) | bit(A4)), rook_attack_set(A1, bit(A4)));
}

TEST_F(Magic, EmptyBoardIsTheWholeLineMask) {
    for (int s = 0; s < 64; s++) {
        EXPECT_EQ(bishop_attack_set(s, 0), BMask[s]) << s;
        EXPECT_EQ(rook_attack_set(s, 0), RMask[s]) << s;
        // On a full board each ray stops at its first square, which leaves only the neighbouring
        // squares.
        EXPECT_EQ(queen_attack_set(s, ~0ULL), SArea[s]) << s;
    }
}

}  // namespace
