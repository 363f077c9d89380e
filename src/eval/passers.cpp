// Passed pawns on the board: the files the pawn hash marked, scored against the
// pieces that stand on, attack or guard the pawn's way.
#include "board/sides.h"
#include "board/tables.h"
#include "eval/pawns.h"
#include "eval/side_fields.h"
#include "eval/terms.h"
#include "eval/weights.h"

namespace {

// A rook or queen of the set behind the pawn on its file, with nothing between
// the pawn and the nearest of them, which is the most advanced one.
template <int me> bool backed_by(int sq, uint64 majors, uint64 occ) {
    constexpr int opp = me ^ 1;
    const uint64 behind = PWay[opp][sq] & majors;
    return behind && !(Between[sq][most_advanced<me>(behind)] & occ);
}

// Own pawns beside the passer, on its rank, that no enemy pawn can stop.
template <int me> int connected_pawns(int sq) {
    constexpr int opp = me ^ 1;
    int connected = 0;
    for (uint64 u = PAtt[me][behind<me>(sq)] & pawns<me>(); u; u &= u - 1) {
        const int p = lsb(u);
        if (!((File[file_of(p)] | PIsolated[file_of(p)]) & Forward[me][rank_of(p)] & pawns<opp>())) connected++;
    }
    return connected;
}

// A passer on the fourth rank or higher.
template <int me, bool HPopCnt> void score_passer_way(TEvalInfo& EI, int sq, int r) {
    constexpr int opp = me ^ 1;
    const TData& record = *Current;
    const uint64 way = PWay[me][sq];
    if (!Board.square[ahead<me>(sq)]) add<me>(EI, PasserBlocked[r]);
    if (!(way & occupied_by<opp>())) {
        add<me>(EI, PasserClear[r]);
        const bool supported = backed_by<me>(sq, majors<me>(), EI.occ);
        // An enemy rook or queen behind the pawn sees through it along the whole way.
        const bool hooked = backed_by<me>(sq, majors<opp>(), EI.occ);
        const int connected = connected_pawns<me>(sq);
        if (connected) add<me>(EI, PasserConnected[r]);
        if (!hooked && !(way & record.att[opp])) {
            add<me>(EI, PasserFree[r]);
        } else {
            const uint64 attacked = hooked ? way : way & record.att[opp];
            const bool way_defended = !(way & majors<me>()) && !(attacked & ~record.att[me]);
            if (supported || (!hooked && connected) || way_defended) add<me>(EI, PasserSupported[r]);
        }
    }
    // A lone rook in front of its own pawn on the seventh leaves the pawn no square.
    if (r == 6 && (way & rooks<me>()) && !(minors<me>() | queens<me>()) && popcount<HPopCnt>(rooks<me>()) == 1)
        add<me>(EI, score_pair(0, -PasserSpecial[PasserOpRookBlock]));
}

}  // namespace

template <int me, bool HPopCnt> void eval_passer(TEvalInfo& EI) {
    for (unsigned files = EI.PawnEntry->passer[me]; files; files &= files - 1) {
        const uint64 on_file = pawns<me>() & File[__builtin_ctz(files)];
        // The slot's files hold the pawns its key covers; only two configurations
        // sharing a 64-bit key could mark a file without one.
        if (!on_file) continue;
        const int sq = most_advanced<me>(on_file);
        Current->passer |= bit(sq);
        const int r = relative_rank<me>(sq);
        if (r > 2) score_passer_way<me, HPopCnt>(EI, sq, r);
    }
}

template void eval_passer<White, false>(TEvalInfo&);
template void eval_passer<White, true>(TEvalInfo&);
template void eval_passer<Black, false>(TEvalInfo&);
template void eval_passer<Black, true>(TEvalInfo&);
