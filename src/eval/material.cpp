// The material table: everything that depends only on the piece counts (balance,
// imbalances, game phase, draw scales, which side's endgame knowledge runs),
// computed once per material index.
#include "eval/material.h"

#include <algorithm>
#include <cstring>

#include "board/position.h"

// Each entry is built alone from its index: decode splits the index into piece counts, the balance
// and imbalances are summed from White's view, and draw_rules then settles two scales per side.
// One of these, mat, is folded into the stored score at once; the other, mul, is stored for
// draw_scaled to apply to the whole evaluation. The pointer must already refer to room for
// MaterialCount entries when init_material runs, since that clears and fills them without
// allocating.
TMaterial* Material;

namespace {

// Linear piece values: the exchange values plus a small correction per kind.
constexpr int PawnValue = 93, KnightValue = 325, BishopValue = 328, RookValue = 529, QueenValue = 975;
// Counted as bishops / 2, so it is earned only with one bishop on each square colour, as light and
// dark are at most 1.
constexpr int BishopPairValue = 50;

// Kinds counted by the imbalance tables.
enum { KPawn, KKnight, KBishop, KRook, KQueen, KindCount };

// Own kind i times own kind j, i <= j, in kind order; queen times queen left out.
constexpr int MatQuadMe[KindCount][KindCount] = {
    {-33, 17, -23, -155, -247},
    {0, 15, 296, -105, -83},
    {0, 0, -162, 327, 315},
    {0, 0, 0, -861, -1013},
    {0, 0, 0, 0, 0},
};
// Own kind i times opposing kind j, j > i.
constexpr int MatQuadOpp[KindCount][KindCount] = {
    {0, -14, 47, -20, -278},
    {0, 0, 35, 39, 49},
    {0, 0, 0, 9, -2},
    {0, 0, 0, 0, 75},
    {0, 0, 0, 0, 0},
};
// For a side with both bishops: by own kind (bishops left out), then by opposing kind.
constexpr int BishopPairOwn[KindCount] = {-38, 164, 0, 99, 246};
constexpr int BishopPairOpp[KindCount] = {-84, -57, -184, 88, -186};

// Exchange-type and minor-piece imbalances, (opening, endgame).
enum { MatRB, MatRN, MatQRR, MatQRB, MatQRN, MatQ3, MatBBR, MatBNR, MatNNR, MatM };
// Rows follow the enum above, so the two must be reordered together.
constexpr int MatSpecial[10][2] = {
    {13, -13}, {10, -9}, {8, 12}, {4, 6}, {5, 9}, {-3, -8}, {-4, 7}, {2, 0}, {0, -6}, {1, 3},
};

// The piece counts of one side, as the index encodes them.
struct TSideCount {
    // Kings are not counted. The light and dark fields hold the bishops by square colour, and tot
    // leaves pawns out.
    int queens, rooks, light, dark, knights, pawns;
    int bishops, minor, major, tot;

