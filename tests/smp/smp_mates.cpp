// Mates found by four processes: in every run the distance reported is the one a
// single process reports, and the one the rules prove.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_search.h"
#include "naive_rules.h"

namespace {

constexpr int SearchMs = 30000;

struct TMate {
    std::string fen;
    int moves;  // the side to move mates in exactly this many moves
};

// Two lone kings against two heavy pieces, each also with the colours exchanged,
// catch a child that counts heights from the split node instead of the root: nearly
// every move of the stronger side still mates within the horizon, so the children,
// which search the later moves of every split point, return mates from deep inside
// the net; counted from the split node, each would come out short by the split
// node's height, and the shortest mate wins at the root. The sacrificial mates
// (one by a knight promotion, one with Black to move) show the same reports on
// small trees.
std::vector<TMate> mates() {
    std::vector<TMate> table = {
        {"8/5k2/8/8/8/8/8/KRR5 w - - 0 1", 4},
        {"8/8/5k2/8/8/8/8/KQR5 w - - 0 1", 4},
        {"r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1", 2},
        {"1rb4r/pkPp3p/1b1P3n/1Q6/N3Pp2/8/P1P3PP/7K w - - 1 1", 2},
        {"r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1", 3},
    };
    for (int i = 0; i < 2; i++) table.push_back({naive::flip_fen(table[i].fen), table[i].moves});
    return table;
}

// Far deeper than the mates, so that every process works below them for a while.
const std::string Go = "go depth 20";

std::string mate_reported(int threads, const std::string& fen) {
    EngineProcess engine;
    if (!set_up_engine(engine, threads)) return "no start";
    const TAnswer answer = run_search(engine, fen, Go, SearchMs);
    return answer.answered ? answer.score : "no answer";
}

// The table's distances are facts, not the engine's output: proved by trying every line.
TEST(SmpMates, TheTableHoldsProvedDistances) {
    for (const TMate& mate : mates())
        EXPECT_TRUE(naive::mate_in_exactly(naive::parse_game(mate.fen), mate.moves)) << mate.fen;
}

TEST(SmpMates, FourProcessesReportTheSameMateAsOneInEveryRun) {
    for (const TMate& mate : mates()) {
        const std::string expected = "mate " + std::to_string(mate.moves);
        EXPECT_EQ(mate_reported(1, mate.fen), expected) << mate.fen;
        for (int run = 0; run < 5; run++)
            EXPECT_EQ(mate_reported(4, mate.fen), expected) << mate.fen << ", run " << run;
    }
}

}  // namespace
