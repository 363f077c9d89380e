// The staged picker's order on small positions (good captures, killers and
// refutations, quiet moves by history, losing captures last), the sorts, the evasion
// keys and the positional-gain keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "board/fen.h"
#include "move_checks.h"
#include "search/history.h"
#include "search/move_picker.h"
#include "search_moves.h"
#include "search_tables.h"

using namespace checks;

namespace {

class Picker : public testing::Test {
protected:
    void SetUp() override {
        init_search_tables();
        evaluate();
    }
};

void set_position(const std::string& fen) {
    ASSERT_EQ(get_board(fen.c_str()), nullptr) << fen;
    evaluate();
}

// Square names of a white position, mirrored for its flipped twin.
int side_mv(bool flipped, const char* from, const char* to) {
    const int move = mv(from, to);
    return flipped ? make_move(origin_of(move) ^ 56, target_of(move) ^ 56) : move;
}

TEST_F(Picker, LosingCaptureComesAfterEveryQuietMove) {
    // Qxa4 wins a knight; Qxd5 loses the queen to exd5.
    const char* const fen = "4k3/8/4p3/3p4/n7/8/8/3QK3 w - - 0 1";
    for (bool flipped : {false, true}) {
        for (int gen_flags : {0, int(KeepBadOrder)}) {
            set_position(flipped ? flip_fen(fen) : fen);
            const std::vector<THanded> handed = picked_moves(TNodeSlots{.gen_flags = gen_flags});
            ASSERT_GE(handed.size(), 3u);
            EXPECT_EQ(handed.front().move, side_mv(flipped, "d1", "a4"));
            EXPECT_EQ(handed.front().stage, s_good_cap);
            EXPECT_EQ(handed.back().move, side_mv(flipped, "d1", "d5"));
            EXPECT_EQ(handed.back().stage, s_bad_cap);
            for (size_t i = 1; i + 1 < handed.size(); i++) EXPECT_EQ(handed[i].stage, s_quiet) << i;
            EXPECT_EQ(handed.size(), search_moves().size());
        }
    }
}

TEST_F(Picker, KillersAndRefutationsComeFirstAndOnce) {
    const int nf3 = mv("g1", "f3"), nc3 = mv("b1", "c3"), e4 = mv("e2", "e4");
    // The first refutation is also the first killer: offered once.
    const std::vector<THanded> handed = picked_moves({.killer1 = nf3, .killer2 = nc3, .ref0 = nf3, .ref1 = e4});
    ASSERT_EQ(handed.size(), 20u);
    EXPECT_EQ(handed[0].move, nf3);
    EXPECT_EQ(handed[1].move, nc3);
    EXPECT_EQ(handed[2].move, e4);
    for (int i = 0; i < 3; i++) EXPECT_EQ(handed[i].stage, s_special);
    for (size_t i = 3; i < handed.size(); i++) {
        EXPECT_EQ(handed[i].stage, s_quiet);
        EXPECT_NE(handed[i].move, nf3);
        EXPECT_NE(handed[i].move, nc3);
        EXPECT_NE(handed[i].move, e4);
    }
}

TEST_F(Picker, KillersThatDoNotFitThePositionAreSkipped) {
    // Onto an own pawn, a rook through its own pawn, a piece that is not there, a
    // knight onto an enemy pawn.
    set_position("rnbqkbnr/pppp1ppp/8/4p3/8/5N2/PPPPPPPP/RNBQKB1R w KQkq - 0 2");
    const std::vector<THanded> handed = picked_moves(
        {.killer1 = mv("f1", "e2"), .killer2 = mv("a1", "a3"), .ref0 = mv("d4", "d5"), .ref1 = mv("f3", "e5")});
    for (const THanded& h : handed) EXPECT_NE(h.stage, s_special) << h.move;
    EXPECT_EQ(handed.size(), search_moves().size());
}

TEST_F(Picker, QuietMovesComeByHistoryThenByTheLargerMove) {
    // One success in two tries halves the ratio of the knight's move to f3.
    History[WKnight << 6 | F3] = 0x0102;
    const std::vector<THanded> handed = picked_moves({});
    ASSERT_EQ(handed.size(), 20u);
    EXPECT_EQ(handed.back().move, mv("g1", "f3"));
    for (size_t i = 1; i + 1 < handed.size(); i++) EXPECT_GT(handed[i - 1].move, handed[i].move);
}

// Gains above 16383 would wrap the key negative and sort the best moves last.
TEST_F(Picker, LargestPositionalGainComesFirst) {
    const int nf3 = mv("g1", "f3"), e4 = mv("e2", "e4"), d4 = mv("d2", "d4");
    Delta[WKnight << 12 | (nf3 & 0xfff)] = 20000;
    Delta[WPawn << 12 | (e4 & 0xfff)] = 32767;
    Delta[WPawn << 12 | (d4 & 0xfff)] = 100;
    Current->margin = 50;
    int* const end = gen_delta_moves<White>(Current->moves);
    ASSERT_EQ(end - Current->moves, 3);
    for (const int* p = Current->moves; p < end; p++) EXPECT_GT(*p, 0) << (*p & 0xffff);
    Current->current = Current->moves;
    const int first = pick_move(), second = pick_move(), third = pick_move();
    // The two clamped gains tie on the key: the larger move comes first.
    EXPECT_EQ(first, std::max(nf3, e4));
    EXPECT_EQ(second, std::min(nf3, e4));
    EXPECT_EQ(third, d4);
}

TEST(Sorts, WholeEntriesOrKeysOnly) {
    const int m1 = 0x0100, m2 = 0x0300, m2_smaller = 0x0200;
    int entries[] = {5 << 16 | m1, 7 << 16 | m2_smaller, 7 << 16 | m2, 0};
    sort(entries, entries + 3);
    EXPECT_EQ(entries[0], 7 << 16 | m2);
    EXPECT_EQ(entries[1], 7 << 16 | m2_smaller);
    EXPECT_EQ(entries[2], 5 << 16 | m1);

    // Equal keys keep their order, whatever their moves.
    int keyed[] = {1 << 16 | 0x10, 3 << 16 | 0x20, 3 << 16 | 0x30, 2 << 16 | 0x40, 0};
    sort_moves(keyed, keyed + 4);
    EXPECT_EQ(keyed[0], 3 << 16 | 0x20);
    EXPECT_EQ(keyed[1], 3 << 16 | 0x30);
    EXPECT_EQ(keyed[2], 2 << 16 | 0x40);
    EXPECT_EQ(keyed[3], 1 << 16 | 0x10);

    // Negative keys (losing gains, say) sort below every positive one.
    int signed_keys[] = {-2 << 16 | 0x10, 4 << 16 | 0x20, 0};
    sort_moves(signed_keys, signed_keys + 2);
    EXPECT_EQ(signed_keys[0], 4 << 16 | 0x20);
}

TEST_F(Picker, EvasionKeysRankRefutationsKillersAndHistory) {
    // The rook on e2 checks: Kd1 and Kf1 step aside, Kxe2 takes it.
    set_position("4k3/8/8/8/8/8/4r3/4K3 w - - 0 1");
    const int kd1 = mv("e1", "d1"), kf1 = mv("e1", "f1"), kxe2 = mv("e1", "e2");
    Current->mask = ~uint64(0);
    int* const end = gen_evasions<White>(Current->moves);
    Current->ref[0] = uint16(kf1);
    Current->ref[1] = 0;
    Current->killer[1] = uint16(kf1);
    Current->killer[2] = uint16(kd1);
    std::vector<int> generated(Current->moves, end);
    mark_evasions(Current->moves);
    for (const int* p = Current->moves; p < end; p++) {
        const int move = *p & 0xffff, key = *p >> 16;
        if (move == kf1) {
            EXPECT_EQ(key, 0x3ff);
        }
        if (move == kd1) {
            EXPECT_EQ(key, 0xff);
        }
        if (move == kxe2) {
            EXPECT_EQ(*p, generated[p - Current->moves]);
        }
    }
}

}  // namespace