    int pieces() const { return minor + major; }
    // The array order must match the KPawn to KQueen enum, which also indexes the imbalance
    // tables.
    int kind(int k) const {
        const int count[KindCount] = {pawns, knights, bishops, rooks, queens};
        return count[k];
    }
};

// The index is a mixed-radix number read from its lowest digit, so the order of these calls is the
// encoding. A white queen adds 1, a black queen 3, a white rook 9, a white pawn 11664 and a black
// pawn 104976.
void decode(int index, TSideCount side[2]) {
    auto digit = [&](int radix) {
        const int d = index % radix;
        index /= radix;
        return d;
    };
    side[White].queens = digit(3);
    side[Black].queens = digit(3);
    side[White].rooks = digit(3);
    side[Black].rooks = digit(3);
    side[White].light = digit(2);
    side[Black].light = digit(2);
    side[White].dark = digit(2);
    side[Black].dark = digit(2);
    side[White].knights = digit(3);
    side[Black].knights = digit(3);
    side[White].pawns = digit(9);
    side[Black].pawns = digit(9);
    for (int c = 0; c < 2; c++) {
        TSideCount& s = side[c];
        s.bishops = s.light + s.dark;
        s.minor = s.bishops + s.knights;
        s.major = s.rooks + s.queens;
        s.tot = 3 * s.minor + 5 * s.rooks + 9 * s.queens;
    }
}

int linear_score(const TSideCount& w, const TSideCount& b) {
    return PawnValue * (w.pawns - b.pawns) + KnightValue * (w.knights - b.knights) +
           BishopValue * (w.bishops - b.bishops) + RookValue * (w.rooks - b.rooks) +
           QueenValue * (w.queens - b.queens) + BishopPairValue * (w.bishops / 2 - b.bishops / 2);
}

int game_phase(const TSideCount& w, const TSideCount& b) {
    // Totals of 1670 or less give phase 0. Four rooks and eight minors without queens give 4640 -
    // 1670 = 2970, hence phase 89; with both queens the quotient is 147 and is capped at 128.
    const int raw = 325 * (w.minor + b.minor) + 510 * (w.rooks + b.rooks) + 975 * (w.queens + b.queens) - 1670;
    return std::min(128, std::max(raw, 0) * 128 / 4270);
}

struct TPair {
    int opening, endgame;
};

// A sign of -1 serves the rows that are written from the view of the side without the extra rook.
TPair special(int k, int sign = 1) { return {sign * MatSpecial[k][0], sign * MatSpecial[k][1]}; }

// The one special imbalance that applies to me, seen from me; zero when none does.
TPair special_imbalance(const TSideCount& me, const TSideCount& opp) {
    // A side one rook up with queens level is settled in this block, even when no row fits.
    if (me.queens == opp.queens && me.rooks == opp.rooks + 1) {
        if (me.knights == opp.knights && opp.bishops == me.bishops + 1) return special(MatRB);
        if (me.bishops == opp.bishops && opp.knights == me.knights + 1) return special(MatRN);
        if (me.knights == opp.knights && opp.bishops == me.bishops + 2) return special(MatBBR, -1);
        if (me.bishops == opp.bishops && opp.knights == me.knights + 2) return special(MatNNR, -1);
        if (opp.bishops == me.bishops + 1 && opp.knights == me.knights + 1) return special(MatBNR, -1);
        return {0, 0};
    }
    if (me.queens == opp.queens && me.rooks == opp.rooks && me.minor == opp.minor + 1) return special(MatM);
    if (me.queens == opp.queens + 1) {
        if (opp.rooks == me.rooks + 2 && me.minor == opp.minor) return special(MatQRR);
        if (opp.rooks == me.rooks + 1 && me.knights == opp.knights && opp.bishops == me.bishops + 1)
            return special(MatQRB);
        if (opp.rooks == me.rooks + 1 && me.bishops == opp.bishops && opp.knights == me.knights + 1)
            return special(MatQRN);
        // A queen against three minors qualifies: 3 - 1 = 2 pieces more for the opponent.
        if (opp.pieces() - me.pieces() > 1) return special(MatQ3);
    }
    return {0, 0};
}

// Both sides' special imbalances from White's view, blended by the phase.
int special_score(const TSideCount side[2], int phase) {
    // At most one of the two is nonzero: each rule needs its side ahead in queens, or in rooks
    // with queens level, or in minors with both level.
    const TPair white = special_imbalance(side[White], side[Black]);
    const TPair black = special_imbalance(side[Black], side[White]);
    const int opening = white.opening - black.opening, endgame = white.endgame - black.endgame;
    return (phase * opening + (128 - phase) * endgame) / 128;
}

// The result is in hundredths; calc_material divides the difference of both sides by 100. Own
// counts enter squared on the diagonal, so a second rook moves that term from -861 to -3444.
int quadratic(const TSideCount& me, const TSideCount& opp) {
    int quad = 0;
    for (int i = 0; i < KindCount; i++)
        for (int j = i; j < KindCount; j++) {
            quad += MatQuadMe[i][j] * me.kind(i) * me.kind(j);
            // Only the lower kind of me meets the higher kind of opp here. The reverse pairing
            // enters through the call with the sides swapped.
            quad += MatQuadOpp[i][j] * me.kind(i) * opp.kind(j);
        }
    if (me.bishops > 1)
        for (int k = 0; k < KindCount; k++)
            quad += BishopPairOwn[k] * me.kind(k) + BishopPairOpp[k] * opp.kind(k);
    return quad;
}

// The scale of a pawnless side whose material is not clearly ahead.
int pawnless_scale(const TSideCount& me, const TSideCount& opp) {
    if (me.pieces() <= 2) {
        if (me.bishops >= 2) return opp.bishops == 0 && opp.rooks == 0 ? 32 : 1;
        if (me.bishops >= 1 && me.rooks >= 1) return 8;
        return 1;
    }
    // Rook, bishop and knight against rook and knight lead by 11 - 8 = 3, so the scale is 8 * 1 +
    // 8 = 16.
    if (me.tot - opp.tot > 2 || me.pieces() - opp.pieces() > 1) return 8 * me.bishops + (me.pieces() > 3 ? 16 : 8);
    return 4;
}

// Draw rules for one side: mul goes into the entry, mat scales the table score;
// score is seen from me.
void draw_rules(const TSideCount& me, const TSideCount& opp, int& mul, int& mat, int& score) {
    // Also true for a side that is behind, so its scales are lowered as well.
    if (me.tot - opp.tot <= 3) {
        if (me.pawns == 0) {
            if (me.tot <= 3) mul = 0;
            if (me.tot == opp.tot && me.major == opp.major && me.minor == opp.minor)
                mul = me.pieces() <= 2 ? 0 : me.pieces() == 3 ? 16 : 32;
            else
                mat = pawnless_scale(me, opp);
        }
        if (me.pawns <= 1) {
            mul = std::min(mul, 28);
            if (me.rooks == 1 && me.pieces() == 1 && opp.rooks == 1) mat = std::min(mat, 23);
        }
    }
    if (me.major == 0) {
        if (me.minor == 1) {
            if (me.pawns <= 1 && opp.minor > 0) mat = 1;
            // One bishop each with unequal light counts means bishops on opposite colours.
            if (me.bishops == 1 && opp.minor == 1 && opp.bishops == 1 && me.light != opp.light) {
                mul = std::min(mul, 15);
                if (me.pawns - opp.pawns <= 1) mul = std::min(mul, 11);
            }
        } else if (me.minor == 2 && me.knights == 2 && me.pawns == 0) {
            // Two knights cannot force mate on a bare king; an enemy pawn can lift the stalemate,
            // so that case keeps a small mat instead of zero.
            if (opp.pieces() > 0)
                mul = 0;
            else if (opp.pawns > 0)
                mat = 6;
            else
                mul = 0;
        } else if (me.minor == 0 && me.pawns < opp.pawns) {
            score += 90 * (me.pawns - opp.pawns);
        }
    }
    // These two lines must come last, as they read the final mul and mat: a dead draw clears the
    // table score too, and a mat of 0 or 1 with unequal tot caps mul at 8.
    if (mul == 0) mat = 0;
    if (mat <= 1 && me.tot != opp.tot) mul = std::min(mul, 8);
}

// Callers pass the bits for their side; the driver tests 4 for White and 8 for Black before
// calling eval_endgame.
int endgame_flags(const TSideCount& me, const TSideCount& opp, int no_pieces_bit, int endgame_bit) {
    int flags = 0;
    if (me.major == 0) {
        if (me.knights == 0 && me.bishops <= 1) flags |= no_pieces_bit;
        if (me.minor <= 1) return flags | endgame_bit;
    } else if (me.minor == 0 && me.major == 1) {
        return flags | endgame_bit;
    }
    const bool rook_bishop_vs_rook = me.pawns == 0 && me.rooks == 1 && me.bishops == 1 && me.pieces() == 2 &&
                                     opp.rooks == 1 && opp.pieces() == 1;
    if (opp.pieces() == 0 || rook_bishop_vs_rook) flags |= endgame_bit;
    return flags;
}

}  // namespace

