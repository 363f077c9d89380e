// Bit scans, both population counts and score-pair packing.
#include <gtest/gtest.h>

#include <random>

#include "board/types.h"

namespace {

// Checks the bit primitives against independent answers: a shift-and-mask loop for counts, known
// indices for the scans, and the original halves for packed scores. The loop judges only the fixed
// words; on the random words the count functions are compared with one another.
int naive_count(uint64 x) {
    int n = 0;
    for (int i = 0; i < 64; i++) n += (x >> i) & 1;
    return n;
}

TEST(Bits, BothPopcountInstancesAgree) {
    std::mt19937_64 rng(7);
    const uint64 fixed[] = {0, ~0ULL, 1, 1ULL << 63, 0x5555555555555555ULL, 0x8000000000000001ULL};
    for (uint64 x : fixed) {
        EXPECT_EQ(popcount<true>(x), naive_count(x)) << x;
        EXPECT_EQ(popcount<false>(x), naive_count(x)) << x;
        EXPECT_EQ(popcnt(x), naive_count(x)) << x;
    }
    for (int n = 0; n < 100000; n++) {
        // Sparse, dense and uniform boards.
        uint64 x = rng();
        // Two further draws ANDed in leave about 8 bits set; ORed in on the next line they give
        // about 56.
        if (n % 3 == 1) x &= rng() & rng();
        if (n % 3 == 2) x |= rng() | rng();
        ASSERT_EQ(popcount<true>(x), popcount<false>(x)) << x;
        ASSERT_EQ(popcnt(x), popcount<true>(x)) << x;
    }
}

TEST(Bits, LowestAndHighestBit) {
    for (int i = 0; i < 64; i++) {
        EXPECT_EQ(lsb(bit(i)), i);
        EXPECT_EQ(msb(bit(i)), i);
        // A far bit must not distract either scan. At i = 63 here, and i = 0 below, the two bits
        // coincide.
        EXPECT_EQ(lsb(bit(i) | (1ULL << 63)), i);
        EXPECT_EQ(msb(bit(i) | 1), i);
    }
}

// The opening half is the low 16 bits read as signed; the endgame half rounds the
// borrow of a negative opening back in.
TEST(Bits, ScorePairsSplitAndAdd) {
    const int values[] = {-32000, -1000, -129, -1, 0, 1, 127, 1000, 32000};
    for (int op : values)
        for (int eg : values) {
            // With op = -1 and eg = 0 the low half is 0xffff, yet the endgame half must still read
            // 0.
            int pair = score_pair(op, eg);
            EXPECT_EQ(opening_of(pair), op) << op << " " << eg;
            EXPECT_EQ(endgame_of(pair), eg) << op << " " << eg;
        }
    std::mt19937 rng(11);
    for (int n = 0; n < 10000; n++) {
        int a = int(rng() % 2001) - 1000, b = int(rng() % 2001) - 1000;
        int c = int(rng() % 2001) - 1000, d = int(rng() % 2001) - 1000;
        // Plain integer arithmetic works on both halves at once, as each stays within 3000 of
        // zero.
        int sum = score_pair(a, b) + score_pair(c, d) - score_pair(d, a);
        ASSERT_EQ(opening_of(sum), a + c - d);
        ASSERT_EQ(endgame_of(sum), b + d - a);
    }
}

}  // namespace
