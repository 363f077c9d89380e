// The rules at the edges of the zero-window and PV searches: what ends a node at
// entry (mate distance, the fifty-move rule, repetition) and in which order, the
// depth limits of static and exchange pruning, the null move's store, the
// exclusion search of an only move, the single-evasion extension, shallow razoring,
// the fail-high clamp and the hand-over to the quiescence search.
#include <gtest/gtest.h>

#include <sstream>

#include "board/move_text.h"
#include "move_checks.h"
#include "search_checks.h"

using namespace search_checks;

namespace {

class SearchRules : public ::testing::Test {
protected:
    static void SetUpTestSuite() { init_search_tables(); }
    void TearDown() override { Current = Data; }
};

// White is a queen up: every search of it has something to find.
const char* const QueenUp = "4k3/8/8/8/8/8/8/3QK3 w - - 0 1";
// The kings step aside and back: the position of four plies before comes again.
const char* const KingsStepAndBack = "e1f1 e8f8 f1e1 f8e8";

void make_moves(const char* moves) {
    std::istringstream in(moves);
    for (std::string text; in >> text;) {
        const int move = move_from_string(text.c_str());
        ASSERT_NE(move, 0) << text;
        checks::make(move);
    }
    evaluate();
}

enum class Routine { ZeroWindow, PV };
enum class Outcome {
    Ends,        // returns value without making a move
    EndsStatic,  // returns the static score less the static-pruning margin, making no move
    Searched,    // makes moves
};

struct TEntryCase {
    const char* why;
    const char* fen;
    const char* moves;  // made from fen before the search
    int height;         // the record the search runs in (with no moves)
    int ply;            // the reversible-move counter set on the record, or -1
    Routine routine;
    bool relative;  // the window and value count from the static score
    int alpha, beta, depth, flags;
    Outcome outcome;
    int value;
};

int static_margin(int depth) { return 90 + 8 * depth + 32 * (depth > 5 ? depth - 5 : 0); }

TEST_F(SearchRules, WhatEndsANodeBeforeItsFirstMove) {
    constexpr Routine ZW = Routine::ZeroWindow, PV = Routine::PV;
    constexpr Outcome Ends = Outcome::Ends, Static = Outcome::EndsStatic, Searched = Outcome::Searched;
    const int Checks = FirstTry, NoChecks = EntryEval | NoNullIid;
    const TEntryCase cases[] = {
        // Mate distance, at the root and five plies down.
        {"beta at the mated score", QueenUp, "", 0, -1, ZW, false, 0, -32760, 6, Checks, Ends, -32760},
        {"beta below the mated score", QueenUp, "", 0, -1, ZW, false, 0, -32761, 6, Checks, Ends, -32761},
        {"beta at height 5's mated score", QueenUp, "", 5, -1, ZW, false, 0, -32755, 6, Checks, Ends, -32755},
        {"no mate is faster than height 5's", QueenUp, "", 5, -1, ZW, false, 0, 32756, 6, Checks, Ends, 32755},
        {"mate bounds without entry checks", QueenUp, "", 5, -1, ZW, false, 0, -32755, 6, NoChecks, Searched, 0},
        {"PV: beta at the mated score", QueenUp, "", 5, -1, PV, false, -32760, -32755, 6, 0, Ends, -32755},
        {"PV: alpha at the fastest mate", QueenUp, "", 5, -1, PV, false, 32755, 32760, 6, 0, Ends, 32755},
        // The mate bounds come before the draw tests.
        {"mate bound before the 50-move rule", QueenUp, "", 5, 100, ZW, false, 0, -32755, 6, Checks, Ends, -32755},
        {"PV: mate bound before the 50-move rule", QueenUp, "", 5, 100, PV, false, 32755, 32760, 6, 0, Ends, 32755},
        // The fifty-move rule.
        {"reversible count 100", QueenUp, "", 0, 100, ZW, false, 0, 1, 6, Checks, Ends, 0},
        {"reversible count 100, beta below", QueenUp, "", 0, 100, ZW, false, 0, -50, 6, Checks, Ends, 0},
        {"reversible count 99 plays on", QueenUp, "", 0, 99, ZW, false, 0, 1, 6, Checks | NoNullIid, Searched, 0},
        {"count 100 without entry checks", QueenUp, "", 0, 100, ZW, false, 0, 1, 6, NoChecks, Searched, 0},
        {"PV: reversible count 100", QueenUp, "", 0, 100, PV, false, -100, 100, 6, 0, Ends, 0},
        {"PV: reversible count 99 plays on", QueenUp, "", 0, 99, PV, false, -100, 100, 6, 0, Searched, 0},
        // Repetition of the position four plies back.
        {"a repetition", QueenUp, KingsStepAndBack, 0, -1, ZW, false, 0, 1, 6, Checks, Ends, 0},
        {"PV: a repetition", QueenUp, KingsStepAndBack, 0, -1, PV, false, -100, 100, 6, 0, Ends, 0},
        {"no comparison past the last irreversible move", QueenUp, KingsStepAndBack, 0, 3, ZW, false, 0, 1, 6,
         Checks | NoNullIid, Searched, 0},
        {"PV: no comparison past the last irreversible move", QueenUp, KingsStepAndBack, 0, 3, PV, false, -100, 100,
         6, 0, Searched, 0},
        {"a repetition without entry checks", QueenUp, KingsStepAndBack, 0, -1, ZW, false, 0, 1, 6, NoChecks, Searched,
         0},
        // Static pruning: far above beta, not deeper than 13.
        {"static pruning at depth 13", QueenUp, "", 0, -1, ZW, true, 0, -500, 13, Checks, Static, 0},
        {"static pruning at depth 4", QueenUp, "", 0, -1, ZW, true, 0, -500, 4, Checks, Static, 0},
        {"no static pruning at depth 14", QueenUp, "", 0, -1, ZW, true, 0, -500, 14, Checks, Searched, 0},
        {"no static pruning with NoNullIid", QueenUp, "", 0, -1, ZW, true, 0, -500, 8, Checks | NoNullIid, Searched,
         0},
        {"no static pruning with NeedBestMove", QueenUp, "", 0, -1, ZW, true, 0, -500, 8, Checks | NeedBestMove,
         Searched, 0},
        {"no static pruning against a pawn about to promote", "4k3/8/8/8/8/8/p7/3QK3 w - - 0 1", "", 0, -1, ZW, true,
         0, -500, 8, Checks, Searched, 0},
        {"static pruning when that pawn is blocked", "4k3/8/8/8/8/8/p7/N2QK3 w - - 0 1", "", 0, -1, ZW, true, 0,
         -500, 8, Checks, Static, 0},
        {"no static pruning with king and pawns only", "4k3/8/8/8/8/8/PPPPPPPP/4K3 w - - 0 1", "", 0, -1, ZW, true, 0,
         -500, 8, Checks, Searched, 0},
        // Exchange pruning skips moves that lose material up to depth 9 only.
        {"exchange pruning at depth 9", AllMovesLoseTheKnight, "", 0, -1, ZW, true, 0, 10, 9, Checks, Ends, 9},
        {"exchange pruning at depth 4", AllMovesLoseTheKnight, "", 0, -1, ZW, true, 0, 10, 4, Checks, Ends, 9},
        {"no exchange pruning at depth 10", AllMovesLoseTheKnight, "", 0, -1, ZW, true, 0, 10, 10, Checks, Searched,
         0},
    };
    for (const TEntryCase& c : cases)
        for (const bool flipped : {false, true}) {
            const std::string fen = flipped ? checks::flip_fen(c.fen) : c.fen;
            ASSERT_TRUE(fresh_position(fen)) << c.why;
            if (flipped) {
                std::string moves;
                std::istringstream in(c.moves);
                for (std::string m; in >> m;) {
                    m[1] = char('1' + '8' - m[1]);
                    m[3] = char('1' + '8' - m[3]);
                    moves += m + " ";
                }
                make_moves(moves.c_str());
            } else {
                make_moves(c.moves);
            }
            if (c.height) enter_height(c.height);
            if (c.ply >= 0) Current->ply = uint8(c.ply);
            const int base = c.relative ? Current->score : 0;
            const int alpha = base + c.alpha, beta = base + c.beta;
            nodes = 0;
            const int value = c.routine == Routine::PV ? pv(alpha, beta, c.depth) : zero_window(beta, c.depth, c.flags);
            const std::string where = std::string(c.why) + (flipped ? " (colours flipped)" : "");
            switch (c.outcome) {
                case Outcome::Ends:
                    EXPECT_EQ(nodes, 0u) << where;
                    EXPECT_EQ(value, base + c.value) << where;
                    break;
                case Outcome::EndsStatic:
                    EXPECT_EQ(nodes, 0u) << where;
                    EXPECT_EQ(value, Current->score - static_margin(c.depth)) << where;
                    break;
                case Outcome::Searched:
                    EXPECT_GT(nodes, 0u) << where;
                    break;
            }
        }
}

// A side about to be mated, searched in a window just above its mated score: the
// internal deepening's zero-window tries go below alpha, past the mate range, and a
// try that fails high from depth 10 on reports its beta. What the tables keep stays
// a score all the same.
int lowest_stored_bound() {
    int lowest = MateScore;
    for (int64 i = 0; i < hash_size; i++) {
        const TEntry& e = Hash[i];
        if (e.low_depth && e.low < lowest) lowest = e.low;
        if (e.high_depth && e.high < lowest) lowest = e.high;
    }
    return lowest;
}

TEST_F(SearchRules, BoundsOfTriesBelowTheMateRangeAreStoredAsScores) {
    // Black's only move is Ka7, and Ra1 mates: mated at height 2.
    const char* const MatedInTwoPlies = "k7/2K5/8/8/8/8/8/1R6 b - - 1 1";
    for (const std::string& fen : {std::string(MatedInTwoPlies), checks::flip_fen(MatedInTwoPlies)})
        for (int alpha : {-32757, -32750, -32740})
            for (int depth : {18, 20, 24}) {
                ASSERT_TRUE(fresh_position(fen));
                EXPECT_EQ(pv(alpha, -32700, depth), alpha) << "fail-hard at alpha";
                EXPECT_GE(lowest_stored_bound(), -MateScore) << fen << " alpha " << alpha << " depth " << depth;
            }
}

// The null move's fail high is stored as a lower bound without a move only up to
// depth 11; deeper it is returned without a store.
TEST_F(SearchRules, NullMoveFailHighIsStoredUpToDepth11) {
    for (const std::string& fen : {std::string(QueenUp), checks::flip_fen(QueenUp)}) {
        for (int depth : {4, 8, 11}) {
            ASSERT_TRUE(fresh_position(fen));
            // Just below the static score: the null move is allowed and fails high.
            const int beta = Current->score - 10;
            const int value = zero_window(beta, depth, FirstTry);
            EXPECT_GE(value, beta);
            // A cut-off by a move would have stored that move.
            const TEntry* entry = stored_entry();
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->move, 0);
            EXPECT_EQ(entry->low, value);
            EXPECT_EQ(entry->low_depth, depth);
        }
        for (int depth : {12, 14}) {
            ASSERT_TRUE(fresh_position(fen));
            const int beta = Current->score - 10;
            const int value = zero_window(beta, depth, FirstTry);
            EXPECT_GE(value, beta);
            const TEntry* entry = stored_entry();
            ASSERT_NE(entry, nullptr) << "internal deepening stored its bound";
            EXPECT_LT(entry->low_depth, depth) << "nothing is stored at depth " << depth;
        }
    }
}

