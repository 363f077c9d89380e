// Piece-square table and the evaluation's derived tables against reference values.
#include <gtest/gtest.h>

#include <cstring>

#include "engine_tables.h"

namespace {

// Expected values are kept as two plain ints, so a mismatch is reported for the half that is wrong
// and not as one packed number.
struct Pair {
    int opening, endgame;
};

// The setup fills the tables once for the suite. InitPstSetsCurrentSumFromBoard also changes the
// global board and the current record, and has to put them back.
class Weights : public ::testing::Test {
protected:
    static void SetUpTestSuite() { init_engine_tables(); }
};

// The table is 16 rows of 64, one row for each piece code. A white knight (4) on e4 (28) is entry
// 4 * 64 + 28 = 284, so square has to stay within 0 to 63.
Pair pst_of(int code, int square) {
    int value = Pst[(code << 6) | square];
    return {opening_of(value), endgame_of(value)};
}

// Both arrays must hold at least count entries, as nothing here checks their length. EXPECT
// carries on after a mismatch, so one run lists each wrong entry under its table's name.
void expect_pairs(const int* table, const Pair* expected, int count, const char* name) {
    for (int i = 0; i < count; i++) {
        EXPECT_EQ(opening_of(table[i]), expected[i].opening) << name << " opening at " << i;
        EXPECT_EQ(endgame_of(table[i]), expected[i].endgame) << name << " endgame at " << i;
    }
}

TEST_F(Weights, PstSampleEntries) {
    struct Case {
        int code, square;
        Pair value;
    } cases[] = {
        {WPawn, E4, {11, -9}},      {WPawn, H7, {-3, 46}},      {WKnight, E4, {6, 7}},
        {WKnight, A8, {-109, -30}}, {WKnight, H8, {-109, -30}}, {WLightBishop, E4, {10, 2}},
        {WDarkBishop, E4, {10, 2}}, {WRook, E8, {27, 2}},       {WQueen, D1, {5, -44}},
        {WKing, G1, {24, -48}},     {WKing, E4, {0, 13}},       {BKnight, A1, {109, 30}},
        {BKnight, H1, {109, 30}},   {BPawn, E5, {-11, 9}},      {BKing, G8, {-24, 48}},
    };
    // The black samples follow from white ones by turning the board: the black knight on a1 has
    // 109 and 30, the negation of the white knight on h8 with -109 and -30.
    for (const Case& c : cases) {
        Pair got = pst_of(c.code, c.square);
        EXPECT_EQ(got.opening, c.value.opening) << "code " << c.code << " square " << c.square;
        EXPECT_EQ(got.endgame, c.value.endgame) << "code " << c.code << " square " << c.square;
    }
}

TEST_F(Weights, PstBlackRowsAreWhiteTurnedAndNegated) {
    for (int code = WPawn; code <= WKing; code += 2)
        for (int square = 0; square < 64; square++) {
            // Taking 63 - square turns the board by 180 degrees, so files swap as well as ranks:
            // e5 (36) pairs with d4 (27). The loop steps by 2 because each black code is its white
            // code plus 1.
            Pair white = pst_of(code, 63 - square), black = pst_of(code + 1, square);
            EXPECT_EQ(black.opening, -white.opening) << code << " " << square;
            EXPECT_EQ(black.endgame, -white.endgame) << code << " " << square;
        }
}

TEST_F(Weights, PstEmptyRowsZeroAndBishopRowsEqual) {
    for (int square = 0; square < 64; square++) {
        // Empty squares hold code 0, so a zero row lets a sum over the whole board skip the test
        // for a piece.
        EXPECT_EQ(Pst[(0 << 6) | square], 0);
        EXPECT_EQ(Pst[(1 << 6) | square], 0);
        EXPECT_EQ(Pst[(WLightBishop << 6) | square], Pst[(WDarkBishop << 6) | square]);
        EXPECT_EQ(Pst[(BLightBishop << 6) | square], Pst[(BDarkBishop << 6) | square]);
    }
}

// init_pst sums the table over the board into the current record.
TEST_F(Weights, InitPstSetsCurrentSumFromBoard) {
    // ASSERT, not EXPECT: the lines below dereference Current, so the test has to end here if it
    // is null.
    ASSERT_NE(Current, nullptr);
    TBoard saved_board = Board;
    int saved_pst = Current->pst;

    // Zeroing the board sets each square to code 0, which is empty. The same is done before the
    // second position, or the three pieces of the first would still count.
    std::memset(&Board, 0, sizeof(Board));
    init_pst();
    EXPECT_EQ(Current->pst, 0);

    Board.square[E4] = WKnight;
    Board.square[E5] = BPawn;
    Board.square[G8] = BKing;
    init_pst();
    // With the sample values above, the sum is 6 - 11 - 24 = -29 for the opening and 7 + 9 + 48 =
    // 64 for the endgame.
    EXPECT_EQ(Current->pst, Pst[(WKnight << 6) | E4] + Pst[(BPawn << 6) | E5] + Pst[(BKing << 6) | G8]);

    // A mirrored pair of pieces cancels exactly.
    std::memset(&Board, 0, sizeof(Board));
    // b1 is 1 and g8 is 62 = 63 - 1, so the two entries are negations of each other. The result 0
    // also shows that init_pst replaces the old sum and does not add to it.
    Board.square[B1] = WKnight;
    Board.square[G8] = BKnight;
    init_pst();
    EXPECT_EQ(Current->pst, 0);

    // The EXPECT checks above do not return on failure, so this restore is reached even after a
    // mismatch. An ASSERT placed after the first memset could leave a changed board to later
    // tests.
    Board = saved_board;
    init_pst();
    // The saved value goes in last because init_pst has just overwritten it with the board's sum.
    Current->pst = saved_pst;
}

TEST_F(Weights, MobilityTable) {
    const Pair expected[4][32] = {
        {{0, 0},    {10, 2},   {18, 4},   {25, 7},   {32, 10},  {39, 12},  {45, 15},  {51, 18},
         {57, 20},  {63, 23},  {69, 25},  {75, 28},  {80, 31},  {86, 33},  {92, 36},  {97, 39},
         {103, 41}, {109, 44}, {114, 47}, {120, 49}, {125, 52}, {131, 55}, {136, 57}, {141, 60},
         {147, 63}, {152, 65}, {158, 68}, {163, 71}, {169, 73}, {174, 76}, {179, 79}, {185, 81}},
        {{0, 0},    {9, 5},    {16, 9},   {22, 13},  {29, 16},  {35, 18},  {40, 21},  {46, 23},
         {52, 26},  {57, 28},  {63, 30},  {68, 32},  {73, 34},  {79, 36},  {84, 38},  {89, 40},
         {94, 42},  {100, 44}, {105, 46}, {110, 48}, {115, 50}, {120, 52}, {125, 54}, {131, 55},
         {136, 57}, {141, 59}, {146, 61}, {151, 63}, {156, 65}, {161, 66}, {166, 68}, {171, 70}},
        {{0, 0},   {2, 5},    {5, 10},   {9, 14},   {13, 18},  {17, 21},  {21, 24},  {25, 28},
         {29, 31}, {33, 34},  {38, 37},  {42, 40},  {46, 43},  {50, 46},  {55, 49},  {59, 52},
         {63, 54}, {67, 57},  {72, 60},  {76, 63},  {80, 66},  {85, 68},  {89, 71},  {93, 74},
         {98, 77}, {102, 79}, {106, 82}, {111, 85}, {115, 88}, {119, 90}, {124, 93}, {128, 96}},
        {{0, 0},   {7, 1},   {12, 4},   {16, 7},   {20, 11},  {24, 14},  {27, 18},  {31, 22},
         {34, 26}, {37, 30}, {40, 34},  {43, 38},  {46, 42},  {49, 47},  {52, 51},  {55, 55},
         {58, 59}, {60, 64}, {63, 68},  {66, 72},  {69, 76},  {72, 81},  {74, 85},  {77, 89},
         {80, 94}, {82, 98}, {85, 102}, {88, 107}, {90, 111}, {93, 115}, {96, 120}, {98, 124}},
    };
    const char* names[4] = {"knight", "bishop", "rook", "queen"};
    // The order of names must follow the first index of Mobility. Entry 0 is zero for each kind,
    // and the halves grow at different rates: for the queen they meet at 55 in entry 15, and from
    // there the endgame half is larger.
    for (int kind = 0; kind < 4; kind++) expect_pairs(Mobility[kind], expected[kind], 32, names[kind]);
}

TEST_F(Weights, ShelterTable) {
    const int expected[3][8] = {
        {22, 0, 2, 11, 22, 22, 22, 22},
        {43, 0, 12, 30, 41, 41, 41, 41},
        {39, 0, 24, 31, 39, 39, 39, 39},
    };
    // Entry 0 is not the start of the ramp. In the middle row it is 43, above the 41 where the row
    // levels off, while entry 1 is 0.
    for (int row = 0; row < 3; row++)
        for (int rank = 0; rank < 8; rank++)
            EXPECT_EQ(Shelter[row][rank], expected[row][rank]) << row << " " << rank;
}

TEST_F(Weights, StormTables) {
    struct Case {
        const sint16* table;
        int expected[4];
        const char* name;
    } cases[] = {
        {StormBlocked, {0, 2, 7, 14}, "blocked"},
        {StormShelterAtt, {1, 6, 17, 35}, "shelter attack"},
        {StormConnected, {4, 13, 31, 59}, "connected"},
        {StormOpen, {3, 8, 18, 32}, "open"},
        {StormFree, {0, 1, 3, 8}, "free"},
    };
    for (const Case& c : cases)
        for (int i = 0; i < 4; i++) EXPECT_EQ(c.table[i], c.expected[i]) << c.name << " " << i;
}

TEST_F(Weights, PasserPairTables) {
    struct Case {
        const int* table;
        Pair expected[8];
        const char* name;
    } cases[] = {
        {PasserGeneral, {{0, 0}, {0, 0}, {0, 0}, {3, 0}, {9, 3}, {18, 7}, {29, 13}, {42, 20}}, "general"},
        {PasserBlocked, {{0, 0}, {0, 0}, {0, 0}, {8, 5}, {19, 11}, {32, 17}, {48, 24}, {67, 31}}, "blocked"},
        {PasserFree, {{0, 0}, {0, 0}, {0, 0}, {9, 14}, {16, 45}, {19, 92}, {20, 154}, {18, 232}}, "free"},
        {PasserSupported,
         {{0, 0}, {0, 0}, {0, 0}, {12, 5}, {25, 18}, {37, 39}, {50, 68}, {63, 106}},
         "supported"},
        {PasserProtected,
         {{0, 0}, {0, 0}, {0, 0}, {-1, 4}, {0, 16}, {6, 35}, {16, 61}, {30, 94}},
         "protected"},
        {PasserConnected,
         {{0, 0}, {0, 0}, {0, 0}, {7, 10}, {18, 19}, {32, 28}, {50, 36}, {71, 44}},
         "connected"},
        {PasserOutside, {{0, 0}, {0, 0}, {0, 0}, {7, 4}, {18, 7}, {34, 8}, {53, 7}, {76, 3}}, "outside"},
        {PasserCandidate, {{0, 0}, {0, 0}, {0, 0}, {2, 2}, {6, 5}, {12, 8}, {19, 12}, {28, 16}}, "candidate"},
        {PasserClear, {{0, 0}, {0, 0}, {0, 0}, {-1, 0}, {-2, 0}, {-2, 0}, {-3, 0}, {-4, 0}}, "clear"},
    };
    // Entries 0 to 2 are zero in each table, and the values start at entry 3. The "protected"
    // table has -1 beside 4 there, so a negative opening half must not disturb the endgame half.
    for (const Case& c : cases) expect_pairs(c.table, c.expected, 8, c.name);
}

// No division here: quadratic * l^2 + linear * l with l = max(rank - 2, 0).
TEST_F(Weights, PasserKingDistanceTables) {
    struct Case {
        const sint16* table;
        int expected[8];
        const char* name;
    } cases[] = {
        {PasserAtt, {0, 0, 0, 825, 2032, 3621, 5592, 7945}, "attack"},
        {PasserAttLog, {0, 0, 0, 55, 212, 471, 832, 1295}, "attack log"},
        {PasserDef, {0, 0, 0, 316, 798, 1446, 2260, 3240}, "defence"},
        {PasserDefLog, {0, 0, 0, 85, 208, 369, 568, 805}, "defence log"},
    };
    // For "attack", quadratic 191 and linear 634 reproduce the row: rank 3 has l = 1 and gives 191
    // + 634 = 825, and rank 7 has l = 5 and gives 4775 + 3170 = 7945. The largest value stays well
    // inside a 16-bit integer.
    for (const Case& c : cases)
        for (int i = 0; i < 8; i++) EXPECT_EQ(c.table[i], c.expected[i]) << c.name << " " << i;
}

// A plain TEST without the fixture, so its checks must not depend on the tables that
// init_engine_tables builds.
TEST(WeightArrays, PairsPackOpeningThenEndgame) {
    EXPECT_EQ(weight_pair(Pin, StrongPin), score_pair(6, 80));
    EXPECT_EQ(weight_pair(RookSpecial, Rook7thDoubled), score_pair(-7, 31));
    // Both halves are negative here, so unpacking has to recover each sign separately: -5 for the
    // opening and -1 for the endgame.
    int pair = weight_pair(Unprotected, PasserTarget);
    EXPECT_EQ(opening_of(pair), -5);
    EXPECT_EQ(endgame_of(pair), -1);
    EXPECT_EQ(weight_pair(Isolated, IsolatedDoubledClosed), score_pair(7, 9));
}

}  // namespace
