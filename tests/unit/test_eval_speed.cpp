// Figures, not assertions on time: the evaluation's mean time per call and the
// pawn-hash hit rate over search-like sequences of positions, printed for the
// record. A depth-first walk of the legal-move trees of a few middlegame positions
// visits positions in the order a search does (make, evaluate, recurse, unmake);
// random games add long lines in which the pawns keep changing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>

#include "board/fen.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/position.h"
#include "engine_tables.h"
#include "eval/evaluate.h"
#include "eval/pawns.h"
#include "random_play.h"
#include "search/history.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
    uint64 calls = 0, pawn_hits = 0;
    double seconds = 0;

    // Evaluates the current record afresh; counts whether its pawn slot was a hit.
    void evaluate_timed() {
        const TPawnEntry& slot = PawnHash[Current->pawn_key & (PawnHashSize - 1)];
        if (slot.key == Current->pawn_key) pawn_hits++;
        Current->eval_key = ~Current->key;
        const auto start = Clock::now();
        evaluate();
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        calls++;
    }

    void print(const char* what, double clock_overhead_ns) const {
        const double ns = seconds * 1e9 / double(calls);
        std::printf("%s: %llu evaluations, %.0f ns per call (%.0f ns less the clock's own %.0f ns), "
                    "pawn-hash hit rate %.2f%%\n",
                    what, static_cast<unsigned long long>(calls), ns, ns - clock_overhead_ns,
                    clock_overhead_ns, 100.0 * double(pawn_hits) / double(calls));
    }
};

// Mean cost of the two clock reads around one call.
double clock_overhead_ns() {
    constexpr int Reads = 200000;
    double seconds = 0;
    for (int i = 0; i < Reads; i++) {
        const auto start = Clock::now();
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    return seconds * 1e9 / Reads;
}

void walk(Figures& figures, int depth) {
    figures.evaluate_timed();
    if (!depth) return;
    int moves[MaxMoves];
    const int count = int(gen_legal_moves(moves) - moves);
    for (int i = 0; i < count; i++) {
        const int move = moves[i] & 0xffff;
        if (Current->turn == White) {
            do_move<White>(move);
            walk(figures, depth - 1);
            undo_move<White>(move);
        } else {
            do_move<Black>(move);
            walk(figures, depth - 1);
            undo_move<Black>(move);
        }
    }
}

TEST(EvaluationFigures, TreeWalksAndRandomGames) {
    init_engine_tables();
    std::memset(History, 1, sizeof History);  // the quiet-move generator divides by the tries
    const double overhead = clock_overhead_ns();

    const char* const middlegames[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
        "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 w - - 1 13",
        "2kr3r/pp1q1ppp/2n1bn2/2bpp3/4P3/2NP1N2/PPPBBPPP/R2QK2R w KQ - 4 10",
        "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9",
        "3r1rk1/p4ppp/1qn1b3/2p5/2P1p3/1PN1P3/P1Q1BPPP/3R1RK1 b - - 3 17",
    };
    Figures tree;
    for (const char* fen : middlegames) {
        ASSERT_EQ(get_board(fen), nullptr) << fen;
        walk(tree, 3);
    }
    tree.print("tree walks, depth 3", overhead);

    Figures games;
    std::mt19937 rng(13);
    for (int game = 0; game < 200; game++) {
        ASSERT_EQ(get_board(StartFen), nullptr);
        for (int ply = 0; ply < 120 && Current < Data + DataSize - 2; ply++) {
            games.evaluate_timed();
            if (!play_random_move(rng)) break;
        }
    }
    games.print("random games from the start", overhead);

    EXPECT_GT(tree.calls, 100000u);
    EXPECT_GT(games.calls, 10000u);
}

}  // namespace
