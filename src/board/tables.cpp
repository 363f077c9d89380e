// Board geometry, capture ordering, FEN letters and position keys.
#include "board/tables.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

uint64 HLine[64], VLine[64], NDiag[64], SDiag[64];
uint64 RMask[64], BMask[64], QMask[64];
uint64 BMagicMask[64], RMagicMask[64];
uint64 SArea[64], DArea[64], NAtt[64], NArea[64];
uint64 PAtt[2][64], PMove[2][64], PWay[2][64], PSupport[2][64];
uint64 BishopForward[2][64];
uint64 Forward[2][8], West[8], East[8], PIsolated[8];
uint64 Between[64][64], FullLine[64][64];

int MvvLva[16][16];
uint8 PieceFromChar[256];
uint8 LogDist[16];

uint64 TurnKey, EPKey[8], CastleKey[16], PieceKey[16][64];

namespace {

// Attacker ranks within a victim class: the cheaper attacker first, the king best.
constexpr int MvvLvaAttacker[16] = {0, 0, 5, 5, 4, 4, 3, 3, 3, 3, 2, 2, 1, 1, 6, 6};
// Steps of two let knight and bishop victims interleave: a pawn scores 9 + 6 = 15 on a knight and
// 9 + 7 = 16 on a bishop, while a king scores 17 and 18. Both classes stay within 7 to 18, between
// pawn victims (up to 6) and rooks (from 19).
constexpr int MvvLvaAttackerKB[16] = {0, 0, 9, 9, 7, 7, 5, 5, 5, 5, 3, 3, 1, 1, 11, 11};

// State of the key generator.
uint64 seed = 1;

template <typename... Tables>
void zero(Tables&... tables) {
    (std::memset(tables, 0, sizeof(tables)), ...);
}

// Adds square j to the sets of s. The two must differ, or s would land in its own lines and in
// PWay[Black].
void add_pair_geometry(int s, int j) {
    uint64 u = bit(j);
    int rs = rank_of(s), fs = file_of(s), rj = rank_of(j), fj = file_of(j);
    if (fj == fs) VLine[s] |= u;
    if (rj == rs) HLine[s] |= u;
    if (rj - fj == rs - fs) NDiag[s] |= u;
    if (rj + fj == rs + fs) SDiag[s] |= u;
    int dr = std::abs(rj - rs), df = std::abs(fj - fs);
    int m = dr > df ? dr : df;
    if (m <= 2) {
        DArea[s] |= u;
        if (m == 1) SArea[s] |= u;
        // With neither distance above 2, a sum of 3 leaves just the knight's jumps of 1 and 2.
        if (dr + df == 3) NAtt[s] |= u;
    }
    if (j == s + 8) PMove[White][s] |= u;
    if (j == s - 8) PMove[Black][s] |= u;
    if (df == 1) {
        if (rj >= rs) {
            PSupport[Black][s] |= u;
            if (rj == rs + 1) PAtt[White][s] |= u;
        }
        if (rj <= rs) {
            PSupport[White][s] |= u;
            if (rj == rs - 1) PAtt[Black][s] |= u;
        }
    } else if (df == 0) {
        if (rj > rs) PWay[White][s] |= u;
        else PWay[Black][s] |= u;
    }
}

void init_line_masks(int s) {
    RMask[s] = HLine[s] | VLine[s];
    BMask[s] = NDiag[s] | SDiag[s];
    QMask[s] = RMask[s] | BMask[s];
    BMagicMask[s] = BMask[s] & 0x007e7e7e7e7e7e00ULL;
    // The last square of a ray never changes the attack set, so the edges are left
    // out, except along the edge the square itself stands on.
    uint64 edges = 0;
    if (file_of(s) != 0) edges |= File[0];
    if (file_of(s) != 7) edges |= File[7];
    if (rank_of(s) != 0) edges |= Line[0];
    if (rank_of(s) != 7) edges |= Line[7];
    // From a1 this keeps a2 to a7 and b1 to g1, 12 squares; from d4 it keeps 10.
    RMagicMask[s] = RMask[s] & ~edges;
    // Collects the squares that share a knight target with s, s itself included. It reads NAtt of
    // all squares, so the pair geometry must be complete.
    for (int j = 0; j < 64; j++)
        if (NAtt[s] & NAtt[j]) NArea[s] |= bit(j);
}

void init_file_rank_masks(int i) {
    for (int k = 0; k < 8; k++) {
        if (k > i) {
            Forward[White][i] |= Line[k];
            East[i] |= File[k];
        }
        if (k < i) {
            Forward[Black][i] |= Line[k];
            West[i] |= File[k];
        }
    }
    if (i > 0) PIsolated[i] |= File[i - 1];
    if (i < 7) PIsolated[i] |= File[i + 1];
}

void init_between(int s) {
    for (int j = 0; j < 64; j++) {
        if (!(QMask[s] & bit(j))) continue;
        // The step leads one square from s toward j: from a1 (0) to c3 (18) it is 8 + 1 = 9, which
        // marks b2 and stops. Squares not on a common line were skipped, as the walk could miss j.
        int step = 0;
        if (rank_of(j) != rank_of(s)) step += rank_of(j) > rank_of(s) ? 8 : -8;
        if (file_of(j) != file_of(s)) step += file_of(j) > file_of(s) ? 1 : -1;
        for (int k = s + step; k != j; k += step) Between[s][j] |= bit(k);
    }
}

// Unlike Between, the line runs on past both squares to the edges, leaving out s and j themselves:
// a1 and c3 give b2 and d4 to h8. Unaligned pairs stay 0.
void init_full_lines(int s) {
    for (int j = 0; j < 64; j++) {
        if (BMask[s] & bit(j)) FullLine[s][j] = BMask[s] & BMask[j];
        if (RMask[s] & bit(j)) FullLine[s][j] = RMask[s] & RMask[j];
    }
}

// The way ahead on the file, and every square whose file, from that square back
// toward the own side, crosses a diagonal of s ahead of s.
void init_bishop_forward(int s) {
    for (int me = White; me <= Black; me++) {
        // For White on c1 these are b2, a3 and d2 to h6, so the result holds, for example, d2 to
        // d8 and h6 to h8, besides c2 to c8.
        uint64 ahead = BMask[s] & Forward[me][rank_of(s)];
        BishopForward[me][s] = PWay[me][s];
        for (int j = 0; j < 64; j++)
            if ((bit(j) | PWay[me ^ 1][j]) & ahead) BishopForward[me][s] |= bit(j);
    }
}

// Victim classes rank above every attacker difference: pawn < minor < rook < queen or king.
int mvv_lva_value(int attacker, int victim) {
    if (victim < WPawn) return 0;
    switch (PieceType[victim]) {
    case Pawn:
        return MvvLvaAttacker[attacker];
    case Knight:
        return MvvLvaAttackerKB[attacker] + 6;
    case Bishop:
        return MvvLvaAttackerKB[attacker] + 7;
    case Rook:
        return MvvLvaAttacker[attacker] + 18;
    default:
        return MvvLvaAttacker[attacker] + 24;
    }
}

void init_piece_letters() {
    std::memset(PieceFromChar, 0, sizeof(PieceFromChar));
    const char* letters = "PpNnBbRrQqKk";
    const int codes[12] = {WPawn, BPawn, WKnight, BKnight, WLightBishop, BLightBishop,
                           WRook, BRook, WQueen, BQueen, WKing, BKing};
    // A letter tells nothing of square colour, so both bishop letters give the light-square code.
    // Other characters stay 0.
    for (int i = 0; i < 12; i++) PieceFromChar[static_cast<unsigned char>(letters[i])] = uint8(codes[i]);
}

// Every process draws the same keys in the same order from the same seed.
void init_keys() {
    seed = 1;
    TurnKey = random64();
    for (uint64& key : EPKey) key = random64();
    for (uint64& key : CastleKey) key = random64();
    // Code 0 draws nothing, so an added or removed draw would shift the keys that follow.
    for (int code = 0; code < 16; code++)
        for (int square = 0; square < 64; square++) PieceKey[code][square] = code ? random64() : 0;
}

}  // namespace

