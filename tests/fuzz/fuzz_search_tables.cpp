// Hash buckets full of random bytes under the position's own key (what torn writes
// and key collisions of the shared tables can leave), under the address and
// undefined-behaviour sanitizers: the PV read-back, the draw search along stored
// moves, the root move list and the quiescence search never print or make a move
// that is not legal where it stands, and leave the board, the record pointer, sp,
// the key stack and the keys as they found them.
//
// Every move made while a routine runs is checked: this test links with make-move
// wrapped (-Wl,--wrap, see tests/CMakeLists.txt), so each call from the engine goes
// through watched_do_move first.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "board/make_move.h"
#include "fuzz_nodes.h"
#include "move_checks.h"
#include "search/hash.h"
#include "search/pv_line.h"
#include "search/root_moves.h"
#include "search/search.h"
#include "search_moves.h"
#include "search_snapshot.h"
#include "search_tables.h"

using namespace checks;

extern "C" void __real__Z7do_moveILi0EEvi(int move);
extern "C" void __real__Z7do_moveILi1EEvi(int move);

namespace {

bool watching = false;
std::string first_illegal;  // the first illegal move made while watching

bool legal_here(int move) {
    for (int legal : all_legal_moves())
        if (legal == move) return true;
    return false;
}

// The caller evaluated the position before making a move (every routine here does),
// so the legal list can be built; the record's move list, which the builder uses as
// scratch, belongs to the caller and is put back.
void watched_do_move(int move) {
    if (!watching || !first_illegal.empty()) return;
    static int saved[MaxMoves];
    memcpy(saved, Current->moves, sizeof saved);
    const bool legal = legal_here(move);
    memcpy(Current->moves, saved, sizeof saved);
    if (!legal) first_illegal = "move " + std::to_string(move) + " at height " + std::to_string(Current - Data);
}

}  // namespace

extern "C" void __wrap__Z7do_moveILi0EEvi(int move) {
    watched_do_move(move);
    __real__Z7do_moveILi0EEvi(move);
}

extern "C" void __wrap__Z7do_moveILi1EEvi(int move) {
    watched_do_move(move);
    __real__Z7do_moveILi1EEvi(move);
}

