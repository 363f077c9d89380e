// The principal variation read back from the hash tables and the draw search along
// stored PV moves: planted lines come back exactly, cycles and the fifty-move rule
// end them, and no stored move that is not legal where it stands is ever printed or
// made, whatever the entry holds.
#include <gtest/gtest.h>

#include <vector>

#include "board/fen.h"
#include "board/legality.h"
#include "move_checks.h"
#include "search/hash.h"
#include "search/pv_line.h"
#include "search_snapshot.h"
#include "search_tables.h"

using namespace checks;

namespace {

class PVLine : public testing::Test {
protected:
    void SetUp() override {
        init_search_tables();
        evaluate();
    }
};

void set_position(const char* fen) {
    ASSERT_EQ(get_board(fen), nullptr) << fen;
    evaluate();
}

void plant_hash(int move, int depth) { hash_low(move, 0, depth); }
void plant_pv(int move, int value, int depth) { hash_exact(move, value, depth, 0, 0, 0); }

std::vector<int> read_line(int length) {
    pvp = 0;
    pv_length = length;
    pick_pv();
    std::vector<int> line;
    for (int i = 0; PV[i]; i++) line.push_back(PV[i]);
    return line;
}

int draw_here() { return Current->turn == White ? draw_in_pv<White>() : draw_in_pv<Black>(); }

// Plants each move of line in the position where it stands (through the given
// store), then takes the moves back.
template <typename Plant> void plant_line(const std::vector<int>& line, Plant plant) {
    for (int move : line) {
        plant(move);
        make(move);
    }
    for (auto m = line.rbegin(); m != line.rend(); ++m) unmake(*m);
}

TEST_F(PVLine, PlantedLineComesBackExactly) {
    const int e4 = mv("e2", "e4"), e5 = mv("e7", "e5"), nf3 = mv("g1", "f3"), nc6 = mv("b8", "c6");
    plant_hash(e4, 5);
    make(e4);
    plant_hash(mv("d7", "d5"), 3);
    plant_pv(e5, 10, 6);  // deeper than the transposition move: it wins
    make(e5);
    plant_hash(nf3, 8);
    plant_pv(mv("b1", "c3"), 10, 4);  // shallower: the transposition move stays
    make(nf3);
    plant_pv(nc6, 10, 2);  // no transposition move at all
    unmake(nf3);
    unmake(e5);
    unmake(e4);
    evaluate();

    const TSearchSnapshot before = take_snapshot();
    EXPECT_EQ(read_line(64), (std::vector<int>{e4, e5, nf3, nc6}));
    EXPECT_EQ(changes_since(before, MovesTakenBack), "");
    EXPECT_EQ(read_line(3), (std::vector<int>{e4, e5, nf3}));
    EXPECT_EQ(PV[3], 0);
}

TEST_F(PVLine, RepetitionEndsTheLine) {
    const std::vector<int> cycle = {mv("g1", "f3"), mv("g8", "f6"), mv("f3", "g1"), mv("f6", "g8")};
    plant_line(cycle, [](int move) { plant_hash(move, 4); });
    EXPECT_EQ(read_line(64), cycle);
    EXPECT_EQ(PV[4], 0);
}

// The reversible-move counter is raised by hand, with a key history that has room
// for it and never repeats.
TEST_F(PVLine, FiftyMoveRuleEndsTheLineAfterTheMoveThatReachesIt) {
    Current->ply = 98;
    for (int i = 0; i < 98; i++) Stack[i] = 0x5eed0000 + uint64(i);
    Stack[98] = Current->key;
    sp = 98;
    const std::vector<int> moves = {mv("g1", "f3"), mv("g8", "f6"), mv("b1", "c3")};
    plant_line(moves, [](int move) { plant_hash(move, 4); });
    EXPECT_EQ(read_line(64), (std::vector<int>{moves[0], moves[1]}));
}

TEST_F(PVLine, FullBufferWritesOnlyTheEnd) {
    plant_hash(mv("e2", "e4"), 5);
    for (uint16& slot : PV) slot = 0xaaaa;
    const TSearchSnapshot before = take_snapshot();
    pvp = 64;
    pv_length = 100;
    pick_pv();
    EXPECT_EQ(PV[64], 0);
    for (int i = 0; i < 128; i++)
        if (i != 64) {
            ASSERT_EQ(PV[i], 0xaaaa) << i;
        }
    EXPECT_EQ(changes_since(before, Untouched), "");
}

struct TIllegalCase {
    const char* what;
    const char* fen;
    int illegal, legal;
};

// Moves that the pseudo-legality test accepts: it sees neither pins nor an unanswered
// check, so only the legal list keeps them out of a "pv" line and a "ponder" move.
const TIllegalCase IllegalButPlausible[] = {
    {"a pinned bishop leaves its line", "4k3/8/8/8/1b6/8/3B4/4K3 w - - 0 1", mv("d2", "e3"), mv("e1", "f1")},
    {"a pinned knight", "4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", mv("e2", "c3"), mv("e1", "d1")},
    {"a rook move that ignores a check", "4k3/8/8/8/8/8/4r3/R3K3 w - - 0 1", mv("a1", "a5"), mv("e1", "e2")},
    {"black's pinned pawn takes off its line", "4k3/3p4/4N3/8/B7/8/8/4K3 b - - 0 1", mv("d7", "e6"),
     mv("e8", "f7")},
    {"en passant that opens the king's rank", "8/8/8/K2pP2r/8/8/8/7k w - d6 0 1", mv("e5", "d6", MoveEnPassant),
     mv("e5", "e6")},
};

TEST_F(PVLine, IllegalStoredMoveIsNeverPrinted) {
    for (const TIllegalCase& c : IllegalButPlausible) {
        for (bool in_pv_table : {false, true}) {
            for (int length : {64, 1}) {
                init_search_tables();
                set_position(c.fen);
                ASSERT_TRUE(Current->turn ? is_legal<Black>(c.illegal) : is_legal<White>(c.illegal)) << c.what;
                if (in_pv_table)
                    plant_pv(c.illegal, 10, 9);
                else
                    plant_hash(c.illegal, 9);
                EXPECT_EQ(read_line(length), std::vector<int>{}) << c.what << ", length " << length;
                EXPECT_EQ(PV[0], 0);

                // The same slot with a legal move prints it.
                if (in_pv_table)
                    plant_pv(c.legal, 10, 9);
                else
                    plant_hash(c.legal, 10);
                const std::vector<int> line = read_line(length);
                ASSERT_FALSE(line.empty()) << c.what;
                EXPECT_EQ(line[0], c.legal) << c.what;
                if (length == 1) {
                    EXPECT_EQ(PV[1], 0);
                }
            }
        }
    }
}

TEST_F(PVLine, StoredDrawValueIsADrawWithoutAMove) {
    plant_pv(mv("e2", "e4"), 0, 8);
    const TSearchSnapshot before = take_snapshot();
    EXPECT_EQ(draw_here(), 1);
    EXPECT_EQ(changes_since(before, Untouched), "");
}

TEST_F(PVLine, StoredMovesThatRepeatAreADraw) {
    const std::vector<int> cycle = {mv("g1", "f3"), mv("g8", "f6"), mv("f3", "g1"), mv("f6", "g8")};
    plant_line(cycle, [](int move) { plant_pv(move, 15, 6); });
    evaluate();
    const TSearchSnapshot before = take_snapshot();
    EXPECT_EQ(draw_here(), 1);
    EXPECT_EQ(changes_since(before, MovesTakenBack), "");

    // Broken after three moves, the line reaches no draw.
    make(cycle[0]);
    make(cycle[1]);
    make(cycle[2]);
    plant_pv(0, 15, 7);
    unmake(cycle[2]);
    unmake(cycle[1]);
    unmake(cycle[0]);
    evaluate();
    EXPECT_EQ(draw_here(), 0);
}

struct TMalformedCase {
    const char* what;
    const char* fen;
    int move;
};

// What a torn or colliding entry can carry. Made without a test, each of these
// corrupts the board or finds a draw through a move that cannot be played.
const TMalformedCase Malformed[] = {
    {"castling flag on a knight move", StartFen, mv("g1", "f3", MoveCastle)},
    {"queen promotion flag on a rook move", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", mv("a1", "a8", MovePromoQueen)},
    {"the queen takes its own pawn", StartFen, mv("d1", "d2")},
    {"a rook jumps a pawn onto the king", "4k3/4p3/8/8/8/8/8/4RK2 w - - 0 1", mv("e1", "e8")},
    {"a knight lands on the king", "4k3/8/8/3N4/8/8/8/4K3 w - - 0 1", mv("d5", "e8")},
    {"en passant without an en-passant square", StartFen, mv("e2", "f3", MoveEnPassant)},
    {"a bishop promotion of the wrong square colour", "4k3/P7/8/8/8/8/8/4K3 w - - 0 1",
     mv("a7", "a8", MovePromoDarkBishop)},
    {"black castles without the rook", "4k3/8/8/8/8/8/8/4K3 b - - 0 1", mv("e8", "g8", MoveCastle)},
    {"black moves a white piece", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", mv("b1", "c3")},
    {"a pinned bishop leaves its line", "4k3/8/8/8/1b6/8/3B4/4K3 w - - 0 1", mv("d2", "e3")},
};

TEST_F(PVLine, MalformedStoredMoveLeavesEverythingAsItWas) {
    for (const TMalformedCase& c : Malformed) {
        init_search_tables();
        set_position(c.fen);
        plant_pv(c.move, 25, 10);
        const TSearchSnapshot before = take_snapshot();
        EXPECT_EQ(draw_here(), 0) << c.what;
        EXPECT_EQ(changes_since(before, Untouched), "") << c.what;
    }
}

// A pinned piece's move is well formed and could be made and taken back; the draw
// stored behind it must still not count.
TEST_F(PVLine, NoDrawThroughAnIllegalMove) {
    set_position("4k3/8/8/8/1b6/8/3B4/4K3 w - - 0 1");
    const int pinned = mv("d2", "e3");
    plant_pv(pinned, 25, 10);
    make(pinned);
    plant_pv(0, 0, 9);
    unmake(pinned);
    evaluate();
    EXPECT_EQ(draw_here(), 0);
}

}  // namespace
