// Known mates and wins through the inner PV search from the root record, in both
// colours, and the end positions (stalemate, checkmate) for the PV and zero-window
// searches.
#include <gtest/gtest.h>

#include <algorithm>

#include "move_checks.h"
#include "search_checks.h"

using namespace search_checks;
using checks::flip_fen;

namespace {

class SearchMates : public ::testing::Test {
protected:
    static void SetUpTestSuite() { init_search_tables(); }
    void TearDown() override { Current = Data; }
};

// The side to move has no legal move and is in check (the position is evaluated).
bool is_checkmate() {
    evaluate();
    return checks::legal_moves().empty() && checks::king_attacked(Current->turn);
}
bool is_stalemate() {
    evaluate();
    return checks::legal_moves().empty() && !checks::king_attacked(Current->turn);
}

// The legal moves of the current position that mate at once.
std::vector<int> mating_moves() {
    std::vector<int> mates;
    for (int move : checks::legal_moves()) {
        checks::make(move);
        if (is_checkmate()) mates.push_back(move);
        checks::unmake(move);
    }
    return mates;
}

// Whether the side to move mates within moves moves against every defence, by
// trying every line: the chess fact behind a case, independent of the search.
bool forced_mate_within(int moves) {
    if (moves == 0) return false;
    for (int move : checks::legal_moves()) {
        checks::make(move);
        bool mates = is_checkmate();
        if (!mates && moves > 1 && !is_stalemate()) {
            mates = true;
            for (int reply : checks::legal_moves()) {
                checks::make(reply);
                mates = forced_mate_within(moves - 1);
                checks::unmake(reply);
                if (!mates) break;
            }
        }
        checks::unmake(move);
        if (mates) return true;
    }
    return false;
}

// The move with the text, for the side to move of fen and of its colour flip.
int flipped_move(const char* text, bool flipped) {
    const int from = checks::sq(text), to = checks::sq(text + 2);
    return flipped ? make_move(from ^ 56, to ^ 56) : make_move(from, to);
}

struct TMate {
    const char* fen;
    int moves;  // mate in this many moves, and not fewer
    const char* name;
};

const TMate Mates[] = {
    {"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", 1, "scholar's mate"},
    {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", 1, "back-rank mate"},
    {"k7/8/1K6/8/8/8/8/2Q5 w - - 0 1", 1, "mate next to a stalemating queen move"},
    {"7k/8/8/8/8/8/R7/1R4K1 w - - 0 1", 2, "two rooks, no mate in one"},
    {"k7/8/2K5/8/8/8/8/1R6 w - - 0 1", 2, "king and rook, no mate in one"},
};

TEST_F(SearchMates, KnownMatesHaveTheirDistanceInBothColours) {
    for (const TMate& m : Mates)
        for (const std::string& fen : {std::string(m.fen), flip_fen(m.fen)}) {
            ASSERT_TRUE(fresh_position(fen)) << fen;
            ASSERT_TRUE(forced_mate_within(m.moves)) << m.name;
            ASSERT_FALSE(forced_mate_within(m.moves - 1)) << m.name;
            for (int depth = 4 * m.moves; depth <= 4 * m.moves + 4; depth += 2) {
                ASSERT_TRUE(fresh_position(fen));
                const int value = full_pv(depth);
                EXPECT_EQ(value, MateScore - (2 * m.moves - 1)) << m.name << ": " << fen << " depth " << depth;
                if (m.moves == 1) {
                    const std::vector<int> mates = mating_moves();
                    EXPECT_NE(std::find(mates.begin(), mates.end(), Current->best), mates.end())
                        << m.name << ": the best move mates";
                }
            }
        }
}

TEST_F(SearchMates, TheStalematingQueenMoveIsNeverChosen) {
    const char* const fen = "k7/8/1K6/8/8/8/8/2Q5 w - - 0 1";
    for (const bool flipped : {false, true}) {
        const std::string position = flipped ? flip_fen(fen) : fen;
        const int stalemating = flipped_move("c1c7", flipped);
        ASSERT_TRUE(fresh_position(position));
        checks::make(stalemating);
        ASSERT_TRUE(is_stalemate());
        EXPECT_EQ(full_pv(6), 0) << "the position after the queen move is a draw";
        checks::unmake(stalemating);
        for (int depth = 2; depth <= 10; depth += 2) {
            ASSERT_TRUE(fresh_position(position));
            EXPECT_EQ(full_pv(depth), MateScore - 1) << position << " depth " << depth;
            EXPECT_NE(Current->best, stalemating) << "depth " << depth;
        }
    }
}

// The queen mates a bare king within ten moves from anywhere; here the king stands in
// the centre. The PV search is deepened as the root search would, with the tables
// kept between depths.
TEST_F(SearchMates, QueenMatesABareKingWithinTenMoves) {
    const char* const fen = "8/8/8/4k3/8/8/8/3QK3 w - - 0 1";
    for (const std::string& position : {std::string(fen), flip_fen(fen)}) {
        ASSERT_TRUE(fresh_position(position));
        int value = 0;
        for (int depth = 2; depth <= 40 && !(value > MateScore - 128 && mate_in(value) <= 10); depth += 2)
            value = full_pv(depth);
        EXPECT_GT(value, MateScore - 128) << position << ": a mate is found";
        EXPECT_LE(mate_in(value), 10) << position;
    }
}

// A mate found in one search and read from the tables in the next, where the same
// position stands at another height (a transposition, or the game moved on): the
// distance counts from the reader's root, whichever height stored it.
TEST_F(SearchMates, AStoredMateCountsFromTheReadersRoot) {
    struct TStoredMate {
        const char* fen;
        int plies;  // to the mate, positive when the side to move mates
    };
    const TStoredMate cases[] = {
        {"7k/8/8/8/8/8/R7/1R4K1 w - - 0 1", 3},
        {"k7/8/2K5/8/8/8/8/1R6 w - - 0 1", 3},
        {"6k1/8/6K1/8/8/8/8/7R b - - 0 1", -4},
    };
    auto mate_at = [](int height, int plies) {
        return plies > 0 ? MateScore - height - plies : height - plies - MateScore;
    };
    for (const TStoredMate& c : cases)
        for (const std::string& position : {std::string(c.fen), flip_fen(c.fen)})
            for (const auto& [first, second] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{2, 9}}) {
                ASSERT_TRUE(fresh_position(position));
                enter_height(first);
                ASSERT_EQ(full_pv(12), mate_at(first, c.plies)) << position << " at height " << first;
                // The tables are kept: the second search finds the stored result.
                ASSERT_TRUE(set_position(position));
                enter_height(second);
                EXPECT_EQ(full_pv(12), mate_at(second, c.plies))
                    << position << ": stored at height " << first << ", read at height " << second;
            }
}

// No legal move and not in check: a draw, stored as exact 0 at depth 127.
const char* const Stalemates[] = {
    "k7/2Q5/1K6/8/8/8/8/8 b - - 0 1",
    "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",
    "5bnr/4p1pq/4Qpkr/7p/7P/4P3/PPPP1PP1/RNB1KBNR b KQ - 2 10",
};

TEST_F(SearchMates, StalemateIsADrawForBothSearches) {
    for (const char* fen : Stalemates)
        for (const std::string& position : {std::string(fen), flip_fen(fen)}) {
            ASSERT_TRUE(fresh_position(position));
            ASSERT_TRUE(is_stalemate()) << position;
            for (int depth : {2, 4, 8}) {
                ASSERT_TRUE(fresh_position(position));
                EXPECT_EQ(full_pv(depth), 0) << position << " depth " << depth;
                const TPVEntry* exact = stored_pv_entry();
                ASSERT_NE(exact, nullptr);
                EXPECT_EQ(exact->value, 0);
                EXPECT_EQ(exact->depth, 127);
                EXPECT_EQ(exact->move, 0);
            }
            for (int depth = 4; depth <= 9; depth++) {
                ASSERT_TRUE(fresh_position(position));
                // Near the static score: neither a static cut-off nor razoring mode.
                const int beta = Current->score + 10;
                EXPECT_EQ(zero_window(beta, depth, FirstTry), 0) << position << " depth " << depth;
                const TEntry* entry = stored_entry();
                ASSERT_NE(entry, nullptr);
                EXPECT_EQ(entry->low, 0);
                EXPECT_EQ(entry->high, 0);
                EXPECT_EQ(entry->low_depth, 127);
                EXPECT_EQ(entry->high_depth, 127);
            }
        }
}

const char* const Checkmates[] = {
    "k1Q5/8/1K6/8/8/8/8/8 b - - 0 1",
    "3R2k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1",
    "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3",
};

TEST_F(SearchMates, CheckmateScoresTheMatedHeightAndStoresNothing) {
    for (const char* fen : Checkmates)
        for (const std::string& position : {std::string(fen), flip_fen(fen)}) {
            ASSERT_TRUE(fresh_position(position));
            ASSERT_TRUE(is_checkmate()) << position;
            for (int h : {0, 3}) {
                for (int depth : {2, 4, 6, 10}) {
                    ASSERT_TRUE(fresh_position(position));
                    enter_height(h);
                    EXPECT_EQ(full_pv(depth), h - MateScore) << position << " height " << h << " depth " << depth;
                    EXPECT_EQ(stored_entry(), nullptr);
                    EXPECT_EQ(stored_pv_entry(), nullptr);
                }
                // At depth 3 and below the zero-window search looks at captures only.
                for (int depth = 4; depth <= 9; depth++)
                    for (int beta : {-1000, 0, 1000}) {
                        ASSERT_TRUE(fresh_position(position));
                        enter_height(h);
                        EXPECT_EQ(zero_window(beta, depth, FirstTry), h - MateScore)
                            << position << " height " << h << " depth " << depth;
                        EXPECT_EQ(stored_entry(), nullptr);
                    }
            }
        }
}

}  // namespace
