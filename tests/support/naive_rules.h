// The rules of chess on the reference board, for judging an engine from outside:
// the legal moves as coordinate text (castling, en passant and promotions
// included), playing them, and the endings by rule (mate, stalemate, threefold
// repetition, the fifty-move rule, too little material to mate).
#pragma once

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "naive_board.h"

namespace naive {

struct Game {
    Board board;
    std::string castling = "-";  // the FEN's rights, "KQkq" or a part of it
    int ep = -1;                 // the square a pawn may capture en passant on
    int halfmove = 0;            // plies since the last capture or pawn move
    std::map<std::string, int> seen;  // how often each position has occurred
};

inline int square_of(const std::string& text, size_t at) { return (text[at + 1] - '1') * 8 + (text[at] - 'a'); }

inline std::string square_text(int s) { return std::string{char('a' + s % 8), char('1' + s / 8)}; }

// What makes two positions the same for repetition: placement, side, rights and an
// en-passant square that a pawn could use.
inline std::string position_key(const Game& g) {
    return to_fen(g.board) + " " + g.castling + " " + std::to_string(g.ep);
}

inline Game parse_game(const std::string& fen) {
    Game g;
    g.board = parse(fen);
    std::istringstream in(fen);
    std::string placement, side, castling = "-", ep = "-";
    in >> placement >> side >> castling >> ep >> g.halfmove;
    g.castling = castling;
    g.ep = ep.size() == 2 ? square_of(ep, 0) : -1;
    g.seen[position_key(g)] = 1;
    return g;
}

inline bool in_check(const Board& b, int colour) { return attacked(b, king_square(b, colour), colour ^ 1); }

inline bool has_right(const Game& g, char right) { return g.castling.find(right) != std::string::npos; }

// Moves that follow the pieces' movement rules; the mover's king may be left in check.
inline std::vector<std::string> pseudo_moves(const Game& g) {
    const Board& b = g.board;
    const int me = b.turn;
    std::vector<std::string> moves;
    auto own = [&](int s) { return b.square[s] && colour_of(b.square[s]) == me; };
    auto enemy = [&](int s) { return b.square[s] && colour_of(b.square[s]) != me; };
    auto add = [&](int from, int to) { moves.push_back(square_text(from) + square_text(to)); };
    auto add_pawn = [&](int from, int to) {
        if (to / 8 == 0 || to / 8 == 7)
            for (char piece : std::string("qrbn")) moves.push_back(square_text(from) + square_text(to) + piece);
        else
            add(from, to);
    };
    for (int s = 0; s < 64; s++) {
        if (!own(s)) continue;
        const int f = s % 8, r = s / 8;
        switch (kind_of(b.square[s])) {
            case 'p': {
                const int forward = me == 0 ? 1 : -1, start = me == 0 ? 1 : 6;
                const int one = s + 8 * forward;
                if (!b.square[one]) {
                    add_pawn(s, one);
                    if (r == start && !b.square[one + 8 * forward]) add(s, one + 8 * forward);
                }
                for (int df : {-1, 1}) {
                    if (!on_board(f + df, r + forward)) continue;
                    const int to = one + df;
                    if (enemy(to)) add_pawn(s, to);
                    if (to == g.ep && !b.square[to]) add(s, to);
                }
                break;
            }
            case 'k':
            case 'n': {
                const int(*steps)[2] = kind_of(b.square[s]) == 'k' ? Around : Jumps;
                for (int d = 0; d < 8; d++) {
                    const int ff = f + steps[d][0], rr = r + steps[d][1];
                    if (on_board(ff, rr) && !own(rr * 8 + ff)) add(s, rr * 8 + ff);
                }
                break;
            }
            default: {
                const char kind = kind_of(b.square[s]);
                for (const auto& d : Around) {
                    const bool diagonal = d[0] && d[1];
                    if ((kind == 'b' && !diagonal) || (kind == 'r' && diagonal)) continue;
                    for (int ff = f + d[0], rr = r + d[1]; on_board(ff, rr); ff += d[0], rr += d[1]) {
                        if (own(rr * 8 + ff)) break;
                        add(s, rr * 8 + ff);
                        if (b.square[rr * 8 + ff]) break;
                    }
                }
            }
        }
    }
    // Castling: the right, an empty road, and no attacked square for the king on it.
    const int home = me == 0 ? 4 : 60;
    const char king = me == 0 ? 'K' : 'k', rook = me == 0 ? 'R' : 'r';
    if (b.square[home] == king && !in_check(b, me)) {
        if (has_right(g, me == 0 ? 'K' : 'k') && b.square[home + 3] == rook && !b.square[home + 1] &&
            !b.square[home + 2] && !attacked(b, home + 1, me ^ 1) && !attacked(b, home + 2, me ^ 1))
            add(home, home + 2);
        if (has_right(g, me == 0 ? 'Q' : 'q') && b.square[home - 4] == rook && !b.square[home - 1] &&
            !b.square[home - 2] && !b.square[home - 3] && !attacked(b, home - 1, me ^ 1) &&
            !attacked(b, home - 2, me ^ 1))
            add(home, home - 2);
    }
    return moves;
}

// The board after a move of pseudo_moves (rights, en passant and clocks untouched).
inline Board moved(const Board& b, const std::string& move) {
    Board next = b;
    const int from = square_of(move, 0), to = square_of(move, 2);
    const char piece = b.square[from];
    if (kind_of(piece) == 'p' && from % 8 != to % 8 && !b.square[to]) next.square[to - (b.turn == 0 ? 8 : -8)] = 0;
    if (kind_of(piece) == 'k' && (to - from == 2 || from - to == 2)) {
        const int rook_from = to > from ? from + 3 : from - 4, rook_to = to > from ? from + 1 : from - 1;
        next.square[rook_to] = next.square[rook_from];
        next.square[rook_from] = 0;
    }
    next.square[to] = move.size() == 5 ? (b.turn == 0 ? char(std::toupper(move[4])) : move[4]) : piece;
    next.square[from] = 0;
    next.turn = b.turn ^ 1;
    return next;
}

inline std::vector<std::string> legal_moves(const Game& g) {
    std::vector<std::string> legal;
    for (const std::string& move : pseudo_moves(g))
        if (!in_check(moved(g.board, move), g.board.turn)) legal.push_back(move);
    return legal;
}

inline bool is_legal(const Game& g, const std::string& move) {
    const std::vector<std::string> legal = legal_moves(g);
    return std::find(legal.begin(), legal.end(), move) != legal.end();
}

// Plays a legal move and records the new position for the repetition rule.
inline void play(Game& g, const std::string& move) {
    const Board& b = g.board;
    const int from = square_of(move, 0), to = square_of(move, 2);
    const bool pawn = kind_of(b.square[from]) == 'p';
    g.halfmove = pawn || b.square[to] ? 0 : g.halfmove + 1;
    int ep = -1;
    if (pawn && (to - from == 16 || from - to == 16)) {
        // Kept only when a pawn of the other side stands beside the target to use it.
        for (int df : {-1, 1}) {
            const int beside = to + df;
            if (on_board(to % 8 + df, to / 8) && b.square[beside] == (b.turn == 0 ? 'p' : 'P')) ep = (from + to) / 2;
        }
    }
    g.ep = ep;
    // A right is lost when its king or rook leaves home or the rook is taken there.
    const std::pair<char, int> homes[] = {{'K', 7}, {'Q', 0}, {'k', 63}, {'q', 56}};
    std::string rights;
    for (char right : g.castling) {
        bool kept = right != '-';
        for (const auto& [name, corner] : homes)
            if (name == right && (from == corner || to == corner || from == (corner < 8 ? 4 : 60))) kept = false;
        if (kept) rights += right;
    }
    g.castling = rights.empty() ? "-" : rights;
    g.board = moved(b, move);
    g.seen[position_key(g)]++;
}

// Neither side has the material to mate: bare kings, a lone minor piece, or
// bishops only, all on squares of one colour.
inline bool insufficient_material(const Board& b) {
    int minors = 0, knights = 0, light_bishops = 0, dark_bishops = 0;
    for (int s = 0; s < 64; s++) {
        const char p = b.square[s];
        if (!p || kind_of(p) == 'k') continue;
        const char kind = kind_of(p);
        if (kind == 'p' || kind == 'r' || kind == 'q') return false;
        minors++;
        if (kind == 'n') knights++;
        if (kind == 'b') ((s % 8 + s / 8) % 2 ? light_bishops : dark_bishops)++;
    }
    if (minors <= 1) return true;
    return knights == 0 && (light_bishops == 0 || dark_bishops == 0);
}

// The rule that ends the game in this position, or an empty text while it goes on.
inline std::string ending(const Game& g) {
    if (legal_moves(g).empty()) return in_check(g.board, g.board.turn) ? "checkmate" : "stalemate";
    if (insufficient_material(g.board)) return "insufficient material";
    auto found = g.seen.find(position_key(g));
    if (found != g.seen.end() && found->second >= 3) return "threefold repetition";
    if (g.halfmove >= 100) return "fifty-move rule";
    return "";
}

// The first move of a line that is not legal where it stands, or -1 when all are.
inline int first_illegal(Game g, const std::vector<std::string>& line) {
    for (size_t i = 0; i < line.size(); i++) {
        if (!is_legal(g, line[i])) return int(i);
        play(g, line[i]);
    }
    return -1;
}

// The game after a legal move, the game itself unchanged.
inline Game after(Game g, const std::string& move) {
    play(g, move);
    return g;
}

// Whether the side to move can force mate in at most n of its own moves, by trying
// every line: some move mates at once or, with n > 1, leaves only replies after each
// of which a mate within n - 1 follows.
inline bool mates_within(const Game& g, int n) {
    for (const std::string& move : legal_moves(g)) {
        const Game next = after(g, move);
        const std::vector<std::string> replies = legal_moves(next);
        if (replies.empty()) {
            if (in_check(next.board, next.board.turn)) return true;
            continue;
        }
        if (n == 1) continue;
        bool forced = true;
        for (const std::string& reply : replies)
            if (!mates_within(after(next, reply), n - 1)) {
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
