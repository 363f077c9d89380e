// Reproducible search: with one process the same search after a reset of the tables
// gives the same value and the same node count, and a fixed set of searches has a
// fixed node total, the search's signature.
#include <gtest/gtest.h>

#include "search_checks.h"

using namespace search_checks;

namespace {

class SearchSignature : public ::testing::Test {
protected:
    static void SetUpTestSuite() { init_search_tables(1 << 16); }
    void TearDown() override { Current = Data; }
};

const char* const Middlegames[] = {
    "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "2q1rr1k/3bbnnp/p2p1pp1/2pPp3/PpP1P1P1/1P2BNNP/2BQ1PRK/7R b - - 0 1",
    "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 w - - 1 13",
};
constexpr int SignatureDepth = 12;

// The node total of the PV search of every position above at SignatureDepth, each
// from empty tables. It changes whenever the search or the evaluation changes, and
// only then: a commit that changes it says why, and sets the new total here.
constexpr uint64 SearchSignatureNodes = 88848;

struct TResult {
    int value;
    uint64 nodes;
};

TResult search_from_empty_tables(const char* fen, int depth) {
    EXPECT_TRUE(fresh_position(fen)) << fen;
    nodes = 0;
    const int value = full_pv(depth);
    return {value, nodes};
}

TEST_F(SearchSignature, SameSearchAfterATableResetGivesTheSameValueAndNodes) {
    for (const char* fen : Middlegames)
        for (int depth : {6, 9}) {
            const TResult first = search_from_empty_tables(fen, depth);
            const TResult second = search_from_empty_tables(fen, depth);
            EXPECT_EQ(first.value, second.value) << fen << " depth " << depth;
            EXPECT_EQ(first.nodes, second.nodes) << fen << " depth " << depth;
            EXPECT_GT(first.nodes, 0u);
        }
}

TEST_F(SearchSignature, NodeTotalOfTheFixedSearches) {
    uint64 total = 0;
    for (const char* fen : Middlegames) total += search_from_empty_tables(fen, SignatureDepth).nodes;
    EXPECT_EQ(total, SearchSignatureNodes) << "see the comment at SearchSignatureNodes";
}

}  // namespace