namespace {

// Moves that pass the pseudo-legality test here but need not be legal: the capture and
// quiet generators' output, pins and checks not looked at (what an entry of a
// similar position holds), and the legal moves, under-promotions included.
std::vector<int> plausible_moves() {
    const uint64 mask = Current->mask;
    Current->mask = Board.bb[1 - Current->turn];
    int* const end = Current->turn == White ? gen_quiet_moves<White>(gen_captures<White>(Current->moves))
                                            : gen_quiet_moves<Black>(gen_captures<Black>(Current->moves));
    Current->mask = mask;
    std::vector<int> moves = moves_of(Current->moves, end);
    const std::vector<int> legal = all_legal_moves();
    moves.insert(moves.end(), legal.begin(), legal.end());
    return moves;
}

// A move of the kind a random entry can hold: any 16 bits, a piece of either side to
// anywhere with any flag, or a plausible move.
int random_move(std::mt19937_64& rng, const std::vector<int>& plausible) {
    switch (rng() % 3) {
    case 0: return int(rng() & 0xffff);
    case 1: {
        std::vector<int> origins;
        for (uint64 u = Board.bb[rng() % 4 ? Current->turn : 1 - Current->turn]; u; u &= u - 1)
            origins.push_back(lsb(u));
        return make_move(origins[rng() % origins.size()], int(rng() % 64)) | int(rng() & 0xf000);
    }
    default: return plausible.empty() ? int(rng() & 0xffff) : plausible[rng() % plausible.size()];
    }
}

template <typename TSlot> void fill_random(TSlot* bucket, const std::vector<int>& plausible, std::mt19937_64& rng) {
    auto* bytes = reinterpret_cast<unsigned char*>(bucket);
    for (size_t i = 0; i < 4 * sizeof(TSlot); i++) bytes[i] = uint8(rng());
    bool matched = false;
    for (int i = 0; i < 4; i++) {
        if (rng() % 2 && (matched || i < 3)) continue;
        matched = true;
        bucket[i].key = low_key(Current->key);
        if (rng() % 3) bucket[i].move = uint16(random_move(rng, plausible));
        if (rng() % 8 == 0) bucket[i].move = 0;
    }
}

// Random entries for the current position (the position must be evaluated).
void plant_random_entries(std::mt19937_64& rng) {
    const std::vector<int> plausible = plausible_moves();
    fill_random(hash_bucket(Current->key), plausible, rng);
    fill_random(pv_hash_bucket(Current->key), plausible, rng);
}

// ... and for every position one legal move away.
void plant_around(std::mt19937_64& rng) {
    plant_random_entries(rng);
    for (int move : all_legal_moves()) {
        make(move);
        evaluate();
        plant_random_entries(rng);
        unmake(move);
    }
    evaluate();
}

// Replays PV[0..] from the current position: each move must be legal where it stands.
std::string illegal_in_line() {
    std::vector<int> made;
    std::string fault;
    for (int i = 0; PV[i] && fault.empty(); i++) {
        evaluate();
        if (!legal_here(PV[i])) {
            fault = "PV[" + std::to_string(i) + "] = " + std::to_string(PV[i]);
            break;
        }
        make(PV[i]);
        made.push_back(PV[i]);
    }
    while (!made.empty()) {
        unmake(made.back());
        made.pop_back();
    }
    evaluate();
    return fault;
}

int draw_here() { return Current->turn == White ? draw_in_pv<White>() : draw_in_pv<Black>(); }

template <bool pv> int q(int alpha, int beta, int flags) {
    return Current->turn == White ? q_search<White, pv>(alpha, beta, 1, flags)
                                  : q_search<Black, pv>(alpha, beta, 1, flags);
}

// Runs one routine while watching the moves it makes, then compares the position.
template <typename Routine>
void watched(const char* name, const std::string& where, TLeft left, Routine routine) {
    evaluate();
    const TSearchSnapshot before = take_snapshot();
    first_illegal.clear();
    watching = true;
    routine();
    watching = false;
    ASSERT_EQ(first_illegal, "") << name << " made an illegal move, " << where;
    ASSERT_EQ(changes_since(before, left), "") << name << " changed it, " << where;
}

void exercise(std::mt19937_64& rng, const std::string& where) {
    plant_around(rng);
    watched("pick_pv", where, MovesTakenBack, [&] {
        pvp = 0;
        pv_length = rng() % 3 ? 64 : 1;
        pick_pv();
    });
    ASSERT_EQ(illegal_in_line(), "") << "pick_pv printed an illegal move, " << where;

    watched("draw_in_pv", where, MovesTakenBack, [] { draw_here(); });

    std::vector<int> list;
    watched("gen_root_moves", where, OrderingFieldsUsed, [&] { list = root_list(); });
    // Every move the search plays, once; beyond them only a legal under-promotion that
    // the tables handed in as the stored best move, which comes first.
    const std::set<int> listed(list.begin(), list.end()), expected = search_moves();
    ASSERT_EQ(listed.size(), list.size()) << "a root move twice, " << where;
    for (int move : expected) ASSERT_TRUE(listed.count(move)) << "root move " << move << " missing, " << where;
    for (size_t i = 0; i < list.size(); i++) {
        if (expected.count(list[i])) continue;
        ASSERT_EQ(i, 0u) << "root move " << list[i] << ", " << where;
        ASSERT_TRUE(legal_here(list[i]) && is_promotion(list[i])) << "root move " << list[i] << ", " << where;
    }

    for (int trial = 0; trial < 3; trial++) {
        const int alpha = int(rng() % 2001) - 1000, width = trial == 0 ? 1 : int(rng() % 400) + 1;
        const int flags = rng() % 2 ? FirstTry : int(QHashProbe);
        watched("q_search", where, OrderingFieldsUsed, [&] {
            if (rng() % 2)
                q<true>(alpha, alpha + width, flags);
            else
                q<false>(alpha, alpha + width, flags);
        });
    }
}

TEST(FuzzSearchTables, RandomEntriesNeverLeadToAnIllegalMove) {
    init_search_tables(1 << 12);
    std::mt19937_64 rng(20261231);
    const int visited = visit_fuzz_nodes(400, 20270101, 3, rng, [&](const std::string& where) { exercise(rng, where); });
    EXPECT_GT(visited, 1000);
}

}  // namespace