// Leaving out the only legal move leaves nothing: the node fails low with beta - 1,
// so the move counts as singular. In check the evasion instance does the same.
TEST_F(SearchRules, ExclusionSearchOfTheOnlyMoveFailsLow) {
    const char* const fens[] = {
        "7k/5K2/8/8/8/8/8/8 b - - 0 1",          // Kh7 only
        "R6k/6pp/8/8/8/8/2r2PPP/6K1 b - - 0 1",  // in check: Rc8 only
    };
    for (const char* fen : fens)
        for (const std::string& position : {std::string(fen), checks::flip_fen(fen)}) {
            ASSERT_TRUE(fresh_position(position));
            const std::vector<int> legal = checks::legal_moves();
            ASSERT_EQ(legal.size(), 1u) << position;
            const bool check = checks::king_attacked(Current->turn);
            for (int depth : {2, 4, 8, 12})
                for (int beta : {-30000, -200, 1, 200}) {
                    Current->mask = ~uint64(0);
                    const int value = !check ? exclusion(beta, depth, legal[0])
                                      : Current->turn == White ? search_evasion<White, true>(beta, depth, legal[0])
                                                               : search_evasion<Black, true>(beta, depth, legal[0]);
                    EXPECT_EQ(value, beta - 1) << position << " depth " << depth << " beta " << beta;
                }
            EXPECT_EQ(stored_entry(), nullptr) << "the exclusion search stores nothing";
        }
}

