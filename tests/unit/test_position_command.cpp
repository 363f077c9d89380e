// The "position" command: set-up, the move list made at the root, the previous
// move, refused input and the key stack kept in bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "board/position.h"
#include "control/position_command.h"
#include "engine_tables.h"
#include "search/state.h"

namespace {

class PositionCommand : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        init_engine_tables();
        init_search(1);
    }

    // Runs the line and returns what it printed.
    static std::string run(std::string line) {
        ::testing::internal::CaptureStdout();
        get_position(line.data());
        return ::testing::internal::GetCapturedStdout();
    }

    static void expect_root_consistent() {
        EXPECT_EQ(Current, Data);
        EXPECT_EQ(sp, Data[0].ply);
        EXPECT_EQ(Stack[sp], Data[0].key);
    }
};

int count_lines(const std::string& text) { return int(std::count(text.begin(), text.end(), '\n')); }

// Knights out and back, White first or Black first.
std::string knight_shuffle(int cycles, bool black_first = false) {
    std::string moves;
    for (int i = 0; i < cycles; i++) moves += black_first ? " g8f6 g1f3 f6g8 f3g1" : " g1f3 g8f6 f3g1 f6g8";
    return moves;
}

TEST_F(PositionCommand, PreviousMoveIsTheSecondToLast) {
    EXPECT_EQ(run("position startpos moves e2e4 e7e5 g1f3"), "");
    EXPECT_EQ(Data[0].turn, Black);
    EXPECT_EQ(PrevMove, E7 << 6 | E5);
    EXPECT_EQ(Data[0].move, G1 << 6 | F3);
    EXPECT_EQ(Data[0].ply, 1);
    expect_root_consistent();

    run("position startpos moves e2e4");
    EXPECT_EQ(PrevMove, 0);
    EXPECT_EQ(Data[0].turn, Black);
    run("position startpos");
    EXPECT_EQ(PrevMove, 0);
    EXPECT_EQ(Data[0].move, 0);
    EXPECT_EQ(Data[0].turn, White);
    expect_root_consistent();
}

TEST_F(PositionCommand, FenWithAndWithoutMoves) {
    run("position fen 4k3/8/8/8/8/8/4P3/4K3 w - - 37 80");
    EXPECT_EQ(Board.square[E2], WPawn);
    EXPECT_EQ(Data[0].ply, 0);  // the half-move clock is not read
    EXPECT_EQ(sp, 0);
    run("position fen 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1 moves e2e4 e8d7 e1e2");
    EXPECT_EQ(Board.square[E4], WPawn);
    EXPECT_EQ(Board.square[E2], WKing);
    EXPECT_EQ(Data[0].turn, Black);
    EXPECT_EQ(PrevMove, E8 << 6 | D7);
    expect_root_consistent();
    // A short FEN: the move list is not read as its fields.
    run("position fen 4k3/8/8/8/8/8/4P3/4K3 b moves e8d8");
    EXPECT_EQ(Board.square[D8], BKing);
    EXPECT_EQ(Data[0].turn, White);
}

TEST_F(PositionCommand, CastlingEnPassantAndPromotionFromText) {
    run("position startpos moves e2e4 g8f6 e4e5 d7d5 e5d6 e7d6 g1f3 f8e7 f1c4 e8g8 e1g1");
    EXPECT_EQ(Board.square[D5], Empty);  // taken en passant
    EXPECT_EQ(Board.square[G8], BKing);
    EXPECT_EQ(Board.square[F8], BRook);
    EXPECT_EQ(Board.square[G1], WKing);
    EXPECT_EQ(Board.square[F1], WRook);
    run("position fen 8/1P4k1/8/8/8/8/8/4K3 w - - 0 1 moves b7b8n g7g6 b8c6");
    EXPECT_EQ(Board.square[C6], WKnight);
    run("position fen 8/1P4k1/8/8/8/8/8/4K3 w - - 0 1 moves b7b8b");
    EXPECT_EQ(Board.square[B8], WDarkBishop);
}

