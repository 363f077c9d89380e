// The store rules of the transposition and PV tables over a private two-bucket table:
// how bounds rise and fall, which move an entry keeps, which slot a new position
// takes, the 16-bit clamp of stored values, the saturating node sum, and the ageing
// of the generation counter at a set-up and at a root search.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "board/fen.h"
#include "search/hash.h"
#include "search/history.h"
#include "search/move_picker.h"
#include "search/root.h"
#include "search/search.h"
#include "search/state.h"
#include "search_tables.h"

namespace {

constexpr uint64 Key = 0x0000000412345678ULL;  // bucket at index 4, low half 0x12345678
constexpr uint32 Low = 0x12345678;
constexpr uint32 Other = 0x0badf00d;           // another position of the same bucket
constexpr uint16 Now = 7;                      // the running generation

// Two buckets of four entries and a full-size PV table, installed for each test.
class HashTables : public testing::Test {
protected:
    void SetUp() override {
        saved = {Hash, PVHash, hash_size, hash_mask, date};
        Hash = table.data();
        hash_size = int64(table.size());
        hash_mask = table.size() - 4;
        PVHash = pv_table.data();
        date = Now;
        Current = Data;
        Current->key = Key;
        Current->ply = 0;
    }
    void TearDown() override {
        Hash = saved.hash;
        PVHash = saved.pv_hash;
        hash_size = saved.size;
        hash_mask = saved.mask;
        date = saved.date;
    }
    TEntry* bucket() { return Hash + 4; }
    TPVEntry* pv_bucket() { return PVHash + ((Key >> 32) & (PVHashSize - 4)); }