// Black's only evasion, Rc8, is searched at the node's own depth (less 2 for the
// move, plus 2 for being the only one): its reply's entry carries that depth. Black's
// beta stays low, so that White's reply stores its bound instead of a static cut-off.
const char* const OnlyEvasion = "R6k/6pp/8/8/8/8/2r2PPP/6K1 b - - 0 1";

int child_depth(const TEntry* entry) {
    return entry->low_depth > entry->high_depth ? entry->low_depth : entry->high_depth;
}

TEST_F(SearchRules, TheOnlyEvasionIsSearchedAtTheNodesDepth) {
    for (const std::string& fen : {std::string(OnlyEvasion), checks::flip_fen(OnlyEvasion)}) {
        ASSERT_TRUE(fresh_position(fen));
        const std::vector<int> legal = checks::legal_moves();
        ASSERT_EQ(legal.size(), 1u);
        for (int depth : {4, 6, 10, 16}) {
            for (int beta : {-1000, -300}) {
                ASSERT_TRUE(fresh_position(fen));
                evasion(beta, depth, 0);
                checks::make(legal[0]);
                const TEntry* entry = stored_entry();
                ASSERT_NE(entry, nullptr) << "depth " << depth << " beta " << beta;
                EXPECT_EQ(child_depth(entry), depth) << fen << " depth " << depth << " beta " << beta;
                checks::unmake(legal[0]);
            }
            ASSERT_TRUE(fresh_position(fen));
            full_pv(depth);
            checks::make(legal[0]);
            const TPVEntry* exact = stored_pv_entry();
            ASSERT_NE(exact, nullptr) << "PV depth " << depth;
            EXPECT_EQ(exact->depth, depth) << fen << " PV depth " << depth;
            checks::unmake(legal[0]);
        }
    }
}

