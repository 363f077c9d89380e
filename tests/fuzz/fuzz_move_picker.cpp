// The staged picker over many positions (random placements with their checks and
// pins, well-known positions, and a few random plies from each) under the address
// and undefined-behaviour sanitizers: through the searches' pin filter it hands out
// every move the search plays exactly once and nothing else, whatever the killer and
// refutation slots hold, and its stages keep their order: winning captures, then
// killers and refutations, quiet moves, and the losing captures last. In razoring it
// hands out the captures onto the caller's mask and checks, each once.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "board/legality.h"
#include "board/see.h"
#include "fuzz_nodes.h"
#include "move_checks.h"
#include "search_moves.h"
#include "search_tables.h"

using namespace checks;

namespace {

// What a killer or refutation slot can hold when the node sees it: a move of another
// position (the slots outlive the node), an illegal move of this one, a capture whose
// target is occupied here, or a legal quiet move. The searches store only moves
// without en-passant or promotion flags there.
int random_slot(std::mt19937_64& rng, const std::vector<int>& legal) {
    const int me = Current->turn;
    switch (rng() % 6) {
    case 0: return 0;
    case 1: return int(rng() & 0x1fff);
    case 2: {
        // A piece of the side to move (now and then of the other side) to anywhere.
        std::vector<int> origins;
        for (uint64 u = Board.bb[rng() % 4 ? me : 1 - me]; u; u &= u - 1) origins.push_back(lsb(u));
        return make_move(origins[rng() % origins.size()], int(rng() % 64)) | (rng() % 8 ? 0 : MoveCastle);
    }
    default: {
        if (legal.empty()) return 0;
        const int move = legal[rng() % legal.size()];
        return move & 0xe000 ? 0 : move;
    }
    }
}

template <int me> bool loses(int move) { return !see<me>(move, 0); }

bool is_tactical(int move) { return Board.square[target_of(move)] || (move & 0xe000); }

void check_node(std::mt19937_64& rng, const std::string& where) {
    const std::set<int> expected = search_moves();
    const std::vector<int> legal = all_legal_moves();
    for (int trial = 0; trial < 4; trial++) {
        TNodeSlots slots;
        slots.killer1 = random_slot(rng, legal);
        slots.killer2 = random_slot(rng, legal);
        slots.ref0 = random_slot(rng, legal);
        slots.ref1 = random_slot(rng, legal);
        // A new killer or refutation shifts the old one down, so two slots of a pair never hold the same move.
        if (slots.killer2 == slots.killer1) slots.killer2 = 0;
        if (slots.ref1 == slots.ref0) slots.ref1 = 0;
        slots.gen_flags = rng() % 2 ? int(KeepBadOrder) : 0;

        const std::vector<THanded> handed = picked_moves(slots);
        std::map<int, int> count;
        for (const THanded& h : handed) count[h.move]++;
        for (int move : expected) ASSERT_EQ(count[move], 1) << where << ": move " << move;
        for (const auto& [move, n] : count) ASSERT_TRUE(expected.count(move)) << where << ": handed out " << move;

        for (size_t i = 0; i < handed.size(); i++) {
            const THanded& h = handed[i];
            if (i) {
                ASSERT_GE(h.stage, handed[i - 1].stage) << where;
            }
            const bool lose = Current->turn ? loses<Black>(h.move) : loses<White>(h.move);
            if (h.stage == s_good_cap) {
                ASSERT_FALSE(lose) << where << ": " << h.move;
            }
            if (h.stage == s_bad_cap) {
                ASSERT_TRUE(lose && is_tactical(h.move)) << where << ": " << h.move;
            }
            if (h.stage == s_quiet || h.stage == s_special) {
                ASSERT_FALSE(is_tactical(h.move)) << where << ": " << h.move;
            }
        }
    }
}

// Razoring out of check: the captures onto the caller's mask, then checks; each move
// once, every one legal, no capture onto the mask left out.
template <int me> void check_razoring(std::mt19937_64& rng, const std::string& where) {
    constexpr int opp = 1 - me;
    if (Current->att[opp] & Board.bb[IKing<me>]) return;
    const std::set<int> expected = search_moves();
    TData& d = *Current;
    d.mask = Board.bb[opp] & ~Board.bb[IKing<opp>] & rng();
    d.stage = stage_razoring;
    d.gen_flags = 0;
    d.killer[0] = 0;
    d.moves[0] = 0;
    d.current = d.moves;
    std::map<int, int> count;
    for (int move, n = 0; n < 1000 && (move = get_move<me, false>()); n++)
        if (passes_pin_filter<me>(move)) count[move]++;
    for (const auto& [move, n] : count) {
        ASSERT_EQ(n, 1) << where << ": " << move << " twice";
        ASSERT_TRUE(expected.count(move)) << where << ": handed out " << move;
    }
    for (int move : expected) {
        if (d.mask & bit(target_of(move))) {
            ASSERT_EQ(count[move], 1) << where << ": capture " << move << " left out";
        }
    }
}

TEST(FuzzMovePicker, EveryMoveOnceInStageOrderWhateverTheSlots) {
    init_search_tables();
    std::mt19937_64 rng(20261229);
    const int visited = visit_fuzz_nodes(1500, 20261230, 4, rng, [&](const std::string& where) { check_node(rng, where); });
    EXPECT_GT(visited, 4000);
}

TEST(FuzzMovePicker, RazoringHandsOutCapturesAndChecksOnce) {
    init_search_tables();
    std::mt19937_64 rng(20261232);
    const int visited = visit_fuzz_nodes(1500, 20261233, 4, rng, [&](const std::string& where) {
        if (Current->turn == White)
            check_razoring<White>(rng, where);
        else
            check_razoring<Black>(rng, where);
    });
    EXPECT_GT(visited, 4000);
}

}  // namespace
