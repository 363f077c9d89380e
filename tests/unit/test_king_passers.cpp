// King safety, passed pawns and threats: each term run alone, in the driver's
// order, on small positions whose values are counted by hand; the Black instance
// on the colour-flipped position subtracts the same.
#include <gtest/gtest.h>

#include <string>

#include "board/position.h"
#include "eval/pawns.h"
#include "eval/terms.h"
#include "eval/weights.h"
#include "eval_steps.h"
#include "naive_board.h"

namespace {

int pair(const int* weights, int k) { return weight_pair(weights, k); }

// What one term adds, its running score starting at 0.
int term_value(TEvalInfo EI, void (*term)(TEvalInfo&)) {
    EI.score = 0;
    term(EI);
    return EI.score;
}

struct Case {
    const char* name;
    const char* fen;
    int value;  // White's term, White's view
};

TEST(KingSafety, ValuesCountedByHand) {
    const Case cases[] = {
        // One rook on f7 (weight 22, scale 1), the queen a1 elsewhere, shelter 0.
        {"one attacker", "6k1/5ppp/8/8/8/8/1P6/Q4RK1 w - - 0 1", 2},
        // No attacker; the black shelter lacks its g-pawn (43): halved without a queen.
        {"the shelter alone, halved without a queen", "6k1/5p1p/8/8/8/8/6P1/R5K1 w - - 0 1", 21},
        // Queen on h7 and rook on f7: 45 + 22 + 2 × 48, f8 and h8 free: 163 × 4 / 8.
        {"two attackers and two undefended squares", "6k1/5ppp/8/8/8/8/8/1Q3RK1 w - - 0 1", 81},
        // 67 + shelter 61 + 2 × 48 + 64 for a king hemmed in by its own men, scaled
        // by 4 / 8, and the shelter once more: 288 / 2 + 61.
        {"a king without a free square", "6nk/6pp/8/8/8/3Q4/8/6RK w - - 0 1", 205},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int white = term_value(evaluate_until_king_safety(c.fen), eval_king<White, true>);
        EXPECT_EQ(white, c.value);
        const int black = term_value(evaluate_until_king_safety(naive::flip_fen(c.fen)), eval_king<Black, true>);
        EXPECT_EQ(black, -white);
    }
}

// Queens, rooks and their batteries can count more attackers than the scale has
// entries; they score as the last one.
TEST(KingSafety, CountsPastTheScaleTakeItsLastEntry) {
    const TEvalInfo EI = evaluate_until_king_safety("4k3/QR5R/8/8/8/8/3RRR2/3QQQ1K b - - 0 1");
    ASSERT_GT(EI.king_att_w & 0xffff, 15u);
    TEvalInfo at_fifteen = EI;
    at_fifteen.king_att_w = (EI.king_att_w & 0xffff0000) | 15;
    EXPECT_EQ(term_value(EI, eval_king<White, true>), term_value(at_fifteen, eval_king<White, true>));
}

TEST(PassedPawns, ValuesCountedByHand) {
    init_engine_tables();  // the passed-pawn tables, before the cases read them
    struct PasserCase {
        const char* name;
        const char* fen;
        int value;
        uint64 marked;  // the ply record's passer set
    };
    const PasserCase cases[] = {
        {"a passer on its third rank is only marked", "4k3/8/8/8/8/4P3/8/K7 w - - 0 1", 0, bit(E3)},
        {"doubled passers: the front one", "k7/8/8/4P3/4P3/8/8/7K w - - 0 1",
         PasserBlocked[4] + PasserClear[4] + PasserFree[4], bit(E5)},
        {"on the seventh in front of a lone own rook", "4R3/4P3/8/8/8/8/8/k6K w - - 0 1",
         PasserClear[6] + PasserFree[6] - score_pair(0, PasserSpecial[PasserOpRookBlock]), bit(E7)},
        {"the same with a second rook", "4R3/4P3/8/8/8/8/7R/k6K w - - 0 1", PasserClear[6] + PasserFree[6],
         bit(E7)},
        // The bishop hits d7 of the way and many squares elsewhere; the knight
        // covers d7. Counting every attacked square would find some uncovered.
        {"the attacked squares of its way all covered", "7k/8/5N2/1b1P4/8/8/8/K7 w - - 0 1",
         PasserBlocked[4] + PasserClear[4] + PasserSupported[4], bit(D5)},
        {"a rook behind it", "7k/8/8/1b1P4/8/8/8/K2R4 w - - 0 1",
         PasserBlocked[4] + PasserClear[4] + PasserSupported[4], bit(D5)},
        {"an enemy rook behind it: not free", "7k/8/8/3P4/8/8/K7/3r4 w - - 0 1",
         PasserBlocked[4] + PasserClear[4], bit(D5)},
        {"two connected passers", "k7/8/8/3PP3/8/8/8/7K w - - 0 1",
         2 * (PasserBlocked[4] + PasserClear[4] + PasserConnected[4] + PasserFree[4]), bit(D5) | bit(E5)},
        {"a piece in front stops every way term", "7k/8/3n4/3P4/8/8/8/K7 w - - 0 1", 0, bit(D5)},
    };
    for (const PasserCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int white = term_value(evaluate_until_passers(c.fen), eval_passer<White, true>);
        EXPECT_EQ(opening_of(white), opening_of(c.value));
        EXPECT_EQ(endgame_of(white), endgame_of(c.value));
        EXPECT_EQ(Current->passer, c.marked);
        const int black = term_value(evaluate_until_passers(naive::flip_fen(c.fen)), eval_passer<Black, true>);
        EXPECT_EQ(black, -white);
        EXPECT_EQ(Current->passer, __builtin_bswap64(c.marked));
    }
}

// Only two pawn configurations sharing a 64-bit key could leave a slot marking a
// file without a pawn of the colour; such a mark is passed over.
TEST(PassedPawns, MarkOnAFileWithoutPawnsIsPassedOver) {
    const std::string fen = "k7/8/8/4P3/8/8/8/7K w - - 0 1";
    const int plain = term_value(evaluate_until_passers(fen), eval_passer<White, true>);
    TEvalInfo EI = evaluate_until_passers(fen);
    EI.PawnEntry->passer[White] |= 1 << 0;
    EXPECT_EQ(term_value(EI, eval_passer<White, true>), plain);
    EXPECT_EQ(Current->passer, bit(E5));
}

TEST(Threats, ValuesCountedByHand) {
    const int threat = pair(Tactical, TacticalThreat), double_threat = pair(Tactical, TacticalDoubleThreat);
    struct ThreatCase {
        const char* name;
        const char* fen;
        int value;
        uint64 threats;  // the ply record's threat set
    };
    const ThreatCase cases[] = {
        {"two hanging pieces", "B2r3k/8/8/8/3N4/8/8/7K w - - 0 1", -(2 * threat + double_threat), bit(A8) | bit(D4)},
        // The rook d1 attacks the queen that attacks it: a threat of White's.
        {"three hanging pieces", "7k/8/8/N2q4/8/8/B7/3R2K1 w - - 0 1", -(3 * threat + double_threat),
         bit(A5) | bit(A2) | bit(D1) | bit(D5)},
        {"a king in check that nothing else guards", "4r2k/8/8/8/8/8/8/4K3 w - - 0 1", -threat, bit(E1)},
        {"a guarded piece that a pawn attacks", "7k/8/8/4p3/3N4/2P5/8/7K w - - 0 1", -threat, bit(D4)},
        {"a guarded piece that a rook attacks", "3r3k/8/8/8/3N4/2P5/8/7K w - - 0 1", 0, 0},
    };
    for (const ThreatCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int white = term_value(evaluate_until_passers(c.fen), eval_pieces<White, true>);
        EXPECT_EQ(opening_of(white), opening_of(c.value));
        EXPECT_EQ(endgame_of(white), endgame_of(c.value));
        EXPECT_EQ(Current->threat, c.threats);
        const int black = term_value(evaluate_until_passers(naive::flip_fen(c.fen)), eval_pieces<Black, true>);
        EXPECT_EQ(black, -white);
    }
}

}  // namespace