// At depth 3 and below, a static score 50 short of beta hands the node to the
// quiescence search, whose value counts at least as the static score plus 50.
TEST_F(SearchRules, ShallowRazoringReturnsQuiescenceOrTheMargin) {
    const char* const fens[] = {QueenUp, "r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5Q2/PPPP1PPP/RNB1K1NR w KQkq - 4 4"};
    for (const char* fen : fens)
        for (const std::string& position : {std::string(fen), checks::flip_fen(fen)})
            for (int depth : {2, 3})
                for (int above : {51, 120, 2000}) {
                    ASSERT_TRUE(fresh_position(position));
                    const int beta = Current->score + above;
                    const int q = Current->turn == White ? q_search<White, false>(beta - 1, beta, 1, QHashProbe)
                                                         : q_search<Black, false>(beta - 1, beta, 1, QHashProbe);
                    ASSERT_TRUE(fresh_position(position));
                    const int expected = q > Current->score + 50 ? q : Current->score + 50;
                    EXPECT_EQ(zero_window(beta, depth, FirstTry), expected) << position << " depth " << depth;
                }
}

// From depth 10 on a move's fail high is reported as exactly beta; the null move and
// static pruning are kept out with NoNullIid.
TEST_F(SearchRules, FailHighIsExactlyBetaFromDepth10) {
    for (const std::string& fen : {std::string(QueenUp), checks::flip_fen(QueenUp)})
        for (int depth : {10, 12})
            for (int beta : {-500, 1, 300}) {
                ASSERT_TRUE(fresh_position(fen));
                EXPECT_EQ(zero_window(beta, depth, FullReSearch), beta) << fen << " depth " << depth;
            }
}

