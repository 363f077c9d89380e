// The KPK bitbase against a retrograde solve written here from the rules of chess
// alone (its own geometry, both promotions, stalemate, captures of the pawn and of
// the new piece), over every index; its raw counts, its left-right symmetry, and
// textbook positions for both colours.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine_tables.h"
#include "eval/kpk.h"

namespace {

// Positions are numbered ((turn * 64 + pawn) * 64 + white king) * 64 + black king,
// turn 0 for White to move, like the bitbase's own index.
constexpr int Positions = 2 * 64 * 64 * 64;
int index_of(int turn, int wp, int wk, int bk) { return ((turn * 64 + wp) * 64 + wk) * 64 + bk; }

int file(int s) { return s % 8; }
int rank(int s) { return s / 8; }
bool touching(int a, int b) { return a != b && std::abs(file(a) - file(b)) <= 1 && std::abs(rank(a) - rank(b)) <= 1; }
bool pawn_attacks(int wp, int s) { return rank(s) == rank(wp) + 1 && std::abs(file(s) - file(wp)) == 1; }

// The up to eight squares next to s.
std::vector<int> neighbours(int s) {
    std::vector<int> out;
    for (int df = -1; df <= 1; df++)
        for (int dr = -1; dr <= 1; dr++) {
            const int f = file(s) + df, r = rank(s) + dr;
            if ((df || dr) && f >= 0 && f < 8 && r >= 0 && r < 8) out.push_back(r * 8 + f);
        }
    return out;
}

// Whether a queen (or a rook) on q attacks s, the white king on blocker in the way.
bool slider_attacks(int q, int s, int blocker, bool queen) {
    const int df = file(s) - file(q), dr = rank(s) - rank(q);
    if (q == s || !(df == 0 || dr == 0 || (queen && std::abs(df) == std::abs(dr)))) return false;
    const int step_f = (df > 0) - (df < 0), step_r = (dr > 0) - (dr < 0);
    for (int f = file(q) + step_f, r = rank(q) + step_r; r * 8 + f != s; f += step_f, r += step_r)
        if (r * 8 + f == blocker) return false;
    return true;
}

// Black to move right after the pawn promoted on sq. Black draws by taking the
// new piece or by being stalemated; a mate wins. Otherwise it is king and queen
// (or rook) against king with nothing hanging, which is always won.
bool promotion_wins(int sq, int wk, int bk, bool queen) {
    if (touching(bk, sq) && !touching(wk, sq)) return false;
    for (int to : neighbours(bk))
        if (!touching(to, wk) && (to == sq || !slider_attacks(sq, to, wk, queen))) return true;
    return slider_attacks(sq, bk, wk, queen);
}

bool legal(int turn, int wp, int wk, int bk) {
    if (wp < 8 || wp >= 56 || wp == wk || wp == bk || wk == bk || touching(wk, bk)) return false;
    return turn == 1 || !pawn_attacks(wp, bk);
}

struct Solve {
    std::vector<char> is_legal, won;
};

// Every legal position's moves, then wins spread backwards from the promotions and
// mates: White wins when one move reaches a win, Black loses when all do.
Solve solve() {
    Solve result{std::vector<char>(Positions), std::vector<char>(Positions)};
    std::vector<std::vector<int>> moves(Positions);
    std::vector<int> open_moves(Positions), queue;
    for (int i = 0; i < Positions; i++) {
        const int turn = i >> 18, wp = (i >> 12) & 63, wk = (i >> 6) & 63, bk = i & 63;
        if (!legal(turn, wp, wk, bk)) continue;
        result.is_legal[i] = 1;
        bool decided = false;
        if (turn == 0) {
            for (int to : neighbours(wk))
                if (to != wp && !touching(to, bk)) moves[i].push_back(index_of(1, wp, to, bk));
            const int push = wp + 8;
            if (push != wk && push != bk) {
                if (push >= 56) {
                    decided = promotion_wins(push, wk, bk, true) || promotion_wins(push, wk, bk, false);
                } else {
                    moves[i].push_back(index_of(1, push, wk, bk));
                    const int twice = wp + 16;
                    if (rank(wp) == 1 && twice != wk && twice != bk) moves[i].push_back(index_of(1, twice, wk, bk));
                }
            }
        } else {
            bool takes_pawn = false;
            for (int to : neighbours(bk)) {
                if (touching(to, wk) || pawn_attacks(wp, to)) continue;
                if (to == wp) takes_pawn = true;
                moves[i].push_back(index_of(0, wp, wk, to));
            }
            // Taking the pawn draws at once: this position can never be lost.
            open_moves[i] = takes_pawn ? -1 : int(moves[i].size());
            decided = moves[i].empty() && pawn_attacks(wp, bk);
        }
        if (decided) {
            result.won[i] = 1;
            queue.push_back(i);
        }
    }
    std::vector<std::vector<int>> predecessors(Positions);
    for (int i = 0; i < Positions; i++)
        for (int next : moves[i])
            if (result.is_legal[next]) predecessors[next].push_back(i);
    for (size_t head = 0; head < queue.size(); head++)
        for (int before : predecessors[queue[head]]) {
            if (result.won[before]) continue;
            if ((before >> 18) == 0 || --open_moves[before] == 0) {
                result.won[before] = 1;
                queue.push_back(before);
            }
        }
    return result;
}

bool bitbase_wins(int i) { return (Kpk[i >> 18][(i >> 12) & 63][(i >> 6) & 63] >> (i & 63)) & 1; }

// The engine's tables, bitbase included, then the bitbase built once more, to time
// one build of it (each build overwrites every entry); built once per test process.
double build_bitbase() {
    static const double milliseconds = [] {
        init_engine_tables();
        const auto start = std::chrono::steady_clock::now();
        gen_kpk();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }();
    return milliseconds;
}

TEST(KpkBitbase, EveryIndexAgreesWithTheSolve) {
    std::printf("[ figure   ] KPK bitbase built in %.1f ms\n", build_bitbase());

    const Solve truth = solve();
    int raw[2] = {0, 0}, legal_wins[2] = {0, 0}, touching_wins[2] = {0, 0};
    for (int i = 0; i < Positions; i++) {
        const int turn = i >> 18, wp = (i >> 12) & 63, wk = (i >> 6) & 63, bk = i & 63;
        const bool wins = bitbase_wins(i);
        raw[turn] += wins;
        if (truth.is_legal[i]) {
            ASSERT_EQ(wins, bool(truth.won[i]))
                << "turn " << turn << " pawn " << wp << " king " << wk << " king " << bk;
            legal_wins[turn] += wins;
        } else if (touching(wk, bk) && wp != wk && wp != bk) {
            // Touching kings never reach a probe; the table's rules fill some of them.
            touching_wins[turn] += wins;
        } else {
            ASSERT_FALSE(wins) << "impossible placement: turn " << turn << " pawn " << wp << " king " << wk << " king "
                               << bk;
        }
    }
    EXPECT_EQ(raw[0], 138098);
    EXPECT_EQ(raw[1], 97948);
    std::printf("[ figure   ] legal positions won: %d with White to move, %d with Black to move\n", legal_wins[0],
                legal_wins[1]);
    std::printf("[ figure   ] placements with touching kings marked won: %d and %d\n", touching_wins[0],
                touching_wins[1]);
}

TEST(KpkBitbase, LeftRightMirrorIsTheSame) {
    build_bitbase();
    for (int turn = 0; turn < 2; turn++)
        for (int wp = 0; wp < 64; wp++)
            for (int wk = 0; wk < 64; wk++)
                for (int bk = 0; bk < 64; bk++)
                    ASSERT_EQ((Kpk[turn][wp][wk] >> bk) & 1, (Kpk[turn][wp ^ 7][wk ^ 7] >> (bk ^ 7)) & 1)
                        << turn << " " << wp << " " << wk << " " << bk;
}

// Textbook positions, read for White and, on the board mirrored top to bottom
// with the colours exchanged, for Black.
TEST(KpkBitbase, TextbookPositionsForBothColours) {
    build_bitbase();
    struct Case {
        const char* name;
        int pawn, king, opp_king, turn;
        bool wins;
    };
    const Case cases[] = {
        {"pawn e2 with the king behind it wins with White to move", E2, E1, E8, White, true},
        {"the defending king takes the opposition", E2, E1, E8, Black, false},
        {"king on the sixth in front of the pawn wins, White to move", E5, E6, E8, White, true},
        {"king on the sixth in front of the pawn wins, Black to move", E5, E6, E8, Black, true},
        {"opposition: the defender holds with White to move", E4, E5, E7, White, false},
        {"opposition: Black to move must give way", E4, E5, E7, Black, true},
        {"Black to move holds: the pawn's check leads to stalemate", E6, D6, E8, Black, false},
        {"the pawn goes on with White to move", E6, D6, E8, White, true},
        {"rook pawn with the defender in the corner", A5, A6, A8, White, false},
        {"rook pawn, both to move", A5, B6, A8, White, false},
        {"rook pawn, Black to move", A5, B6, A8, Black, false},
        {"promotion the far king cannot stop", A7, B7, H1, White, true},
        {"own king shut in front of its pawn: stalemate", A7, A8, C7, White, false},
        {"outside the square: the pawn runs", C4, H1, H5, White, true},
        {"inside the square: the king catches it", C4, H1, H5, Black, false},
        {"an undefended pawn is taken", D5, H1, E6, Black, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kpk_wins<White>(c.pawn, c.king, c.opp_king, c.turn), c.wins);
        EXPECT_EQ(kpk_wins<Black>(c.pawn ^ 56, c.king ^ 56, c.opp_king ^ 56, c.turn ^ 1), c.wins);
    }
}

}  // namespace
