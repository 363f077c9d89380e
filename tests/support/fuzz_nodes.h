// The nodes the search fuzz tests visit: the well-known positions and random
// placements (checks, pins and crowded lines included), each followed a few random
// legal plies deep.
#pragma once

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "board/fen.h"
#include "move_checks.h"
#include "naive_board.h"
#include "search_moves.h"

// Calls visit(where) at every node with the position evaluated, where naming the
// position and the plies played; stops at a fatal failure. Returns the nodes visited.
template <typename Visit> int visit_fuzz_nodes(int placements, unsigned seed, int plies, std::mt19937_64& rng, Visit visit) {
    std::vector<std::string> fens = naive::known_positions();
    const std::vector<std::string> random = naive::random_positions(placements, seed);
    fens.insert(fens.end(), random.begin(), random.end());
    int visited = 0;
    for (const std::string& fen : fens) {
        if (get_board(fen.c_str())) continue;
        std::vector<int> played;
        for (int ply = 0; ply < plies; ply++) {
            evaluate();
            visit(fen + " after " + std::to_string(played.size()) + " plies");
            if (testing::Test::HasFatalFailure()) return visited;
            visited++;
            const std::vector<int> legal = all_legal_moves();
            if (legal.empty()) break;
            const int move = legal[rng() % legal.size()];
            checks::make(move);
            played.push_back(move);
        }
        while (!played.empty()) {
            checks::unmake(played.back());
            played.pop_back();
        }
    }
    return visited;
}
