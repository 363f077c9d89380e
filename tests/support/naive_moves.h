// Legal moves by the rules of chess alone, for judging what an engine plays from
// outside: a position with its castling rights and en-passant square, its legal
// moves in coordinate text, making one, and an exhaustive mate-in-n proof. Square
// by square on the reference board, independent of the engine's tables.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "naive_board.h"

namespace naive {

struct Game {
    Board board;
    std::string castling;  // the rights still held, a subset of "KQkq"
    int ep = -1;           // the square a pawn may capture onto en passant
};

inline int square_of(const std::string& text, size_t at) {
    if (text.size() < at + 2) return -1;
    const int file = text[at] - 'a', rank = text[at + 1] - '1';
    return on_board(file, rank) ? rank * 8 + file : -1;
}

inline std::string square_text(int s) { return {char('a' + s % 8), char('1' + s / 8)}; }

inline Game parse_game(const std::string& fen) {
    Game g;
    g.board = parse(fen);
    std::istringstream in(fen);
    std::string placement, side, castling = "-", ep = "-";
    in >> placement >> side >> castling >> ep;
    for (char c : castling)
        if (std::string("KQkq").find(c) != std::string::npos) g.castling += c;
    g.ep = square_of(ep, 0);
    return g;
}

// Whether the colour by attacks square s, looking outward from s.
inline bool square_attacked(const Board& b, int s, int by) {
    const auto holds = [&](int file, int rank, const char* kinds) {
        if (!on_board(file, rank)) return false;
        const char p = b.square[rank * 8 + file];
        return p && colour_of(p) == by && std::string(kinds).find(kind_of(p)) != std::string::npos;
    };
    const int file = s % 8, rank = s / 8;
    const int behind = by == 0 ? -1 : 1;  // an attacking pawn stands one rank on its own side
    if (holds(file - 1, rank + behind, "p") || holds(file + 1, rank + behind, "p")) return true;
    for (const auto& j : Jumps)
        if (holds(file + j[0], rank + j[1], "n")) return true;
    for (const auto& d : Around) {
        if (holds(file + d[0], rank + d[1], "k")) return true;
        const bool diagonal = d[0] != 0 && d[1] != 0;
        int f = file + d[0], r = rank + d[1];
        while (on_board(f, r) && !b.square[r * 8 + f]) {
            f += d[0];
            r += d[1];
        }
        if (holds(f, r, diagonal ? "bq" : "rq")) return true;
    }
    return false;
}

inline bool in_check(const Game& g) {
    const int king = king_square(g.board, g.board.turn);
    return king >= 0 && square_attacked(g.board, king, g.board.turn ^ 1);
}

struct Move {
    int from, to;
    char promotion;  // 0, or the promoted piece's lower-case letter
};

inline std::string move_text(const Move& m) {
    std::string text = square_text(m.from) + square_text(m.to);
    if (m.promotion) text += m.promotion;
    return text;
}

inline void drop_right(std::string& rights, char right) {
    rights.erase(std::remove(rights.begin(), rights.end(), right), rights.end());
}

// The position after a move of the side to move; the move is taken as given.
inline Game after(const Game& g, const Move& m) {
    Game next = g;
    Board& b = next.board;
    const char piece = b.square[m.from];
    const int me = b.turn;
    const char kind = kind_of(piece);
    if (kind == 'p' && m.to == g.ep) b.square[m.to + (me == 0 ? -8 : 8)] = 0;
    if (kind == 'k' && std::abs(m.to - m.from) == 2) {
        const bool short_side = m.to > m.from;
        const int rook_from = short_side ? m.from + 3 : m.from - 4, rook_to = short_side ? m.from + 1 : m.from - 1;
        b.square[rook_to] = b.square[rook_from];
        b.square[rook_from] = 0;
    }
    b.square[m.to] = m.promotion ? (me == 0 ? char(std::toupper(m.promotion)) : m.promotion) : piece;
    b.square[m.from] = 0;
    next.ep = kind == 'p' && std::abs(m.to - m.from) == 16 ? (m.from + m.to) / 2 : -1;
    if (kind == 'k') {
        drop_right(next.castling, me == 0 ? 'K' : 'k');
        drop_right(next.castling, me == 0 ? 'Q' : 'q');
    }
    // A move from or onto a rook's corner ends that side's right.
    const struct {
        int corner;
        char right;
    } corners[] = {{0, 'Q'}, {7, 'K'}, {56, 'q'}, {63, 'k'}};
    for (const auto& c : corners)
        if (m.from == c.corner || m.to == c.corner) drop_right(next.castling, c.right);
    b.turn ^= 1;
    return next;
}

// Moves that follow the pieces' rules, whether or not they leave the own king attacked.
inline std::vector<Move> piece_moves(const Game& g) {
    const Board& b = g.board;
    const int me = b.turn;
    std::vector<Move> moves;
    const auto own = [&](int s) { return b.square[s] && colour_of(b.square[s]) == me; };
    const auto enemy = [&](int s) { return b.square[s] && colour_of(b.square[s]) != me; };
    const auto add_pawn_move = [&](int from, int to) {
        if (to / 8 == 0 || to / 8 == 7) {
            for (char promotion : std::string("qrbn")) moves.push_back({from, to, promotion});
        } else {
            moves.push_back({from, to, 0});
        }
    };
    for (int s = 0; s < 64; s++) {
        if (!own(s)) continue;
        const char kind = kind_of(b.square[s]);
        const int file = s % 8, rank = s / 8;
        if (kind == 'p') {
            const int forward = me == 0 ? 1 : -1, start = me == 0 ? 1 : 6;
            const int one = s + 8 * forward;
            if (!b.square[one]) {
                add_pawn_move(s, one);
                if (rank == start && !b.square[one + 8 * forward]) moves.push_back({s, one + 8 * forward, 0});
            }
            for (int side : {-1, 1}) {
                if (!on_board(file + side, rank + forward)) continue;
                const int to = one + side;
                if (enemy(to) || to == g.ep) add_pawn_move(s, to);
            }
            continue;
        }
        const auto rays = [&](const int (*steps)[2], int count, bool slide) {
            for (int d = 0; d < count; d++) {
                int f = file + steps[d][0], r = rank + steps[d][1];
                while (on_board(f, r) && !own(r * 8 + f)) {
                    moves.push_back({s, r * 8 + f, 0});
                    if (!slide || b.square[r * 8 + f]) break;
                    f += steps[d][0];
                    r += steps[d][1];
                }
            }
        };
        switch (kind) {
            case 'n': rays(Jumps, 8, false); break;
            case 'b': rays(Diagonal, 4, true); break;
            case 'r': rays(Straight, 4, true); break;
            case 'q': rays(Around, 8, true); break;
            case 'k': rays(Around, 8, false); break;
        }
    }
    // Castling: the king on its square with the rook in the corner, the squares between
    // them empty, and the king neither in check nor passing or landing on an attacked square.
    const int home = me == 0 ? 4 : 60;
    const char king = me == 0 ? 'K' : 'k', rook = me == 0 ? 'R' : 'r';
    if (b.square[home] == king) {
        for (bool short_side : {true, false}) {
            const char right = short_side ? (me == 0 ? 'K' : 'k') : (me == 0 ? 'Q' : 'q');
            if (g.castling.find(right) == std::string::npos) continue;
            const int corner = short_side ? home + 3 : home - 4, step = short_side ? 1 : -1;
            if (b.square[corner] != rook) continue;
            bool open = true;
            for (int s = home + step; s != corner; s += step) open = open && !b.square[s];
            for (int k = 0; k <= 2 && open; k++) open = !square_attacked(b, home + k * step, me ^ 1);
            if (open) moves.push_back({home, home + 2 * step, 0});
        }
    }
    return moves;
}

inline std::vector<Move> legal_moves(const Game& g) {
    std::vector<Move> legal;
    for (const Move& m : piece_moves(g)) {
        Game next = after(g, m);
        const int king = king_square(next.board, g.board.turn);
        if (king >= 0 && !square_attacked(next.board, king, g.board.turn ^ 1)) legal.push_back(m);
    }
    return legal;
}

inline std::vector<std::string> legal_move_texts(const Game& g) {
    std::vector<std::string> texts;
    for (const Move& m : legal_moves(g)) texts.push_back(move_text(m));
    return texts;
}

// The legal move written as text, if there is one.
inline bool find_move(const Game& g, const std::string& text, Move* found) {
    for (const Move& m : legal_moves(g))
        if (move_text(m) == text) {
            *found = m;
            return true;
        }
    return false;
}

// Whether the side to move can force mate in at most n of its own moves, by trying
// every line: some move mates at once or, with n > 1, leaves only replies after
// each of which a mate within n - 1 follows.
inline bool mates_within(const Game& g, int n) {
    for (const Move& m : legal_moves(g)) {
        const Game next = after(g, m);
        const std::vector<Move> replies = legal_moves(next);
        if (replies.empty()) {
            if (in_check(next)) return true;
            continue;
        }
        if (n == 1) continue;
        bool forced = true;
        for (const Move& r : replies)
            if (!mates_within(after(next, r), n - 1)) {
                forced = false;
                break;
            }
        if (forced) return true;
    }
    return false;
}

// The mate distance: the side to move mates in exactly n moves.
inline bool mate_in_exactly(const Game& g, int n) { return mates_within(g, n) && (n == 1 || !mates_within(g, n - 1)); }

}  // namespace naive
