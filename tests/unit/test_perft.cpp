// Published perft counts of six standard positions and of their colour-flipped twins,
// and, at every node of the shallower trees, the agreement of the staged generators,
// the check and legality tests and the incremental keys with what making the moves
// shows.
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "board/fen.h"
#include "board/legality.h"
#include "board/perft.h"
#include "move_checks.h"

using namespace checks;

namespace {

struct TPerftCase {
    const char* name;
    const char* fen;
    std::vector<uint64> counts;  // depth 1, 2, ...
};

const TPerftCase PerftCases[] = {
    {"start", StartFen, {20, 400, 8902, 197281, 4865609}},
    {"many_tactics", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", {48, 2039, 97862, 4085603}},
    {"rook_endgame", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", {14, 191, 2812, 43238, 674624}},
    {"promotions", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", {6, 264, 9467, 422333}},
    {"discovered", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", {44, 1486, 62379}},
    {"middlegame", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", {46, 2079, 89890, 3894594}},
};

std::string fen_of(int index, bool flipped) {
    const std::string fen = PerftCases[index].fen;
    return flipped ? flip_fen(fen) : fen;
}

class PublishedPerft : public testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(PublishedPerft, CountsMatchEveryDepth) {
    const auto [index, flipped] = GetParam();
    ASSERT_TRUE(setup(fen_of(index, flipped))) << fen_of(index, flipped);
    const auto& counts = PerftCases[index].counts;
    for (size_t depth = 1; depth <= counts.size(); ++depth)
        EXPECT_EQ(perft(int(depth)), counts[depth - 1]) << "depth " << depth;
}

// Per-node checks of the generators and tests. Returns the leaf count, which must
// equal the published one, so the walk itself is known to cover the right tree.
class NodeChecker {
public:
    explicit NodeChecker(int full_scan_depth) : full_scan_depth_(full_scan_depth) {}

    uint64 walk(int depth, int height = 0) {
        evaluate();
        check_keys();
        const std::vector<int> legal = legal_moves();
        check_legal_list(legal);
        if (Current->turn == White)
            check_node<White>(legal, height);
        else
            check_node<Black>(legal, height);
        if (depth == 1) return legal.size();
        uint64 count = 0;
        for (int move : legal) {
            make(move);
            count += walk(depth - 1, height + 1);
            unmake(move);
        }
        return count;
    }

private:
    int full_scan_depth_;

    void check_keys() {
        EXPECT_EQ(Current->key, recomputed_key());
        EXPECT_EQ(Current->pawn_key, recomputed_pawn_key());
    }

    void check_legal_list(const std::vector<int>& legal) {
        EXPECT_EQ(std::set<int>(legal.begin(), legal.end()).size(), legal.size()) << "a move listed twice";
        for (int move : legal) {
            make(move);
            EXPECT_FALSE(king_attacked(1 - Current->turn)) << "move leaves its king attacked: " << move;
            unmake(move);
        }
    }

    template <int me> void check_node(const std::vector<int>& legal, int height) {
        const bool in_check = king_attacked(me);
        EXPECT_EQ(in_check, bool(Current->att[1 - me] & Board.bb[IKing<me>]));
        for (int move : legal) {
            EXPECT_EQ(is_legal<me>(move), 1) << "legal move rejected: " << move;
            EXPECT_EQ(is_legal<1 - me>(move), 0) << "move of the wrong side accepted: " << move;
            if (!is_castling(move) && !is_en_passant(move) && !is_promotion(move)) {
                EXPECT_EQ(is_check<me>(move), int(gives_check(move))) << "is_check of " << move;
            }
        }
        if (!in_check) {
            check_delta_moves<me>();
            check_checks<me>(legal, Board.bb[1 - me]);
            check_checks<me>(legal, 0);
        }
        if (height < full_scan_depth_) check_every_move_value<me>(legal);
    }

    // With the lowest margin the positional-gain generator gives the quiet moves, in
    // the same order, keyed by their gain.
    template <int me> void check_delta_moves() {
        const std::vector<int> quiet = moves_of(Current->moves, gen_quiet_moves<me>(Current->moves));
        Current->margin = INT_MIN;
        int* const end = gen_delta_moves<me>(Current->moves);
        EXPECT_EQ(moves_of(Current->moves, end), quiet);
        for (const int* p = Current->moves; p < end; ++p) {
            const int move = *p & 0xffff;
            const int gain = Delta[Board.square[origin_of(move)] << 12 | (move & 0xfff)];
            EXPECT_EQ(*p >> 16, gain + 0x4000);
        }
    }

    // gen_checks gives exactly the checking moves of its kinds: no castling, no en
    // passant, no double push, no move of a pawn on the seventh rank, nothing onto
    // a mask square. The generator leaves pins to the search's filter.
    template <int me> void check_checks(const std::vector<int>& legal, uint64 mask) {
        Current->mask = mask;
        int* const end = gen_checks<me>(Current->moves);
        const std::vector<int> generated = moves_of(Current->moves, end);
        EXPECT_EQ(std::set<int>(generated.begin(), generated.end()).size(), generated.size());
        std::set<int> produced;
        for (int move : generated)
            if (passes_pin_filter<me>(move)) produced.insert(move);
        std::set<int> expected;
        const uint64 seventh = Line[me ? 1 : 6];
        for (int move : legal) {
            const int origin = origin_of(move), target = target_of(move);
            const bool pawn = PieceType[Board.square[origin]] == Pawn;
            if (is_castling(move) || is_en_passant(move) || (mask & bit(target))) continue;
            if (pawn && ((seventh & bit(origin)) || (origin ^ target) == 16)) continue;
            if (gives_check(move)) expected.insert(move);
        }
        EXPECT_EQ(produced, expected) << "mask " << mask;
    }

    // Every 16-bit value that is_legal accepts is a legal move or one that only
    // leaves the own king attacked (pins and checks are not its concern), and making
    // it keeps the board consistent.
    template <int me> void check_every_move_value(const std::vector<int>& legal) {
        const std::set<int> legal_set(legal.begin(), legal.end());
        for (int value = 0; value < 0x10000; ++value) {
            if (!is_legal<me>(value) || legal_set.count(value)) continue;
            do_move<me>(value);
            EXPECT_TRUE(king_attacked(me)) << "is_legal accepted " << value;
            EXPECT_EQ(Current->key, recomputed_key()) << "after " << value;
            undo_move<me>(value);
        }
    }
};

class NodeChecks : public testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(NodeChecks, GeneratorsAndTestsAgreeAtEveryNode) {
    const auto [index, flipped] = GetParam();
    ASSERT_TRUE(setup(fen_of(index, flipped)));
    const auto& counts = PerftCases[index].counts;
    const int depth = std::min<int>(4, int(counts.size()));
    NodeChecker checker(2);
    EXPECT_EQ(checker.walk(depth), counts[depth - 1]);
}

std::string case_name(const testing::TestParamInfo<std::tuple<int, bool>>& info) {
    return std::string(PerftCases[std::get<0>(info.param)].name) + (std::get<1>(info.param) ? "_flipped" : "");
}

INSTANTIATE_TEST_SUITE_P(Positions, PublishedPerft,
                         testing::Combine(testing::Range(0, int(std::size(PerftCases))), testing::Bool()), case_name);
INSTANTIATE_TEST_SUITE_P(Positions, NodeChecks,
                         testing::Combine(testing::Range(0, int(std::size(PerftCases))), testing::Bool()), case_name);

TEST(FlipFen, MirrorsBoardRightsSideAndEnPassant) {
    EXPECT_EQ(flip_fen("r3k2r/8/8/3pP3/8/8/8/R3K2R w Kq d6 0 1"), "r3k2r/8/8/8/3Pp3/8/8/R3K2R b Qk d3 0 1");
}

}  // namespace