void calc_material(int index) {
    TSideCount side[2];
    decode(index, side);
    const TSideCount& w = side[White];
    const TSideCount& b = side[Black];
    int mul[2] = {32, 32}, mat[2] = {32, 32};

    int score = linear_score(w, b);
    const int phase = game_phase(w, b);
    score += special_score(side, phase);
    score += (quadratic(w, b) - quadratic(b, w)) / 100;

    for (int me = 0; me < 2; me++) {
        // The pawn-deficit term in draw_rules is seen from me, so the score is negated for Black
        // and turned back afterwards.
        int side_score = me == White ? score : -score;
        draw_rules(side[me], side[me ^ 1], mul[me], mat[me], side_score);
        score = me == White ? side_score : -side_score;
    }

    // The cap loosens with the opponent's other pieces: a knight and a rook give 24 + 2 * 2 = 28.
    if (w.bishops == 1 && b.bishops == 1 && w.light != b.light) {
        mul[White] = std::min(mul[White], 24 + 2 * (b.knights + b.major));
        mul[Black] = std::min(mul[Black], 24 + 2 * (w.knights + w.major));
    } else if (w.minor == 0 && b.minor == 0 && w.major == 1 && b.major == 1 && w.rooks == b.rooks) {
        mul[White] = std::min(mul[White], 25);
        mul[Black] = std::min(mul[Black], 25);
    }

    TMaterial& entry = Material[index];
    // The sign picks the side ahead, whose mat applies; a zero score stays zero either way.
    entry.score = sint16(score >= 1 ? score * mat[White] / 32 : score * mat[Black] / 32);
    entry.phase = uint8(phase);
    entry.mul[White] = uint8(mul[White]);
    entry.mul[Black] = uint8(mul[Black]);
    entry.pieces[White] = uint8(w.pieces());
    entry.pieces[Black] = uint8(b.pieces());
    // Flags are merged into the entry, so it must have been cleared first, as init_material does;
    // a repeated call could not remove a bit.
    entry.flags |= uint8(endgame_flags(w, b, 1, 4) | endgame_flags(b, w, 2, 8));
}

void init_material() {
    std::memset(Material, 0, sizeof(TMaterial) * MaterialCount);
    for (int index = 0; index < MaterialCount; index++) calc_material(index);
}
