// The KPK bitbase, solved at start-up by sweeping a byte-per-position table until
// a sweep decides nothing new; what is still open then cannot be won.
#include "eval/kpk.h"

#include <memory>
#include <vector>

#include "board/tables.h"

uint64 Kpk[2][64][64];

namespace {

enum : uint8 { Unknown = 0, Draw = 1, Win = 2 };

constexpr int Positions = 2 * 64 * 64 * 64;

// Indexed [turn][white pawn][white king][black king] in one number; half a
// megabyte, so it lives on the heap and only while the bitbase is built.
struct KpkWork {
    uint8 entry[Positions];
    uint8 at(int turn, int wp, int wk, int bk) const { return entry[((turn * 64 + wp) * 64 + wk) * 64 + bk]; }
};

// The black king may step onto the pawn when the white king does not guard it;
// that leads to a placement with the king on the pawn's square, which is a draw.
uint8 black_to_move(const KpkWork& g, int wp, int wk, int bk) {
    uint64 moves = SArea[bk] & ~(PAtt[White][wp] | SArea[wk]);
    if (!moves) return Draw;  // stalemate: king and pawn cannot mate
    int unknown = 0;
    for (; moves; moves &= moves - 1) {
        const uint8 next = g.at(White, wp, wk, lsb(moves));
        if (next == Draw) return Draw;
        if (next == Unknown) unknown++;
    }
    return unknown ? Unknown : Win;
}

// A promotion wins unless the new piece can be taken at once. It is not tested for
// stalemate: where a queen would stalemate, another move wins all the same, so no
// result changes. A push needs only that no king stands in the way.
uint8 white_to_move(const KpkWork& g, int wp, int wk, int bk) {
    int unknown = 0;
    for (uint64 moves = SArea[wk] & ~(SArea[bk] | bit(wp)); moves; moves &= moves - 1) {
        const uint8 next = g.at(Black, wp, lsb(moves), bk);
        if (next == Win) return Win;
        if (next == Unknown) unknown++;
    }
    const int push = wp + 8;
    if (push != wk && push != bk) {
        if (push > H7) {
            if (!(SArea[push] & bit(bk)) || (SArea[push] & bit(wk))) return Win;
        } else {
            const uint8 single = g.at(Black, push, wk, bk);
            if (single == Win) return Win;
            if (single == Unknown) unknown++;
            const int double_push = wp + 16;
            if (push <= H3 && double_push != wk && double_push != bk) {
                const uint8 twice = g.at(Black, double_push, wk, bk);
                if (twice == Win) return Win;
                if (twice == Unknown) unknown++;
            }
        }
    }
    return unknown ? Unknown : Draw;
}

uint8 decide(const KpkWork& g, int index) {
    const int turn = index >> 18, wp = (index >> 12) & 63, wk = (index >> 6) & 63, bk = index & 63;
    if (wp < A2 || wp > H7) return Draw;
    if (wp == wk || wp == bk || wk == bk) return Draw;
    if (PAtt[White][wp] & bit(bk)) {
        // With White to move the placement cannot arise; with Black to move the
        // king takes the pawn unless its own king guards it.
        if (turn == White || !(SArea[wk] & bit(wp))) return Draw;
    }
    return turn == White ? white_to_move(g, wp, wk, bk) : black_to_move(g, wp, wk, bk);
}

// One sweep in index order over the entries still open (the others would be
// skipped); a result is used by the later visits of the same sweep. Returns how
// many entries were open when visited and keeps only those still open.
int sweep(KpkWork& g, std::vector<int>& open) {
    const int visited = int(open.size());
    size_t kept = 0;
    for (const int index : open) {
        g.entry[index] = decide(g, index);
        if (g.entry[index] == Unknown) open[kept++] = index;
    }
    open.resize(kept);
    return visited;
}

}  // namespace

void gen_kpk() {
    const auto work = std::make_unique<KpkWork>();
    std::vector<int> open(Positions);
    for (int index = 0; index < Positions; index++) open[index] = index;
    for (int count = sweep(*work, open), before = 0; count && count != before;) {
        before = count;
        count = sweep(*work, open);
    }
    for (int turn = 0; turn < 2; turn++)
        for (int wp = 0; wp < 64; wp++)
            for (int wk = 0; wk < 64; wk++) {
                uint64 wins = 0;
                for (int bk = 0; bk < 64; bk++)
                    if (work->at(turn, wp, wk, bk) == Win) wins |= bit(bk);
                Kpk[turn][wp][wk] = wins;
            }
}
