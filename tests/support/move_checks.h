// Helpers for the move-generation tests: set-up with evaluation, making moves for the
// side to move, the colour-flipped twin of a FEN (the reference board's), an attack
// test that walks rays over Board.square (independent of the engine's tables), and
// the position keys recomputed from the board.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/position.h"
#include "board/tables.h"
#include "engine_tables.h"
#include "eval/evaluate.h"
#include "naive_board.h"
#include "search/history.h"

namespace checks {

// Tables, start values of the ordering tables, the position, and its evaluation.
// Returns false when set-up refuses the FEN.
inline bool setup(const std::string& fen) {
    init_engine_tables();
    HardwarePopCnt = 1;
    memset(History, 1, sizeof History);
    memset(Delta, 0, sizeof Delta);
    if (get_board(fen.c_str())) return false;
    evaluate();
    return true;
}

inline void make(int move) {
    if (Current->turn == White)
        do_move<White>(move);
    else
        do_move<Black>(move);
}

// Takes back the move that led to Current (its mover is the side not to move now).
inline void unmake(int move) {
    if (Current->turn == White)
        undo_move<Black>(move);
    else
        undo_move<White>(move);
}

// The moves (low 16 bits) of the entries in [begin, end).
inline std::vector<int> moves_of(const int* begin, const int* end) {
    std::vector<int> moves;
    for (const int* p = begin; p < end; ++p) moves.push_back(*p & 0xffff);
    return moves;
}

inline std::vector<int> sorted(std::vector<int> moves) {
    std::sort(moves.begin(), moves.end());
    return moves;
}

inline std::vector<int> legal_moves() {
    int list[MaxMoves];
    return moves_of(list, gen_legal_moves(list));
}

using naive::flip_fen;

// Whether a piece of colour attacks square, by walking from the square outwards.
inline bool attacked_by(int colour, int square) {
    auto piece_at = [](int file, int rank) { return int(Board.square[rank * 8 + file]); };
    auto inside = [](int file, int rank) { return file >= 0 && file < 8 && rank >= 0 && rank < 8; };
    auto is = [&](int code, int kind) { return code && (code & 1) == colour && PieceType[code] == kind; };
    const int f = file_of(square), r = rank_of(square);
    const int pawn_rank = colour == White ? r - 1 : r + 1;
    for (int df : {-1, 1})
        if (inside(f + df, pawn_rank) && is(piece_at(f + df, pawn_rank), Pawn)) return true;
    const int jumps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    for (auto& j : jumps)
        if (inside(f + j[0], r + j[1]) && is(piece_at(f + j[0], r + j[1]), Knight)) return true;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if (!df && !dr) continue;
            if (inside(f + df, r + dr) && is(piece_at(f + df, r + dr), King)) return true;
            const int slider = df && dr ? Bishop : Rook;
            for (int ff = f + df, rr = r + dr; inside(ff, rr); ff += df, rr += dr) {
                const int code = piece_at(ff, rr);
                if (!code) continue;
                if (is(code, slider) || is(code, Queen)) return true;
                break;
            }
        }
    return false;
}

inline bool king_attacked(int colour) {
    for (int s = 0; s < 64; ++s)
        if (Board.square[s] == WKing + colour) return attacked_by(1 - colour, s);
    return false;
}

// Whether the legal move gives check (made, tested, taken back).
inline bool gives_check(int move) {
    make(move);
    const bool check = king_attacked(Current->turn);
    unmake(move);
    return check;
}

inline uint64 recomputed_key() {
    uint64 key = Current->turn ? TurnKey : 0;
    key ^= CastleKey[Current->castle_flags];
    if (Current->ep_square) key ^= EPKey[Current->ep_square & 7];
    for (int s = 0; s < 64; ++s) key ^= PieceKey[Board.square[s]][s];
    return key;
}

inline uint64 recomputed_pawn_key() {
    uint64 key = CastleKey[Current->castle_flags];
    for (int s = 0; s < 64; ++s) {
        const int code = Board.square[s];
        if (code == WPawn || code == BPawn || code == WKing || code == BKing) key ^= PieceKey[code][s];
    }
    return key;
}

// Square from text such as "e4".
inline int sq(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }
inline int mv(const char* from, const char* to, int flags = 0) { return make_move(sq(from), sq(to)) | flags; }

}  // namespace checks
