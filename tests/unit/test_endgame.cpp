// The endgame scaling for the side ahead: wrong-coloured bishops and blocked rook
// pawns, the KPK probe, opposite-coloured bishop blockades, the choice of
// recognizer by material, and stalemates with pawns; every case also on its
// colour flip through Black's instance. Then known endgame results through the
// whole evaluation.
#include <gtest/gtest.h>

#include <string>

#include "endgame_probe.h"

namespace {

// Checks the scale the endgame code leaves for the side ahead: a row gives a position, the scale
// going in and the scale expected out. 32 is neutral, 0 a dead draw, and larger values enlarge the
// advantage. The table tests supply the incoming scale by hand through probe::expect_endgame_muls,
// while the later ones also run the whole evaluation, where the scale comes from the material
// entry. Near-twin rows change one king, pawn, piece or side to move to fix the edge of each rule.
TEST(EndgameScaling, WrongBishopAndBlockedRookPawns) {
    // The d3 bishop is light and cannot cover h8, a dark corner, so h-pawns give 0; the e3 bishop
    // covers h8 and keeps 32. For the g-pawns the king on e8 is three files from the corner and
    // draws, on d8 four and does not. In the b-pawn rows the bishop does cover a8, so the draw
    // rests on the blocked pawn with the king at hand.
    const probe::ScaleCase cases[] = {
        {"light bishop, h-pawns, king next to the dark corner", "6k1/8/8/7P/8/2KB4/7P/8 w - - 0 1", 32, 0},
        {"dark bishop: the corner is a8 and nothing changes", "6k1/8/8/7P/8/2K1B3/7P/8 w - - 0 1", 32, 32},
        {"king in the corner itself", "7k/8/8/7P/8/2KB4/8/8 w - - 0 1", 32, 0},
        {"king beside g8, enemy pawn h7 stops our h6", "5k2/7p/7P/8/8/2KB4/8/8 w - - 0 1", 32, 0},
        {"the same with the king on e8, not beside g8", "4k3/7p/7P/8/8/2KB4/8/8 w - - 0 1", 32, 32},
        {"g-pawns stopped on the sixth, king near the corner", "4k3/6p1/6P1/6P1/8/2KB4/8/8 w - - 0 1", 32, 0},
        {"the same with the king four files away", "3k4/6p1/6P1/6P1/8/2KB4/8/8 w - - 0 1", 32, 32},
        {"b6 stopped by b7, king on b8", "1k6/1p6/1P6/8/3K4/3B4/8/8 w - - 0 1", 32, 0},
        {"b6 stopped by b7, king on a8", "k7/1p6/1P6/8/3K4/3B4/8/8 w - - 0 1", 32, 0},
        {"b6 stopped by b7, king on d8", "3k4/1p6/1P6/8/3K4/3B4/8/8 w - - 0 1", 32, 32},
    };
    probe::expect_endgame_muls(cases);
}

TEST(EndgameScaling, KingAndPawnThroughTheBitbase) {
    // The pawn on c4 needs four moves to queen and the king on h5 five to reach c8. Black to move
    // captures the new queen on his fifth move, hence 0; White to move is one tempo ahead and
    // keeps 28. A defender's extra pawn lies outside what a king-and-pawn bitbase covers, so its
    // draw gives 1 instead of 0.
    const probe::ScaleCase cases[] = {
        {"opposition held: a bitbase draw is a dead draw", "8/4k3/8/4K3/4P3/8/8/8 w - - 0 1", 28, 0},
        {"Black to move gives way: a win keeps the scale", "8/4k3/8/4K3/4P3/8/8/8 b - - 0 1", 28, 28},
        {"a bitbase draw against a king with pawns only shrinks", "8/p3k3/8/4K3/4P3/8/8/8 w - - 0 1", 28, 1},
        {"a bitbase win against a king with pawns", "8/p3k3/8/4K3/4P3/8/8/8 b - - 0 1", 28, 28},
        {"rook pawn, defender in the corner", "k7/8/1K6/P7/8/8/8/8 w - - 0 1", 28, 0},
        {"the king inside the pawn's square", "8/8/8/7k/2P5/8/8/7K b - - 0 1", 28, 0},
        {"the king outside the pawn's square", "8/8/8/7k/2P5/8/8/7K w - - 0 1", 28, 28},
    };
    probe::expect_endgame_muls(cases);
}

TEST(EndgameScaling, OppositeColouredBishops) {
    // Taking Black's d6 pawn away turns a full block into a covered push: d6 is then empty but
    // seen from c5, and 0 becomes 8. The raise for distant pawns grows by 6 a file: 20, 26 and 32
    // for three, four and five files. Pawns on a4 and e4 are four apart too, but the rook pawn
    // keeps 12. An incoming 0 must not be raised.
    const probe::ScaleCase cases[] = {
        {"king beside both ways on the bishop's colour", "8/4k3/7b/3P1P2/8/3B4/2K5/8 w - - 0 1", 32, 0},
        {"king off the bishop's colour", "8/8/4k2b/3P1P2/8/3B4/2K5/8 b - - 0 1", 32, 32},
        {"a third pawn: never a full block", "8/4k3/7b/3P1P2/3P4/3B4/2K5/8 w - - 0 1", 32, 32},
        {"both pawns stopped by pawns the bishop guards", "7k/8/1p1p4/1PbP4/8/8/4B3/K7 w - - 0 1", 32, 0},
        {"a free pawn whose push the bishop covers: at most 8", "7k/8/1p6/1PbP4/8/8/4B3/K7 w - - 0 1", 32, 8},
        {"pushes covered, king beside its bishop: at most 8", "8/4k3/3b4/3PPP2/8/8/2B5/K7 w - - 0 1", 32, 8},
        {"every push onto king, bishop or a guarded pawn", "8/4k3/3pPb2/3P1P2/8/8/2B5/K7 w - - 0 1", 32, 0},
        {"pawns four files apart raise the scale to 26", "k7/1b6/8/8/2P3P1/8/3B4/4K3 w - - 0 1", 12, 26},
        {"five files apart: 32", "k7/1b6/8/8/1P4P1/8/3B4/4K3 w - - 0 1", 12, 32},
        {"three files apart: 20", "k7/1b6/8/8/2P2P2/8/3B4/4K3 w - - 0 1", 12, 20},
        {"a rook pawn: no raise", "k7/1b6/8/8/P3P3/8/3B4/4K3 w - - 0 1", 12, 12},
        {"a dead draw stays one", "k7/1b6/8/8/2P3P1/8/3B4/4K3 w - - 0 1", 0, 0},
        // Without an own bishop the rule reads the colours as each side sees the
        // board, so the flipped positions are judged alike.
        {"no own bishop against a light one", "8/8/2k5/1P1P4/8/7b/8/7K b - - 0 1", 32, 0},
        {"no own bishop against a dark one", "8/8/2k5/1P1P4/7b/8/8/7K b - - 0 1", 32, 32},
    };
    probe::expect_endgame_muls(cases);
}

TEST(EndgameScaling, RecognizerChosenByMaterial) {
    // Several positions also appear in the direct recognizer tests, so a failure only here points
    // to the choice by material. The last two rows add one unit to an earlier position: a pawn on
    // h2 turns the queen's 4 into 32, and a knight on e1 lifts the rook ending's 16 to 32.
    const probe::ScaleCase cases[] = {
        {"bishop and pawn against a bishop", "5b1k/8/8/4P3/8/3B4/8/2K5 w - - 0 1", 32, 0},
        {"bishop and pawn against a knight", "7n/4k3/8/4P3/8/3B4/8/4K3 w - - 0 1", 32, 0},
        {"bishop and two pawns against a bishop", "8/4b3/2k5/2PP4/8/6B1/8/7K b - - 0 1", 32, 0},
        {"knight and rook pawn", "8/p1k5/P7/8/8/8/8/4K2N w - - 0 1", 32, 0},
        {"queen against a bishop pawn on the seventh", "7K/8/8/8/7Q/8/2p5/1k6 w - - 0 1", 32, 4},
        {"queen against rook and pawn", "6k1/6p1/5r2/8/3Q4/4K3/8/8 w - - 0 1", 32, 0},
        {"rook and pawn against rook: a win raises the scale", "3K4/3P1k2/8/8/8/8/2r5/4R3 w - - 0 1", 25, 128},
        {"rook and pawn against rook: otherwise the smaller", "1r6/8/3k4/8/2P5/8/8/K6R w - - 0 1", 25, 16},
        {"rook and doubled pawns against rook", "1r6/4k3/8/4P3/4P3/8/8/K6R w - - 0 1", 32, 16},
        {"rook and two pawns against rook and pawn", "1r6/6k1/6p1/5P1P/8/8/8/R3K3 w - - 0 1", 32, 0},
        {"rook and three pawns against rook and two", "2r5/8/6k1/6pp/5PPP/8/8/KR6 w - - 0 1", 32, 0},
        {"rook and pawn against bishop", "2k5/8/2PK4/8/8/4b3/8/7R w - - 0 1", 32, 0},
        {"rook against pawns", "8/K7/8/8/8/1k6/1p6/7R w - - 0 1", 32, 0},
        {"rook and bishop against rook, king in the middle", "7r/8/8/4k3/8/8/8/KRB5 w - - 0 1", 32, 1},
        {"rook and bishop against rook, king on the edge", "4k2r/8/8/8/8/8/8/KRB5 w - - 0 1", 32, 16},
        {"queen and pawn against a pawn: none", "7K/8/8/8/7Q/8/2p4P/1k6 w - - 0 1", 32, 32},
        {"rook and knight against a rook: none", "1r6/8/3k4/8/2P5/8/8/K3N2R w - - 0 1", 32, 32},
    };
    probe::expect_endgame_muls(cases);
}

TEST(EndgameScaling, QueenAndRookAgainstPawns) {
    // The pawn on g7 guards f6 but not e6, so only the rook on f6 holds, and only while the
    // attacking king is not up the board.
    const probe::ScaleCase cases[] = {
        {"queen against c2, king on b1", "7K/8/8/8/7Q/8/2p5/1k6 w - - 0 1", 32, 4},
        {"queen against c2, king on d2", "7K/8/8/8/7Q/8/2pk4/8 w - - 0 1", 32, 4},
        {"queen against a2, king on b1", "7K/8/8/8/7Q/8/p7/1k6 w - - 0 1", 32, 1},
        {"the queen already in front of the pawn", "7K/8/8/8/8/8/2p5/1kQ5 b - - 0 1", 32, 32},
        {"queen against a centre pawn", "7K/8/8/8/7Q/8/3p4/2k5 w - - 0 1", 32, 32},
        {"queen against a rook that g7 guards", "6k1/6p1/5r2/8/3Q4/4K3/8/8 w - - 0 1", 32, 0},
        {"the same with the attacking king up the board", "6k1/4K1p1/5r2/8/3Q4/8/8/8 w - - 0 1", 32, 32},
        {"the same with the rook unguarded", "6k1/6p1/4r3/8/3Q4/4K3/8/8 w - - 0 1", 32, 32},
        {"rook against a pawn on the second beside its king", "8/K7/8/8/8/1k6/1p6/7R w - - 0 1", 32, 0},
        {"the own king in front of the pawn", "8/8/8/8/8/1k6/1p6/1K5R w - - 0 1", 32, 32},
        {"the pawn further back", "8/K7/8/8/1p6/1k6/8/7R w - - 0 1", 32, 32},
        // Of two pawns equally far advanced the one on the lower file counts, for
        // both colours: here the own king stands in front of it.
        {"two pawns on the second, the king in front of one", "8/8/8/8/8/6k1/1p4p1/1K5R w - - 0 1", 32, 32},
    };
    probe::expect_endgame_muls(cases);
}

TEST(EndgameScaling, StalemateWithPawns) {
    // Black is stalemated only if king and pawn are both stuck. Without White's a6 pawn, a7 can
    // advance; with a pawn on b6 it can capture.
    const probe::ScaleCase cases[] = {
        {"king and pawn boxed in, Black to move", "k7/p1K5/P7/8/8/8/8/7R b - - 0 1", 32, 0},
        {"the same with White to move", "k7/p1K5/P7/8/8/8/8/7R w - - 0 1", 32, 32},
        {"the queen stalemates a bare king", "k7/2Q5/1K6/8/8/8/8/8 b - - 0 1", 32, 0},
        {"the pawn can still move", "k7/p1K5/8/8/8/8/8/7R b - - 0 1", 32, 32},
        {"the pawn can still capture", "k7/p1K5/1P6/8/8/8/8/7R b - - 0 1", 32, 32},
    };
    probe::expect_endgame_muls(cases);
}

// A second defending rook is extra material: the ending is not called a dead draw,
// nor won by the cut-off rules.
TEST(EndgameScaling, SecondDefendingRookIsExtraMaterial) {
    // The extra rook weakens both verdicts: the draw's 0 becomes 8, and Lucena gets 32 instead of
    // 128.
    const probe::ScaleCase cases[] = {
        {"rook pawn, king in front, one rook: dead draw", "k6r/8/8/P7/8/2K5/8/3R4 w - - 0 1", 32, 0},
        {"the same against two rooks", "k5rr/8/8/P7/8/2K5/8/3R4 w - - 0 1", 32, 8},
        {"Lucena with a second defending rook", "3K4/3P1k2/8/8/8/8/2r5/4R2r w - - 0 1", 32, 32},
        // Beside the pawn and level with it, the second rook can stop it as any piece can.
        {"the second rook beside the pawn", "k7/8/8/Pr6/8/2K5/7r/3R4 w - - 0 1", 32, 32},
    };
    probe::expect_endgame_muls(cases);
}

// Known results through the whole evaluation, each with its colour flip.
TEST(EndgameScaling, KnownResultsThroughTheEvaluation) {
    struct Known {
        const char* name;
        const char* fen;
        bool draw;  // else White stands better
    };
    // Draws must come out as exactly 0, so a merely small score fails.
    const Known cases[] = {
        {"KPK opposition", "8/4k3/8/4K3/4P3/8/8/8 w - - 0 1", true},
        {"KPK rook pawn", "k7/8/1K6/P7/8/8/8/8 w - - 0 1", true},
        {"KPK king inside the square", "8/8/8/7k/2P5/8/8/7K b - - 0 1", true},
        {"KPK won: opposition given away", "8/4k3/8/4K3/4P3/8/8/8 b - - 0 1", false},
        {"KPK won: the pawn outruns the king", "8/8/8/7k/2P5/8/8/7K w - - 0 1", false},
        {"wrong-coloured bishop with the rook pawn", "7k/8/8/7P/8/2KB4/8/8 w - - 0 1", true},
        {"right-coloured bishop with the rook pawn", "7k/8/8/7P/8/2K1B3/8/8 w - - 0 1", false},
        {"opposite bishops, pawns blockaded by the king", "8/4k3/7b/3P1P2/8/3B4/2K5/8 w - - 0 1", true},
        {"Philidor position", "4k3/7R/r7/3KP3/8/8/8/8 b - - 0 1", true},
        {"Lucena position", "3K4/3P1k2/8/8/8/8/2r5/4R3 w - - 0 1", false},
        {"stalemate with pawns on the board", "k7/p1K5/P7/8/8/8/8/7R b - - 0 1", true},
    };
    for (const Known& c : cases) {
        SCOPED_TRACE(c.name);
        const int score = probe::flipped_twins_score(c.fen);
        // The score counts from the side to move, so it is negated when Black moves. The placement
        // field of a FEN has no spaces, so " w " can match only the side to move.
        const int white_view = std::string(c.fen).find(" w ") != std::string::npos ? score : -score;
        if (c.draw)
            EXPECT_EQ(score, 0);
        else
            EXPECT_GT(white_view, 0);
    }
}

// Queen against a rook pawn on its seventh, the queen's king far away: the
// evaluation keeps only a thirty-second of the queen's advantage.
TEST(EndgameScaling, QueenAgainstRookPawnIsAlmostDrawn) {
    const char* fen = "7K/8/8/8/7Q/8/p7/1k6 w - - 0 1";
    probe::expect_endgame_mul(fen, 32, 1);
    const int score = probe::flipped_twins_score(fen);
    // At scale 1 the division by 32 truncates, so the two bounds together demand an unscaled score
    // from 32 to 1279.
    EXPECT_GT(score, 0);
    EXPECT_LT(score, 40);
}

// The Lucena position's scale is raised from the entry's 25 to 128.
TEST(EndgameScaling, LucenaIsScaledUp) {
    const char* fen = "3K4/3P1k2/8/8/8/8/2r5/4R3 w - - 0 1";
    ASSERT_TRUE(probe::set_up(fen));
    // Ties the 25 passed by hand below to the real material entry; the position must be set up
    // first, since Current->material selects that entry.
    ASSERT_EQ(Material[Current->material].mul[White], 25);
    probe::expect_endgame_mul(fen, 25, 128);
}

}  // namespace
