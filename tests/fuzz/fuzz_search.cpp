// The searches under the address and undefined-behaviour sanitizers, with the
// engine's assertions on: over the corpus and random positions, a few random plies
// deep, with random windows at depths 1 to 6 and now and then a stored entry of
// random content under the position's key, every call leaves the board, the current
// record, sp and the key stack as it found them, and every value in both tables
// stays within the mate range. Then the null-move chains near the last ply record
// and the exclusion searches at the root. Fixed seed and count.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "move_checks.h"
#include "naive_board.h"
#include "search_checks.h"
#include "search_snapshot.h"

using namespace search_checks;

namespace {

constexpr unsigned Seed = 20261221;
constexpr int SearchesPerPosition = 10;

class FuzzSearch : public ::testing::Test {
protected:
    // A small transposition table, so that buckets are shared and scanned quickly.
    static void SetUpTestSuite() { init_search_tables(1 << 12); }
    void TearDown() override { Current = Data; }
};

bool in_range(int value) { return value >= -MateScore && value <= MateScore; }

// The first stored value out of the mate range, or an empty text.
std::string hash_out_of_range() {
    for (int64 i = 0; i < hash_size; i++) {
        const TEntry& e = Hash[i];
        if ((e.low_depth && !in_range(e.low)) || (e.high_depth && !in_range(e.high)))
            return "hash entry " + std::to_string(i) + ": low " + std::to_string(e.low) + " high "
                 + std::to_string(e.high);
    }
    return "";
}

std::string pv_hash_out_of_range() {
    for (int i = 0; i < PVHashSize; i++) {
        const TPVEntry& e = PVHash[i];
        if (e.key && (!in_range(e.value) || !in_range(e.exclusion)))
            return "PV entry " + std::to_string(i) + ": value " + std::to_string(e.value);
    }
    return "";
}

// An entry of random content for the current key: any move, bound or depth that a
// torn write or another position of the same bucket and low key could leave.
void plant_random_entries(std::mt19937& rng) {
    const auto value = [&] { return sint16(int(rng() % (2 * MateScore + 1)) - MateScore); };
    const uint16 move = uint16(rng());
    TEntry* bucket = hash_bucket(Current->key);
    bucket[rng() % 4] = TEntry{low_key(Current->key), date, move, value(), value(), 0, uint8(rng() % 12),
                                uint8(rng() % 12)};
    TPVEntry* pv_bucket = pv_hash_bucket(Current->key);
    pv_bucket[rng() % 4] = TPVEntry{low_key(Current->key), date, uint16(rng()), value(), value(),
                                    uint8(rng() % 12), uint8(rng() % 12), 0, int(rng() % 101)};
}

// One search of the current position with a random routine, window, depth and flags.
void random_search(std::mt19937& rng) {
    const int depth = 1 + int(rng() % 6);
    const int beta = int(rng() % (2 * MateScore)) - MateScore + 1;
    const int flags[] = {FirstTry, FullReSearch, QHashProbe, 0x3900000, EntryEval, FirstTry | 0x20000};
    const bool check = checks::king_attacked(Current->turn);
    switch (rng() % 4) {
        case 0:
        case 1:
            zero_window(beta, depth, flags[rng() % std::size(flags)]);
            break;
        case 2: {
            const int alpha = beta - 1 - int(rng() % 400);
            pv(alpha < -MateScore ? -MateScore : alpha, beta, depth);
            break;
        }
        default: {
            const std::vector<int> legal = checks::legal_moves();
            const int excluded = legal.empty() ? 0 : legal[rng() % legal.size()];
            if (check) {
                Current->mask = ~uint64(0);
                if (Current->turn == White)
                    search_evasion<White, true>(beta, depth, excluded);
                else
                    search_evasion<Black, true>(beta, depth, excluded);
            } else {
                exclusion(beta, depth, excluded);
            }
        }
    }
}

std::vector<std::string> positions() {
    std::vector<std::string> fens = naive::corpus();
    for (const std::string& fen : naive::random_positions(300, Seed)) fens.push_back(fen);
    return fens;
}

TEST_F(FuzzSearch, SearchesLeaveThePositionAndKeepStoredValuesInRange) {
    std::mt19937 rng(Seed);
    int searched = 0;
    for (const std::string& fen : positions()) {
        if (!set_position(fen)) continue;
        std::vector<int> played;
        for (int plies = int(rng() % 4); plies > 0; plies--) {
            const std::vector<int> legal = checks::legal_moves();
            if (legal.empty()) break;
            played.push_back(legal[rng() % legal.size()]);
            checks::make(played.back());
            evaluate();
        }
        for (int i = 0; i < SearchesPerPosition; i++) {
            if (rng() % 4 == 0) plant_random_entries(rng);
            evaluate();
            const TSearchSnapshot before = take_snapshot();
            random_search(rng);
            searched++;
            ASSERT_EQ(changes_since(before, OrderingFieldsUsed), "") << fen << " after " << played.size() << " plies";
            const std::string bad = hash_out_of_range();
            ASSERT_EQ(bad, "") << fen;
        }
        const std::string bad = pv_hash_out_of_range();
        ASSERT_EQ(bad, "") << fen;
        while (!played.empty()) {
            checks::unmake(played.back());
            played.pop_back();
        }
    }
    EXPECT_GT(searched, 5000);
}

// A record high up the stack holding the position, entered as a null-move reply is
// (without entry checks, so without the height test): chains of null moves and the
// moves below them must stay inside the last record, which the assertions in
// do_move and do_null watch.
TEST_F(FuzzSearch, NullMoveChainsNearTheLastRecordStayInside) {
    const char* const fens[] = {
        "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9",
        "4k3/8/8/8/8/8/8/3QK3 w - - 0 1",
        AllMovesLoseTheKnight,
        "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
    };
    for (const char* fen : fens)
        for (const std::string& position : {std::string(fen), checks::flip_fen(fen)})
            for (int h = 118; h <= 126; h++)
                for (int depth : {4, 12, 20, 28})
                    for (int offset : {-200, 0, 3}) {
                        // An empty transposition table, so that every search goes as deep as it may.
                        memset(Hash, 0, size_t(hash_size) * sizeof(TEntry));
                        ASSERT_TRUE(set_position(position));
                        enter_height(h);
                        const TSearchSnapshot before = take_snapshot();
                        zero_window(Current->score + offset, depth, QHashProbe);
                        ASSERT_EQ(changes_since(before, OrderingFieldsUsed), "") << position << " height " << h;
                        Current = Data;
                    }
}

// The exclusion searches of the root run on Data[0] and read the record below it.
TEST_F(FuzzSearch, RootExclusionSearches) {
    int searched = 0;
    for (const std::string& fen : naive::known_positions()) {
        if (!fresh_position(fen)) continue;
        const bool check = checks::king_attacked(Current->turn);
        for (int move : checks::legal_moves())
            for (int depth : {2, 5}) {
                const TSearchSnapshot before = take_snapshot();
                if (check) {
                    Current->mask = ~uint64(0);
                    if (Current->turn == White)
                        search_evasion<White, true>(0, depth, move);
                    else
                        search_evasion<Black, true>(0, depth, move);
                } else {
                    exclusion(1, depth, move);
                }
                searched++;
                ASSERT_EQ(changes_since(before, OrderingFieldsUsed), "") << fen;
            }
    }
    EXPECT_GT(searched, 500);
}

}  // namespace
