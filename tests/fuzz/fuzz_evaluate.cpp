// The evaluation on random placements of any material (up to sixteen men a side,
// many queens, bishops of one square colour) under the address and undefined-
// behaviour sanitizers: both bit-count instances agree and the colour flip keeps
// the score. Fixed seed and count: every run replays the same positions.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "board/fen.h"
#include "board/position.h"
#include "engine_tables.h"
#include "eval/evaluate.h"
#include "eval/pawns.h"
#include "naive_board.h"

namespace {

constexpr unsigned Seed = 1221;
constexpr int Rounds = 4000;

std::string random_placement(std::mt19937& rng) {
    auto below = [&](int n) { return int(rng() % unsigned(n)); };
    naive::Board b;
    b.turn = below(2);
    for (int colour = 0; colour < 2; colour++) {
        int pawns = 0;
        const int men = below(16);
        std::string pieces = "k";
        for (int i = 0; i < men; i++) {
            char man = "pnbrq"[below(5)];
            if (man == 'p' && ++pawns > 8) man = 'q';
            pieces += man;
        }
        for (char man : pieces)
            for (int tries = 0; tries < 100; tries++) {
                const int s = man == 'p' ? 8 + below(48) : below(64);
                if (b.square[s]) continue;
                b.square[s] = colour ? man : char(std::toupper(man));
                break;
            }
    }
    return naive::to_fen(b);
}

struct Result {
    uint64 att[2], patt[2], xray[2], threat, passer;
    int score;
    bool operator==(const Result&) const = default;
};

template <bool HPopCnt> Result evaluate_root() {
    Current->eval_key = ~Current->key;
    evaluation<HPopCnt>();
    const TData& r = *Current;
    return {{r.att[0], r.att[1]}, {r.patt[0], r.patt[1]}, {r.xray[0], r.xray[1]}, r.threat, r.passer, r.score};
}

TEST(FuzzEvaluate, RandomMaterialAndPlacement) {
    init_engine_tables();
    std::mt19937 rng(Seed);
    int evaluated = 0;
    for (int round = 0; round < Rounds; round++) {
        const std::string fen = random_placement(rng);
        if (get_board(fen.c_str())) continue;  // refused: kings touching, a side in check...
        SCOPED_TRACE(fen);
        const Result hardware = evaluate_root<true>();
        const Result portable = evaluate_root<false>();
        ASSERT_TRUE(hardware == portable);
        ASSERT_EQ(get_board(naive::flip_fen(fen).c_str()), nullptr);
        ASSERT_EQ(evaluate_root<true>().score, hardware.score);
        evaluated++;
    }
    EXPECT_GT(evaluated, Rounds / 4);
}

// Queens, rooks and their batteries counting more attackers on one king than the
// king-attack scale has entries: 18 and 19 on the black king.
TEST(FuzzEvaluate, MoreAttackersThanTheScaleHasEntries) {
    init_engine_tables();
    for (const char* fen : {"4k3/QR5R/8/8/8/8/3RRR2/3QQQ1K b - - 0 1", "R3k3/QR5R/8/8/8/8/3RRR2/3QQQ1K b - - 0 1"}) {
        SCOPED_TRACE(fen);
        ASSERT_EQ(get_board(fen), nullptr);
        const Result original = evaluate_root<true>();
        ASSERT_TRUE(evaluate_root<false>() == original);
        ASSERT_EQ(get_board(naive::flip_fen(fen).c_str()), nullptr);
        EXPECT_EQ(evaluate_root<true>().score, original.score);
    }
}

// A pawn slot whose passed-pawn mark names a file without a pawn of that colour,
// as two configurations sharing one 64-bit key could leave it: the evaluation of
// the other configuration reads the slot as a hit.
TEST(FuzzEvaluate, PawnSlotMarkingAFileWithoutPawns) {
    init_engine_tables();
    ASSERT_EQ(get_board("k7/8/8/4P3/8/8/3p4/7K w - - 0 1"), nullptr);
    const Result plain = evaluate_root<true>();
    TPawnEntry& slot = PawnHash[Current->pawn_key & (PawnHashSize - 1)];
    slot.passer[White] |= 0x81;
    slot.passer[Black] |= 0x81;
    EXPECT_TRUE(evaluate_root<true>() == plain);
    EXPECT_TRUE(evaluate_root<false>() == plain);
}

}  // namespace
