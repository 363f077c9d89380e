// Random legal play for tests that want positions as they arise in games.
#pragma once

#include <random>

#include "board/make_move.h"
#include "board/movegen.h"
#include "board/position.h"

// Makes a random legal move of the current position, which must have been
// evaluated; false when it has none.
inline bool play_random_move(std::mt19937& rng) {
    int moves[MaxMoves];
    const int count = int(gen_legal_moves(moves) - moves);
    if (!count) return false;
    const int move = moves[rng() % unsigned(count)] & 0xffff;
    if (Current->turn == White)
        do_move<White>(move);
    else
        do_move<Black>(move);
    return true;
}
