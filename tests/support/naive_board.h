// A small reference board for tests, independent of the engine's tables: FEN
// parsing, attack and x-ray sets by walking rays square by square, the colour flip
// of a FEN text, and a corpus of varied positions.
#pragma once

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace naive {

// FEN text becomes a 64-letter board plus a side to move, and every square set is then found by
// stepping from square to square over that board. One walking routine with four offset tables
// yields the attack sets, while the x-ray search walks through pieces to count what stands before
// a king. Random positions take the opposite path: men are dropped on an empty board, unusable
// results are rejected with the king and attack queries, and the rest are written back as FEN. The
// board holds no castling rights, en-passant square or clocks, so these do not survive a trip
// through it; the flip works on the text itself and keeps them.
struct Board {
    // The index is rank * 8 + file, so e4 is 3 * 8 + 4 = 28. The letter's case carries the colour:
    // upper for White, lower for Black.
    char square[64] = {};  // FEN letters, 0 for empty; a1 = 0
    int turn = 0;          // 0 White, 1 Black
};

// File and rank are tested apart, before they are joined into an index. One file right of h4 would
// give 3 * 8 + 8 = 32, which is a5, so an index alone cannot show that a step left the board.
inline bool on_board(int file, int rank) { return file >= 0 && file < 8 && rank >= 0 && rank < 8; }
// An empty square (0) also yields 0, the same as White, so callers test for a piece first. The
// cast matters because the ctype functions are undefined for negative char values.
inline int colour_of(char piece) { return std::islower(static_cast<unsigned char>(piece)) ? 1 : 0; }
inline char kind_of(char piece) { return char(std::tolower(static_cast<unsigned char>(piece))); }

inline Board parse(const std::string& fen) {
    Board b;
    // FEN lists rank 8 first, so the rank counts down from 7 while the file counts up.
    int file = 0, rank = 7;
    size_t i = 0;
    for (; i < fen.size() && fen[i] != ' '; i++) {
        const char c = fen[i];
        if (c == '/') {
            file = 0;
            rank--;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            file += c - '0';
        } else {
            // A letter beyond the eighth file or below the first rank is dropped instead of being
            // written outside the array.
            if (on_board(file, rank)) b.square[rank * 8 + file] = c;
            file++;
        }
    }
    // Here i is at the space after the placement or at the end of the text. Anything but a 'b'
    // after that space, a missing field included, means White to move.
    b.turn = (i + 1 < fen.size() && fen[i + 1] == 'b') ? 1 : 0;
    return b;
}

// Squares reached from s by one step of each offset, or by sliding along them.
inline uint64_t walk(const Board& b, int s, const int (*steps)[2], int count, bool slide) {
    uint64_t set = 0;
    for (int d = 0; d < count; d++) {
        // The walk begins one step away, so s is not counted as reached from itself.
        int f = s % 8 + steps[d][0], r = s / 8 + steps[d][1];
        while (on_board(f, r)) {
            set |= uint64_t(1) << (r * 8 + f);
            // The stop comes after the square is added, so the first piece met is in the set
            // whatever its colour. A rook on a1 with a pawn on a3 reaches a2 and a3 along the
            // file, which makes defended pieces count as attacked.
            if (!slide || b.square[r * 8 + f]) break;
            f += steps[d][0];
            r += steps[d][1];
        }
    }
    return set;
}

inline constexpr int Diagonal[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
inline constexpr int Straight[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
// Diagonal steps have both parts non-zero and straight ones have a zero part; the x-ray search
// relies on this to tell them apart.
inline constexpr int Around[8][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
inline constexpr int Jumps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};

inline uint64_t pawn_attacks(const Board& b, int colour) {
    uint64_t set = 0;
    // White pawns attack up the board and Black pawns down it. A White pawn on e4 (28) gives d5
    // (35) and f5 (37), whether or not anything stands there.
    const int forward = colour == 0 ? 1 : -1;
    const int steps[2][2] = {{1, forward}, {-1, forward}};
    for (int s = 0; s < 64; s++)
        if (b.square[s] && kind_of(b.square[s]) == 'p' && colour_of(b.square[s]) == colour)
            set |= walk(b, s, steps, 2, false);
    return set;
}

// Every square the colour attacks, the king's neighbourhood included.
inline uint64_t attacks(const Board& b, int colour) {
    // Pawns are covered here in one go, which is why the switch below has no case for them.
    uint64_t set = pawn_attacks(b, colour);
    for (int s = 0; s < 64; s++) {
        const char p = b.square[s];
        if (!p || colour_of(p) != colour) continue;
        switch (kind_of(p)) {
            case 'n': set |= walk(b, s, Jumps, 8, false); break;
            case 'b': set |= walk(b, s, Diagonal, 4, true); break;
            case 'r': set |= walk(b, s, Straight, 4, true); break;
            case 'q': set |= walk(b, s, Around, 8, true); break;
            case 'k': set |= walk(b, s, Around, 8, false); break;
        }
    }
    return set;
}

// Gives the lowest matching square, or -1 when the colour has no king; callers must handle -1
// before using it as an index.
inline int king_square(const Board& b, int colour) {
    for (int s = 0; s < 64; s++)
        if (b.square[s] == (colour == 0 ? 'K' : 'k')) return s;
    return -1;
}

// The pieces of either colour that stand alone between a slider of the colour and
// the enemy king.
inline uint64_t xrays(const Board& b, int colour) {
    // Without an enemy king this is -1, which no square on a ray equals, so each ray runs off the
    // board and the set stays empty.
    const int king = king_square(b, colour ^ 1);
    uint64_t set = 0;
    for (int s = 0; s < 64; s++) {
        const char p = b.square[s];
        if (!p || colour_of(p) != colour) continue;
        const char kind = kind_of(p);
        if (kind != 'b' && kind != 'r' && kind != 'q') continue;
        for (const auto& d : Around) {
            const bool diagonal = d[0] != 0 && d[1] != 0;
            if ((diagonal && kind == 'r') || (!diagonal && kind == 'b')) continue;
            int f = s % 8 + d[0], r = s / 8 + d[1], between = 0, blocker = -1;
            // Unlike walk, this goes on through pieces and stops only at the king or the edge. The
            // blocker is overwritten at each piece, so it is meaningful only when exactly one was
            // counted.
            while (on_board(f, r) && r * 8 + f != king) {
                if (b.square[r * 8 + f]) {
                    between++;
                    blocker = r * 8 + f;
                }
                f += d[0];
                r += d[1];
            }
            // Still being on the board means the ray ended at the king. A White queen on a4 (24)
            // passes 33, c6 (42) and 51 to a king on e8 (60); a lone knight on c6 sets bit 42.
            if (on_board(f, r) && between == 1) set |= uint64_t(1) << blocker;
        }
    }
    return set;
}

// The square must be 0 to 63, as a negative shift is undefined. The whole attack set is rebuilt on
// each call.
inline bool attacked(const Board& b, int square, int by) { return (attacks(b, by) >> square) & 1; }

// The same position with the board mirrored top to bottom, the colours and the
// side to move exchanged, castling rights and the en-passant square mirrored.
inline std::string flip_fen(const std::string& fen) {
    std::istringstream in(fen);
    // Fields absent from the end of the text keep these defaults, so a four-field FEN comes out
    // with the clocks "0 1".
    std::string placement, side, castling = "-", ep = "-", halfmove = "0", fullmove = "1";
    in >> placement >> side >> castling >> ep >> halfmove >> fullmove;
    std::vector<std::string> ranks;
    std::string rank;
    for (char c : placement) {
        if (c == '/') {
            ranks.push_back(rank);
            rank.clear();
        } else {
            // Letters swap case, which exchanges the colours; digits for empty runs pass through,
            // since files are not mirrored.
            rank += std::isalpha(static_cast<unsigned char>(c))
                        ? char(colour_of(c) ? std::toupper(static_cast<unsigned char>(c))
                                            : std::tolower(static_cast<unsigned char>(c)))
                        : c;
        }
    }
    // No slash follows the last rank, so it is stored here.
    ranks.push_back(rank);
    std::string flipped;
    // Ranks were stored from the eighth down, so reading them backwards mirrors the board. The
    // test decrements after comparing, which lets the unsigned index reach 0 and stop.
    for (size_t i = ranks.size(); i-- > 0;) {
        flipped += ranks[i];
        if (i) flipped += '/';
    }
    std::string rights;
    // Each right is granted if the other colour held it before. Looping over the fixed text keeps
    // the usual order: "Kq" becomes "Qk", not "kQ".
    for (char c : std::string("KQkq")) {
        const char original = colour_of(c) ? char(std::toupper(c)) : char(std::tolower(c));
        if (castling.find(original) != std::string::npos) rights += c;
    }
    if (rights.empty()) rights += '-';
    // Only the rank digit changes, so e3 becomes e6.
    if (ep != "-" && ep.size() == 2) ep[1] = ep[1] == '3' ? '6' : ep[1] == '6' ? '3' : ep[1];
    return flipped + " " + (side == "w" ? "b" : "w") + " " + rights + " " + ep + " " + halfmove + " " + fullmove;
}

inline std::string to_fen(const Board& b) {
    std::string fen;
    for (int rank = 7; rank >= 0; rank--) {
        int empty = 0;
        for (int file = 0; file < 8; file++) {
            const char p = b.square[rank * 8 + file];
            if (!p) {
                empty++;
                continue;
            }
            // A run of empty squares is written out before the piece that ends it. It is at most 8
            // long, so one digit is enough.
            if (empty) fen += char('0' + empty);
            empty = 0;
            fen += p;
        }
        if (empty) fen += char('0' + empty);
        if (rank) fen += '/';
    }
    // Rights, en-passant square and clocks are fixed text because the board does not hold them; a
    // caller that needs them must add them itself.
    return fen + (b.turn ? " b - - 0 1" : " w - - 0 1");
}

// Well-known test positions and hand-made ones: openings, middlegames, endgames,
// pins, x-rays and batteries.
inline const std::vector<std::string>& known_positions() {
    // Built on the first call and shared by later ones through the returned reference.
    static const std::vector<std::string> fens = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
        "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq c6 0 2",
        "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
        "rnbqkb1r/ppp2ppp/4pn2/3p2B1/2PP4/2N5/PP2PPPP/R2QKBNR b KQkq - 3 4",
        "rnbqk2r/pppp1ppp/4pn2/8/1bPP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 2 4",
        "rnbqkb1r/pp3ppp/3p1n2/2pP4/8/2N5/PP2PPPP/R1BQKBNR w KQkq - 0 6",
        "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 w kq - 6 5",
        "rnbq1rk1/ppp1ppbp/3p1np1/8/2PPP3/2N2N2/PP3PPP/R1BQKB1R w KQ - 2 6",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
        "2kr3r/pp1q1ppp/2n1bn2/2bpp3/4P3/2NP1N2/PPPBBPPP/R2QK2R w KQ - 4 10",
        "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 w - - 1 13",
        "3r1rk1/p4ppp/1qn1b3/2p5/2P1p3/1PN1P3/P1Q1BPPP/3R1RK1 b - - 3 17",
        "1k1r4/pp1b1R2/3q2pp/4p3/2B5/4Q3/PPP2B2/2K5 b - - 0 1",
        "2q1rr1k/3bbnnp/p2p1pp1/2pPp3/PpP1P1P1/1P2BNNP/2BQ1PRK/7R b - - 0 1",
        "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9",
        "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
        "8/8/8/4k3/8/8/4P3/4K3 w - - 0 1",
        "8/8/4k3/8/2K5/8/3P4/8 b - - 0 1",
        "1K1k4/1P6/8/8/8/8/r7/2R5 w - - 0 1",
        "4k3/8/8/3PK3/8/8/r7/7R b - - 0 1",
        "8/8/3k4/8/8/3K4/3B4/3N4 w - - 0 1",
        "8/8/8/8/8/6k1/6p1/6K1 b - - 0 1",
        "8/5k2/8/5P2/5K2/8/8/8 w - - 0 1",
        "8/8/8/8/4k3/8/8/R3K3 w - - 0 1",
        "8/8/8/2b1k3/8/3BK3/4P3/8 w - - 0 1",
        "8/p7/1p6/2p5/2P5/1P4k1/P7/K7 w - - 0 1",
        "6k1/8/8/8/8/8/1q6/K2Q4 w - - 0 1",
        "8/8/8/8/8/k7/pr6/K6R w - - 0 1",
        "4k3/8/2n5/8/Q7/8/8/4K3 w - - 0 1",
        "4k3/8/2b5/8/Q7/8/8/4K3 w - - 0 1",
        "4k3/8/8/4q3/8/8/8/4RK2 w - - 0 1",
        "4k3/8/8/8/4N3/8/8/4RK2 w - - 0 1",
        "4k3/8/8/8/1b6/8/3P4/4K3 b - - 0 1",
        "4k3/3rp3/8/8/8/8/3RQ3/3RK3 w - - 0 1",
        "3rk3/8/8/8/3P4/8/8/3QK3 w - - 0 1",
        "q3k3/8/2n5/8/4B3/8/6r1/7K w - - 0 1",
        "4k3/4n3/4b3/8/8/8/4R3/4K3 w - - 0 1",
        "4k3/8/6n1/8/4B3/8/8/1Q2K3 b - - 0 1",
        "r3k3/1b6/2n5/8/8/5P2/4P1P1/R3K1N1 w - - 0 1",
        "7k/6pp/8/8/3B4/8/8/Q3K3 w - - 0 1",
        "4k3/R7/8/8/8/8/5PPP/6K1 w - - 0 1",
        "4k3/p6R/8/8/8/8/6R1/6K1 w - - 0 1",
        "6k1/8/8/4N3/3P4/8/8/6K1 w - - 0 1",
        "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3",
        "4k3/8/8/8/8/8/8/NNN1K3 w - - 0 1",
        "2q1k3/8/8/8/8/8/8/QQQ1K3 b - - 0 1",
    };
    return fens;
}

// Puts the men (lower-case letters) of a colour on random empty squares, pawns off
// the first and last ranks; a man that finds no square in 100 tries is left out.
template <typename Rng> void place_men(Board& b, int colour, const std::string& men, Rng& rng) {
    auto below = [&](int n) { return int(rng() % unsigned(n)); };
    for (char man : men) {
        const bool pawn = man == 'p';
        for (int tries = 0; tries < 100; tries++) {
            // Pawns draw from 8 to 55, which is a2 to h7; other men draw from all 64 squares.
            const int s = pawn ? 8 + below(48) : below(64);
            if (b.square[s]) continue;
            b.square[s] = colour ? man : char(std::toupper(man));
            break;
        }
    }
}

// Positions with random material placed on random squares (fixed seed): kings not
// adjacent, no pawn on the first or last rank, at most eight pawns and sixteen men
// a side, and the side not to move not in check.
inline std::vector<std::string> random_positions(int count, unsigned seed) {
    std::mt19937 rng(seed);
    // The generator's sequence is fixed by the C++ standard, while the library's distributions may
    // differ between implementations, so a plain remainder repeats the same positions everywhere.
    // Adding, removing or reordering a draw changes all that follow.
    auto below = [&](int n) { return int(rng() % unsigned(n)); };
    std::vector<std::string> fens;
    // A rejected board adds nothing and the loop tries again, so the result has exactly count
    // entries for a count of zero or more.
    while (int(fens.size()) < count) {
        Board b;
        b.turn = below(2);
        for (int colour = 0; colour < 2; colour++) {
            // The king comes first, so it is placed before its side's other men and the cut to
            // sixteen cannot remove it.
            std::string men = "k";
            const int pawns = below(9), knights = below(8) == 0 ? 3 : below(3), bishops = below(3),
                      rooks = below(3), queens = below(6) == 0 ? 2 : below(2);
            men += std::string(pawns, 'p') + std::string(knights, 'n') + std::string(bishops, 'b') +
                   std::string(rooks, 'r') + std::string(queens, 'q');
            // The draws can reach 1 + 8 + 3 + 2 + 2 + 2 = 18 men. The cut takes from the end, so
            // here both queens would go.
            if (men.size() > 16) men.resize(16);
            place_men(b, colour, men, rng);
        }
        const int wk = king_square(b, 0), bk = king_square(b, 1);
        // A king can be missing if its tries ran out, and -1 must not reach the arithmetic and
        // shift below.
        if (wk < 0 || bk < 0) continue;
        // Both distances are needed: h1 (7) and a2 (8) are neighbours by index but seven files
        // apart.
        if (std::abs(wk % 8 - bk % 8) <= 1 && std::abs(wk / 8 - bk / 8) <= 1) continue;
        const int waiting = b.turn ^ 1;
        // If the side to move already attacks the waiting king, the position could not arise from
        // a legal move.
        if (attacked(b, king_square(b, waiting), b.turn)) continue;
        fens.push_back(to_fen(b));
    }
    return fens;
}

inline std::vector<std::string> corpus() {
    std::vector<std::string> fens = known_positions();
    // The fixed count and seed make the corpus the same on each run, with the known positions
    // first.
    for (const std::string& fen : random_positions(250, 20261221)) fens.push_back(fen);
    return fens;
}

}  // namespace naive
