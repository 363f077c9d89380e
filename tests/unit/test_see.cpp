// Static exchange evaluation: the early outcomes, the swap with x-ray attackers and
// defenders, and a result that never rises with the margin.
#include <gtest/gtest.h>

#include "board/see.h"
#include "move_checks.h"

using namespace checks;

namespace {

// The side to move picks the instantiation of see(), so the position must be set up first and the
// move must belong to that side.
int exchange(int move, int margin) { return Current->turn ? see<Black>(move, margin) : see<White>(move, margin); }

struct TSeeCase {
    const char* fen;
    // The expected value is 1 if the exchange reaches the margin and 0 if it falls short. A target
    // square the opponent does not attack gives 1 at any margin: d1 to d4 wins nothing, yet
    // expects 1 at margin 1.
    int move, margin, expected;
    const char* why;
};

TEST(See, Cases) {
    const char* const BishopGuard = "4k3/8/8/3p4/8/2N2b2/8/4K3 w - - 0 1";
    // The rook takes the knight, the f2 bishop takes the rook, and the e5 pawn recaptures, which
    // opens the diagonal from g7 to d4. Margins 100 and 200 bracket the result of this one
    // capture.
    const char* const Worked = "3r3k/6b1/8/4p3/3N4/8/1q1R1B2/3R3K b - - 0 1";
    // The moves are built before any position is set up, so en passant has to be flagged by hand.
    // Many neighbouring cases differ by one piece: at margin 1 an even pawn trade fails, and the
    // bishop on g2 turns it into a gain.
    const TSeeCase cases[] = {
        {"4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", mv("e4", "d5"), 0, 1, "pawn takes knight"},
        {"4k3/8/2p5/3p4/8/8/8/3QK3 w - - 0 1", mv("d1", "d5"), 0, 0, "queen takes a pawn guarded by a pawn"},
        {BishopGuard, mv("c3", "d5"), 0, 0, "knight takes a pawn guarded by a bishop"},
        {"4k3/8/8/3p4/8/2N2b2/8/3RK3 w - - 0 1", mv("c3", "d5"), 0, 1, "the same, a rook takes back"},
        {Worked, mv("d8", "d4"), 100, 1, "the bishop joins behind the pawn"},
        {Worked, mv("d8", "d4"), 200, 0, "too high a margin"},
        {"3rk3/8/8/3n4/8/8/3R4/3QK3 w - - 0 1", mv("d2", "d5"), 0, 1, "the queen behind the rook defends at once"},
        {"3rk3/8/8/3n4/8/8/3R4/4K3 w - - 0 1", mv("d2", "d5"), 0, 0, "no queen behind the rook"},
        {"4k3/8/8/3n4/8/8/8/3RK3 w - - 0 1", mv("d1", "d5"), 10000, 1, "undefended target"},
        {"4k3/8/8/3n4/8/8/8/3RK3 w - - 0 1", mv("d1", "d4"), 1, 1, "onto an unattacked empty square"},
        {"4k3/8/8/8/2p5/3p4/4K3/8 w - - 0 1", mv("e2", "d3"), 0, 1, "the king as mover"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", mv("e5", "d6", MoveEnPassant), 0, 1, "en passant"},
        {"3rk3/8/8/3p4/8/8/8/3RK3 w - - 0 1", mv("d1", "d5"), 0, 0, "rook takes a pawn guarded by a rook"},
        {"3rk3/8/8/3p4/8/8/3R4/3RK3 w - - 0 1", mv("d2", "d5"), 0, 1, "doubled rooks win the pawn"},
        {"3rk3/3r4/8/3p4/8/8/3R4/3RK3 w - - 0 1", mv("d2", "d5"), 0, 0, "the rook behind the defender joins"},
        {"4k3/3r4/4q3/3p4/8/2N5/3R4/3R3K w - - 0 1", mv("c3", "d5"), 0, 1, "the own rook behind joins"},
        {"4k3/3r4/4q3/3p4/8/2N5/3R4/7K w - - 0 1", mv("c3", "d5"), 0, 0, "no own rook behind"},
        {"3qk3/8/8/3p4/8/8/3R4/3QK3 w - - 0 1", mv("d2", "d5"), 0, 1, "rook and queen against queen"},
        {"4k3/8/2b5/3p4/4P3/8/6B1/4K3 w - - 0 1", mv("e4", "d5"), 1, 1, "the bishop behind the mover defends"},
        {"4k3/8/2b5/3p4/4P3/8/8/4K3 w - - 0 1", mv("e4", "d5"), 1, 0, "no bishop behind the mover"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(setup(c.fen)) << c.fen;
        EXPECT_EQ(exchange(c.move, c.margin), c.expected) << c.why << ": " << c.fen;
    }
}

// Along every capture of the standard perft positions and a few plies below them:
// raising the margin never turns a losing exchange into a winning one.
template <int me> void check_monotonic(int depth) {
    evaluate();
    const std::vector<int> legal = legal_moves();
    for (int move : legal) {
        // The target square of an en passant capture is empty, so it needs its own test.
        if (!Board.square[target_of(move)] && !is_en_passant(move)) continue;
        // Starting at 1 lets the first margin give either result. After that 1, 1, 0 passes, while
        // 1, 0, 1 fails at the third step.
        int previous = 1;
        for (int margin = -1200; margin <= 1200; margin += 5) {
            const int result = see<me>(move, margin);
            ASSERT_LE(result, previous) << "move " << move << " margin " << margin;
            previous = result;
        }
    }
    // Captures are checked before this return, so depth 2 covers the root and the positions one
    // and two plies below it.
    if (depth == 0) return;
    // Quiet moves are followed too, since they lead to new captures.
    for (int move : legal) {
        do_move<me>(move);
        check_monotonic<1 - me>(depth - 1);
        undo_move<me>(move);
    }
}

TEST(See, NeverRisesWithTheMargin) {
    for (const char* fen : {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                            "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
                            "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
                            "3r3k/6b1/8/4p3/3N4/8/1q1R1B2/3R3K b - - 0 1"}) {
        ASSERT_TRUE(setup(fen));
        // The side is a template argument, so the turn known at run time has to select the call.
        if (Current->turn == White)
            check_monotonic<White>(2);
        else
            check_monotonic<Black>(2);
    }
}

}  // namespace