    std::vector<TEntry> table = std::vector<TEntry>(8);
    std::vector<TPVEntry> pv_table = std::vector<TPVEntry>(PVHashSize);
    struct {
        TEntry* hash;
        TPVEntry* pv_hash;
        int64 size;
        uint64 mask;
        uint16 date;
    } saved;
};

bool same(const TEntry& a, const TEntry& b) {
    return a.key == b.key && a.date == b.date && a.move == b.move && a.low == b.low && a.high == b.high
        && a.flags == b.flags && a.low_depth == b.low_depth && a.high_depth == b.high_depth;
}

std::string text(const TEntry& e) {
    return "{key " + std::to_string(e.key) + " date " + std::to_string(e.date) + " move " + std::to_string(e.move)
        + " low " + std::to_string(e.low) + "@" + std::to_string(e.low_depth) + " high " + std::to_string(e.high)
        + "@" + std::to_string(e.high_depth) + "}";
}

enum Store { High, LowBound };

struct TStoreCase {
    const char* what;
    TEntry before;  // slot 0 of the bucket; a key other than Low means "no entry"
    Store store;
    int move, value, depth;
    TEntry after;   // slot 0 afterwards
};

constexpr int M1 = 0x0345, M2 = 0x0712;

TEST_F(HashTables, BoundStoresFollowTheirRules) {
    const TStoreCase cases[] = {
        {"a shallower-or-equal upper bound tightens", {Low, 3, 0, 0, 50, 0, 0, 10}, High, 0, 40, 10,
         {Low, Now, 0, 0, 40, 0, 0, 10}},
        {"an equal-depth looser upper bound only refreshes the date", {Low, 3, 0, 0, 50, 0, 0, 10}, High, 0, 60, 10,
         {Low, Now, 0, 0, 50, 0, 0, 10}},
        {"a deeper looser upper bound replaces", {Low, 3, 0, 0, 50, 0, 0, 10}, High, 0, 60, 12,
         {Low, Now, 0, 0, 60, 0, 0, 12}},
        {"a shallower upper bound does not count", {Low, 3, 0, 0, 50, 0, 0, 10}, High, 0, 20, 9,
         {Low, Now, 0, 0, 50, 0, 0, 10}},
        {"an upper bound below a shallower lower bound moves both", {Low, 3, M1, -50, 0, 0, 6, 0}, High, 0, -100, 8,
         {Low, Now, M1, -100, -100, 0, 6, 8}},
        {"an upper bound below an as-deep lower bound changes nothing", {Low, 3, M1, -50, 0, 0, 8, 0}, High, 0, -100,
         8, {Low, Now, M1, -50, 0, 0, 8, 0}},
        {"a better lower bound takes the new move", {Low, 3, M1, 10, 90, 0, 4, 6}, LowBound, M2, 20, 4,
         {Low, Now, M2, 20, 90, 0, 4, 6}},
        {"a better lower bound without a move keeps the stored one", {Low, 3, M1, 10, 90, 0, 4, 6}, LowBound, 0, 30,
         5, {Low, Now, M1, 30, 90, 0, 5, 6}},
        {"a bound that does not count gives a move to an entry without one", {Low, 3, 0, 10, 90, 0, 4, 6}, LowBound,
         M2, 5, 3, {Low, Now, M2, 10, 90, 0, 4, 6}},
        {"a bound that does not count never replaces a move", {Low, 3, M1, 10, 90, 0, 4, 6}, LowBound, M2, 5, 3,
         {Low, Now, M1, 10, 90, 0, 4, 6}},
        {"a lower bound above a shallower upper bound moves both", {Low, 3, M1, 10, 90, 0, 4, 6}, LowBound, M2, 120,
         8, {Low, Now, M2, 120, 120, 0, 8, 6}},
        {"a lower bound above an as-deep upper bound keeps the bounds, takes the move", {Low, 3, M1, 10, 90, 0, 4, 6},
         LowBound, M2, 120, 6, {Low, Now, M2, 10, 90, 0, 4, 6}},
        {"a positive lower bound into an entry without an upper bound writes high too", {Low, 3, 0, 10, 0, 0, 2, 0},
         LowBound, M1, 40, 3, {Low, Now, M1, 40, 40, 0, 3, 0}},
        {"a fresh upper bound has no lower bound and no move", {Other, 0, 0, 0, 0, 0, 0, 0}, High, 0, -70, 9,
         {Low, Now, 0, 0, -70, 0, 0, 9}},
        {"a fresh lower bound has no upper bound", {Other, 0, 0, 0, 0, 0, 0, 0}, LowBound, M1, 70, 9,
         {Low, Now, M1, 70, 0, 0, 9, 0}},
        // Internal deepening lowers beta below a mated alpha: the value must not wrap
        // into a winning bound. It is stored as the nearest score, which no score passes.
        {"an upper bound below the mate range is clamped", {Other, 0, 0, 0, 0, 0, 0, 0}, High, 0, -32760 - 128, 4,
         {Low, Now, 0, 0, -32760, 0, 0, 4}},
        {"a lower bound above the mate range is clamped", {Other, 0, 0, 0, 0, 0, 0, 0}, LowBound, M1, 32760 + 128,
         4, {Low, Now, M1, 32760, 0, 0, 4, 0}},
        // Below the entry's (absent) lower bound 0 as well, so both take the value.
        {"a clamped upper bound still tightens an entry", {Low, 3, 0, 0, -32000, 0, 0, 4}, High, 0, -40000, 4,
         {Low, Now, 0, -32760, -32760, 0, 0, 4}},
    };
    for (const TStoreCase& c : cases) {
        table.assign(8, TEntry{});
        bucket()[0] = c.before;
        if (c.store == High)
            hash_high(c.value, c.depth);
        else
            hash_low(c.move, c.value, c.depth);
        EXPECT_TRUE(same(bucket()[0], c.after)) << c.what << ": " << text(bucket()[0]) << " expected " << text(c.after);
    }
}

struct TReplaceCase {
    const char* what;
    uint16 dates[4];
    uint8 depths[4];
    int replaced;
};

// Replacement score 8 x date + depth: the lowest goes, the first of equals.
TEST_F(HashTables, NewPositionTakesTheLowestScoringSlot) {
    const TReplaceCase cases[] = {
        {"scores 20, 12, 12, 30: the first of the two lowest", {2, 1, 1, 3}, {4, 4, 4, 6}, 1},
        {"all equal: the first slot", {5, 5, 5, 5}, {3, 3, 3, 3}, 0},
        {"only the last is lowest", {5, 5, 5, 4}, {3, 3, 3, 3}, 3},
        {"the previous generation survives when 9 half-plies deeper", {Now, Now - 1, Now, Now}, {2, 11, 5, 5}, 0},
        {"the previous generation goes when only 7 deeper", {Now, Now - 1, Now, Now}, {2, 9, 5, 5}, 1},
        {"8 deeper ties with the current entry, which comes first", {Now, Now - 1, Now, Now}, {2, 10, 5, 5}, 0},
    };
    for (const TReplaceCase& c : cases) {
        for (Store store : {High, LowBound}) {
            table.assign(8, TEntry{});
            for (int i = 0; i < 4; i++) {
                // The deeper of the two bounds counts.
                bucket()[i] = TEntry{Other + uint32(i), c.dates[i], 0, 0, 0, 0, uint8(c.depths[i] / 2), c.depths[i]};
            }
            if (store == High)
                hash_high(5, 3);
            else
                hash_low(M1, 5, 3);
            for (int i = 0; i < 4; i++)
                EXPECT_EQ(bucket()[i].key == Low, i == c.replaced) << c.what << ", slot " << i;
        }

        std::fill(pv_bucket(), pv_bucket() + 4, TPVEntry{});
        for (int i = 0; i < 4; i++) pv_bucket()[i] = TPVEntry{Other + uint32(i), c.dates[i], 0, 0, 0, c.depths[i], 0, 0, 0};
        hash_exact(M1, 5, 3, 0, 0, 1);
        for (int i = 0; i < 4; i++) EXPECT_EQ(pv_bucket()[i].key == Low, i == c.replaced) << c.what << ", PV slot " << i;
    }
}

TEST_F(HashTables, ExactStoreKeepsADeeperResultAndSumsTheWork) {
    TPVEntry& slot = pv_bucket()[2];
    slot = TPVEntry{Low, 3, uint16(M1), 40, -5, 12, 10, 100, 9};
    Current->ply = 20;
    hash_exact(M2, 70, 11, 30, 9, 50);
    EXPECT_EQ(slot.move, M1);
    EXPECT_EQ(slot.value, 40);
    EXPECT_EQ(slot.depth, 12);
    EXPECT_EQ(slot.exclusion, -5);
    EXPECT_EQ(slot.ex_depth, 10);
    EXPECT_EQ(slot.ply, 9);
    EXPECT_EQ(slot.knodes, 150);
    EXPECT_EQ(slot.date, Now);

    // As deep: the result is replaced, the exclusion search only when there was one.
    hash_exact(M2, 70, 12, 30, 0, 1);
    EXPECT_EQ(slot.move, M2);
    EXPECT_EQ(slot.value, 70);
    EXPECT_EQ(slot.ply, 20);
    EXPECT_EQ(slot.exclusion, -5);
    EXPECT_EQ(slot.ex_depth, 10);
    hash_exact(M2, 70, 13, -40000, 7, 1);
    EXPECT_EQ(slot.exclusion, -32760);
    EXPECT_EQ(slot.ex_depth, 7);
    EXPECT_EQ(slot.knodes, 152);
}

TEST_F(HashTables, ExactStoreOfANewPositionWritesEveryField) {
    Current->ply = 33;
    hash_exact(M1, 40000, 14, -77, 6, 321);
    const TPVEntry& e = pv_bucket()[0];
    EXPECT_EQ(e.key, Low);
    EXPECT_EQ(e.date, Now);
    EXPECT_EQ(e.move, M1);
    EXPECT_EQ(e.value, 32760);
    EXPECT_EQ(e.exclusion, -77);
    EXPECT_EQ(e.depth, 14);
    EXPECT_EQ(e.ex_depth, 6);
    EXPECT_EQ(e.knodes, 321);
    EXPECT_EQ(e.ply, 33);
}

// A mate counts from the root of the search that finds it; the tables keep it counted
// from the position stored, so that a later root, or the same position reached at
// another height, reads its true distance. Other scores are kept as they are.
TEST_F(HashTables, MateScoresAreKeptCountedFromThePositionStored) {
    struct TMateCase {
        const char* what;
        int store_height, value;
        int stored;  // as the table keeps it
        int read_height, read;
    };
    const TMateCase cases[] = {
        {"a mate 4 plies below a node at height 3, read 2 plies higher", 3, MateScore - 7, MateScore - 4, 1,
         MateScore - 5},
        {"the same mate read 7 plies deeper", 3, MateScore - 7, MateScore - 4, 10, MateScore - 14},
        {"a mate found at the root, read at height 6", 0, MateScore - 3, MateScore - 3, 6, MateScore - 9},
        {"being mated 4 plies below height 2, read at height 5", 2, 6 - MateScore, 4 - MateScore, 5, 9 - MateScore},
        {"a static score at any height", 9, 500, 500, 0, 500},
        {"the largest score that is no mate", 20, MateBound, MateBound, 0, MateBound},
        {"the smallest mate", 20, MateBound + 1, MateBound + 21, 0, MateBound + 21},
        // A window edge beyond any mate still is no score that can be passed.
        {"a window edge above the mates is clamped", 5, MateScore - 1, MateScore, 5, MateScore - 5},
    };
    auto at = [](int height) {
        Current = Data + height;
        Current->key = Key;
        Current->ply = 0;
    };
    for (const TMateCase& c : cases) {
        table.assign(8, TEntry{});
        std::fill(pv_bucket(), pv_bucket() + 4, TPVEntry{});
        at(c.store_height);
        hash_low(M1, c.value, 6);
        EXPECT_EQ(bucket()[0].low, c.stored) << c.what;
        table.assign(8, TEntry{});
        hash_high(c.value, 6);
        EXPECT_EQ(bucket()[0].high, c.stored) << c.what;
        hash_exact(M1, c.value, 6, c.value, 4, 1);
        EXPECT_EQ(pv_bucket()[0].value, c.stored) << c.what;
        EXPECT_EQ(pv_bucket()[0].exclusion, c.stored) << c.what;
        hash_low(M1, c.value, 6);

        at(c.read_height);
        TEntry e;
        ASSERT_TRUE(probe_hash(e)) << c.what;
        EXPECT_EQ(e.low, c.read) << c.what;
        EXPECT_EQ(e.high, c.read) << c.what;
        ASSERT_TRUE(find_hash(e)) << c.what;
        EXPECT_EQ(e.low, c.read) << c.what;
        TPVEntry pv_entry;
        ASSERT_TRUE(probe_pv_hash(pv_entry)) << c.what;
        EXPECT_EQ(pv_entry.value, c.read) << c.what;
        EXPECT_EQ(pv_entry.exclusion, c.read) << c.what;
    }
    Current = Data;
}

// The node sum of a position grows over every search of it: it must stop at the top,
// not wrap into a negative count that the root search would take for no work.
TEST_F(HashTables, NodeSumSaturates) {
    TPVEntry& slot = pv_bucket()[0];
    slot = TPVEntry{Low, 3, uint16(M1), 40, 0, 12, 0, INT_MAX - 5, 0};
    hash_exact(M1, 40, 10, 0, 0, 100);
    EXPECT_EQ(slot.knodes, INT_MAX);
    hash_exact(M1, 40, 10, 0, 0, 1 << 30);
    EXPECT_EQ(slot.knodes, INT_MAX);
}

// A new position and a root search advance the generation; past 0x8000 it restarts
// at 2 and every entry becomes older than anything stored from then on.
class Ageing : public testing::Test {
protected:
    void SetUp() override {
        init_search_tables(1 << 10);
        for (int64 i = 0; i < hash_size; i++) Hash[i].date = 0x5000;
        for (int i = 0; i < PVHashSize; i += 997) PVHash[i].date = 0x5000;
    }
    bool all_dated(uint16 value) {
        for (int64 i = 0; i < hash_size; i++)
            if (Hash[i].date != value) return false;
        for (int i = 0; i < PVHashSize; i += 997)
            if (PVHash[i].date != value) return false;
        return true;
    }
};

TEST_F(Ageing, NewPositionWrapsPast0x8000) {
    date = 0x7fff;
    ASSERT_EQ(new_position(StartFen), nullptr);
    EXPECT_EQ(date, 0x8000);
    EXPECT_TRUE(all_dated(0x5000));
    ASSERT_EQ(new_position(StartFen), nullptr);
    EXPECT_EQ(date, 2);
    EXPECT_TRUE(all_dated(1));
}

// A refused FEN is no new position: the generation stays.
TEST_F(Ageing, RefusedPositionLeavesTheGeneration) {
    date = 0x7fff;
    EXPECT_NE(new_position("4k3/8/8/8/8/8/8/8 w - - 0 1"), nullptr);
    EXPECT_EQ(date, 0x7fff);
    EXPECT_TRUE(all_dated(0x5000));
}

// Analysis without a new position runs one root search after another: the counter
// must not run on to 0, below every entry it stamped before.
TEST_F(Ageing, RootSearchWrapsLikeASetUp) {
    ASSERT_EQ(get_board("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1"), nullptr);
    for (int64 i = 0; i < hash_size; i++) Hash[i].date = 0x5000;
    date = 0xffff;
    Infinite = 1;
    DepthLimit = 4;
    root<White>();
    EXPECT_EQ(date, 2);
    for (int64 i = 0; i < hash_size; i++) {
        ASSERT_TRUE(Hash[i].date == 1 || Hash[i].date == 2) << "entry " << i << " dated " << Hash[i].date;
    }
    EXPECT_NE(best_move, 0);
}

// The reset between games keeps the tables only when asked to.
TEST_F(Ageing, ResetEmptiesTheTablesOnlyWhenAsked) {
    Hash[5].key = 77;
    PVHash[5].key = 77;
    History[3] = 0x0510;
    Delta[9] = 40;
    Ref[2].ref[0] = 0x123;
    Data[7].killer[1] = 0x321;
    SearchMoves = 1;
    PVN = 4;
    DepthLimit = 10;
    init_search(0);
    EXPECT_EQ(Hash[5].key, 77u);
    EXPECT_EQ(PVHash[5].key, 77u);
    EXPECT_EQ(History[3], 0x0101);
    EXPECT_EQ(Delta[9], 0);
    EXPECT_EQ(Ref[2].ref[0], 0);
    EXPECT_EQ(Data[7].killer[1], 0);
    EXPECT_EQ(SearchMoves, 0);
    EXPECT_EQ(PVN, 1);
    EXPECT_EQ(DepthLimit, 128);
    init_search(1);
    EXPECT_EQ(Hash[5].key, 0u);
    EXPECT_EQ(PVHash[5].key, 0u);
    EXPECT_EQ(date, 2);
}

}  // namespace
