// The material table: stated entries, classic endgame verdicts, the draw rules'
// readings, and the colour symmetry of every index.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "board/position.h"
#include "eval/material.h"

namespace {

// Builds the table once for the whole executable, timing the fill.
class MaterialTable : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static std::vector<TMaterial> table(MaterialCount);
        if (Material == table.data()) return;
        Material = table.data();
        const auto start = std::chrono::steady_clock::now();
        init_material();
        const auto elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start);
        std::printf("[ figure   ] material table filled in %.1f ms\n", elapsed.count());
    }
};

// Material index of the pieces named by letters: Q R L (light bishop) D (dark
// bishop) N P for White, lower case for Black.
int index_of(const std::string& pieces) {
    int index = 0;
    for (char c : pieces) {
        const std::string letters = "PpNnLlDdRrQq";
        const int codes[] = {WPawn,        BPawn,       WKnight, BKnight, WLightBishop, BLightBishop,
                             WDarkBishop, BDarkBishop, WRook,   BRook,   WQueen,       BQueen};
        index += MatCode[codes[letters.find(c)]];
    }
    return index;
}

// Exchanges the White and Black digit of every kind.
int colour_swapped(int index) {
    const int radix[6] = {3, 3, 2, 2, 3, 9};  // queens, rooks, light, dark, knights, pawns
    int swapped = 0, weight = 1;
    for (int r : radix) {
        const int white = index % r;
        const int black = (index / r) % r;
        swapped += weight * (black + r * white);
        index /= r * r;
        weight *= r * r;
    }
    return swapped;
}

struct EntryCase {
    const char* name;
    int index;
    int score, phase, flags, mul_white, mul_black;
};

void expect_entry(const EntryCase& c) {
    SCOPED_TRACE(c.name);
    const TMaterial& entry = Material[c.index];
    EXPECT_EQ(entry.score, c.score);
    EXPECT_EQ(entry.phase, c.phase);
    EXPECT_EQ(entry.flags, c.flags);
    EXPECT_EQ(entry.mul[White], c.mul_white);
    EXPECT_EQ(entry.mul[Black], c.mul_black);
}

TEST_F(MaterialTable, StatedEntries) {
    const EntryCase cases[] = {
        {"bare kings", 0, 0, 0, 15, 0, 0},
        {"lone white queen", 1, 975, 0, 14, 32, 0},
        {"two queens against one", 5, 975, 37, 8, 32, 8},
        {"full material, a queen each", 944779, 0, 128, 0, 32, 32},
        {"full material, two queens each", 944783, 0, 128, 0, 32, 32},
        {"a knight each", 5184, 0, 0, 12, 0, 0},
        {"a rook each", 36, 0, 0, 12, 0, 0},
        {"light against dark bishop", 729, 0, 0, 15, 0, 0},
    };
    for (const EntryCase& c : cases) expect_entry(c);
}

TEST_F(MaterialTable, IndexesNameTheirMaterial) {
    EXPECT_EQ(index_of(""), 0);
    EXPECT_EQ(index_of("Q"), 1);
    EXPECT_EQ(index_of("QQq"), 5);
    EXPECT_EQ(index_of("Nn"), 5184);
    EXPECT_EQ(index_of("Rr"), 36);
    EXPECT_EQ(index_of("Ld"), 729);
    EXPECT_EQ(index_of("QqRRrrLlDdNNnnPPPPPPPPpppppppp"), 944779);
    EXPECT_EQ(colour_swapped(index_of("QRRPnl")), index_of("qrrpNL"));
}

// Endgames whose verdict is known: the stronger side's scale says draw or not.
TEST_F(MaterialTable, ClassicEndgameVerdicts) {
    struct Verdict {
        const char* pieces;
        bool drawn;
    };
    const Verdict verdicts[] = {
        {"N", true}, {"L", true}, {"D", true}, {"NN", true}, {"R", false},
        {"Q", false}, {"LD", false}, {"LN", false}, {"DN", false}, {"Qr", false},
    };
    for (const Verdict& v : verdicts) {
        SCOPED_TRACE(v.pieces);
        const TMaterial& entry = Material[index_of(v.pieces)];
        if (v.drawn) {
            EXPECT_EQ(entry.mul[White], 0);
            EXPECT_EQ(entry.score, 0);
        } else {
            EXPECT_EQ(entry.mul[White], 32);
            EXPECT_GT(entry.score, 0);
        }
        EXPECT_TRUE(entry.flags & 4) << "the stronger side's endgame knowledge runs";
    }
}

// Entries worked out by hand from the rules.
TEST_F(MaterialTable, DrawRules) {
    const EntryCase cases[] = {
        // A rook against a minor piece: the rook side's score shrinks to 1/32, scale 8.
        {"rook against knight", index_of("Rn"), 5, 0, 12, 8, 0},
        // Rook and pawn against rook: the pawn side's score at 23/32, scale 25; the
        // pawnless side cannot win.
        {"rook and pawn against rook", index_of("RPr"), 65, 0, 12, 25, 0},
        // Two knights against a pawn keep a small winning chance: score at 6/32.
        {"two knights against a pawn", index_of("NNp"), 104, 0, 14, 32, 28},
    };
    for (const EntryCase& c : cases) expect_entry(c);
}

// The opposite-bishop limit of a side with a single bishop applies whatever its
// pawn count: 11 when at most one pawn up, 15 when more.
TEST_F(MaterialTable, OppositeBishopsScaleWithPawns) {
    EXPECT_EQ(Material[index_of("LPPPdpp")].mul[White], 11);
    EXPECT_EQ(Material[index_of("LPPPPdpp")].mul[White], 15);
    EXPECT_EQ(Material[index_of("LPPPPdpp")].mul[Black], 11);
    EXPECT_EQ(Material[index_of("LPPPPlpp")].mul[White], 32);
    // The common limit for opposite bishops counts the opponent's other pieces.
    EXPECT_EQ(Material[index_of("LRPPPPPdrpppp")].mul[White], 26);
}

TEST_F(MaterialTable, ColourSwapOfEveryIndex) {
    int failures = 0;
    for (int index = 0; index < MaterialCount && failures < 10; index++) {
        const TMaterial& a = Material[index];
        const int swapped = colour_swapped(index);
        ASSERT_LT(swapped, MaterialCount);
        const TMaterial& b = Material[swapped];
        const int flags_swapped = ((a.flags & 5) << 1) | ((a.flags & 10) >> 1);
        const bool same = a.score == -b.score && a.phase == b.phase && a.mul[White] == b.mul[Black] &&
                          a.mul[Black] == b.mul[White] && a.pieces[White] == b.pieces[Black] &&
                          a.pieces[Black] == b.pieces[White] && flags_swapped == b.flags;
        if (!same) {
            failures++;
            ADD_FAILURE() << "index " << index << " against " << swapped;
        }
    }
    EXPECT_EQ(failures, 0);
}

TEST_F(MaterialTable, PhaseAndScalesStayInRange) {
    for (int index = 0; index < MaterialCount; index++) {
        const TMaterial& e = Material[index];
        ASSERT_LE(e.phase, 128) << index;
        ASSERT_LE(e.mul[White], 32) << index;
        ASSERT_LE(e.mul[Black], 32) << index;
        ASSERT_EQ(e.flags & ~15, 0) << index;
    }
}

}  // namespace
