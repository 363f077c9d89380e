// The board seen from one side: the pawn attacks of a whole set against the
// geometry table, and the square each side takes first from a set.
#include <gtest/gtest.h>

#include <random>

#include "board/sides.h"
#include "engine_tables.h"

namespace {

TEST(Sides, PawnAttacksOfASetAreTheUnionOfTheTableEntries) {
    init_engine_tables();
    for (int s = 0; s < 64; s++) {
        EXPECT_EQ(pawn_attacks<White>(bit(s)), PAtt[White][s]) << s;
        EXPECT_EQ(pawn_attacks<Black>(bit(s)), PAtt[Black][s]) << s;
    }
    std::mt19937_64 rng(11);
    for (int n = 0; n < 1000; n++) {
        const uint64 set = rng() & rng();
        uint64 white = 0, black = 0;
        for (uint64 u = set; u; u &= u - 1) {
            white |= PAtt[White][lsb(u)];
            black |= PAtt[Black][lsb(u)];
        }
        ASSERT_EQ(pawn_attacks<White>(set), white) << set;
        ASSERT_EQ(pawn_attacks<Black>(set), black) << set;
    }
}

// White takes the lowest- and the highest-numbered square. Black takes the mirror
// image of White's choice on the board turned top to bottom: the rank nearest to
// its own side first, and on one rank the same file White would take, which plain
// lsb and msb do not give it.
TEST(Sides, RearmostAndMostAdvancedAreWhitesChoiceMirroredForBlack) {
    struct Case {
        const char* what;
        uint64 set;
        int white_rear, white_front, black_rear, black_front;
    };
    const Case cases[] = {
        {"one square", bit(E4), E4, E4, E4, E4},
        {"one rank: the lower file rearmost, the higher most advanced", bit(A2) | bit(H2), A2, H2, A2, H2},
        {"two ranks", bit(A2) | bit(H3), A2, H3, H3, A2},
        {"Black's front rank holds two: the higher file, not the lower square number",
         bit(C5) | bit(F5) | bit(D7), C5, D7, D7, F5},
        {"Black's rear rank holds two: the lower file", bit(B6) | bit(G6) | bit(E2), E2, G6, B6, E2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rearmost<White>(c.set), c.white_rear) << c.what;
        EXPECT_EQ(most_advanced<White>(c.set), c.white_front) << c.what;
        EXPECT_EQ(rearmost<Black>(c.set), c.black_rear) << c.what;
        EXPECT_EQ(most_advanced<Black>(c.set), c.black_front) << c.what;
    }
}

}  // namespace
