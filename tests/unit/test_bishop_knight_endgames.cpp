// The knight and bishop recognizers on hand-made positions, each also on its
// colour flip through Black's instance.
#include <gtest/gtest.h>

#include "endgame_probe.h"
#include "eval/bishop_knight_endgames.h"

namespace {

// Several cases are near twins that differ in one condition, so a change that drops that condition
// flips just one of the two. With the king on c7 and the knight on c6, the knight attacks a7, so
// the turn alone decides between 0 and 32. With the knight on h1 even White to move gets 0.
TEST(KnightEndgames, RookPawnOnTheSeventhAndSixth) {
    // The pawn on h7 attacks g8, so a defender there is in check and that case is legal only with
    // Black to move.
    const probe::VerdictCase cases[] = {
        {"h7, own king shut in on h8", "7K/5k1P/8/8/8/8/8/N7 w - - 0 1", 0},
        {"h7, own king on g6, defender on f8", "5k2/7P/6K1/8/8/8/8/N7 w - - 0 1", 32},
        {"h7, defender next to it on g8", "6k1/7P/5K2/8/8/8/8/N7 b - - 0 1", 0},
        {"a6 stopped by a7, defender on b8", "1k6/p7/P7/8/8/8/8/4K2N w - - 0 1", 0},
        {"a6 stopped by a7, defender on a8", "k7/p7/P7/8/8/8/8/4K2N w - - 0 1", 0},
        {"defender on c7, Black to move", "8/p1k5/P1N5/8/8/8/8/4K3 b - - 0 1", 0},
        {"defender on c7, White to move, the knight hits a7", "8/p1k5/P1N5/8/8/8/8/4K3 w - - 0 1", 32},
        {"defender on c7, White to move, the knight far", "8/p1k5/P7/8/8/8/8/4K2N w - - 0 1", 0},
        {"defender on d7, away from b8", "8/p2k4/P7/8/8/8/8/4K2N w - - 0 1", 32},
        {"a6 with nothing in front", "1k6/8/P7/8/8/8/8/4K2N w - - 0 1", 32},
        {"a centre pawn", "4k3/8/4P3/8/8/8/8/4K2N w - - 0 1", 32},
    };
    probe::expect_verdicts(cases, knpkx<White>, knpkx<Black>);
}

// The bishop's colour and the turn are tested apart. The king on e7 stands on a dark square: the
// d3 bishop is light and gives 0, the e3 bishop is dark and gives 32. The c6 knight attacks e5,
// which turns the dark-bishop case back to 0 only when Black moves first.
TEST(BishopEndgames, BishopAndPawnAgainstKnight) {
    const probe::VerdictCase cases[] = {
        {"king in front on the colour the bishop lacks", "7n/4k3/8/4P3/8/3B4/8/4K3 w - - 0 1", 0},
        {"the bishop covers the king's colour", "7n/4k3/8/4P3/8/4B3/8/4K3 w - - 0 1", 32},
        {"Black to move, a knight attacks the pawn", "8/4k3/2n5/4P3/8/4B3/8/4K3 b - - 0 1", 0},
        {"the same with White to move", "8/4k3/2n5/4P3/8/4B3/8/4K3 w - - 0 1", 32},
    };
    probe::expect_verdicts(cases, kbpknx<White>, kbpknx<Black>);
}

TEST(BishopEndgames, BishopAndPawnAgainstBishop) {
    // From h5 and from g6 the bishop sees e8 along the same diagonal through f7, yet the results
    // are 0 and 32, so reaching the promotion square is not enough for a draw.
    const probe::VerdictCase cases[] = {
        {"opposite bishops, pawn on the fifth", "5b1k/8/8/4P3/8/3B4/8/2K5 w - - 0 1", 0},
        {"opposite bishops, pawn on the sixth, king in front", "4k3/8/4P3/8/8/3B4/5b2/2K5 w - - 0 1", 0},
        {"opposite bishops, the bishop sees e8 from the fifth", "8/4P3/8/7b/8/4B3/8/k1K5 w - - 0 1", 0},
        {"opposite bishops, the bishop sees e8 from the sixth", "8/4P3/6b1/8/8/4B3/8/k1K5 w - - 0 1", 32},
        {"opposite bishops, Black to move attacks the pawn", "3b4/4P3/8/8/8/3B4/8/k1K5 b - - 0 1", 0},
        {"the same with White to move", "3b4/4P3/8/8/8/3B4/8/k1K5 w - - 0 1", 32},
        {"same bishops, king in front off the bishop's colour", "8/1b2k3/8/4P3/8/3B4/8/2K5 w - - 0 1", 0},
        {"same bishops, king in front on the bishop's colour", "8/1b6/4k3/4P3/8/3B4/8/2K5 w - - 0 1", 32},
    };
    probe::expect_verdicts(cases, kbpkbx<White>, kbpkbx<Black>);
}

TEST(BishopEndgames, BishopAndTwoPawnsAgainstBishop) {
    // From f8 the bishop sees both e7 and d6, from h4 it sees e7 and d8 but not d6. The last two
    // cases need Black to move because a pawn checks the king.
    const probe::VerdictCase cases[] = {
        {"doubled on the fourth", "7k/8/7b/8/4P3/4P3/2B5/2K5 w - - 0 1", 0},
        {"doubled up to the sixth, king in front", "4k3/8/4P2b/4P3/8/8/2B5/2K5 w - - 0 1", 0},
        {"doubled up to the sixth, king away", "7k/8/4P2b/4P3/8/8/2B5/2K5 w - - 0 1", 32},
        {"king and bishop hold the square ahead and the one beside", "5b2/8/3kP3/3P4/8/8/8/KB6 w - - 0 1", 0},
        {"the bishop misses the square beside", "8/8/3kP3/3P4/7b/8/8/KB6 w - - 0 1", 32},
        {"the king on the own bishop's colour", "5b2/8/3kP3/3P4/8/8/8/B6K w - - 0 1", 32},
        {"pawns two files apart", "5b2/8/3k4/2P1P3/8/8/8/KB6 b - - 0 1", 32},
        // Side by side, the rear pawn is the one on the lower file for both colours:
        // each side's rule is the mirror image of the other's.
        {"pawns side by side", "8/4b3/2k5/2PP4/8/6B1/8/7K b - - 0 1", 0},
    };
    // A colour flip reverses ranks and keeps files, so the pawns on c5 and d5 become Black's on c4
    // and d4, with the c pawn still on the lower file.
    probe::expect_verdicts(cases, kbppkbx<White>, kbppkbx<Black>);
}

}  // namespace
