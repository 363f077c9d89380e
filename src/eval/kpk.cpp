// The KPK bitbase, solved at start-up by sweeping a byte-per-position table until
// a sweep decides nothing new; what is still open then cannot be won.
#include "eval/kpk.h"

#include <memory>

#include "board/tables.h"

uint64 Kpk[2][64][64];

namespace {

enum : uint8 { Unknown = 0, Draw = 1, Win = 2 };

// Indexed [turn][white pawn][white king][black king]; half a megabyte, so it lives
// on the heap and only while the bitbase is built.
typedef uint8 KpkTable[2][64][64][64];
struct KpkWork {
    KpkTable entry;
};

// The black king may step onto the pawn when the white king does not guard it;
// that leads to a placement with the king on the pawn's square, which is a draw.
uint8 black_to_move(const KpkTable& g, int wp, int wk, int bk) {
    uint64 moves = SArea[bk] & ~(PAtt[White][wp] | SArea[wk]);
    if (!moves) return Draw;  // stalemate: king and pawn cannot mate
    int unknown = 0;
    for (; moves; moves &= moves - 1) {
        const uint8 next = g[White][wp][wk][lsb(moves)];
        if (next == Draw) return Draw;
        if (next == Unknown) unknown++;
    }
    return unknown ? Unknown : Win;
}

// A promotion wins unless the new piece can be taken at once. It is not tested for
// stalemate: where a queen would stalemate, another move wins all the same, so no
// result changes. A push needs only that no king stands in the way.
uint8 white_to_move(const KpkTable& g, int wp, int wk, int bk) {
    int unknown = 0;
    for (uint64 moves = SArea[wk] & ~(SArea[bk] | bit(wp)); moves; moves &= moves - 1) {
        const uint8 next = g[Black][wp][lsb(moves)][bk];
        if (next == Win) return Win;
        if (next == Unknown) unknown++;
    }
    const int push = wp + 8;
    if (push != wk && push != bk) {
        if (push > H7) {
            if (!(SArea[push] & bit(bk)) || (SArea[push] & bit(wk))) return Win;
        } else {
            const uint8 single = g[Black][push][wk][bk];
            if (single == Win) return Win;
            if (single == Unknown) unknown++;
            const int double_push = wp + 16;
            if (push <= H3 && double_push != wk && double_push != bk) {
                const uint8 twice = g[Black][double_push][wk][bk];
                if (twice == Win) return Win;
                if (twice == Unknown) unknown++;
            }
        }
    }
    return unknown ? Unknown : Draw;
}

uint8 decide(const KpkTable& g, int turn, int wp, int wk, int bk) {
    if (wp < A2 || wp > H7) return Draw;
    if (wp == wk || wp == bk || wk == bk) return Draw;
    if (PAtt[White][wp] & bit(bk)) {
        // With White to move the placement cannot arise; with Black to move the
        // king takes the pawn unless its own king guards it.
        if (turn == White || !(SArea[wk] & bit(wp))) return Draw;
    }
    return turn == White ? white_to_move(g, wp, wk, bk) : black_to_move(g, wp, wk, bk);
}

// One sweep in index order; a result is used by the later visits of the same
// sweep. Returns how many entries were open when visited.
int sweep(KpkTable& g) {
    int open = 0;
    for (int turn = 0; turn < 2; turn++)
        for (int wp = 0; wp < 64; wp++)
            for (int wk = 0; wk < 64; wk++)
                for (int bk = 0; bk < 64; bk++) {
                    uint8& entry = g[turn][wp][wk][bk];
                    if (entry != Unknown) continue;
                    open++;
                    entry = decide(g, turn, wp, wk, bk);
                }
    return open;
}

}  // namespace

void gen_kpk() {
    const auto work = std::make_unique<KpkWork>();
    KpkTable& g = work->entry;
    for (int open = sweep(g), before = 0; open && open != before;) {
        before = open;
        open = sweep(g);
    }
    for (int turn = 0; turn < 2; turn++)
        for (int wp = 0; wp < 64; wp++)
            for (int wk = 0; wk < 64; wk++) {
                uint64 wins = 0;
                for (int bk = 0; bk < 64; bk++)
                    if (g[turn][wp][wk][bk] == Win) wins |= bit(bk);
                Kpk[turn][wp][wk] = wins;
            }
}
