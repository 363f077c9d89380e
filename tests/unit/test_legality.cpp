// The pseudo-legality test for stored moves, the check test, and the searches' pin
// and en-passant filter.
#include <gtest/gtest.h>

#include "board/fen.h"
#include "board/legality.h"
#include "move_checks.h"

using namespace checks;

namespace {

// One row of a rule table: move is tried for the side to move in fen. The expected value is
// compared as an int, so a test that says yes has to return exactly 1, not just something nonzero.
// The text in why labels the row when it fails.
struct TMoveCase {
    const char* fen;
    int move;
    int expected;
    const char* why;
};

// The side is a template argument of the tested functions, so these wrappers pick the instance
// from Current->turn, where nonzero means Black. A position has to be set up before they are
// called.
int legal(int move) { return Current->turn ? is_legal<Black>(move) : is_legal<White>(move); }
int check(int move) { return Current->turn ? is_check<Black>(move) : is_check<White>(move); }
bool filter(int move) { return Current->turn ? passes_pin_filter<Black>(move) : passes_pin_filter<White>(move); }

// All four rights, with nothing between kings and rooks. The open h-file lets the rook on h8
// attack h1, which must not forbid short castling, since only the king's own path counts. The
// castling moves in the rows are raw values: 0x1106 is the flag 0x1000 plus 4 * 64 for e1 plus 6
// for g1, and 0x1102 ends on c1 instead.
const char* const Castling = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";

TEST(IsLegal, RulesOfTheTest) {
    // The expected values describe a pseudo-legal test, not full legality. A pinned knight may
    // move and a2a3 may leave the king in check, but a king step is compared with the squares the
    // opponent attacks. Those attacks stop at the king where it stands now: with a rook on e8 and
    // the king on e4, e5 is refused while e3 is accepted, although the king would still be on the
    // rook's line there.
    const TMoveCase cases[] = {
        {StartFen, mv("e7", "e5"), 0, "origin holds an opposing piece"},
        {StartFen, mv("e3", "e4"), 0, "origin empty"},
        {StartFen, mv("g1", "e2"), 0, "target holds an own piece"},
        {"4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", mv("b1", "e8"), 0, "target holds a king"},
        {StartFen, mv("g1", "f3"), 1, "knight move"},
        {StartFen, mv("f1", "c4"), 0, "bishop through its own pawn"},
        {StartFen, mv("a1", "a3"), 0, "rook through its own pawn"},
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", mv("a1", "h8"), 0, "rook off its lines"},
        {"4k3/8/8/8/8/8/8/Q3K3 w - - 0 1", mv("a1", "h8"), 1, "queen along the long diagonal"},
        {"4k3/8/8/8/8/8/8/Q3K3 w - - 0 1", mv("a1", "b3"), 0, "queen on no line"},
        {"4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", mv("e2", "c3"), 1, "pinned knight: pins are not tested"},
        {"4r2k/8/8/8/8/8/P7/4K3 w - - 0 1", mv("a2", "a3"), 1, "leaves the own king in check"},
        {"4r2k/8/8/8/8/8/P7/4K3 w - - 0 1", mv("e1", "e2"), 0, "king onto an attacked square"},
        {"4r2k/8/8/8/4K3/8/8/8 w - - 0 1", mv("e4", "e3"), 1, "king away along the checking line"},
        {"4r2k/8/8/8/4K3/8/8/8 w - - 0 1", mv("e4", "e5"), 0, "king toward the checking rook"},
        {Castling, 0x1106, 1, "short castling, h1 attacked"},
        {Castling, 0x1102, 1, "long castling"},
        {"r3k2r/8/b7/8/8/8/8/R3K2R w KQkq - 0 1", 0x1106, 0, "short castling through attacked f1"},
        {"r3k2r/8/b7/8/8/8/8/R3K2R w KQkq - 0 1", 0x1102, 1, "long castling, f1 attacked"},
        {"r3k2r/8/8/8/4b3/8/8/R3K2R w KQkq - 0 1", 0x1102, 1, "long castling, only b1 attacked"},
        {"r3k2r/8/8/8/8/8/8/RN2K2R w KQkq - 0 1", 0x1102, 0, "long castling, b1 occupied"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Kkq - 0 1", 0x1102, 0, "long castling without the right"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", mv("e1", "g1"), 0, "two king steps without the flag"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", mv("e1", "d2", MoveCastle), 0, "castling flag on a king step"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", 0x1f3e, 1, "black short castling"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", 0x1106, 0, "white castling for Black"},
        {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", mv("e7", "e8"), 0, "push onto the last rank without a flag"},
        {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", mv("e7", "e8", MovePromoQueen), 1, "queen promotion"},
        {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", mv("e7", "e8", MovePromoLightBishop), 1, "bishop of the square's colour"},
        {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", mv("e7", "e8", MovePromoDarkBishop), 0, "bishop of the other colour"},
        {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", mv("e7", "e8", 0xe000), 0, "promotion to a king"},
        {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", mv("e7", "e8", 0x5000), 0, "promotion with a castling bit"},
        {"4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", mv("b1", "c3", MovePromoKnight), 0, "promotion flag on a knight move"},
        {"4k3/8/8/8/8/8/P7/4K3 w - - 0 1", mv("a2", "a3", MovePromoQueen), 0, "promotion flag in mid-board"},
        {"4k3/8/8/8/8/8/P7/4K3 w - - 0 1", mv("a2", "a3", 0x3000), 0, "unknown flag field"},
        {"4k3/8/8/8/8/8/P7/4K3 w - - 0 1", mv("a2", "a4"), 1, "double push"},
        {"4k3/8/8/8/8/n7/P7/4K3 w - - 0 1", mv("a2", "a4"), 0, "double push over a piece"},
        {"4k3/8/8/8/8/P7/8/4K3 w - - 0 1", mv("a3", "a5"), 0, "double push not from the second rank"},
        {"4k3/8/8/8/8/1n6/P7/4K3 w - - 0 1", mv("a2", "b3"), 1, "pawn capture"},
        {"4k3/8/8/8/8/8/P7/4K3 w - - 0 1", mv("a2", "b3"), 0, "pawn capture onto an empty square"},
        {"4k3/8/8/3pP3/8/8/P7/4K3 w - d6 0 1", mv("e5", "d6", MoveEnPassant), 1, "en passant"},
        {"4k3/8/8/3pP3/8/8/P7/4K3 w - d6 0 1", mv("a2", "d6", MoveEnPassant), 0, "en passant by a far pawn"},
        {"4k3/8/8/3pP3/8/8/P7/4K3 w - - 0 1", mv("e5", "d6", MoveEnPassant), 0, "en passant without the square"},
        {"4k3/8/8/8/8/8/1p6/4K3 b - - 0 1", mv("b2", "a1", MoveEnPassant), 0, "en passant onto a1 without a square"},
        {"4k3/8/8/3pP3/8/8/8/1N2K3 w - d6 0 1", mv("b1", "d6", MoveEnPassant), 0, "en passant by a knight"},
    };
    // A position that fails to load ends the test, because the later calls would read the board of
    // an earlier row. A wrong answer only marks its own row, and the rest still run.
    for (const auto& c : cases) {
        ASSERT_TRUE(setup(c.fen)) << c.fen;
        EXPECT_EQ(legal(c.move), c.expected) << c.why << ": " << c.fen;
    }
}

// Whatever is_legal accepts can be made and unmade without corrupting the board.
TEST(IsLegal, AcceptedMovesKeepTheBoardConsistent) {
    // The four positions offer the special moves: an en-passant capture, a black pawn about to
    // promote, castling by both wings, and a white pawn about to promote.
    for (const char* fen : {"4k3/8/8/3pP3/8/8/P7/4K3 w - d6 0 1", "4k3/8/8/8/8/8/1p6/4K3 b - - 0 1",
                            "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "8/4P3/8/8/8/8/k7/4K3 w - - 0 1"}) {
        ASSERT_TRUE(setup(fen));
        // A full copy by value, kept as the reference that each unmake has to reproduce byte for
        // byte.
        const TBoard before = Board;
        // A move fits in 16 bits, so this loop offers all 65536 values, including flag fields and
        // square pairs that make no sense in the position. One that is_legal wrongly accepts shows
        // up as a damaged board below.
        for (int value = 0; value < 0x10000; ++value) {
            // The side is read from Current->turn, so an accepted value has to be taken back
            // completely before the next one is tried.
            if (!legal(value)) continue;
            make(value);
            // The key updated by the move must equal one computed afresh; a difference means the
            // move changed the key and the board in different ways.
            EXPECT_EQ(Current->key, recomputed_key()) << fen << " " << value;
            // Codes start at 2 because 0 marks an empty square and the first two bitboards hold
            // whole sides, not single piece kinds. For each piece code, the bitboard and the
            // square array must name the same squares.
            for (int code = 2; code < 16; ++code)
                for (int s = 0; s < 64; ++s)
                    ASSERT_EQ(bool(Board.bb[code] & bit(s)), Board.square[s] == code) << fen << " " << value;
            unmake(value);
            // Fatal on purpose: a board left damaged here would make the following values fail for
            // no reason of their own.
            ASSERT_EQ(memcmp(&before, &Board, sizeof Board), 0) << fen << " " << value;
        }
    }
}

TEST(IsCheck, RulesOfTheTest) {
    // The rows pin down what is_check misses as well as what it finds. A promotion on e8 with an
    // open rank to h8 counts as check even for a knight, because the piece is not looked at. The
    // rook that castling brings to f1 and the line an en-passant capture clears for the rook on a5
    // both go unnoticed.
    const TMoveCase cases[] = {
        {"4k3/8/8/8/4N3/8/8/4K3 w - - 0 1", mv("e4", "d6"), 1, "knight check"},
        {"4k3/8/8/8/4N3/8/8/4K3 w - - 0 1", mv("e4", "c5"), 0, "knight move without check"},
        {"4k3/8/3P4/8/8/8/8/4K3 w - - 0 1", mv("d6", "d7"), 1, "pawn push check"},
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", mv("a1", "a8"), 1, "rook along the back rank"},
        {"4k3/p7/8/8/8/8/8/R3K3 w - - 0 1", mv("a1", "a6"), 0, "rook that does not reach the king"},
        {"4k3/8/8/8/8/8/8/3BK3 w - - 0 1", mv("d1", "a4"), 1, "bishop check"},
        {"4k3/8/2p5/8/8/8/8/3BK3 w - - 0 1", mv("d1", "a4"), 0, "bishop check blocked"},
        {"4k3/8/8/8/8/8/8/3QK3 w - - 0 1", mv("d1", "d7"), 1, "queen check"},
        {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", 0x1106, 0, "castling: the rook's check is not seen"},
        {"8/8/8/R2pP2k/8/8/8/4K3 w - d6 0 1", mv("e5", "d6", MoveEnPassant), 0, "en-passant discovery not seen"},
        {"7k/4P3/8/8/8/8/8/4K3 w - - 0 1", mv("e7", "e8", MovePromoQueen), 1, "promotion along the back rank"},
        {"7k/4P3/8/8/8/8/8/4K3 w - - 0 1", mv("e7", "e8", MovePromoKnight), 1, "the promotion piece is not looked at"},
        {"6nk/4P3/8/8/8/8/8/4K3 w - - 0 1", mv("e7", "e8", MovePromoQueen), 0, "back rank blocked"},
        {"2k5/8/8/8/2B5/8/8/2R1K3 w - - 0 1", mv("c4", "e6"), 1, "discovered by the bishop"},
        {"2k5/8/8/8/2N5/8/8/2R1K3 w - - 0 1", mv("c4", "e5"), 1, "discovered by the knight"},
        {"8/8/8/8/k1P4R/8/8/4K3 w - - 0 1", mv("c4", "c5"), 1, "discovered by a pawn push"},
        {"8/8/8/8/k1P4R/8/8/4K3 w - - 0 1", mv("h4", "h5"), 0, "the slider itself leaves"},
        {"2k5/8/8/8/8/8/8/2K5 w - - 0 1", mv("c1", "c2"), 0, "king move"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(setup(c.fen)) << c.fen;
        EXPECT_EQ(check(c.move), c.expected) << c.why << ": " << c.fen;
    }
}

TEST(PinFilter, PinnedPiecesStayOnTheLineAndEnPassantKeepsTheRankClosed) {
    // En passant takes two pawns off one rank at once. With the king on a5, pawns on d5 and e5 and
    // a rook on h5, neither pawn is pinned by itself, yet the capture opens the whole rank. A
    // knight on g5 keeps it closed, so there the move passes.
    const TMoveCase cases[] = {
        {"4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", mv("e2", "c3"), 0, "pinned knight"},
        {"4k3/4r3/8/8/8/8/4R3/4K3 w - - 0 1", mv("e2", "e5"), 1, "pinned rook along the pin"},
        {"4k3/4r3/8/8/8/8/4R3/4K3 w - - 0 1", mv("e2", "e7"), 1, "pinned rook takes the pinner"},
        {"4k3/4r3/8/8/8/8/4R3/4K3 w - - 0 1", mv("e2", "a2"), 0, "pinned rook off the pin"},
        {"4k3/8/8/8/8/8/3N4/4K3 w - - 0 1", mv("d2", "b3"), 1, "free knight"},
        {"8/8/8/K2pP2r/8/8/8/7k w - d6 0 1", mv("e5", "d6", MoveEnPassant), 0, "en passant opens the rank"},
        {"8/8/8/K2pP1nr/8/8/8/7k w - d6 0 1", mv("e5", "d6", MoveEnPassant), 1, "another piece still blocks"},
        {"8/8/8/K2pP3/8/8/8/7k w - d6 0 1", mv("e5", "d6", MoveEnPassant), 1, "no rook on the rank"},
        {"8/8/8/8/k2Pp2R/8/8/7K b - d3 0 1", mv("e4", "d3", MoveEnPassant), 0, "the same for Black"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(setup(c.fen)) << c.fen;
        // The cast turns the filter's bool into the 0 or 1 that the table uses.
        EXPECT_EQ(int(filter(c.move)), c.expected) << c.why << ": " << c.fen;
    }
}

}  // namespace
