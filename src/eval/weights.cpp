// Builders of the piece-square table and the evaluation's derived tables.
#include "eval/weights.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "board/position.h"

// Zero until init_eval has run, like the tables below, so no evaluation may come before it.
int Mobility[4][32];
sint16 Shelter[3][8];
sint16 StormBlocked[4], StormShelterAtt[4], StormConnected[4], StormOpen[4], StormFree[4];
int PasserGeneral[8], PasserBlocked[8], PasserFree[8], PasserSupported[8], PasserProtected[8],
    PasserConnected[8], PasserOutside[8], PasserCandidate[8], PasserClear[8];
sint16 PasserAtt[8], PasserAttLog[8], PasserDef[8], PasserDefLog[8];

namespace {

// Distance of a file or rank from the centre, and a rank counted from the middle.
constexpr sint8 DistC[8] = {3, 2, 1, 0, 0, 1, 2, 3};
constexpr sint8 RankR[8] = {-3, -2, -1, 0, 1, 2, 3, 4};

// Piece-square coefficients, 8 per kind: features F0..F3 as (opening, endgame).
constexpr int PstQuadWeights[48] = {
    -15, -19, -70, -13, 33, -20, 0, 197,      // pawn
    -36, -122, 0, -60, -8, -3, -17, -28,      // knight
    -27, -63, -17, -7, 14, 0, -24, -5,        // bishop
    -64, -2, 0, -38, -8, 0, 77, 11,           // rook
    -67, 3, -4, -92, -2, 12, -13, -42,        // queen
    -62, -84, -175, -42, -2, -17, 40, -19};   // king
constexpr int PstLinearWeights[48] = {
    -107, 67, -115, 83, -55, 67, 92, 443,
    -177, 5, -82, -61, -106, -104, 273, 130,
    0, -145, -105, -58, -99, -37, -133, 14,
    -185, -43, -67, -53, 53, -65, 174, 134,
    -129, 7, 98, -231, 107, -40, -27, 311,
    256, -117, 813, -181, 2, -215, -44, 344};
// Mixed features M0, M1 as (opening, endgame), 4 per kind.
constexpr int PstQuadMixedWeights[24] = {
    14, -6, 1, -4,
    -8, -2, 4, -4,
    1, -7, -12, 0,
    -2, -1, -5, 4,
    5, -10, 0, 4,
    -2, 5, 4, -2};

// Mobility coefficients, (opening, endgame) for knight, bishop, rook, queen.
constexpr int MobilityLinear[8] = {328, 171, 311, 102, 284, 164, 155, 288};
constexpr int MobilityLog[8] = {485, -21, 388, 389, -168, 313, 438, -276};

// Shelter steps, 5 per file row.
constexpr int ShelterValue[15] = {2, 9, 11, 0, 0, 12, 18, 11, 0, 2, 24, 7, 8, 0, 0};

// These index StormQuad, StormLinear and StormTables alike, so all four must keep one order.
enum { StormBlockedMul, StormShelterAttMul, StormConnectedMul, StormOpenMul, StormFreeMul };
constexpr int StormQuad[5] = {126, 328, 463, 215, 89};
constexpr int StormLinear[5] = {83, 156, 438, 321, 12};

// Two per passed-pawn pair table, in the order of PasserPairTables.
constexpr int PasserQuad[18] = {19, 13, 21, 3, -24, 126, 0, 65, 32,
                                56, 27, -5, 32, -16, 13, 4, 1, 1};
constexpr int PasserLinear[18] = {41, 2, 111, 86, 178, 113, 202, 15, -61,
                                  21, 93, 166, 86, 92, 27, 34, -18, -7};
// For PasserAtt, PasserAttLog, PasserDef, PasserDefLog.
constexpr int PasserAttDefQuad[4] = {191, 51, 83, 19};
constexpr int PasserAttDefLinear[4] = {634, 4, 233, 66};

// Table t takes coefficients 2t (opening) and 2t + 1 (endgame) of PasserQuad and PasserLinear, so
// a reordering here must be made there too.
int* const PasserPairTables[9] = {PasserGeneral, PasserBlocked, PasserFree, PasserSupported,
                                  PasserProtected, PasserConnected, PasserOutside,
                                  PasserCandidate, PasserClear};
sint16* const PasserPlainTables[4] = {PasserAtt, PasserAttLog, PasserDef, PasserDefLog};
sint16* const StormTables[5] = {StormBlocked, StormShelterAtt, StormConnected, StormOpen, StormFree};

// Opening (half = 0) or endgame (half = 1) value of a kind on a square, times 64.
int pst_sum(int kind, int square, int half) {
    int f = file_of(square), r = rank_of(square);
    // Distances from the two long diagonals. Mirroring the files swaps d and e, which enter only
    // as symmetric sums, so both wings get equal values.
    int d = std::abs(f - r), e = std::abs(f + r - 7);
    int linear[4] = {DistC[f], DistC[r], RankR[d] + RankR[e], RankR[r]};
    int quad[4] = {DistC[f] * DistC[f], DistC[r] * DistC[r], RankR[d] * RankR[d] + RankR[e] * RankR[e],
                   RankR[r] * RankR[r]};
    int mixed[2] = {DistC[f] * DistC[r], DistC[f] * RankR[r]};
    // Knight (kind 1) on a1, opening: mixed -108, squares -677 and linear -1702 add up to -2487,
    // which init_pst divides by 64 to -38.
    int sum = 0;
    for (int m = 0; m < 2; m++) sum += PstQuadMixedWeights[4 * kind + 2 * m + half] * mixed[m];
    for (int k = 0; k < 4; k++)
        sum += PstQuadWeights[8 * kind + 2 * k + half] * quad[k] +
               PstLinearWeights[8 * kind + 2 * k + half] * linear[k];
    return sum;
}

}  // namespace