uint16 rand16() {
    // The product wraps modulo 2^64. The result comes from bits 32 to 47 because the low bits of
    // such a generator repeat after short periods.
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return uint16(seed >> 32);
}

// Separate statements fix the order of the four draws; calls within one expression could run in
// any order and change the keys.
uint64 random64() {
    uint64 d1 = rand16();
    uint64 d2 = rand16();
    uint64 d3 = rand16();
    uint64 d4 = rand16();
    return (d1 << 48) | (d2 << 32) | (d3 << 16) | d4;
}

// The tables are filled with OR, so they are cleared first and a second call gives the same
// result. Later passes read earlier ones: init_full_lines needs the line masks of all squares, and
// init_bishop_forward needs Forward and PWay.
void init_misc() {
    zero(HLine, VLine, NDiag, SDiag, RMask, BMask, QMask, BMagicMask, RMagicMask);
    zero(SArea, DArea, NAtt, NArea, PAtt, PMove, PWay, PSupport, BishopForward);
    zero(Forward, West, East, PIsolated, Between, FullLine);

    for (int s = 0; s < 64; s++)
        for (int j = 0; j < 64; j++)
            if (j != s) add_pair_geometry(s, j);
    for (int s = 0; s < 64; s++) init_line_masks(s);
    for (int i = 0; i < 8; i++) init_file_rank_masks(i);
    for (int s = 0; s < 64; s++) {
        init_between(s);
        init_full_lines(s);
        init_bishop_forward(s);
    }
    // The shift leaves the low 16 bits to the move. The highest value, a king taking a queen, is
    // 30, and 30 << 26 still fits a positive int.
    for (int attacker = 0; attacker < 16; attacker++)
        for (int victim = 0; victim < 16; victim++)
            MvvLva[attacker][victim] = mvv_lva_value(attacker, victim) << 26;
    init_piece_letters();
    init_keys();
    // The cast drops the fraction: entry 0 is 0, entry 1 is 6 and entry 15 is 27.
    for (int i = 0; i < 16; i++) LogDist[i] = uint8(std::log(i + 1.01) * 10);
}