TEST_F(PositionCommand, IllegalTokenEndsTheList) {
    const std::pair<const char*, const char*> cases[] = {
        {"e7e5", "e7e5"},          // the other side's piece
        {"e2e5", "e2e5"},          // no such pawn move
        {"e1g1", "e1g1"},          // castling through pieces
        {"e2e4q", "e2e4q"},        // a promotion letter on a plain move
        {"e1e2x", "e1e2x"},        // garbage fifth letter
        {"e2e", "e2e"},            // too short
        {"i2i4", "i2i4"},          // off the board
        {"xyzzy12345", "xyzzy12345"},
    };
    for (const auto& [token, named] : cases) {
        SCOPED_TRACE(token);
        const std::string out = run(std::string("position startpos moves e2e4 e7e5 ") + token + " g1f3");
        EXPECT_EQ(count_lines(out), 1);
        EXPECT_EQ(out.rfind("info string ", 0), 0u) << out;
        EXPECT_NE(out.find(named), std::string::npos) << out;
        EXPECT_EQ(Data[0].turn, White);
        EXPECT_EQ(Board.square[E5], BPawn);
        EXPECT_EQ(Board.square[G1], WKnight);
        EXPECT_EQ(PrevMove, E2 << 6 | E4);
        expect_root_consistent();
    }
    // Full legality: a pinned piece stays, a king does not step into check.
    for (const char* line : {"position fen 4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1 moves e2d3",
                             "position fen 4k3/3r4/8/8/8/8/8/4K3 w - - 0 1 moves e1d1"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(count_lines(run(line)), 1);
        EXPECT_EQ(Data[0].turn, White);
        EXPECT_EQ(Data[0].move, 0);
    }
    // The refused token is quoted short and printable.
    const std::string noisy = run("position startpos moves e2e4 \x01\x7f\xffzz" + std::string(100, 'z'));
    EXPECT_EQ(noisy, "info string illegal move ???" + std::string(29, 'z') + ", position refused\n");
    // A promotion must name its piece.
    const std::string out = run("position fen 8/1P4k1/8/8/8/8/8/4K3 w - - 0 1 moves b7b8");
    EXPECT_EQ(count_lines(out), 1);
    EXPECT_EQ(Board.square[B7], WPawn);
}

TEST_F(PositionCommand, RefusedFenKeepsThePreviousPosition) {
    run("position startpos moves e2e4 e7e5 g1f3");
    const TBoard board = Board;
    const TData root = Data[0];
    const int previous = PrevMove, stack_pointer = sp;
    for (const char* line : {"position fen 8/8/8/8/8/8/8/8 w - - 0 1 moves e2e4",
                             "position fen 4k3/8/8/8/8/P7/PPPPPPPP/4K3 w - - 0 1",
                             "position fen garbage", "position fen ",
                             "position fen 4k3/8/8/8/8/8/8/4R1K1 w - - 0 1"}) {
        SCOPED_TRACE(line);
        const std::string out = run(line);
        EXPECT_EQ(count_lines(out), 1);
        EXPECT_EQ(out.rfind("info string ", 0), 0u) << out;
        EXPECT_EQ(memcmp(&board, &Board, sizeof(TBoard)), 0);
        EXPECT_EQ(memcmp(&root, &Data[0], sizeof(TData)), 0);
        EXPECT_EQ(PrevMove, previous);
        EXPECT_EQ(sp, stack_pointer);
    }
}

// A reversible run longer than the key stack: the counter stops at 100 (already a
// fifty-move draw) and the stack keeps the keys since the last irreversible move.
TEST_F(PositionCommand, LongReversibleListStaysInsideTheKeyStack) {
    run("position startpos moves" + knight_shuffle(5000));
    EXPECT_EQ(Data[0].turn, White);
    EXPECT_EQ(Board.square[G1], WKnight);
    EXPECT_EQ(Data[0].ply, 100);
    expect_root_consistent();
    for (int i = 0; i + 4 <= sp; i++) EXPECT_EQ(Stack[i], Stack[i + 4]) << i;
    EXPECT_NE(Stack[sp], Stack[sp - 1]);
    EXPECT_EQ(PrevMove, F3 << 6 | G1);
}

TEST_F(PositionCommand, KeysSinceTheLastIrreversibleMoveSurviveARebase) {
    const std::string before = "position startpos moves" + knight_shuffle(700) + " e2e4";
    run(before);
    const uint64 after_pawn_move = Data[0].key;
    run(before + knight_shuffle(10, true));
    EXPECT_EQ(Data[0].ply, 40);
    expect_root_consistent();
    EXPECT_EQ(Stack[0], after_pawn_move);
}

}  // namespace
