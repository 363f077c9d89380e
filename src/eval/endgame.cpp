// Endgame knowledge for the side ahead: wrong-coloured bishops and blocked rook
// pawns, opposite-coloured bishop blockades, the KPK bitbase, the recognizers for
// the exact material, and stalemates with pawns. It only ever refines EI.mul.
#include <algorithm>

#include "board/magic.h"
#include "board/sides.h"
#include "eval/bishop_knight_endgames.h"
#include "eval/kpk.h"
#include "eval/material.h"
#include "eval/rook_endgames.h"
#include "eval/side_fields.h"
#include "eval/terms.h"

namespace {

// King and pawn against a king that may have pawns besides: the bitbase ignores
// them, so a bitbase draw then only shrinks the score.
template <int me> int kpkx() {
    constexpr int opp = me ^ 1;
    if (kpk_wins<me>(lsb(pawns<me>()), king_square(me), king_square(opp), Current->turn)) return 32;
    return occupied_by<opp>() == Board.bb[IKing<opp>] ? 0 : 1;
}

// Queen against a pawn on its seventh rank beside its king: the rook pawn and
// the bishop pawn draw unless the queen or the king already stands in front.
template <int me> int kqkp() {
    constexpr int opp = me ^ 1;
    const int p = lsb(pawns<opp>());
    const uint64 drawing = relative<me>(bit(A2) | bit(C2) | bit(F2) | bit(H2));
    const uint64 in_front = queens<me>() | Board.bb[IKing<me>];
    if ((drawing & SArea[king_square(opp)] & bit(p)) && !(PWay[opp][p] & in_front))
        return (RookFiles & bit(p)) ? 1 : 4;
    return 32;
}

// Queen against a rook that a pawn beside the defending king guards, the attacking
// king too far back to help: a fortress.
template <int me> int kqkrpx() {
    constexpr int opp = me ^ 1;
    const int rook = rearmost<me>(rooks<opp>());
    const uint64 guards = pawns<opp>() & relative<me>(0x007e000000000000ULL) & SArea[king_square(opp)];
    return (PAtt[me][rook] & guards) && relative_rank<me>(king_square(me)) <= 4 ? 0 : 32;
}

// Rook against pawns: a pawn on its seventh beside its king draws unless the own
// king stands in front of the most advanced pawn.
template <int me> int krkpx() {
    constexpr int opp = me ^ 1;
    const int p = rearmost<me>(pawns<opp>());
    if (PWay[opp][p] & Board.bb[IKing<me>]) return 32;
    return (pawns<opp>() & RankOf<me>(1) & SArea[king_square(opp)]) ? 0 : 32;
}

// Rook and bishop against a rook: drawish unless the defending king is on the edge.
template <int me> int krbkrx() {
    return (bit(king_square(me ^ 1)) & 0x007e7e7e7e7e7e00ULL) ? 1 : 16;
}

// The promotion corner whose colour differs from the own bishop's; without a
// bishop, the corner on the defending king's side.
template <int me> int promotion_corner(int k) {
    if (Board.bb[ILight<me>]) return me == White ? H8 : A1;
    if (Board.bb[IDark<me>]) return me == White ? A8 : H1;
    const bool queen_side = file_of(k) <= 3;
    if constexpr (me == White)
        return queen_side ? A8 : H8;
    else
        return queen_side ? A1 : H1;
}

// Pawns that cannot get past the defending king in the corner they run to.
template <int me> bool corner_holds(int corner, int k) {
    constexpr int opp = me ^ 1;
    const uint64 own = pawns<me>();
    if (!(own & ~PWay[opp][corner])) {
        if (k == corner || (SArea[corner] & bit(k))) return true;
        return (SArea[corner] & SArea[k] & RankOf<me>(7)) && Board.square[behind<me>(corner)] == IPawn<opp> &&
               Board.square[behind<me>(behind<me>(corner))] == IPawn<me>;
    }
    return file_distance(corner, k) <= 3 && !(own & ~PSupport[me][corner]) &&
           (shift<Up<me>>(own & RankOf<me>(5)) & pawns<opp>());
}

// A lone pawn on b6 or g6 that an enemy pawn stops, the defending king in front.
template <int me> bool knight_pawn_stopped(int k) {
    constexpr int opp = me ^ 1;
    const int p = lsb(pawns<me>());
    if (!(bit(p) & relative<me>(bit(B6) | bit(G6)))) return false;
    const int stopper = ahead<me>(p);
    return Board.square[stopper] == IPawn<opp> && ((bit(ahead<me>(stopper)) | PAtt[me][stopper]) & bit(k));
}

// The opposite-coloured bishop blockade. Returns true when it has made the
// ending a dead draw.
template <int me, bool HPopCnt> bool bishop_blockade(TEvalInfo& EI, int k) {
    constexpr int opp = me ^ 1;
    const uint64 own = pawns<me>();
    const int bsq = lsb(bishops<opp>());
    const uint64 att = bishop_attack_set(bsq, EI.occ);
    const uint64 bishop_colour = colour_of(bsq);
    const bool king_on_bishop_colour = (bishop_colour & bit(k)) != 0;

    // A pawn is stopped by the king beside its way, or by an enemy pawn in its way
    // that the bishop guards from where it cannot be driven off.
    auto blocked = [&](int s) {
        const uint64 way = PWay[me][s];
        if (way & (PAtt[White][k] | PAtt[Black][k])) return true;
        const uint64 guarded = way & pawns<opp>() & att;
        if (!guarded) return false;
        if (guarded & BishopForward[me][bsq]) return true;
        return popcount<HPopCnt>(att & FullLine[rearmost<me>(guarded)][bsq]) > 2;
    };
    // Only one or two pawns can be held this way: with a third the block is partial.
    if (king_on_bishop_colour && popcount<HPopCnt>(own) <= 2) {
        bool all_blocked = true;
        for (uint64 u = own; u && all_blocked; u &= u - 1) all_blocked = blocked(lsb(u));
        if (all_blocked) {
            EI.mul = 0;
            return true;
        }
    }
    // Pawns far apart on both wings are hard to hold; this may raise the scale.
    if (several(own) && !pawns<opp>() && !(own & RookFiles) && EI.mul) {
        const int spread = file_distance(rearmost<me>(own), most_advanced<me>(own));
        if (spread >= 5)
            EI.mul = 32;
        else if (spread == 4)
            EI.mul = 26;
        else if (spread == 3)
            EI.mul = 20;
    }
    if (!((SArea[k] | Current->patt[opp]) & bit(bsq))) return false;
    const uint64 stops = shift<Up<me>>(own);
    if ((stops & ~(occupied_by<opp>() | Current->att[opp])) || !king_on_bishop_colour) return false;
    EI.mul = std::min(EI.mul, 8);
    const uint64 prp = pawns<opp>() & bishop_colour & (att | SArea[k]);
    const uint64 prp_att = pawn_attacks<opp>(prp);
    if (!((SArea[k] | prp_att) & bit(bsq))) return false;
    const uint64 double_att = (SArea[k] & att) | (prp_att & (att | SArea[k]));
    if (stops & ~(bit(k) | bit(bsq) | prp | double_att)) return false;
    EI.mul = 0;
    return true;
}

// Bishop-and-pawn endings of a side with at most one bishop and nothing else.
// Returns true when the scaling is finished.
template <int me, bool HPopCnt> bool bishop_pawn_endings(TEvalInfo& EI, int k) {
    constexpr int opp = me ^ 1;
    const int corner = promotion_corner<me>(k);
    if (corner_holds<me>(corner, k)) EI.mul = 0;
    if (!several(pawns<me>())) {
        if (!bishops<me>())
            EI.mul = std::min(EI.mul, kpkx<me>());
        else if (knight_pawn_stopped<me>(k))
            EI.mul = 0;
    }
    const uint64 opp_bishops = bishops<opp>();
    if (!opp_bishops || several(opp_bishops)) return false;
    // The colours as me sees them, so that Black's rule is the mirror image of White's.
    const int own_light = me == White ? ILight<me> : IDark<me>;
    const int opp_light = me == White ? ILight<opp> : IDark<opp>;
    if ((Board.bb[own_light] != 0) == (Board.bb[opp_light] != 0)) return false;
    return bishop_blockade<me, HPopCnt>(EI, k);
}

// The recognizer for the exact material of me and the opponent, if there is one.
template <int me, bool HPopCnt> void recognize_material(TEvalInfo& EI) {
    constexpr int opp = me ^ 1;
    const uint64 own = pieces<me>();
    const int number = popcount<HPopCnt>(pawns<me>());
    const uint64 opp_rooks = rooks<opp>(), opp_pawns = pawns<opp>();
    auto one = [](uint64 set) { return set && !several(set); };
    auto take = [&](int scale) { EI.mul = std::min(EI.mul, scale); };

    if (one(own) && own == bishops<me>()) {
        if (number == 1 && bishops<opp>())
            take(kbpkbx<me>());
        else if (number == 1 && knights<opp>())
            take(kbpknx<me>());
        else if (number == 2 && bishops<opp>())
            take(kbppkbx<me>());
    } else if (one(own) && own == knights<me>()) {
        if (number == 1) take(knpkx<me>());
    } else if (own == queens<me>() && own && number == 0 && opp_pawns) {
        if (!pieces<opp>() && !several(opp_pawns))
            take(kqkp<me>());
        else if (opp_rooks)
            take(kqkrpx<me>());
    } else if (one(own) && own == rooks<me>()) {
        if (number == 1 && opp_rooks) {
            // The one recognizer that can call the ending won.
            const int scale = krpkrx<me>();
            EI.mul = scale > 32 ? scale : std::min(EI.mul, scale);
        } else if (number == 1 && bishops<opp>()) {
            take(krpkbx<me>());
        } else if (number == 2 && opp_rooks) {
            take(krppkrx<me>());
            if (opp_pawns) take(krppkrpx<me>());
        } else if (number == 3 && opp_rooks && several(opp_pawns)) {
            take(krpppkrppx<me>());
        } else if (number == 0 && opp_pawns) {
            take(krkpx<me>());
        }
    } else if (number == 0 && one(rooks<me>()) && one(bishops<me>()) && own == (rooks<me>() | bishops<me>())) {
        if (opp_rooks) take(krbkrx<me>());
    }
}

// The defender has only king and pawns, is to move, and has no move: neither king
// nor pawn can step anywhere. A board test, blind to pins and en passant.
template <int me> bool stalemated(const TEvalInfo& EI, int k) {
    constexpr int opp = me ^ 1;
    const TData& record = *Current;
    if (pieces<opp>() || record.turn != opp) return false;
    if (record.att[me] & bit(k)) return false;
    if (SArea[k] & ~(occupied_by<opp>() | record.att[me])) return false;
    if (record.patt[opp] & occupied_by<me>()) return false;
    return !(shift<Up<opp>>(pawns<opp>()) & ~EI.occ);
}

}  // namespace

template <int me, bool HPopCnt> void eval_endgame(TEvalInfo& EI) {
    const int k = king_square<me ^ 1>(EI);
    if ((EI.material->flags & (me == White ? 1 : 2)) && pawns<me>())
        if (bishop_pawn_endings<me, HPopCnt>(EI, k)) return;
    recognize_material<me, HPopCnt>(EI);
    if (stalemated<me>(EI, k)) EI.mul = 0;
}

template void eval_endgame<White, false>(TEvalInfo&);
template void eval_endgame<White, true>(TEvalInfo&);
template void eval_endgame<Black, false>(TEvalInfo&);
template void eval_endgame<Black, true>(TEvalInfo&);