// Needs Board and Current set up, since it ends by summing the board into the current record.
// White's rows come first because Black's are derived from them.
void init_pst() {
    // Rows of codes that are no piece stay zero, so empty squares add nothing to the sum below.
    std::memset(Pst, 0, sizeof(Pst));
    for (int square = 0; square < 64; square++)
        for (int code = WPawn; code <= WKing; code += 2) {
            int kind = PieceType[code];
            Pst[(code << 6) | square] =
                score_pair(pst_sum(kind, square, 0) / 64, pst_sum(kind, square, 1) / 64);
        }
    // A knight in a far corner is kept from developing there.
    for (int square : {A8, H8}) Pst[(WKnight << 6) | square] -= 100;
    // Runs after the corner change so that Black's knights get it too, on a1 and h1.
    for (int square = 0; square < 64; square++)
        for (int code = WPawn; code <= WKing; code += 2) {
            // Turns file and rank together: Black on a1 reads White on h8.
            int white = Pst[(code << 6) | (63 - square)];
            Pst[((code + 1) << 6) | square] = score_pair(-opening_of(white), -endgame_of(white));
        }
    // The current record's sum follows the new table.
    int sum = 0;
    for (int square = 0; square < 64; square++) sum += Pst[(Board.square[square] << 6) | square];
    Current->pst = sum;
}

void init_eval() {
    for (int kind = 0; kind < 4; kind++)
        for (int n = 0; n < 32; n++) {
            // The 1.01 keeps the logarithm defined and just above zero at n = 0. Knight with n =
            // 8, opening: (328 * 8 + 485 * 2.198) / 64 is cut to 57.
            double ln = std::log(n + 1.01);
            int op = int((MobilityLinear[2 * kind] * n + MobilityLog[2 * kind] * ln) / 64.0);
            int eg = int((MobilityLinear[2 * kind + 1] * n + MobilityLog[2 * kind + 1] * ln) / 64.0);
            Mobility[kind][n] = score_pair(op, eg);
        }

    for (int row = 0; row < 3; row++) {
        for (int rank = 7; rank >= 2; rank--) {
            int sum = 0;
            // Sums the steps up to the pawn's rank; the cap at 5 makes ranks 5 to 7 equal. Row 1
            // gives 12, 30, 41, 41, 41, 41 for ranks 2 to 7.
            for (int k = 1; k < std::min(rank, 5); k++) sum += ShelterValue[5 * row + k - 1];
            Shelter[row][rank] = sint16(sum);
        }
        Shelter[row][1] = 0;
        // Reads the rank 7 entry, so it must follow the loop: 41 + 2 = 43 in row 1.
        Shelter[row][0] = sint16(Shelter[row][7] + ShelterValue[5 * row + 4]);
    }

    // The i + 1 lets the first step count: StormConnected starts at 438 / 100 = 4. StormBlocked
    // becomes 0, 2, 7, 14.
    for (int k = StormBlockedMul; k <= StormFreeMul; k++)
        for (int i = 0; i < 4; i++)
            StormTables[k][i] = sint16((StormQuad[k] * i * i + StormLinear[k] * (i + 1)) / 100);

    for (int rank = 0; rank < 8; rank++) {
        // Ranks 0 to 2 give zero in all these tables. On rank 6, l = 4 and q = 16, so
        // PasserGeneral holds 468 / 16 = 29 and 216 / 16 = 13.
        int l = std::max(rank - 2, 0), q = l * l;
        for (int t = 0; t < 9; t++)
            PasserPairTables[t][rank] =
                score_pair((PasserQuad[2 * t] * q + PasserLinear[2 * t] * l) / 16,
                           (PasserQuad[2 * t + 1] * q + PasserLinear[2 * t + 1] * l) / 16);
        // Not divided by 16 like the pairs; the largest entry, PasserAtt[7] = 191 * 25 + 634 * 5 =
        // 7945, still fits sint16.
        for (int t = 0; t < 4; t++)
            PasserPlainTables[t][rank] = sint16(PasserAttDefQuad[t] * q + PasserAttDefLinear[t] * l);
    }
}
