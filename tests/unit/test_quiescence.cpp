// The quiescence search on positions whose outcome chess decides: a side that is
// mated gets the mated score, a back-rank mate by a check is found from a quiet
// position, a hanging queen is taken; and the height limit holds whatever the flags.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "board/fen.h"
#include "move_checks.h"
#include "search/hash.h"
#include "search/node.h"
#include "search/search.h"
#include "search_tables.h"

using namespace checks;

namespace {

class Quiescence : public testing::Test {
protected:
    void SetUp() override { init_search_tables(); }
    void TearDown() override { Current = Data; }
};

void set_position(const std::string& fen) {
    ASSERT_EQ(get_board(fen.c_str()), nullptr) << fen;
    evaluate();
}

template <bool pv> int q(int alpha, int beta, int flags = FirstTry) {
    return Current->turn == White ? q_search<White, pv>(alpha, beta, 1, flags)
                                  : q_search<Black, pv>(alpha, beta, 1, flags);
}

template <bool pv> int q_check(int alpha, int beta, int flags) {
    return Current->turn == White ? q_evasion<White, pv>(alpha, beta, 1, flags)
                                  : q_evasion<Black, pv>(alpha, beta, 1, flags);
}

int hash_move_here() {
    TEntry e;
    return find_hash(e) ? e.move : 0;
}

int flipped_move(int move) { return make_move(origin_of(move) ^ 56, target_of(move) ^ 56); }

TEST_F(Quiescence, MatedSideGetsTheMatedScore) {
    const char* const fools_mate = "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3";
    for (bool flipped : {false, true}) {
        set_position(flipped ? flip_fen(fools_mate) : fools_mate);
        EXPECT_EQ(q<true>(-MateScore, MateScore), -MateScore);
        // Outside PV nodes the mated base value needs alpha below the static score.
        EXPECT_EQ(q<false>(-MateScore, -MateScore + 1), -MateScore);
        EXPECT_EQ(q_check<true>(-MateScore, MateScore, 0), -MateScore);
    }
}

TEST_F(Quiescence, BackRankMateIsFoundByACheck) {
    const char* const back_rank = "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1";
    for (bool flipped : {false, true}) {
        const int rd8 = flipped ? flipped_move(mv("d1", "d8")) : mv("d1", "d8");
        init_search_tables();
        set_position(flipped ? flip_fen(back_rank) : back_rank);
        // Mated one ply down.
        EXPECT_EQ(q<true>(-MateScore, MateScore), MateScore - 1);
        EXPECT_EQ(q<false>(MateScore - 2, MateScore - 1), MateScore - 1);
        EXPECT_EQ(hash_move_here(), rd8);
    }
}

TEST_F(Quiescence, HangingQueenIsTaken) {
    const char* const hanging = "4k3/8/8/3q4/8/8/8/3RK3 w - - 0 1";
    for (bool flipped : {false, true}) {
        const int rxd5 = flipped ? flipped_move(mv("d1", "d5")) : mv("d1", "d5");
        init_search_tables();
        set_position(flipped ? flip_fen(hanging) : hanging);
        const int s = Current->score;
        // Down a queen for a rook before the capture, a rook up after it.
        EXPECT_GT(q<true>(-MateScore, MateScore), s + 500);
        const int beta = s + 500;
        EXPECT_GE(q<false>(beta - 1, beta), beta);
        EXPECT_EQ(hash_move_here(), rxd5);
    }
}

struct TMarginCase {
    int above;      // alpha - s
    bool pawns, minors, rooks;  // the class stays in mask
    int credited;   // score - s afterwards; 3 when left at the stand-pat value
};

// The rook on b1 attacks the rook on b5, the pawn on e4 the knight on d5 and the pawn
// on f5. A class leaves the mask only when even winning it cannot reach alpha.
TEST_F(Quiescence, CaptureMarginsDropTheClassesThatCannotReachAlpha) {
    set_position("4k3/8/8/1r1n1p2/4P3/8/8/1R2K3 w - - 0 1");
    const int s = Current->score;
    const TMarginCase cases[] = {
        {200, true, true, true, 3},
        {201, false, true, true, 200},
        {500, false, true, true, 200},
        {600, false, false, true, 500},
        {700, false, false, true, 500},
        {701, false, false, false, 700},
        {5000, false, false, false, 700},  // no queen to drop: 700 stays the credit
    };
    for (const TMarginCase& c : cases) {
        Current->mask = Board.bb[Black];
        int score = s + 3;
        capture_margin<White>(s + c.above, score);
        EXPECT_EQ(bool(Current->mask & Board.bb[BPawn]), c.pawns) << c.above;
        EXPECT_EQ(bool(Current->mask & Board.bb[BKnight]), c.minors) << c.above;
        EXPECT_EQ(bool(Current->mask & Board.bb[BRook]), c.rooks) << c.above;
        EXPECT_EQ(score - s, c.credited) << c.above;
    }
}

struct THeightCase {
    const char* what;
    const char* fen;
    bool in_check;
};

// Null-move replies and razoring enter without entry checks: a move made at the last
// record would write past the stack of records.
TEST_F(Quiescence, HeightLimitHoldsWithoutEntryChecks) {
    const THeightCase cases[] = {
        {"captures to try", "4k3/8/8/3q4/8/8/8/3RK3 w - - 0 1", false},
        {"a check to answer", "4k3/8/8/8/8/8/4r3/4K3 w - - 0 1", true},
    };
    for (const THeightCase& c : cases) {
        for (int height : {126, 127}) {
            for (int flags : {0, int(QHashProbe)}) {
                set_position(c.fen);
                const int s = Current->score;
                Data[height] = Data[0];
                Current = Data + height;
                std::vector<unsigned char> last(sizeof(TData));
                memcpy(last.data(), &Data[127], sizeof(TData));
                const uint64 before = nodes;
                int values[4];
                if (c.in_check) {
                    values[0] = q_check<false>(-MateScore, MateScore, flags);
                    values[1] = q_check<true>(-MateScore, MateScore, flags);
                } else {
                    values[0] = q<false>(-MateScore, MateScore, flags);
                    values[1] = q<true>(-MateScore, MateScore, flags);
                }
                values[2] = q<false>(-MateScore, MateScore, flags);
                values[3] = q<true>(-MateScore, MateScore, flags);
                for (int v : values) EXPECT_EQ(v, s) << c.what << " at height " << height;
                EXPECT_EQ(nodes, before) << c.what << " at height " << height << ": a move was made";
                if (height == 126) {
                    EXPECT_EQ(memcmp(last.data(), &Data[127], sizeof(TData)), 0) << c.what;
                }
                Current = Data;
            }
        }
    }
}

}  // namespace
