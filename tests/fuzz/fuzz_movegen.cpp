// Random games under the address and undefined-behaviour sanitizers: at every node
// every generator runs with assorted masks, margins and list offsets, see and
// is_check run on what they produce, and is_legal on random 16-bit values, whose
// accepted moves are made and unmade. Nothing may write past the ply record or
// leave the board inconsistent.
#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/legality.h"
#include "board/see.h"
#include "move_checks.h"
#include "naive_board.h"

using namespace checks;

namespace {

const char* const Starts[] = {
    StartFen,
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1",
    "2QQ3Q/Q4Q2/2Q3Q1/4Q3/1Q5Q/1Q1QQQ1Q/nn6/kn5K w - - 0 1",
};

bool board_consistent() {
    for (int code = 2; code < 16; ++code)
        for (int s = 0; s < 64; ++s)
            if (bool(Board.bb[code] & bit(s)) != (Board.square[s] == code)) return false;
    return Current->key == recomputed_key();
}

template <int me> void exercise_node(std::mt19937_64& rng) {
    constexpr int opp = 1 - me;
    const bool in_check = Current->att[opp] & Board.bb[IKing<me>];
    int* const offset = Current->moves + rng() % 200;
    const uint64 some_enemies = Board.bb[opp] & rng();
    int* end;
    if (in_check) {
        for (uint64 mask : {~uint64(0), some_enemies}) {
            Current->mask = mask;
            end = gen_evasions<me>(Current->moves);
            for (const int* p = Current->moves; p < end; ++p) is_check<me>(*p & 0xffff);
        }
    } else {
        for (uint64 mask : {Board.bb[opp], some_enemies}) {
            Current->mask = mask;
            end = gen_captures<me>(Current->moves);
            for (const int* p = Current->moves; p < end; ++p) {
                const int move = *p & 0xffff;
                see<me>(move, int(rng() % 2000) - 1000);
                is_check<me>(move);
            }
            end = gen_checks<me>(Current->moves);
            for (const int* p = Current->moves; p < end; ++p) is_check<me>(*p & 0xffff);
        }
        gen_quiet_moves<me>(offset);
        Current->margin = int(rng() % 400) - 200;
        gen_delta_moves<me>(offset);
        Current->mask = Board.bb[opp];
        gen_captures<me>(offset);
    }
    for (int i = 0; i < 300; ++i) {
        const int value = int(rng() & 0xffff);
        if (!is_legal<me>(value)) continue;
        do_move<me>(value);
        ASSERT_TRUE(board_consistent()) << "after is_legal accepted " << value;
        undo_move<me>(value);
    }
}

TEST(FuzzMovegen, RandomGamesStayInsideTheRecordsAndConsistent) {
    std::mt19937_64 rng(20261221);
    for (int game = 0; game < 120; ++game) {
        ASSERT_TRUE(setup(Starts[game % std::size(Starts)]));
        std::vector<int> played;
        for (int ply = 0; ply < 100; ++ply) {
            evaluate();
            if (Current->turn == White)
                exercise_node<White>(rng);
            else
                exercise_node<Black>(rng);
            if (HasFatalFailure()) return;
            const std::vector<int> legal = legal_moves();
            if (legal.empty()) break;
            const int move = legal[rng() % legal.size()];
            make(move);
            ASSERT_FALSE(king_attacked(1 - Current->turn)) << "legal move left its king attacked";
            ASSERT_TRUE(board_consistent());
            played.push_back(move);
        }
        while (!played.empty()) {
            unmake(played.back());
            played.pop_back();
        }
        ASSERT_TRUE(board_consistent());
    }
}

// The moves is_legal accepts that do not leave the own king attacked: every legal
// move passes is_legal (it misses only pins and checks), so this is the exact set.
template <int me> std::set<int> legal_by_trial() {
    std::set<int> legal;
    for (uint64 own = Board.bb[me]; own; own &= own - 1)
        for (int target = 0; target < 64; ++target)
            for (int flags = 0; flags < 0x10000; flags += 0x1000) {
                const int move = flags | make_move(lsb(own), target);
                if (!is_legal<me>(move)) continue;
                do_move<me>(move);
                if (!king_attacked(me)) legal.insert(move);
                undo_move<me>(move);
            }
    return legal;
}

// A lone king of the side to move among a handful of enemy men and a few of its own:
// single, double and triple checks, pins and blocked lines in plenty.
std::vector<std::string> crowded_kings(int count, std::mt19937_64& rng) {
    std::vector<std::string> fens;
    const char* const enemies = "qrrbbnnp";
    const char* const friends = "NBRP";
    while (int(fens.size()) < count) {
        naive::Board b;
        b.turn = int(rng() % 2);
        auto place = [&](char man) {
            for (;;) {
                const int s = man == 'p' || man == 'P' ? 8 + int(rng() % 48) : int(rng() % 64);
                if (!b.square[s]) {
                    b.square[s] = man;
                    return;
                }
            }
        };
        auto own = [&](char man) { return b.turn ? char(std::tolower(man)) : char(std::toupper(man)); };
        auto enemy = [&](char man) { return b.turn ? char(std::toupper(man)) : char(std::tolower(man)); };
        place(own('K'));
        place(enemy('k'));
        for (int i = 0, n = 3 + int(rng() % 3); i < n; ++i) place(enemy(enemies[rng() % 8]));
        for (int i = 0, n = int(rng() % 3); i < n; ++i) place(own(friends[rng() % 4]));
        fens.push_back(naive::to_fen(b));
    }
    return fens;
}

// Random placements (checks, pins and en-passant squares that no game reaches
// included), a few random plies deep: whatever set-up accepts, the legal list holds
// exactly the legal moves, so neither perft nor the "position" command can be led
// into a position where a king can be taken.
TEST(FuzzMovegen, LegalListOfAnyAcceptedPositionIsExact) {
    std::mt19937_64 rng(20261221);
    int accepted = 0;
    std::vector<std::string> fens = naive::random_positions(2000, 20261222);
    const std::vector<std::string> crowded = crowded_kings(3000, rng);
    fens.insert(fens.end(), crowded.begin(), crowded.end());
    for (const std::string& fen : fens) {
        if (!setup(fen)) continue;
        ++accepted;
        std::vector<int> played;
        for (int ply = 0; ply < 3; ++ply) {
            evaluate();
            const std::vector<int> listed = legal_moves();
            const std::set<int> expected = Current->turn == White ? legal_by_trial<White>() : legal_by_trial<Black>();
            ASSERT_EQ(std::set<int>(listed.begin(), listed.end()), expected) << fen << " after " << played.size();
            ASSERT_EQ(listed.size(), expected.size()) << fen;
            if (listed.empty()) break;
            const int move = listed[rng() % listed.size()];
            make(move);
            played.push_back(move);
        }
        while (!played.empty()) {
            unmake(played.back());
            played.pop_back();
        }
    }
    EXPECT_GT(accepted, 2500);
}

}  // namespace
