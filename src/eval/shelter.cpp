// King shelter and pawn storm: the own pawns in front of the king on the three
// files nearest to it, and the enemy pawns advancing on those files.
#include <algorithm>

#include "board/sides.h"
#include "board/tables.h"
#include "eval/pawns.h"
#include "eval/side_fields.h"
#include "eval/weights.h"

namespace {

bool file_beside_or_on(int a, int b) { return file_distance(a, b) <= 1; }

// The storm of the enemy pawn on sq, the one nearest to me's first rank on its
// file. One that has come down to me's second rank storms no more.
template <int me> int storm(const TPawnEvalInfo& PEI, int sq) {
    constexpr int opp = me ^ 1;
    const int rs = relative_rank<opp>(sq);  // 1 = opp's starting rank
    if (rs > 5) return 0;
    int value = rs >= 3 ? StormBlocked[rs - 3] : 0;

    // The own pawn beside the storming pawn's file, behind it, that would meet it.
    const uint64 defenders = PIsolated[file_of(sq)] & Forward[opp][rank_of(sq)] & pawns<me>();
    if (!defenders) return value;
    const int s = most_advanced<me>(defenders);
    const uint64 all_pawns = pawns<White>() | pawns<Black>();
    const uint64 meeting = PAtt[me][s] & PWay[opp][sq];
    const int level = (rank_of(s) << 3) | file_of(sq);  // sq's file on the rank of s
    const bool king_behind = file_beside_or_on(king_square<me>(PEI), s);
    const bool weakly_held = !(meeting & double_pawn_attacks<me>(PEI)) || (meeting & pawn_attacks<opp>(PEI));
    const bool alone_on_file = !(PWay[opp][s] & pawns<me>());
    const bool path_clear = !(Between[sq][level] & all_pawns);
    if (!(king_behind && weakly_held && alone_on_file && path_clear)) return value;

    if (rs >= 3) {
        value += StormShelterAtt[rs - 3];
        if (PMove[opp][sq] & pawn_attacks<opp>(PEI)) value += StormConnected[rs - 3];
        if (!(PWay[opp][sq] & all_pawns)) value += StormOpen[rs - 3];
    }
    if (!file_beside_or_on(king_square<opp>(PEI), sq) && rs <= 4) value += StormFree[rs - 1];
    return value;
}

}  // namespace

template <int me> int king_shelter(const TPawnEvalInfo& PEI) {
    constexpr int opp = me ^ 1;
    const int king = king_square<me>(PEI);
    const int kf = file_of(king), kr = rank_of(king);
    // Own pawns on the king's rank or ahead of it.
    const uint64 shelter_pawns =
        pawns<me>() & (me == White ? Forward[White][std::max(kr - 1, 0)] : Forward[Black][std::min(kr + 1, 7)]);
    // From the edge side inward for a king on files a to d, from the h-file side otherwise.
    const int first = kf <= 3 ? std::max(kf - 1, 0) : std::min(kf + 1, 7);
    const int step = kf <= 3 ? 1 : -1;

    int shelter = 0;
    for (int row = 0; row < 3; row++) {
        const uint64 file = File[first + row * step];
        const uint64 own = shelter_pawns & file;
        shelter += Shelter[row][own ? relative_rank<me>(rearmost<me>(own)) : 0];
        if (const uint64 enemy = pawns<opp>() & file)
            shelter += storm<me>(PEI, rearmost<me>(enemy));
        else if (!(pawns<me>() & file))
            shelter += StormHof[StormOfValue];
    }
    return shelter;
}

template int king_shelter<White>(const TPawnEvalInfo&);
template int king_shelter<Black>(const TPawnEvalInfo&);
