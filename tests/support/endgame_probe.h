// Runs the endgame rules on positions given as FEN: the evaluation first, so that
// the attack sets the rules read are in place, then the rule itself, on the
// position and on its colour flip, where the other side's instance must agree.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "board/fen.h"
#include "engine_tables.h"
#include "eval/evaluate.h"
#include "eval/material.h"
#include "eval/terms.h"
#include "naive_board.h"

namespace probe {

// Sets the position up and evaluates it afresh.
inline ::testing::AssertionResult set_up(const std::string& fen) {
    init_engine_tables();
    if (const char* why = get_board(fen.c_str())) return ::testing::AssertionFailure() << fen << ": " << why;
    Current->eval_key = ~Current->key;
    evaluate();
    return ::testing::AssertionSuccess();
}

// The draw scale that eval_endgame leaves for side me, entered with entry_mul, on
// the position set up last; both bit-count instances must agree.
inline int endgame_mul(int me, int entry_mul) {
    TEvalInfo EI{};
    EI.king_w = lsb(Board.bb[WKing]);
    EI.king_b = lsb(Board.bb[BKing]);
    EI.occ = Board.bb[White] | Board.bb[Black];
    EI.material = &Material[Current->material];
    int result[2];
    for (int hardware = 0; hardware < 2; hardware++) {
        EI.mul = entry_mul;
        if (me == White)
            hardware ? eval_endgame<White, true>(EI) : eval_endgame<White, false>(EI);
        else
            hardware ? eval_endgame<Black, true>(EI) : eval_endgame<Black, false>(EI);
        result[hardware] = EI.mul;
    }
    EXPECT_EQ(result[0], result[1]) << "the two bit-count instances differ";
    return result[1];
}

// eval_endgame for White on the position and for Black on its colour flip.
inline void expect_endgame_mul(const std::string& fen, int entry_mul, int expected) {
    ASSERT_TRUE(set_up(fen));
    EXPECT_EQ(endgame_mul(White, entry_mul), expected) << fen;
    const std::string flipped = naive::flip_fen(fen);
    ASSERT_TRUE(set_up(flipped));
    EXPECT_EQ(endgame_mul(Black, entry_mul), expected) << flipped;
}

// A recognizer for White on the position and for Black on its colour flip; prepare,
// if given, runs after each evaluation.
inline void expect_verdict(const std::string& fen, int (*white)(), int (*black)(), int expected,
                           void (*prepare)() = nullptr) {
    ASSERT_TRUE(set_up(fen));
    if (prepare) prepare();
    EXPECT_EQ(white(), expected) << fen;
    const std::string flipped = naive::flip_fen(fen);
    ASSERT_TRUE(set_up(flipped));
    if (prepare) prepare();
    EXPECT_EQ(black(), expected) << flipped;
}

// Tables of cases, each written with White as the side ahead.
struct ScaleCase {
    const char* name;
    const char* fen;
    int entry_mul, expected;
};
struct VerdictCase {
    const char* name;
    const char* fen;
    int expected;
};

template <size_t N> void expect_endgame_muls(const ScaleCase (&cases)[N]) {
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        expect_endgame_mul(c.fen, c.entry_mul, c.expected);
    }
}

template <size_t N>
void expect_verdicts(const VerdictCase (&cases)[N], int (*white)(), int (*black)(), void (*prepare)() = nullptr) {
    for (const VerdictCase& c : cases) {
        SCOPED_TRACE(c.name);
        expect_verdict(c.fen, white, black, c.expected, prepare);
    }
}

// The evaluation's score, from the side to move, of the position and of its flip.
inline int flipped_twins_score(const std::string& fen) {
    EXPECT_TRUE(set_up(fen));
    const int score = Current->score;
    EXPECT_TRUE(set_up(naive::flip_fen(fen)));
    EXPECT_EQ(Current->score, score) << "colour flip of " << fen;
    return score;
}

}  // namespace probe
