// Sparse endgames, two to five men a side, under the address and undefined-
// behaviour sanitizers: the endgame rules of each side (called whatever the
// score) agree between the two bit-count instances and with the other side's
// rules on the colour-flipped board, and so does the whole evaluation. Half the
// positions take the material of a recognizer, so that every rule is reached.
// Fixed seed and count: every run replays the same positions.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "board/fen.h"
#include "endgame_probe.h"

namespace {

constexpr unsigned Seed = 1422;
constexpr int Rounds = 30000;

// Materials the recognizers judge, the side ahead first.
const char* const Recognized[][2] = {
    {"p", ""},   {"p", "p"},  {"pp", ""},   {"pp", "p"},  {"ppp", "b"},   {"bp", ""},    {"bpp", ""},
    {"bp", "b"}, {"bp", "n"}, {"bpp", "b"}, {"bppp", "b"}, {"np", ""},    {"np", "p"},   {"q", "p"},
    {"q", "rp"}, {"q", "rpp"}, {"rp", "r"}, {"rp", "rp"}, {"rp", "rr"},  {"rp", "rn"},  {"rpp", "r"},
    {"rpp", "rp"}, {"rppp", "rpp"}, {"rppp", "rppp"}, {"rp", "b"}, {"rp", "bp"}, {"r", "p"}, {"r", "pp"},
    {"rb", "r"}, {"rb", "rp"}, {"pp", "b"},
};

std::string random_endgame(std::mt19937& rng) {
    auto below = [&](int n) { return int(rng() % unsigned(n)); };
    std::string men[2];
    if (below(2)) {
        const int pick = below(int(std::size(Recognized)));
        const int ahead = below(2);
        men[ahead] = Recognized[pick][0];
        men[ahead ^ 1] = Recognized[pick][1];
    } else {
        for (std::string& side : men) {
            const int count = 1 + below(4);
            for (int i = 0; i < count; i++) side += "ppppnbbrrq"[below(10)];
        }
    }
    naive::Board b;
    b.turn = below(2);
    for (int colour = 0; colour < 2; colour++) naive::place_men(b, colour, "k" + men[colour], rng);
    return naive::to_fen(b);
}

struct Outcome {
    int score, mul[2];
    bool operator==(const Outcome&) const = default;
};

// Evaluates the position set up last and runs both sides' endgame rules on it.
Outcome outcome() {
    Current->eval_key = ~Current->key;
    evaluation<false>();
    const int portable = Current->score;
    Current->eval_key = ~Current->key;
    evaluation<true>();
    EXPECT_EQ(Current->score, portable) << "the two bit-count instances differ";
    return {Current->score, {probe::endgame_mul(White, 32), probe::endgame_mul(Black, 32)}};
}

TEST(FuzzEndgame, SparseEndgamesMirrorAndAgree) {
    init_engine_tables();
    std::mt19937 rng(Seed);
    int evaluated = 0, scaled = 0, drawn = 0;
    for (int round = 0; round < Rounds; round++) {
        const std::string fen = random_endgame(rng);
        if (get_board(fen.c_str())) continue;  // refused: kings touching, a side in check...
        if (Current->material & MaterialUnusualBit) continue;
        SCOPED_TRACE(fen);
        const Outcome original = outcome();
        ASSERT_EQ(get_board(naive::flip_fen(fen).c_str()), nullptr);
        const Outcome flipped = outcome();
        ASSERT_EQ(original.score, flipped.score);
        ASSERT_EQ(original.mul[White], flipped.mul[Black]);
        ASSERT_EQ(original.mul[Black], flipped.mul[White]);
        evaluated++;
        scaled += original.mul[White] != 32 || original.mul[Black] != 32;
        drawn += original.mul[White] == 0 || original.mul[Black] == 0;
    }
    std::printf("[ figure   ] %d endgames, %d rescaled, %d with a dead-draw rule\n", evaluated, scaled, drawn);
    EXPECT_GT(evaluated, Rounds / 2);
    EXPECT_GT(scaled, evaluated / 10);
    EXPECT_GT(drawn, evaluated / 40);
}

// Positions whose rules look for a square in a set that turns out empty: no
// guarded pawn in front of a free pawn, no passed pawn, no pawn beside a king.
TEST(FuzzEndgame, EmptySetsAreNeverScanned) {
    const char* const fens[] = {
        "7k/8/7b/3P1P2/8/3B4/2K5/8 w - - 0 1",    // free pawns, king on the bishop's colour
        "7k/8/1p6/1PbP4/8/8/4B3/K7 w - - 0 1",    // one pawn free, one stopped by a guarded pawn
        "1r6/6k1/6p1/5P1P/8/8/8/R3K3 w - - 0 1",  // rook and two pawns, none passed
        "2r5/8/6k1/6pp/5PPP/8/8/KR6 w - - 0 1",   // rook and three pawns, none passed
        "6k1/8/5r2/8/3Q4/4K3/8/8 w - - 0 1",      // queen against rook, no pawn
        "2k5/8/2P5/8/8/8/5K2/7R w - - 0 1",       // rook pawn against nothing on the diagonals
    };
    for (const char* fen : fens) {
        SCOPED_TRACE(fen);
        ASSERT_TRUE(probe::set_up(fen));
        outcome();
        ASSERT_TRUE(probe::set_up(naive::flip_fen(fen)));
        outcome();
    }
}

}  // namespace
