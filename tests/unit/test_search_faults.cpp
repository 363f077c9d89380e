// Four faults of the search and their mends: a node whose moves were all pruned
// reported a mate; a stored move of a pinned piece, or one that ignores a check,
// was searched; null-move chains ran out of ply records; the exclusion search at
// the root read a record below the first.
#include <gtest/gtest.h>

#include <cstdlib>

#include "board/make_move.h"
#include "move_checks.h"
#include "search/node.h"
#include "search_checks.h"
#include "search_snapshot.h"

using namespace search_checks;
using checks::flip_fen;
using checks::mv;

namespace {

class SearchFaults : public ::testing::Test {
protected:
    static void SetUpTestSuite() { init_search_tables(); }
    void TearDown() override { Current = Data; }
};

TEST_F(SearchFaults, AllMovesPrunedFailsLowPlainlyNotAsMate) {
    for (const std::string& fen : {std::string(AllMovesLoseTheKnight), flip_fen(AllMovesLoseTheKnight)}) {
        for (int depth = 4; depth <= 9; depth++) {
            ASSERT_TRUE(fresh_position(fen));
            ASSERT_EQ(checks::legal_moves().size(), 2u);
            // Above the static score, out of reach of the null move and below the razoring margin.
            const int beta = Current->score + 10;
            const int value = zero_window(beta, depth, FirstTry);
            EXPECT_EQ(value, beta - 1) << fen << " depth " << depth;
            const TEntry* entry = stored_entry();
            ASSERT_NE(entry, nullptr) << fen << " depth " << depth;
            EXPECT_EQ(entry->high, beta - 1) << "the stored upper bound is no mate";
            EXPECT_EQ(entry->high_depth, depth);
        }
    }
}

// The PV-table entry of the root is planted with a move of the pinned knight (legal
// in form, illegal here); the knight shields its king from the rook on e8.
const char* const PinnedKnight = "4r1k1/5ppp/8/8/8/8/4NPPP/4K3 w - - 0 1";
// White is in check from the rook on e8; the planted move ignores the check.
const char* const InCheck = "4r1k1/5ppp/8/8/8/2N5/5PPP/4K3 w - - 0 1";

// Shallower than every search below: the move is tried first, the value never returned.
// The planted entry still changes the order of the search (its move is tried and
// dropped, its depth steers internal deepening), so values may differ from a clean
// search by what another tree gives; none of these positions is near a mate.
void plant_pv_move(int move) {
    TPVEntry* bucket = pv_hash_bucket(Current->key);
    bucket[0] = TPVEntry{low_key(Current->key), date, uint16(move), 0, 0, 1, 0, 0, Current->ply};
}

struct TPlantCase {
    const char* fen;
    int from, to;  // the illegal move, as squares
    const char* why;
};

TEST_F(SearchFaults, IllegalPVTableMoveIsNeverSearched) {
    const TPlantCase cases[] = {
        {PinnedKnight, checks::sq("e2"), checks::sq("c3"), "the pinned knight leaves the e-file"},
        {InCheck, checks::sq("c3"), checks::sq("d5"), "a knight move that ignores the check"},
        {InCheck, checks::sq("f2"), checks::sq("f3"), "a pawn move that ignores the check"},
    };
    for (const TPlantCase& c : cases)
        for (const std::string& fen : {std::string(c.fen), flip_fen(c.fen)}) {
            const bool flipped = fen != c.fen;
            const int move = make_move(flipped ? c.from ^ 56 : c.from, flipped ? c.to ^ 56 : c.to);
            for (int depth : {4, 6}) {
                ASSERT_TRUE(fresh_position(fen));
                const int clean = full_pv(depth);
                ASSERT_TRUE(fresh_position(fen));
                ASSERT_EQ(Current->turn == White ? is_legal<White>(move) : is_legal<Black>(move), 1)
                    << "the planted move passes the form test: " << c.why;
                plant_pv_move(move);
                const TSearchSnapshot before = take_snapshot();
                const int value = full_pv(depth);
                EXPECT_EQ(changes_since(before, OrderingFieldsUsed), "") << c.why << ": " << fen;
                EXPECT_LT(std::abs(value), 30000) << c.why << ": " << fen << " depth " << depth << " clean " << clean;
                EXPECT_NE(Current->best, move) << c.why;
                const std::vector<int> legal = checks::legal_moves();
                EXPECT_NE(std::find(legal.begin(), legal.end(), Current->best), legal.end())
                    << "the best move is legal: " << c.why;
            }
            // The zero-window search takes a PV-table move from depth 20 on.
            for (int beta : {-100, 0, 100}) {
                ASSERT_TRUE(fresh_position(fen));
                ASSERT_TRUE(fresh_position(fen));
                plant_pv_move(move);
                const TSearchSnapshot before = take_snapshot();
                EXPECT_LT(std::abs(zero_window(beta, 20, FirstTry)), 30000) << c.why << ": " << fen << " beta " << beta;
                EXPECT_EQ(changes_since(before, OrderingFieldsUsed), "") << c.why << ": " << fen;
            }
        }
}

// With beta at the static score the null move is in reach, and at depth 8 nothing
// else of the fixture is searched: a node made is the null move.
TEST_F(SearchFaults, NoNullMoveFromHeight125) {
    for (const std::string& fen : {std::string(AllMovesLoseTheKnight), flip_fen(AllMovesLoseTheKnight)}) {
        for (int h : {124, 125, 126}) {
            ASSERT_TRUE(fresh_position(fen));
            enter_height(h);
            const int beta = Current->score;
            nodes = 0;
            // As a null-move reply enters: no entry checks, so no height test.
            zero_window(beta, 8, QHashProbe);
            if (h < 125)
                EXPECT_GT(nodes, 0u) << "the null move is tried below height 125";
            else
                EXPECT_EQ(nodes, 0u) << "no null move at height " << h;
            EXPECT_EQ(Current, Data + h);
        }
    }
}

// The record below the first exists and stays zero: the root's exclusion search
// reads its move for the take-back test.
bool record_below_root_is_zero() {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(Data - 1);
    for (size_t i = 0; i < sizeof(TData); i++)
        if (p[i]) return false;
    return true;
}

TEST_F(SearchFaults, RootExclusionSearchReadsTheZeroRecordBelowTheRoot) {
    // Black's only legal move is Kh8-h7: the white king covers g7 and g8.
    const char* const OnlyMove = "7k/5K2/8/8/8/8/8/8 b - - 2 40";
    for (const std::string& fen : {std::string(OnlyMove), flip_fen(OnlyMove)}) {
        ASSERT_TRUE(fresh_position(fen));
        ASSERT_EQ(Data - 1, PlyRecords) << "the record below the root is part of the stack";
        ASSERT_TRUE(record_below_root_is_zero());
        const std::vector<int> legal = checks::legal_moves();
        ASSERT_EQ(legal.size(), 1u) << fen;
        const TSearchSnapshot before = take_snapshot();
        for (int depth : {2, 4, 8})
            for (int beta : {-500, 1, 300}) {
                EXPECT_EQ(exclusion(beta, depth, legal[0]), beta - 1) << "nothing is left but the excluded move";
                EXPECT_EQ(changes_since(before, OrderingFieldsUsed), "");
            }
        EXPECT_TRUE(record_below_root_is_zero());
        EXPECT_EQ(stored_entry(), nullptr) << "the exclusion search stores nothing";
    }
}

}  // namespace
