// The root move list: exactly the legal moves less the under-promotions the search
// does without, each once, the stored best move first when it is legal, on the
// published perft positions, on two en-passant positions that set-up allows but no
// game reaches, and under a "searchmoves" restriction.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "board/fen.h"
#include "move_checks.h"
#include "search/hash.h"
#include "search/root_moves.h"
#include "search/state.h"
#include "search_moves.h"
#include "search_tables.h"

using namespace checks;

namespace {

void set_position(const std::string& fen) {
    ASSERT_EQ(get_board(fen.c_str()), nullptr) << fen;
    evaluate();
}

std::set<int> as_set(const std::vector<int>& moves) { return std::set<int>(moves.begin(), moves.end()); }

struct TRootCase {
    const char* name;
    const char* fen;
    int perft1;  // every legal move, under-promotions included
};

const TRootCase RootCases[] = {
    {"start", StartFen, 20},
    {"many tactics", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 48},
    {"rook endgame", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 14},
    {"promotions", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 6},
    {"discovered", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 44},
    {"middlegame", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 46},
    // exd6 would take away the pawn that shields the king from the bishop on a2.
    {"en passant uncovers a diagonal", "6K1/8/8/3pP3/8/8/b7/k7 w - d6 0 1", 6},
    // In check from a8 along the long diagonal, bxc6 is the one move that blocks it.
    {"en passant blocks the check", "b5r1/8/8/1Pp5/8/8/r7/k6K w - c6 0 1", 1},
};

class RootMoves : public testing::Test {
protected:
    void SetUp() override {
        init_search_tables();
        evaluate();
    }
};

TEST_F(RootMoves, ListHoldsEveryLegalMoveTheSearchPlaysOnce) {
    for (const TRootCase& c : RootCases) {
        for (bool flipped : {false, true}) {
            const std::string fen = flipped ? flip_fen(c.fen) : c.fen;
            set_position(fen);
            ASSERT_EQ(int(all_legal_moves().size()), c.perft1) << c.name;
            const std::vector<int> list = root_list();
            EXPECT_EQ(as_set(list), search_moves()) << c.name << (flipped ? ", flipped" : "");
            EXPECT_EQ(list.size(), as_set(list).size()) << c.name << ": a move listed twice";
        }
    }
}

TEST_F(RootMoves, StoredBestMoveComesFirstAndOnce) {
    const int nf3 = mv("g1", "f3"), d4 = mv("d2", "d4");
    hash_low(nf3, 0, 5);
    std::vector<int> list = root_list();
    ASSERT_EQ(list.size(), 20u);
    EXPECT_EQ(list[0], nf3);
    EXPECT_EQ(std::count(list.begin(), list.end(), nf3), 1);

    // A deeper PV entry's move takes its place.
    hash_exact(d4, 10, 6, 0, 0, 0);
    list = root_list();
    EXPECT_EQ(list[0], d4);
    EXPECT_EQ(std::count(list.begin(), list.end(), d4), 1);
    EXPECT_EQ(as_set(list), search_moves());
}

TEST_F(RootMoves, StoredCaptureComesFirstAndOnce) {
    set_position("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    const int capture = mv("e5", "f7");
    hash_low(capture, 0, 5);
    const std::vector<int> list = root_list();
    EXPECT_EQ(list[0], capture);
    EXPECT_EQ(std::count(list.begin(), list.end(), capture), 1);
    EXPECT_EQ(as_set(list), search_moves());
}

struct TStoredCase {
    const char* what;
    const char* fen;
    int move;
};

// Stored moves that pass the pseudo-legality test but are not legal, and malformed ones.
const TStoredCase IllegalStored[] = {
    {"a pinned bishop", "4k3/8/8/8/1b6/8/3B4/4K3 w - - 0 1", mv("d2", "e3")},
    {"a move that ignores the check", "4k3/8/8/8/8/8/4r3/R3K3 w - - 0 1", mv("a1", "a5")},
    {"en passant that uncovers the bishop", "6K1/8/8/3pP3/8/8/b7/k7 w - d6 0 1", mv("e5", "d6", MoveEnPassant)},
    {"castling flag on a knight move", StartFen, mv("g1", "f3", MoveCastle)},
    {"the queen takes its own pawn", StartFen, mv("d1", "d2")},
};

TEST_F(RootMoves, IllegalStoredMoveIsLeftOut) {
    for (const TStoredCase& c : IllegalStored) {
        for (bool in_pv_table : {false, true}) {
            init_search_tables();
            set_position(c.fen);
            if (in_pv_table)
                hash_exact(c.move, 10, 9, 0, 0, 0);
            else
                hash_low(c.move, 0, 9);
            const std::vector<int> list = root_list();
            EXPECT_EQ(std::count(list.begin(), list.end(), c.move), 0) << c.what;
            EXPECT_EQ(as_set(list), search_moves()) << c.what;
        }
    }
}

TEST_F(RootMoves, OneLegalMoveGivesOneEntry) {
    set_position("b5r1/8/8/1Pp5/8/8/r7/k6K w - c6 0 1");
    EXPECT_EQ(root_list(), std::vector<int>{mv("b5", "c6", MoveEnPassant)});
    EXPECT_EQ(RootList[1], 0);
}

TEST_F(RootMoves, SearchMovesRestrictTheList) {
    const int e4 = mv("e2", "e4"), nf3 = mv("g1", "f3");
    SearchMoves = 1;
    SMoves[0] = uint16(e4);
    SMoves[1] = uint16(mv("e7", "e5"));  // not a move of this position
    SMoves[2] = uint16(nf3);
    SMPointer = 3;
    EXPECT_EQ(as_set(root_list()), (std::set<int>{e4, nf3}));
    SMPointer = 0;
    EXPECT_EQ(root_list(), std::vector<int>{});
    SearchMoves = 0;
}

}  // namespace
