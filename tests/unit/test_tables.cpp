// Geometry, capture ordering, FEN letters, logarithm table and position keys.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>

#include "engine_tables.h"

namespace {

// Suite setup runs once before the first test here, so the tests share one set of global tables
// and must leave them as they found them.
class Tables : public ::testing::Test {
protected:
    static void SetUpTestSuite() { init_engine_tables(); }
};

uint64 squares(std::initializer_list<int> list) {
    uint64 result = 0;
    for (int s : list) result |= bit(s);
    return result;
}

// The set of j for which the predicate on (s, j) holds, written from file and rank.
uint64 where(int s, const std::function<bool(int df, int dr)>& holds) {
    // Offsets come from file and rank, so a step off the h-file cannot wrap round to the a-file.
    // Square s itself is offered too, as df = dr = 0, and a predicate that should leave it out has
    // to say so.
    uint64 result = 0;
    for (int j = 0; j < 64; j++)
        if (holds(file_of(j) - file_of(s), rank_of(j) - rank_of(s))) result |= bit(j);
    return result;
}

TEST_F(Tables, MasksMatchTheirDefinitions) {
    for (int s = 0; s < 64; s++) {
        auto distance = [](int df, int dr) { return std::max(std::abs(df), std::abs(dr)); };
        EXPECT_EQ(HLine[s], where(s, [](int df, int dr) { return dr == 0 && df != 0; })) << s;
        EXPECT_EQ(VLine[s], where(s, [](int df, int dr) { return df == 0 && dr != 0; })) << s;
        EXPECT_EQ(NDiag[s], where(s, [](int df, int dr) { return dr == df && df != 0; })) << s;
        EXPECT_EQ(SDiag[s], where(s, [](int df, int dr) { return dr == -df && df != 0; })) << s;
        EXPECT_EQ(QMask[s], RMask[s] | BMask[s]) << s;
        EXPECT_EQ(SArea[s], where(s, [&](int df, int dr) { return distance(df, dr) == 1; })) << s;
        EXPECT_EQ(DArea[s],
                  where(s, [&](int df, int dr) { return distance(df, dr) == 1 || distance(df, dr) == 2; }))
            << s;
        // Whole numbers multiply to 2 only as 1 times 2, which is exactly the knight's jump.
        EXPECT_EQ(NAtt[s], where(s, [](int df, int dr) { return std::abs(df) * std::abs(dr) == 2; })) << s;
        for (int me = White; me <= Black; me++) {
            // Multiplying dr by up makes "ahead" positive for both colours, so one predicate
            // serves White and Black.
            int up = me == White ? 1 : -1;
            EXPECT_EQ(PAtt[me][s], where(s, [&](int df, int dr) { return std::abs(df) == 1 && dr == up; }))
                << s;
            EXPECT_EQ(PMove[me][s], where(s, [&](int df, int dr) { return df == 0 && dr == up; })) << s;
            EXPECT_EQ(PWay[me][s], where(s, [&](int df, int dr) { return df == 0 && dr * up > 0; })) << s;
            // The pawn's own rank counts as well as the ranks behind it, hence <= 0. For White on
            // e4 that is d1 to d4 and f1 to f4.
            EXPECT_EQ(PSupport[me][s],
                      where(s, [&](int df, int dr) { return std::abs(df) == 1 && dr * up <= 0; }))
                << s;
        }
    }
}

TEST_F(Tables, KnightAreaHoldsEverySquareSharingAKnightTarget) {
    for (int s = 0; s < 64; s++) {
        // A knight has at least two targets from any square, so a square always shares targets
        // with itself.
        EXPECT_TRUE(NArea[s] & bit(s)) << s;
        for (int j = 0; j < 64; j++)
            EXPECT_EQ((NArea[s] >> j) & 1, (NAtt[s] & NAtt[j]) != 0 ? 1u : 0u) << s << " " << j;
    }
    // Two squares apart on a file share the knight targets beside them.
    EXPECT_TRUE(NArea[E4] & bit(E6));
    EXPECT_FALSE(NArea[A1] & bit(H8));
}

TEST_F(Tables, RankAndFileMasks) {
    for (int i = 0; i < 8; i++) {
        uint64 above = 0, below = 0, west = 0, east = 0;
        for (int k = 0; k < 8; k++) {
            // Ranks and files can share one loop because both run from 0 to 7. At i = 7 nothing
            // lies above or east, so those two masks stay 0.
            if (k > i) above |= Line[k], east |= File[k];
            if (k < i) below |= Line[k], west |= File[k];
        }
        EXPECT_EQ(Forward[White][i], above) << i;
        EXPECT_EQ(Forward[Black][i], below) << i;
        EXPECT_EQ(West[i], west) << i;
        EXPECT_EQ(East[i], east) << i;
    }
    EXPECT_EQ(PIsolated[0], File[1]);
    EXPECT_EQ(PIsolated[7], File[6]);
    EXPECT_EQ(PIsolated[3], File[2] | File[4]);
}

TEST_F(Tables, PawnEdgeCases) {
    // A pawn on its last rank has nowhere to go, and the mask must be empty instead of running off
    // the board.
    EXPECT_EQ(PMove[White][E8], 0u);
    EXPECT_EQ(PMove[Black][E1], 0u);
    EXPECT_EQ(PMove[White][E2], bit(E3));
    EXPECT_EQ(PAtt[White][A2], bit(B3));
    EXPECT_EQ(PAtt[Black][H7], bit(G6));
    EXPECT_EQ(PAtt[White][H8], 0u);
}

TEST_F(Tables, MagicMasksLeaveOutTheEdges) {
    EXPECT_EQ(RMagicMask[A1], squares({B1, C1, D1, E1, F1, G1, A2, A3, A4, A5, A6, A7}));
    // From d4 the rook keeps b, c, e, f, g on the rank and 2, 3, 5, 6, 7 on the file, 10 in all.
    // The bishop keeps 3 + 2 + 2 + 2 = 9. The last square of a ray is dropped because a piece
    // there cannot shorten the ray.
    EXPECT_EQ(popcnt(RMagicMask[D4]), 10);
    EXPECT_EQ(popcnt(BMagicMask[D4]), 9);
    // The edge rule works per ray: b1 to g1 stay in although they lie on the edge, while a1, h1
    // and e8 drop out.
    EXPECT_EQ(RMagicMask[E1], squares({B1, C1, D1, F1, G1, E2, E3, E4, E5, E6, E7}));
    EXPECT_EQ(BMagicMask[A1], squares({B2, C3, D4, E5, F6, G7}));
    for (int s = 0; s < 64; s++) {
        EXPECT_EQ(BMagicMask[s] & ~BMask[s], 0u) << s;
        EXPECT_EQ(RMagicMask[s] & ~RMask[s], 0u) << s;
    }
}

TEST_F(Tables, BetweenSquares) {
    EXPECT_EQ(Between[A1][H8], squares({B2, C3, D4, E5, F6, G7}));
    EXPECT_EQ(Between[H8][A1], Between[A1][H8]);
    EXPECT_EQ(Between[A1][A8], squares({A2, A3, A4, A5, A6, A7}));
    EXPECT_EQ(Between[H1][A8], squares({G2, F3, E4, D5, C6, B7}));
    EXPECT_EQ(Between[E4][E5], 0u);
    EXPECT_EQ(Between[E4][F5], 0u);
    EXPECT_EQ(Between[A1][B3], 0u);
    EXPECT_EQ(Between[A1][H7], 0u);
    for (int s = 0; s < 64; s++) {
        EXPECT_EQ(Between[s][s], 0u) << s;
        for (int j = 0; j < 64; j++) {
            // QMask leaves out s, so the pair (s, s) takes this branch along with the unaligned
            // pairs.
            if (!(QMask[s] & bit(j))) {
                EXPECT_EQ(Between[s][j], 0u) << s << " " << j;
                continue;
            }
            // On a shared line the larger offset is the number of steps, and the squares between
            // are one fewer: a1 to h8 is 7 steps with 6 squares between.
            int distance = std::max(std::abs(file_of(j) - file_of(s)), std::abs(rank_of(j) - rank_of(s)));
            EXPECT_EQ(popcnt(Between[s][j]), distance - 1) << s << " " << j;
            EXPECT_EQ(Between[s][j] & ~QMask[s] & ~QMask[j], 0u) << s << " " << j;
        }
    }
}

// Unlike Between, the line runs on to both board edges, and the two given squares are themselves
// left out.
TEST_F(Tables, FullLineThroughTwoSquares) {
    EXPECT_EQ(FullLine[B2][D4], squares({A1, C3, E5, F6, G7, H8}));
    EXPECT_EQ(FullLine[D4][B2], FullLine[B2][D4]);
    EXPECT_EQ(FullLine[A4][D4], Line[3] & ~squares({A4, D4}));
    EXPECT_EQ(FullLine[E2][E7], File[4] & ~squares({E2, E7}));
    EXPECT_EQ(FullLine[G1][F3], 0u);
    EXPECT_EQ(FullLine[E4][E4], 0u);
    EXPECT_EQ(FullLine[A1][H7], 0u);
}

TEST_F(Tables, BishopForward) {
    // White bishop on c1: its file ahead, and every file square at or above the
    // forward diagonals b2-a3 and d2-h6.
    uint64 expected = (File[0] & ~(Line[0] | Line[1])) | (File[1] & ~Line[0]) | (File[2] & ~Line[0]) |
                      (File[3] & ~Line[0]) | (File[4] & ~(Line[0] | Line[1])) |
                      (File[5] & Forward[White][2]) | (File[6] & Forward[White][3]) |
                      (File[7] & Forward[White][4]);
    // The f-file meets its diagonal at f4, rank index 3, and Forward[White][2] holds the ranks
    // from index 3 up. The g- and h-files start one rank higher each.
    EXPECT_EQ(BishopForward[White][C1], expected);
    // Black is the mirror image top to bottom.
    for (int s = 0; s < 64; s++) {
        uint64 mirrored = 0;
        // XOR with 56 flips the rank and keeps the file: c8 (58) becomes c1 (2). Each set bit of
        // White's mask is flipped back the same way.
        for (uint64 b = BishopForward[White][s ^ 56]; b; b &= b - 1) mirrored |= bit(lsb(b) ^ 56);
        EXPECT_EQ(BishopForward[Black][s], mirrored) << s;
    }
}

TEST_F(Tables, CaptureOrdering) {
    EXPECT_EQ(MvvLva[WKing][BQueen], 30 << 26);
    EXPECT_EQ(MvvLva[WPawn][BQueen], 29 << 26);
    EXPECT_EQ(MvvLva[WQueen][BPawn], 1 << 26);
    EXPECT_EQ(MvvLva[WKnight][BLightBishop], MvvLva[WKnight][BKnight] + (1 << 26));
    EXPECT_EQ(MvvLva[WKnight][BDarkBishop], MvvLva[WKnight][BLightBishop]);
    int max_value = 0;
    for (int a = 0; a < 16; a++) {
        EXPECT_EQ(MvvLva[a][0], 0);
        EXPECT_EQ(MvvLva[a][1], 0);
        for (int v = 0; v < 16; v++) max_value = std::max(max_value, MvvLva[a][v]);
    }
    // 30 << 26 is 2013265920, so the highest value still fits a positive 32-bit int.
    EXPECT_EQ(max_value, 30 << 26);
    // Victim classes: pawn < minor < rook < queen or king; any capture of a higher
    // class outranks any capture of a lower one.
    auto victim_class = [](int v) { return v < WKnight ? 0 : v < WRook ? 1 : v < WQueen ? 2 : 3; };
    for (int a = WPawn; a < 16; a++)
        for (int b = WPawn; b < 16; b++)
            for (int v = WPawn; v < 16; v++)
                for (int w = WPawn; w < 16; w++)
                    if (victim_class(v) > victim_class(w)) {
                        // Even the worst attacker of the higher class must win: queen takes knight
                        // outranks king takes pawn. ASSERT ends the test at the first failure,
                        // since the four loops run through 14^4 = 38416 combinations.
                        ASSERT_GT(MvvLva[a][v], MvvLva[b][w]) << a << " " << b << " " << v << " " << w;
                    }
    // Within a class the cheaper attacker comes first, the king first of all.
    const int order[] = {WKing, WPawn, WKnight, WLightBishop, WRook, WQueen};
    for (int v = WPawn; v < 16; v++)
        for (int i = 0; i + 1 < 6; i++)
            EXPECT_GT(MvvLva[order[i]][v], MvvLva[order[i + 1]][v]) << v << " " << i;
}

TEST_F(Tables, PieceLetters) {
    const char* letters = "PpNnBbRrQqKk";
    const int codes[12] = {2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15};
    // A byte outside the twelve letters must map to 0. Codes 8 and 9 have no letter: B and b give
    // 6 and 7 whatever the bishop's square.
    for (int c = 0; c < 256; c++) {
        int expected = 0;
        for (int i = 0; i < 12; i++)
            if (c == static_cast<unsigned char>(letters[i])) expected = codes[i];
        EXPECT_EQ(PieceFromChar[c], expected) << c;
    }
}

TEST_F(Tables, LogDist) {
    const int expected[16] = {0, 6, 11, 13, 16, 17, 19, 20, 21, 23, 23, 24, 25, 26, 27, 27};
    for (int i = 0; i < 16; i++) EXPECT_EQ(LogDist[i], expected[i]) << i;
}

TEST_F(Tables, TurnKeyAndPieceKeyRows) {
    EXPECT_EQ(TurnKey, 0x6fac86b3e19955cdULL);
    for (int s = 0; s < 64; s++) {
        EXPECT_EQ(PieceKey[0][s], 0u) << s;
        EXPECT_NE(PieceKey[1][s], 0u) << s;
    }
}

// The keys follow one generator stream in a fixed order; an independent copy of the
// generator must reproduce every key, and no two keys may coincide.
TEST_F(Tables, KeysFollowTheGeneratorStream) {
    uint64 state = 1;
    auto draw16 = [&]() {
        // The sequence relies on unsigned arithmetic wrapping modulo 2^64. The state moves before
        // the output is taken, from bits 32 to 47.
        state = state * 0x5851f42d4c957f2dULL + 0x14057b7ef767814fULL;
        return (state >> 32) & 0xffff;
    };
    auto draw64 = [&]() {
        uint64 result = 0;
        // The first of the four draws ends up in the top 16 bits, so the order of the pieces is
        // part of the key.
        for (int i = 0; i < 4; i++) result = (result << 16) | draw16();
        return result;
    };
    EXPECT_EQ(draw64(), TurnKey);
    // An extra, missing or swapped draw shifts the keys after it, so this order must match the one
    // used to build the tables. PieceKey row 0 takes no draws.
    for (int f = 0; f < 8; f++) EXPECT_EQ(draw64(), EPKey[f]) << f;
    for (int c = 0; c < 16; c++) EXPECT_EQ(draw64(), CastleKey[c]) << c;
    for (int code = 1; code < 16; code++)
        for (int s = 0; s < 64; s++) EXPECT_EQ(draw64(), PieceKey[code][s]) << code << " " << s;

    std::set<uint64> seen{TurnKey};
    for (uint64 k : EPKey) seen.insert(k);
    for (uint64 k : CastleKey) seen.insert(k);
    for (int code = 1; code < 16; code++)
        for (int s = 0; s < 64; s++) seen.insert(PieceKey[code][s]);
    // The set drops duplicates, so a collision shows as a smaller size: 1 + 8 + 16 = 25 keys, plus
    // 15 * 64 = 960 for the pieces.
    EXPECT_EQ(seen.size(), 25u + 960u);
}

// Building the tables again gives the same keys: every process draws the same.
TEST_F(Tables, RebuildGivesTheSameKeys) {
    // The last piece key is draw 985 of the stream, so it would expose a generator that carried on
    // from its old state instead of starting again.
    uint64 turn = TurnKey, last = PieceKey[15][63];
    init_misc();
    EXPECT_EQ(TurnKey, turn);
    EXPECT_EQ(PieceKey[15][63], last);
}

}  // namespace