// Depth 1 and below is the quiescence search's, with the PV search's window.
TEST_F(SearchRules, DepthOneIsTheQuiescenceSearch) {
    const char* const fens[] = {QueenUp, "r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5Q2/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
                                "rnb1kbnr/pppp1ppp/8/4p3/5PPq/8/PPPPP2P/RNBQKBNR w KQkq - 1 3"};
    for (const char* fen : fens)
        for (const std::string& position : {std::string(fen), checks::flip_fen(fen)})
            for (int depth : {1, 0, -3}) {
                ASSERT_TRUE(fresh_position(position));
                const int q = Current->turn == White ? q_search<White, true>(-100, 100, 1, FirstTry)
                                                     : q_search<Black, true>(-100, 100, 1, FirstTry);
                ASSERT_TRUE(fresh_position(position));
                EXPECT_EQ(pv(-100, 100, depth), q) << position << " depth " << depth;
            }
}

// Near the horizon the zero-window searches credit a side in check with a little less
// than its static score before any capture. In a dead draw every position scores 0
// and the checking side stands pat at +3, so the credit there is exactly -3: with
// -10 every check near the horizon would seem to win 10 in the zero-window search.
TEST_F(SearchRules, CheckNearTheHorizonIsCreditedBelowTheStaticScore) {
    struct TCase {
        const char* why;
        const char* fen;  // the side to move is in check and can capture nothing
        int below;        // the credit below the static score
    };
    const TCase cases[] = {
        {"wrong bishop: a dead draw", "6k1/8/4B2P/6K1/8/8/8/8 b - - 0 1", 3},
        {"a knight more: no draw scale", "6k1/8/4B2P/6K1/8/8/8/N7 b - - 0 1", 10},
    };
    for (const TCase& c : cases)
        for (const std::string& fen : {std::string(c.fen), checks::flip_fen(c.fen)}) {
            ASSERT_TRUE(fresh_position(fen));
            const int credit = Current->score - c.below;
            const int q = Current->turn == White ? q_evasion<White, false>(credit, credit + 1, 1, 0)
                                                 : q_evasion<Black, false>(credit, credit + 1, 1, 0);
            EXPECT_EQ(q, credit) << c.why << ": " << fen;
            for (int depth : {2, 3}) {
                ASSERT_TRUE(fresh_position(fen));
                EXPECT_EQ(evasion(credit + 1, depth, 0), credit) << c.why << ": " << fen << " depth " << depth;
            }
        }
}

struct TPVTableCase {
    const char* why;
    int node_ply, entry_ply, entry_depth, value;
    bool pv_hashing, returned;
};

