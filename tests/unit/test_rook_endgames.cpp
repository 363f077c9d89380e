// The rook recognizers on hand-made positions and textbook ones, each also on its
// colour flip through Black's instance.
#include <gtest/gtest.h>

#include "endgame_probe.h"
#include "eval/rook_endgames.h"

namespace {

// Runs rook-ending recognizers on tables of positions and compares each verdict with the number
// that closes its row. Every table but the last goes to one shared probe helper together with the
// White and Black instances of a single recognizer template. Neighbouring rows often differ in one
// feature, such as the side to move or an extra pawn, so a failing row points at the condition
// that broke. Where verdicts hang on passed pawns, a local finder works them out from the
// bitboards and a hook stores them in Current->passer; the last test passes no hook and relies on
// the evaluation for them.
TEST(RookEndgames, RookAndPawnAgainstRook) {
    // The a7 rows bracket a distance. A king on d7 is three files from the pawn and gives 0; on e7
    // it is four away, and the move decides: 32 with White to move, 0 with Black, who can still
    // step to d7. An added defending pawn works both ways: it takes the cut-off king from 128 to
    // 32, but lifts the rook pawn with the king in front from 0 to 8.
    const probe::VerdictCase cases[] = {
        {"king cut off on a rank, own king beside the pawn", "8/8/3KP3/8/R7/8/4k3/7r w - - 0 1", 128},
        {"the same, Black to move", "8/8/3KP3/8/R7/8/4k3/7r b - - 0 1", 128},
        {"the same against a defending pawn", "8/7p/3KP3/8/R7/8/4k3/7r w - - 0 1", 32},
        {"Lucena: king cut off by a file", "3K4/3P1k2/8/8/8/8/2r5/4R3 w - - 0 1", 128},
        {"Philidor, Black to move", "4k3/7R/r7/3KP3/8/8/8/8 b - - 0 1", 0},
        {"Philidor, White to move", "4k3/7R/r7/3KP3/8/8/8/8 w - - 0 1", 0},
        {"rook pawn, king in front", "k6r/8/8/P7/8/2K5/8/3R4 w - - 0 1", 0},
        {"rook pawn, king in front, a defending pawn elsewhere", "k6r/7p/8/P7/8/2K5/8/3R4 w - - 0 1", 8},
        {"a defending knight beside the pawn", "k6r/8/8/Pn6/8/8/3K4/3R4 w - - 0 1", 32},
        {"checks from behind, Black to move", "4k3/8/4P3/3K4/8/8/8/r6R b - - 0 1", 0},
        {"checks from behind, White to move", "4k3/8/4P3/3K4/8/8/8/r6R w - - 0 1", 32},
        {"long-side checks along the eighth rank", "r5k1/8/6P1/5K2/8/8/8/4R3 w - - 0 1", 0},
        {"short side: the rook next to the king", "5rk1/8/6P1/5K2/8/8/8/4R3 w - - 0 1", 32},
        {"rook pawn on the seventh, king three files away", "R7/P2k4/8/8/8/8/r7/7K w - - 0 1", 0},
        {"four files away, White to move", "R7/P3k3/8/8/8/8/r7/7K w - - 0 1", 32},
        {"four files away, Black to move", "R7/P3k3/8/8/8/8/r7/7K b - - 0 1", 0},
        {"rook in front of the rook pawn, king on g7", "R7/P5k1/8/8/8/8/r7/7K w - - 0 1", 0},
        {"rook in front of the rook pawn, king on f7", "R7/P4k2/8/8/8/8/r7/7K w - - 0 1", 32},
        {"d-pawn, king and rook in front near its file", "2r5/8/4k3/8/3P4/8/8/K6R w - - 0 1", 12},
        {"c-pawn, king and rook in front near its file", "1r6/8/3k4/8/2P5/8/8/K6R w - - 0 1", 16},
    };
    probe::expect_verdicts(cases, krpkrx<White>, krpkrx<Black>);
}

TEST(RookEndgames, RookAndTwoPawnsAgainstRook) {
    // With pawns on a5 and b6 and the king on b7, the defending rook's rank decides: on h7 the
    // verdict is 10, on e2 it is 32.
    const probe::VerdictCase cases[] = {
        {"doubled, king in front", "1r6/4k3/8/4P3/4P3/8/8/K6R w - - 0 1", 16},
        {"doubled, king away", "1r5k/8/8/4P3/4P3/8/8/K5R1 w - - 0 1", 32},
        {"a5 and b6, king on b7, rook on the seventh", "8/1k5r/1P6/P7/8/8/8/3R3K w - - 0 1", 10},
        {"a5 and b6, king on a6, rook on the seventh", "8/7r/kP6/P7/8/8/8/3R3K w - - 0 1", 10},
        {"a5 and b6, rook on the second", "8/1k6/1P6/P7/8/8/4r3/3R2K1 w - - 0 1", 32},
        {"a4 and b5, king on b6", "7r/8/1k6/1P6/P7/8/8/3R2K1 w - - 0 1", 16},
        {"a defending knight ahead", "7r/8/1k6/1Pn5/P7/8/8/3R2K1 w - - 0 1", 32},
        {"pawns not on neighbouring files", "7r/8/1k6/1P6/8/8/3P4/3R2K1 w - - 0 1", 32},
        {"no rook pawn", "7r/8/2k5/2P5/1P6/8/8/3R2K1 w - - 0 1", 32},
    };
    probe::expect_verdicts(cases, krppkrx<White>, krppkrx<Black>);
}

TEST(RookEndgames, RookAndPawnAgainstBishop) {
    // From f4 the bishop reaches c7, the square in front of a c6 pawn, through e5 and d6. A pawn
    // on e5 shuts that line and turns 0 into 32; so does a pawn still on c5, whose next square,
    // c6, the bishop does not cover.
    const probe::VerdictCase cases[] = {
        {"the bishop on the diagonal behind the pawn", "2k5/8/2PK4/8/8/4b3/8/7R w - - 0 1", 0},
        {"the same with the king on c7", "8/2k5/2P5/3K4/8/4b3/8/7R w - - 0 1", 0},
        {"the bishop on the stopping diagonal, Black to move", "2k5/8/2P5/8/5b2/8/5K2/7R b - - 0 1", 0},
        {"White to move, own king beside the pawn on d6", "2k5/8/2PK4/8/5b2/8/8/7R w - - 0 1", 32},
        {"White to move, own king beside the pawn on b6", "2k5/8/1KP5/8/5b2/8/8/7R w - - 0 1", 32},
        {"White to move, own king away", "2k5/8/2P5/8/5b2/8/5K2/7R w - - 0 1", 0},
        {"the pawn on the fifth", "2k5/8/8/2P5/5b2/8/5K2/7R w - - 0 1", 32},
        {"a defending pawn on the diagonal", "2k5/8/2P5/4p3/5b2/8/5K2/7R b - - 0 1", 32},
        {"the king not in front of the pawn", "3k4/8/2P5/8/5b2/8/5K2/7R b - - 0 1", 32},
        {"the diagonal ends on the third rank", "4k3/8/4P3/8/8/b7/5K2/7R b - - 0 1", 32},
    };
    probe::expect_verdicts(cases, krpkbx<White>, krpkbx<Black>);
}

// The passed pawns of both colours, found from the board alone: no pawn in front
// on the file, no enemy pawn ahead on the files beside. Of doubled pawns only the
// front one can pass, so each file gives its most advanced passed pawn.
uint64 passed_pawns() {
    uint64 passed = 0;
    for (int colour = 0; colour < 2; colour++) {
        // White pawns advance towards rank index 7, Black's towards 0.
        const int step = colour == White ? 1 : -1;
        // Relies on the black pawn's code directly following the white one.
        const uint64 own = Board.bb[WPawn + colour], enemy = Board.bb[WPawn + (colour ^ 1)];
        for (int s = 0; s < 64; s++) {
            if (!(own & bit(s))) continue;
            bool free = true;
            // Starts one rank ahead, so pawns level with this one or behind it never count.
            for (int r = s / 8 + step; r >= 0 && r < 8 && free; r += step)
                for (int df = -1; df <= 1; df++) {
                    const int f = s % 8 + df;
                    // Without this test a file of -1 would wrap: for a pawn on a5, the square
                    // ahead and to the left would come out as 5 * 8 - 1 = 39, which is h5.
                    if (f < 0 || f > 7) continue;
                    const uint64 blockers = df == 0 ? own | enemy : enemy;
                    if (blockers & bit(r * 8 + f)) free = false;
                }
            if (free) passed |= bit(s);
        }
    }
    return passed;
}

// Marks the passed pawns as the pawn evaluation is to mark them.
void mark_passed_pawns() { Current->passer = passed_pawns(); }

// Checks the finder by itself, since the two tables below take its result as given.
TEST(RookEndgames, PassedPawnFinderAgreesWithTheRule) {
    ASSERT_TRUE(probe::set_up("4k3/p7/8/1p2P3/1P6/4P3/7P/4K3 w - - 0 1"));
    // b4 holds a7 back; b4 and b5 block each other; e3 stands behind e5.
    EXPECT_EQ(passed_pawns(), bit(E5) | bit(H2));
}

TEST(RookEndgames, TwoPawnsAgainstRookAndPawns) {
    // In the third row h6 is passed but g5 is not, because g6 stands in front of it. In the last
    // row b5 and h5 are White's two, and Black's e6 is marked as well, since the set holds both
    // colours.
    const probe::VerdictCase cases[] = {
        {"no passed pawn, both beside the king and no further up", "1r6/6k1/6p1/5P1P/8/8/8/R3K3 w - - 0 1", 0},
        {"no passed pawn, one of them away on the c-file", "1r6/6k1/2p3p1/2P2P2/8/8/8/R3K3 w - - 0 1", 32},
        {"one passed rook pawn, the king in front with a pawn beside it", "2r5/7k/6pP/6P1/8/8/8/KR6 w - - 0 1", 1},
        {"two passed pawns", "2r5/7k/4p3/1P5P/8/8/8/KR6 w - - 0 1", 32},
    };
    probe::expect_verdicts(cases, krppkrpx<White>, krppkrpx<Black>, mark_passed_pawns);
}

TEST(RookEndgames, ThreePawnsAgainstRookAndPawns) {
    // On f4 the pawn is not passed, because g5 stands ahead on a neighbouring file. With that pawn
    // on a4 instead, the a- and b-files are clear, and the verdict goes from 0 to 32.
    const probe::VerdictCase cases[] = {
        {"no passed pawn, all held by the king", "2r5/8/6k1/6pp/5PPP/8/8/KR6 w - - 0 1", 0},
        {"the king too far to hold the f-pawn", "2r5/8/4k3/6pp/5PPP/8/8/KR6 w - - 0 1", 32},
        {"a passed pawn on the a-file", "2r5/8/6k1/6pp/P5PP/8/8/KR6 w - - 0 1", 32},
        {"the defending pawns apart from each other", "2r5/8/6k1/5p1p/5PPP/8/8/KR6 w - - 0 1", 32},
    };
    probe::expect_verdicts(cases, krpppkrppx<White>, krpppkrppx<Black>, mark_passed_pawns);
}

// The verdicts that hang on a passed pawn, through the evaluation's own set.
TEST(RookEndgames, PassedPawnVerdictsThroughTheEvaluation) {
    // These positions repeat rows of the two tables above, and the last number of each is the
    // verdict expected there: 1, 32 and 32. A difference here while those tables pass points to
    // the evaluation's passed-pawn set or to the way the recognizer is reached.
    const probe::ScaleCase cases[] = {
        {"one passed rook pawn, the king in front with a pawn beside it", "2r5/7k/6pP/6P1/8/8/8/KR6 w - - 0 1", 32, 1},
        {"two passed pawns", "2r5/7k/4p3/1P5P/8/8/8/KR6 w - - 0 1", 32, 32},
        {"a passed pawn on the a-file", "2r5/8/6k1/6pp/P5PP/8/8/KR6 w - - 0 1", 32, 32},
    };
    probe::expect_endgame_muls(cases);
}

}  // namespace
