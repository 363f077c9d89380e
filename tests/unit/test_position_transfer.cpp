// The position a split point publishes: what one process sends, another sets up at
// the same height with the same board, keys, key history, hash date and killers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/make_move.h"
#include "board/move_text.h"
#include "board/position.h"
#include "engine_tables.h"
#include "search/hash.h"
#include "search/position_transfer.h"

namespace {

class PositionTransfer : public ::testing::Test {
protected:
    static void SetUpTestSuite() { init_engine_tables(); }

    void play(const char* fen, const char* moves) {
        ASSERT_EQ(get_board(fen), nullptr) << fen;
        std::istringstream list(moves);
        for (std::string text; list >> text;) {
            const int move = move_from_string(text.c_str());
            ASSERT_NE(move, 0) << text;
            if (Current->turn == White)
                do_move<White>(move);
            else
                do_move<Black>(move);
        }
    }
    // Distinct killers in every record, so that a shifted copy shows.
    static void mark_killers() {
        for (int h = 0; h < DataSize; h++) {
            Data[h].killer[1] = uint16(0x1000 + h);
            Data[h].killer[2] = uint16(0x2000 + h);
        }
    }
    static void clear_killers() {
        for (int h = 0; h < DataSize; h++) Data[h].killer[1] = Data[h].killer[2] = 0;
    }
};

struct Sent {
    TBoard board;
    TData record;
    std::vector<uint64> keys;  // Stack[sp - ply] .. Stack[sp]
    int sp, height;
    uint16 date;
};

// What another process had before it joins: another game on the board and stack.
void wreck_process_state() {
    ASSERT_EQ(get_board("8/8/3k4/8/8/3K4/8/R7 w - - 0 1"), nullptr);
    memset(&Board, 0x5a, sizeof Board);
    memset(Stack, 0x33, sizeof Stack);
    sp = 1234;
    date = 77;
}

struct Game {
    const char* fen;
    const char* moves;
};

const Game Games[] = {
    // Knight shuffles: five reversible moves, six keys of history.
    {StartFen, "g1f3 g8f6 f3g1 f6g8 b1c3"},
    // An en-passant square and all four castling rights at the split node.
    {"r3k2r/8/8/8/3p4/8/4P3/R3K2R w KQkq - 0 1", "e2e4"},
    // Both castlings, then a capture as the last move.
    {"r3k2r/pppq1ppp/8/3p4/4P3/8/PPPQ1PPP/R3K2R w KQkq - 0 1", "e1g1 e8c8 e4d5"},
};

TEST_F(PositionTransfer, AJoinerSetsUpTheSplitNodeAtItsOwnHeight) {
    for (const Game& game : Games) {
        SCOPED_TRACE(game.moves);
        play(game.fen, game.moves);
        mark_killers();
        date = 4321;
        Sent sent{Board, *Current, {}, sp, int(Current - Data), date};
        for (int k = Current->ply; k >= 0; k--) sent.keys.push_back(Stack[sp - k]);
        TPos pos;
        memset(&pos, 0, sizeof pos);
        send_position(&pos);

        wreck_process_state();
        clear_killers();
        Current = Data + sent.height;
        memset(static_cast<void*>(Current), 0x77, sizeof(TData));
        retrieve_position(&pos, 1);

        EXPECT_EQ(memcmp(&Board, &sent.board, sizeof Board), 0);
        const TData& r = *Current;
        EXPECT_EQ(r.key, sent.record.key);
        EXPECT_EQ(r.pawn_key, sent.record.pawn_key);
        EXPECT_EQ(r.move, sent.record.move);
        EXPECT_EQ(r.capture, sent.record.capture);
        EXPECT_EQ(r.turn, sent.record.turn);
        EXPECT_EQ(r.castle_flags, sent.record.castle_flags);
        EXPECT_EQ(r.ply, sent.record.ply);
        EXPECT_EQ(r.ep_square, sent.record.ep_square);
        EXPECT_EQ(r.piece, sent.record.piece);
        EXPECT_EQ(r.pst, sent.record.pst);
        EXPECT_EQ(r.material, sent.record.material);
        EXPECT_EQ(date, sent.date);
        // The history starts at the bottom of the joiner's stack, the node's key on top.
        ASSERT_EQ(sp, int(sent.record.ply));
        EXPECT_TRUE(std::equal(sent.keys.begin(), sent.keys.end(), Stack));
        EXPECT_EQ(Stack[sp], r.key);
        for (int k = 0; k < 16; k++) {
            EXPECT_EQ(Current[1 + k].killer[1], 0x1000 + sent.height + 1 + k) << k;
            EXPECT_EQ(Current[1 + k].killer[2], 0x2000 + sent.height + 1 + k) << k;
        }
        EXPECT_EQ(Data[sent.height + 17].killer[1], 0) << "a record past the 16 below the node";

        // The owner, coming back to its node, takes back its own stack index only.
        wreck_process_state();
        Current = Data + sent.height;
        retrieve_position(&pos, 0);
        EXPECT_EQ(sp, sent.sp);
        EXPECT_EQ(Stack[0], 0x3333333333333333ULL);
        EXPECT_EQ(memcmp(&Board, &sent.board, sizeof Board), 0);
    }
}

TEST_F(PositionTransfer, TheBoardIsRebuiltFromTheSquaresAlone) {
    play(Games[2].fen, Games[2].moves);
    const TBoard before = Board;
    TPos pos;
    send_position(&pos);
    memset(&Board, 0xff, sizeof Board);
    retrieve_board(&pos);
    EXPECT_EQ(memcmp(&Board, &before, sizeof Board), 0);
}

// A node never splits after 100 reversible moves, but a larger count must still not
// write past the 100 keys of the list into what follows it in the shared block.
TEST_F(PositionTransfer, AtMostTheNewestHundredKeysTravel) {
    play(StartFen, "");
    struct {
        TPos pos;
        uint64 guard[64];
    } block;
    memset(&block, 0xee, sizeof block);
    for (int k = 0; k < StackSize; k++) Stack[k] = uint64(k);
    sp = 300;
    Current->ply = 150;
    send_position(&block.pos);
    for (int k = 0; k < 100; k++) ASSERT_EQ(block.pos.stack[k], uint64(300 - k)) << k;
    EXPECT_EQ(block.pos.sp, 300);
    EXPECT_EQ(std::count(block.guard, block.guard + 64, 0xeeeeeeeeeeeeeeeeULL), 64);

    memset(Stack, 0, sizeof Stack);
    retrieve_position(&block.pos, 1);
    EXPECT_EQ(sp, 150);
    for (int k = 0; k < 100; k++) ASSERT_EQ(Stack[150 - k], uint64(300 - k)) << k;
    EXPECT_EQ(Stack[50], 0u);
}

// Near the height limit the killers go no further than the last ply record: the
// sender reads records down to Data[126] and fills the other slots with 0, the
// receiver writes the records up to Data[127]. A write past Data[127] would land in
// the globals behind the records, the board among them in these builds, so the
// board and the key stack are compared as well.
TEST_F(PositionTransfer, KillersNearTheHeightLimitStayInsideThePlyRecords) {
    play(Games[2].fen, Games[2].moves);
    const TBoard board = Board;
    const TData node = *Current;
    for (int height : {0, 109, 110, 111, 120, 125, 126, 127}) {
        SCOPED_TRACE(height);
        mark_killers();
        Current = Data + height;
        *Current = node;
        TPos pos;
        memset(&pos, 0xee, sizeof pos);
        sp = 0;
        send_position(&pos);
        const int sent = std::max(0, std::min(16, 126 - height));
        for (int k = 0; k < 16; k++) {
            EXPECT_EQ(pos.killer[k][0], k < sent ? 0x1000 + height + 1 + k : 0) << k;
            EXPECT_EQ(pos.killer[k][1], k < sent ? 0x2000 + height + 1 + k : 0) << k;
        }

        // Every slot filled, to show how far the receiver writes.
        for (int k = 0; k < 16; k++) {
            pos.killer[k][0] = uint16(0x3000 + k);
            pos.killer[k][1] = uint16(0x4000 + k);
        }
        clear_killers();
        memset(Stack, 0x33, sizeof Stack);
        retrieve_position(&pos, 0);
        ASSERT_EQ(Current, Data + height);
        EXPECT_EQ(memcmp(&Board, &board, sizeof Board), 0);
        EXPECT_EQ(std::count(Stack, Stack + StackSize, 0x3333333333333333ULL), StackSize);
        const int received = std::max(0, std::min(16, 127 - height));
        for (int k = 0; k < received; k++) {
            EXPECT_EQ(Current[1 + k].killer[1], 0x3000 + k) << k;
            EXPECT_EQ(Current[1 + k].killer[2], 0x4000 + k) << k;
        }
        for (int h = 0; h <= height; h++) ASSERT_EQ(Data[h].killer[1], 0) << "record " << h << " above the node";
    }
    Current = Data;
}

}  // namespace