// A PV-table entry as deep as the node ends it, when PV hashing is on and the
// fifty-move context of the entry matches the node's (both at most 50, or both at
// least 50); otherwise the node is searched.
TEST_F(SearchRules, PVTableEntryEndsAPVNodeInItsContext) {
    const TPVTableCase cases[] = {
        {"a draw ends the node at once", 0, 0, 8, 0, true, true},
        {"a value ends the node", 0, 0, 8, 57, true, true},
        {"written at count 40, read at 60", 60, 40, 8, 57, true, false},
        {"written at count 50, read at 60", 60, 50, 8, 57, true, true},
        {"written at count 50, read at 10", 10, 50, 8, 57, true, true},
        {"written at count 60, read at 50", 50, 60, 8, 57, true, true},
        {"written at count 51, read at 49", 49, 51, 8, 57, true, false},
        {"shallower than the node", 0, 0, 4, 57, true, false},
        {"PV hashing off", 0, 0, 8, 57, false, false},
    };
    for (const TPVTableCase& c : cases)
        for (const bool flipped : {false, true}) {
            const std::string fen = flipped ? checks::flip_fen(QueenUp) : QueenUp;
            ASSERT_TRUE(fresh_position(fen));
            Current->ply = uint8(c.node_ply);
            const int move = flipped ? checks::mv("d8", "d5") : checks::mv("d1", "d5");
            TPVEntry* bucket = pv_hash_bucket(Current->key);
            bucket[0] = TPVEntry{low_key(Current->key), date, uint16(move), sint16(c.value), 0,
                                 uint8(c.entry_depth), 0, 0, c.entry_ply};
            PVHashing = c.pv_hashing;
            nodes = 0;
            const int value = pv(-1000, 1000, 6);
            PVHashing = 1;
            if (c.returned) {
                EXPECT_EQ(value, c.value) << c.why;
                // Only the check for a draw along the stored line makes a move.
                EXPECT_LE(nodes, c.value ? 1u : 0u) << c.why;
            } else {
                EXPECT_GT(nodes, 1u) << c.why;
            }
        }
}

// What a PV node leaves in the tables: an exact score as both bounds with its move
// and a PV-table entry; a fail low only the upper bound alpha; a fail high only a
// lower bound with its move.
TEST_F(SearchRules, PVNodeStoresByItsResult) {
    const char* const fens[] = {QueenUp, "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3"};
    for (const char* fen : fens)
        for (const std::string& position : {std::string(fen), checks::flip_fen(fen)})
            for (int depth : {4, 8}) {
                ASSERT_TRUE(fresh_position(position));
                const int exact = full_pv(depth);
                const TEntry* entry = stored_entry();
                ASSERT_NE(entry, nullptr);
                EXPECT_EQ(entry->low, exact);
                EXPECT_EQ(entry->high, exact);
                EXPECT_EQ(entry->low_depth, depth);
                EXPECT_EQ(entry->high_depth, depth);
                EXPECT_EQ(entry->move, Current->best);
                const TPVEntry* line = stored_pv_entry();
                ASSERT_NE(line, nullptr);
                EXPECT_EQ(line->value, exact);
                EXPECT_EQ(line->depth, depth);
                EXPECT_EQ(line->move, Current->best);

                ASSERT_TRUE(fresh_position(position));
                EXPECT_EQ(pv(exact + 300, exact + 600, depth), exact + 300) << "fail-hard at alpha";
                entry = stored_entry();
                ASSERT_NE(entry, nullptr);
                EXPECT_EQ(entry->high, exact + 300);
                EXPECT_EQ(entry->high_depth, depth);
                EXPECT_EQ(stored_pv_entry(), nullptr);

                ASSERT_TRUE(fresh_position(position));
                const int high = pv(exact - 600, exact - 300, depth);
                EXPECT_GE(high, exact - 300);
                entry = stored_entry();
                ASSERT_NE(entry, nullptr);
                EXPECT_EQ(entry->low, high);
                EXPECT_EQ(entry->low_depth, depth);
                EXPECT_EQ(entry->move, Current->best);
                EXPECT_EQ(stored_pv_entry(), nullptr);
            }
}

}  // namespace
