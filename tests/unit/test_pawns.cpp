// The pawn hash: per-pawn terms, shelter and storm values and draw values counted
// by hand on small positions; the colour symmetry of whole slots; and that a slot
// depends only on what the pawn key covers.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/position.h"
#include "engine_tables.h"
#include "eval/evaluate.h"
#include "eval/pawns.h"
#include "eval/weights.h"
#include "naive_board.h"

namespace {

int pair(const int* weights, int k) { return weight_pair(weights, k); }

TPawnEntry& slot_for_current() { return PawnHash[Current->pawn_key & (PawnHashSize - 1)]; }

// The slot of the position as a whole evaluation fills it, afresh.
TPawnEntry slot_of(const std::string& fen, bool hardware_count = true) {
    init_engine_tables();
    EXPECT_EQ(get_board(fen.c_str()), nullptr) << fen;
    slot_for_current().key = ~Current->pawn_key;
    Current->eval_key = ~Current->key;
    if (hardware_count)
        evaluation<true>();
    else
        evaluation<false>();
    TPawnEntry copy;
    std::memcpy(&copy, &slot_for_current(), sizeof copy);
    return copy;
}

struct Pass {
    int score;
    uint8 passer;
};

// The pass of one colour alone, on the position as the evaluation leaves it.
template <int me> Pass pass_of(const std::string& fen) {
    slot_of(fen);
    TPawnEvalInfo PEI = pawn_eval_info();
    TPawnEntry slot{};
    eval_pawns<me, true>(&slot, PEI);
    return {PEI.score, slot.passer[me]};
}

TEST(PawnTerms, CountedByHand) {
    init_engine_tables();
    const int target = pair(Unprotected, PasserTarget);
    const int span = pair(PawnSpecial, PawnFileSpan);
    struct Case {
        const char* name;
        const char* fen;
        int score;  // White's pawns, White's view
        uint8 passer;
    };
    const Case cases[] = {
        {"an isolated pawn on an open file is backward too", "4k3/8/3p4/8/4P3/8/8/4K3 w - - 0 1",
         -pair(Isolated, IsolatedOpen) - pair(Backward, BackwardOpen), 0},
        {"isolated, doubled, and the front one blocked", "4k3/8/8/4p3/4P3/4P3/8/4K3 w - - 0 1",
         -2 * pair(Isolated, IsolatedClosed) - pair(Isolated, IsolatedBlocked) -
             2 * pair(Isolated, IsolatedDoubledClosed) - 2 * pair(Backward, BackwardClosed) -
             pair(Unprotected, UpBlocked),
         0},
        {"side by side on the fifth rank in the centre", "4k3/3pp3/8/3PP3/8/8/8/4K3 w - - 0 1",
         2 * (pair(PawnSpecial, PawnChain) + pair(PawnSpecial, PawnChainLinear)) + span, 0},
        {"side by side on the flank: no chain", "4k3/pp6/8/PP6/8/8/8/4K3 w - - 0 1", span, 0},
        {"backward on an open file; its neighbour a candidate", "4k3/8/5p2/2p5/4P3/3P4/8/4K3 w - - 0 1",
         -pair(Backward, BackwardOpen) + PasserCandidate[3] + span, 0},
        // d2 is blocked by d3, unprotected and backward on its second rank, and the
        // only support of e3; e3 is passed on its third rank, so only marked.
        {"blocked backward base of a chain", "4k3/8/8/8/8/3pP3/3P4/4K3 w - - 0 1",
         -pair(Backward, BackwardClosed) - pair(Unprotected, UpBlocked) - 2 * target -
             pair(Unprotected, ChainRoot) + span,
         1 << 4},
        // d3 is blocked and unprotected but supported by c3, so not backward: it
        // pays no chain-root charge although e4 has no other support. The race
        // of e4 to e5 is (825 * 3 + 55 * 13 - 316 * 4 - 85 * 16) / 256 = 2.
        {"blocked but not backward: no chain-root charge", "4k3/8/8/8/3pP3/2PP4/8/4K3 w - - 0 1",
         -pair(Unprotected, UpBlocked) + PasserCandidate[3] + PasserGeneral[3] + score_pair(0, 2) +
             PasserProtected[3] + PasserOutside[3] + 2 * span,
         1 << 4},
        {"both doubled pawns pay", "4k3/8/8/8/8/3P4/3PP3/4K3 w - - 0 1",
         -pair(Doubled, DoubledClosed) - pair(Doubled, DoubledOpen) + span, (1 << 3) | (1 << 4)},
        // d4 has c2 behind it and e6 ahead on its neighbouring files: one each.
        {"a candidate counts the whole neighbouring files", "4k3/8/4p3/8/3P4/8/2P5/4K3 w - - 0 1",
         PasserCandidate[3] + span, 1 << 2},
        // Race to e6: (2032 * 1 + 212 * 6 - 798 * 5 - 208 * 17) / 256 = -4222 / 256,
        // -16 truncated toward zero (a shift would give -17).
        {"a passer's king race truncates toward zero", "8/4k3/8/4P3/8/8/8/4K3 w - - 0 1",
         -pair(Isolated, IsolatedOpen) - pair(Backward, BackwardOpen) + PasserGeneral[4] +
             score_pair(0, -16) + PasserOutside[4],
         1 << 4},
        // Races: d5 to d6 (2032 * 4 + 212 * 16 - 798 * 5 - 208 * 17) / 256 = 15,
        // e4 to e5 (825 * 3 + 55 * 13 - 316 * 4 - 85 * 16) / 256 = 2.
        {"two passers, the front one protected", "7k/8/8/3P4/4P3/8/8/K7 w - - 0 1",
         PasserCandidate[4] + PasserGeneral[4] + score_pair(0, 15) + PasserProtected[4] + PasserOutside[4] +
             PasserCandidate[3] + PasserGeneral[3] + score_pair(0, 2) + PasserOutside[3] + span,
         (1 << 3) | (1 << 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Pass white = pass_of<White>(c.fen);
        EXPECT_EQ(opening_of(white.score), opening_of(c.score));
        EXPECT_EQ(endgame_of(white.score), endgame_of(c.score));
        EXPECT_EQ(white.passer, c.passer);
        const Pass black = pass_of<Black>(naive::flip_fen(c.fen));
        EXPECT_EQ(black.score, -white.score);
        EXPECT_EQ(black.passer, white.passer);
    }
}

TEST(PawnSlot, DrawValues) {
    struct Case {
        const char* name;
        const char* fen;
        int white, black;
    };
    const Case cases[] = {
        {"a- and h-pawns: span 7; d and e: span 1, two files", "4k3/3pp3/8/8/8/8/P6P/4K3 w - - 0 1", 0, 18},
        {"one file; five files", "4k3/ppppp3/8/8/8/8/3P4/4K3 w - - 0 1", 28, 0},
        {"doubled pawns fill one file; four files in a row", "4k3/pppp4/8/8/8/3P4/3P4/4K3 w - - 0 1", 28, 4},
        {"no pawns", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", 35, 35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TPawnEntry slot = slot_of(c.fen);
        EXPECT_EQ(slot.draw[White], c.white);
        EXPECT_EQ(slot.draw[Black], c.black);
    }
}

TEST(PawnSlot, ShelterAndStormValues) {
    struct Case {
        const char* name;
        const char* fen;
        int white, black;
    };
    const Case cases[] = {
        {"g1 behind f2 g2 h2, the black pawns at home", "4k3/pppppppp/8/8/8/8/5PPP/6K1 w - - 0 1", 0, 0},
        // Row g: no shelter pawn (43) on a file without pawns (22).
        {"both g-pawns gone", "4k3/pppppp1p/8/8/8/8/5P1P/6K1 w - - 0 1", 65, 0},
        // h4 (step 1): blocked 2, met by g2 6, and free of its king 8. Black: no
        // shelter pawn on d, e, f (22 + 43 + 39) and nothing on d and e (2 × 22).
        {"a storming pawn on h4", "4k3/8/8/8/7p/8/5PPP/6K1 w - - 0 1", 16, 148},
        // h: 22 without a shelter pawn, then 2 + 6 + 13 (g4 covers h3) + 8 (open
        // file) + 8; g: 2 + 6 + 13 (h4 covers g3) + 8.
        {"two connected storming pawns", "4k3/8/8/8/6pp/8/5PP1/6K1 w - - 0 1", 88, 148},
        // g4 meets f3 and h3 on one rank: the h-pawn is taken, and the king on f1
        // stands too far from it for the storm to count (22 + 2 on g, 12 for f3,
        // 39 + 22 on e).
        {"two meeting pawns on one rank", "4k3/8/8/8/6p1/5P1P/8/5K2 w - - 0 1", 97, 148},
        // Rows a, b, c for a king on b1 (a3 on row 0: 2); h, g, f for g8 (h6: 2).
        {"a queen-side king and a raised edge pawn", "6k1/5pp1/7p/8/8/P7/1PP5/1K6 w - - 0 1", 2, 2},
        {"pawns behind the king are no shelter", "6k1/8/8/8/8/6K1/5PPP/8 w - - 0 1", 104, 104},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TPawnEntry slot = slot_of(c.fen);
        EXPECT_EQ(slot.shelter[White], c.white);
        EXPECT_EQ(slot.shelter[Black], c.black);
        // The colour-flipped position swaps the two values.
        const TPawnEntry flipped = slot_of(naive::flip_fen(c.fen));
        EXPECT_EQ(flipped.shelter[White], c.black);
        EXPECT_EQ(flipped.shelter[Black], c.white);
    }
}

TEST(PawnSlot, KingsOnOtherSquaresTakeAnotherSlot) {
    const TPawnEntry home = slot_of("4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 w - - 0 1");
    const TPawnEntry moved_king = slot_of("3k4/pppppppp/8/8/8/8/PPPPPPPP/4K3 w - - 0 1");
    ASSERT_NE(moved_king.key, home.key);
    ASSERT_NE(moved_king.key & (PawnHashSize - 1), home.key & (PawnHashSize - 1));
    EXPECT_EQ(PawnHash[home.key & (PawnHashSize - 1)].key, home.key) << "the first slot is kept";
}

// Random pawn structures with the kings placed anywhere: set-up keeps the ones it
// accepts. Pawns only, so that nothing but the slot varies.
std::vector<std::string> pawn_structures(int count, unsigned seed) {
    std::mt19937 rng(seed);
    auto below = [&](int n) { return int(rng() % unsigned(n)); };
    std::vector<std::string> fens;
    init_engine_tables();
    while (int(fens.size()) < count) {
        naive::Board b;
        b.turn = below(2);
        for (int colour = 0; colour < 2; colour++) {
            const int pawns = below(9);
            for (int i = 0; i < pawns; i++) {
                const int s = 8 + below(48);
                if (!b.square[s]) b.square[s] = colour ? 'p' : 'P';
            }
        }
        for (int colour = 0; colour < 2; colour++)
            for (;;) {
                const int s = below(64);
                if (b.square[s]) continue;
                b.square[s] = colour ? 'k' : 'K';
                break;
            }
        const std::string fen = naive::to_fen(b);
        if (!get_board(fen.c_str())) fens.push_back(fen);
    }
    return fens;
}

std::vector<std::string> slot_corpus() {
    std::vector<std::string> fens;
    init_engine_tables();
    for (const std::string& fen : naive::corpus())
        if (!get_board(fen.c_str())) fens.push_back(fen);
    for (const std::string& fen : pawn_structures(2000, 1305)) fens.push_back(fen);
    return fens;
}

TEST(PawnSlot, ColourFlipSwapsEveryFieldAndNegatesTheScore) {
    int with_passers = 0, lopsided = 0;
    for (const std::string& fen : slot_corpus()) {
        SCOPED_TRACE(fen);
        const TPawnEntry a = slot_of(fen);
        const TPawnEntry b = slot_of(naive::flip_fen(fen));
        EXPECT_EQ(b.score, -a.score);
        for (int c = 0; c < 2; c++) {
            EXPECT_EQ(b.shelter[c], a.shelter[c ^ 1]);
            EXPECT_EQ(b.passer[c], a.passer[c ^ 1]);
            EXPECT_EQ(b.draw[c], a.draw[c ^ 1]);
        }
        const TPawnEntry portable = slot_of(fen, false);
        EXPECT_EQ(std::memcmp(&portable, &a, sizeof a), 0) << "both bit-count instances fill the same slot";
        if (a.passer[White] | a.passer[Black]) with_passers++;
        if (a.shelter[White] != a.shelter[Black]) lopsided++;
    }
    EXPECT_GT(with_passers, 500);
    EXPECT_GT(lopsided, 500) << "the two shelters differ often enough to show a swap";
}

// The placement with every piece other than pawns and kings removed.
std::string pawns_and_kings(const std::string& fen) {
    naive::Board b = naive::parse(fen);
    for (char& man : b.square)
        if (man && naive::kind_of(man) != 'p' && naive::kind_of(man) != 'k') man = 0;
    return naive::to_fen(b);
}

TEST(PawnSlot, DependsOnlyOnPawnsAndKings) {
    int compared = 0;
    for (const std::string& fen : naive::corpus()) {
        init_engine_tables();
        if (get_board(fen.c_str())) continue;
        const std::string bare = pawns_and_kings(fen);
        if (get_board(bare.c_str())) continue;  // a check uncovered by taking pieces off
        SCOPED_TRACE(fen);
        // Castling rights are part of the key: compare without them.
        const std::string full = naive::to_fen(naive::parse(fen));
        if (get_board(full.c_str())) continue;
        const TPawnEntry with_pieces = slot_of(full);
        const TPawnEntry without = slot_of(bare);
        EXPECT_EQ(std::memcmp(&with_pieces, &without, sizeof with_pieces), 0);
        compared++;
    }
    EXPECT_GT(compared, 200);
}

}  // namespace
