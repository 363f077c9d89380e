// Helpers for the search tests: a position set up and evaluated for the search, the
// search routines called for the side to move, and what they stored. What a search
// must leave as it found it is search_snapshot.h's.
#pragma once

#include <string>

#include "board/make_move.h"
#include "board/position.h"
#include "eval/evaluate.h"
#include "search/hash.h"
#include "search/search.h"
#include "search/state.h"
#include "search_tables.h"

namespace search_checks {

constexpr int FullWindow = MateScore;

// White has two legal moves, both knight moves onto squares a pawn guards (exchange
// pruning skips both at depths up to 9); the king is boxed in by the knight on f3
// and the pawn on h3. White is not mated: it has moves and is not in check.
inline constexpr const char* AllMovesLoseTheKnight = "k7/8/8/8/2p5/3p1n1p/7P/N6K w - - 0 1";

// Sets up fen as the root (Current = Data) and evaluates it; false when refused.
inline bool set_position(const std::string& fen) {
    if (new_position(fen.c_str())) return false;
    evaluate();
    return true;
}

// Empties both tables and the ordering tables, and sets fen up again.
inline bool fresh_position(const std::string& fen) {
    init_search(1);
    Print = 0;
    return set_position(fen);
}

// The record at height h takes the position set up at the root, as if reached by
// moves whose records are not read (those below stay as they are).
inline void enter_height(int h) {
    Data[h] = Data[0];
    Current = Data + h;
}

inline int zero_window(int beta, int depth, int flags) {
    return Current->turn == White ? search<White, false>(beta, depth, flags) : search<Black, false>(beta, depth, flags);
}

inline int exclusion(int beta, int depth, int excluded) {
    return Current->turn == White ? search<White, true>(beta, depth, excluded)
                                  : search<Black, true>(beta, depth, excluded);
}

inline int evasion(int beta, int depth, int flags) {
    return Current->turn == White ? search_evasion<White, false>(beta, depth, flags)
                                  : search_evasion<Black, false>(beta, depth, flags);
}

// The inner PV search of the current record.
inline int pv(int alpha, int beta, int depth) {
    return Current->turn == White ? pv_search<White, false>(alpha, beta, depth, 0)
                                  : pv_search<Black, false>(alpha, beta, depth, 0);
}

inline int full_pv(int depth) { return pv(-FullWindow, FullWindow, depth); }

// The number of moves to mate for a score: positive when the side to move mates.
inline int mate_in(int score) {
    if (score > 0) return (MateScore - score + 1) / 2;
    return -(MateScore + score) / 2;
}

// The entries of the current position as stored (a mate counted from the position
// itself), or nullptr.
inline const TEntry* stored_entry() { return hash_detail::find(hash_bucket(Current->key)); }
inline const TPVEntry* stored_pv_entry() { return hash_detail::find(pv_hash_bucket(Current->key)); }

}  // namespace search_checks
