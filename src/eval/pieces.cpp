// Piece activity: attack sets, pins and x-rays against the enemy king, mobility,
// king attack and defence, attacks on weaker pieces, and piece patterns.
#include "board/magic.h"
#include "board/position.h"
#include "board/sides.h"
#include "board/tables.h"
#include "eval/side_fields.h"
#include "eval/terms.h"
#include "eval/weights.h"

namespace {

// Attacker counts and weights go into one word: weight in the high half.
void add_attacker(uint32& king_att, int weight) { king_att += (uint32(weight) << 16) + 1; }

constexpr uint64 WideCentreFiles = 0x3c3c3c3c3c3c3c3cULL;  // c to f

// Bishop is the fall-through, so any kind other than Queen or Rook gets bishop attacks.
template <int kind> uint64 slider_attacks(int sq, uint64 occ) {
    if constexpr (kind == Queen) return queen_attack_set(sq, occ);
    if constexpr (kind == Rook) return rook_attack_set(sq, occ);
    return bishop_attack_set(sq, occ);
}

// No occupancy goes in, so a hit says only that two squares are aligned; the caller looks up what
// stands between them.
template <int kind> uint64 line_mask(int sq) {
    if constexpr (kind == Queen) return QMask[sq];
    if constexpr (kind == Rook) return RMask[sq];
    return BMask[sq];
}

// A single enemy piece between a slider and the enemy king. Returns whether it
// counts toward the king attack (a pinned piece that no pawn protects).
template <int me, int kind> bool score_enemy_blocker(TEvalInfo& EI, int sq, uint64 blocker, int code) {
    constexpr int opp = me ^ 1;
    const bool protected_by_pawn = (Current->patt[opp] & blocker) != 0;
    const int victim = PieceType[code];
    // Stays -1 when the blocker earns no pin term, which the test before the table lookup relies
    // on.
    int pin = -1;
    if constexpr (kind == Queen) {
        // A bishop on the queen's diagonal, a rook on its rank or file, or a queen can move along
        // the line and capture the attacker, so none of them is held. A knight, a bishop on a
        // straight line or a rook on a diagonal is.
        const bool aligned_defender = (victim == Bishop && (BMask[sq] & blocker)) ||
                                      (victim == Rook && (RMask[sq] & blocker)) || victim == Queen;
        if (!aligned_defender) pin = WeakPin;
    } else if constexpr (kind == Rook) {
        // A rook victim can answer along the same line and scores nothing. A queen could too, but
        // she is worth more than the rook, so she is a threat instead of a pin.
        if (victim == Knight || victim == Bishop) pin = WeakPin;
        if (victim == Queen) pin = ThreatPin;
    } else {
        if (victim == Knight) pin = StrongPin;
        if (victim == Rook || victim == Queen) pin = ThreatPin;
    }
    if (pin < 0) return false;
    add<me>(EI, weight_pair(Pin, pin));
    // Threatened heavier pieces score above but never add to the king attack.
    return pin != ThreatPin && !protected_by_pawn;
}

// Pins and x-rays against the enemy king; returns whether the pinned piece counts
// toward the king attack.
template <int me, int kind> bool eval_king_line(TEvalInfo& EI, int sq) {
    constexpr int opp = me ^ 1;
    const int enemy_king = king_square<opp>(EI);
    if (!(line_mask<kind>(sq) & bit(enemy_king))) return false;
    const uint64 v = Between[enemy_king][sq] & EI.occ;
    if (!v) return false;
    // With two or more pieces in between, the ray scores only if all of them are enemy pieces of
    // the allowed kinds; one pawn or one own piece cancels it. These pieces do not enter xray.
    if (several(v)) {
        uint64 allowed;
        int ray;
        if constexpr (kind == Queen) {
            allowed = minors<opp>();
            ray = QKingRay;
        } else if constexpr (kind == Rook) {
            allowed = minors<opp>() | queens<opp>();
            ray = RKingRay;
        } else {
            allowed = knights<opp>() | majors<opp>();
            ray = BKingRay;
        }
        if (!(v & ~allowed)) add<me>(EI, weight_pair(KingRay, ray));
        return false;
    }
    // Exactly one piece is left here. It is recorded before it is classified, so xray also holds
    // blockers that score nothing, such as enemy pawns.
    Current->xray[me] |= v;
    const int s = lsb(v);
    const int code = Board.square[s];
    if (code == IPawn<me>) {
        if (!Board.square[ahead<me>(s)]) add<me>(EI, weight_pair(Pin, SelfPawnPin));
        return false;
    }
    // The low bit of a piece code is its colour. Own pawns would match as well, so they have to be
    // handled first. An own piece here can uncover the slider's attack by moving off the line.
    if ((code & 1) == me) {
        add<me>(EI, weight_pair(Pin, SelfPiecePin));
        return true;
    }
    if (code == IPawn<opp>) return false;
    return score_enemy_blocker<me, kind>(EI, sq, v, code);
}

template <int kind>
constexpr int attack_weight = kind == Queen ? KingAttackQueen : kind == Rook ? KingAttackRook : KingAttackBishop;

// Steps shared by queens, rooks and bishops; returns the attack set.
template <int me, int kind, bool HPopCnt> uint64 eval_slider(TEvalInfo& EI, int sq) {
    constexpr int opp = me ^ 1;
    const uint64 att = slider_attacks<kind>(sq, EI.occ);
    // Attack sets only accumulate, here as in xray and threat, so the record must start clean
    // before the first piece of an evaluation.
    Current->att[me] |= att;

    const bool pinned_attacker = eval_king_line<me, kind>(EI, sq);

    uint32& king_att = king_attack<me>(EI);
    const uint64 zone_hits = att & king_area<opp>(EI);
    if (zone_hits) {
        add_attacker(king_att, KingAttackWeight[attack_weight<kind>]);
        if constexpr (kind != Bishop) {
            uint64 battery;
            if constexpr (kind == Queen)
                battery = (BMask[sq] & bishops<me>()) | (RMask[sq] & rooks<me>());
            else
                battery = majors<me>();
            // Each zone square hit on a line that also holds a battery partner the slider sees
            // raises the count by one, without weight. A queen hitting three zone squares on one
            // diagonal, with an own bishop in view on it, adds 1 + 3 = 4 to the count and her
            // weight once.
            for (uint64 t = zone_hits; t; t &= t - 1)
                if (FullLine[sq][lsb(t)] & att & battery) king_att++;
        }
    } else if (pinned_attacker) {
        // The slider misses the king's zone but bears on the king through one piece, so it counts
        // as an attacker with no weight.
        king_att++;
    }

    const uint64 targets = att & free_squares<me>(EI);
    // Row 0 belongs to the knights. The column is the raw count, so a row must reach its piece's
    // maximum: 13 squares for a bishop, 14 for a rook and 27 for a queen.
    add<me>(EI, Mobility[kind - 1][popcount<HPopCnt>(targets)]);
    // Each tactical term is given once per piece, however many victims of that kind it hits.
    if constexpr (kind == Bishop) {
        if (targets & pawns<opp>()) add<me>(EI, weight_pair(Tactical, TacticalMinorPawn));
        if (targets & knights<opp>()) add<me>(EI, weight_pair(Tactical, TacticalMinorMinor));
    } else {
        if (targets & pawns<opp>()) add<me>(EI, weight_pair(Tactical, TacticalMajorPawn));
        if (targets & minors<opp>()) add<me>(EI, weight_pair(Tactical, TacticalMajorMinor));
    }

    if constexpr (kind == Queen)
        if (att & king_area<me>(EI)) add<me>(EI, weight_pair(KingDefence, KingDefQueen));
    if constexpr (kind == Bishop)
        if (att & king_area<me>(EI)) add<me>(EI, weight_pair(KingDefence, KingDefBishop));

    // Uses the whole attack set, not just the free squares. threat has no colour index, so it
    // collects the victims of both sides; only attacks on more valuable pieces enter it.
    if constexpr (kind == Rook) Current->threat |= att & queens<opp>();
    if constexpr (kind == Bishop) Current->threat |= att & majors<opp>();
    return att;
}

template <int me> void eval_rook_file(TEvalInfo& EI, int sq, uint64 att) {
    constexpr int opp = me ^ 1;
    const uint64 file_ahead = PWay[me][sq];
    // Only an own pawn in front matters; one behind the rook leaves the file terms intact.
    if (file_ahead & pawns<me>()) return;
    add<me>(EI, weight_pair(RookSpecial, RookHof));
    // h holds the part of the bonus that a second major piece on the file doubles; the two basic
    // file terms are added outside it.
    int h = 0;
    if (!(file_ahead & pawns<opp>())) {
        add<me>(EI, weight_pair(RookSpecial, RookOf));
        if (att & RankOf<me>(7)) {
            // The attack set stops at the first piece, so v is at most one minor. A pawn guarding
            // it selects the fixed term; otherwise the king anywhere ahead on the file adds to the
            // bonus.
            h = weight_pair(RookSpecial, RookOfOpen);
        } else if (const uint64 v = minors<opp>() & file_ahead & att) {
            if (Current->patt[opp] & v) {
                h = weight_pair(RookSpecial, RookOfMinorFixed);
            } else {
                h = weight_pair(RookSpecial, RookOfMinorHaging);
                if (file_ahead & Board.bb[IKing<opp>]) h += weight_pair(RookSpecial, RookOfKingAtt);
            }
        }
    } else if (const uint64 v = pawns<opp>() & file_ahead & att) {
        // v is again a single pawn, the first on the file. It is weak when no pawn of its own side
        // stands beside or behind it to support it.
        if (!(PSupport[opp][lsb(v)] & pawns<opp>())) h = weight_pair(RookSpecial, RookHofWeakPAtt);
    }
    add<me>(EI, h);
    // The partner must stand behind this rook in direct view, so of two doubled rooks only the
    // front one collects h twice.
    if (att & PWay[opp][sq] & majors<me>()) add<me>(EI, h);
}

template <int me> void eval_rook_seventh(TEvalInfo& EI, int sq, uint64 att) {
    constexpr int opp = me ^ 1;
    // Ranks count from 0 on the side's own view, so 6 is the seventh and 7 the eighth.
    const uint64 seventh = RankOf<me>(6);
    const uint64 eighth = RankOf<me>(7);
    if (!(bit(sq) & seventh)) return;
    const uint64 enemy_king = Board.bb[IKing<opp>];
    // Without a king or pawn to attack on the last two ranks, the seventh is worth nothing extra.
    if (!((enemy_king | pawns<opp>()) & (seventh | eighth))) return;
    add<me>(EI, weight_pair(RookSpecial, Rook7th));
    if (enemy_king & eighth) add<me>(EI, weight_pair(RookSpecial, Rook7thK8th));
    // Two rooks that see each other there both collect this; with a queen as partner only the rook
    // does, since queens do not come through here.
    if (att & seventh & majors<me>()) add<me>(EI, weight_pair(RookSpecial, Rook7thDoubled));
}

// Own pawns on the bishop's colour in its forward cone; a pawn on the centre
// files or on the bishop's diagonals counts twice unless the square one board
// rank lower already counts.
template <int me, bool HPopCnt> void eval_bishop_pawns(TEvalInfo& EI, int sq) {
    uint64 v = BishopForward[me][sq] & pawns<me>() & colour_of(sq);
    // The shifted copy lands on the opposite square colour, where v has no bits, so it always adds
    // to the count: a lone pawn on bit 35, a d-file square, also sets bit 27 and counts 2.
    v |= (v & (WideCentreFiles | BMask[sq])) >> 8;
    add<me>(EI, -popcount<HPopCnt>(v) * weight_pair(BishopSpecial, BishopPawnBlock));
}

template <int me> void eval_outpost(TEvalInfo& EI, int sq, uint64 att) {
    constexpr int opp = me ^ 1;
    const uint64 b = bit(sq);
    if (!(b & Outpost[me])) return;
    // An enemy pawn still ahead on a neighbouring file could advance and drive the knight away.
    if (PIsolated[file_of(sq)] & Forward[me][rank_of(sq)] & pawns<opp>()) return;
    add<me>(EI, weight_pair(KnightSpecial, KnightOutpost));
    // The attack bonuses below need a pawn's protection too, so an unprotected outpost stops at
    // the first term.
    if (!(Current->patt[me] & b)) return;
    add<me>(EI, weight_pair(KnightSpecial, KnightOutpostProtected));
    const uint64 targets = att & free_squares<me>(EI);
    if (targets & pawns<opp>()) add<me>(EI, weight_pair(KnightSpecial, KnightOutpostPawnAtt));
    if (targets & bishops<opp>()) add<me>(EI, weight_pair(KnightSpecial, KnightOutpostBishopAtt));
}

}  // namespace

template <int me, bool HPopCnt> void eval_queens(TEvalInfo& EI) {
    for (uint64 u = queens<me>(); u; u &= u - 1) eval_slider<me, Queen, HPopCnt>(EI, lsb(u));
}

template <int me, bool HPopCnt> void eval_rooks(TEvalInfo& EI) {
    for (uint64 u = rooks<me>(); u; u &= u - 1) {
        const int sq = lsb(u);
        const uint64 att = eval_slider<me, Rook, HPopCnt>(EI, sq);
        eval_rook_file<me>(EI, sq, att);
        eval_rook_seventh<me>(EI, sq, att);
    }
}

template <int me, bool HPopCnt> void eval_bishops(TEvalInfo& EI) {
    for (uint64 u = bishops<me>(); u; u &= u - 1) {
        const int sq = lsb(u);
        eval_slider<me, Bishop, HPopCnt>(EI, sq);
        eval_bishop_pawns<me, HPopCnt>(EI, sq);
    }
}

// Knights have no lines, so they skip the pin, x-ray and battery steps of the sliders but feed the
// same attack, threat and king-attack totals.
template <int me, bool HPopCnt> void eval_knights(TEvalInfo& EI) {
    constexpr int opp = me ^ 1;
    for (uint64 u = knights<me>(); u; u &= u - 1) {
        const int sq = lsb(u);
        const uint64 att = NAtt[sq];
        Current->att[me] |= att;
        if (att & king_area<opp>(EI)) add_attacker(king_attack<me>(EI), KingAttackWeight[KingAttackKnight]);
        const uint64 targets = att & free_squares<me>(EI);
        add<me>(EI, Mobility[0][popcount<HPopCnt>(targets)]);
        if (targets & pawns<opp>()) add<me>(EI, weight_pair(Tactical, TacticalMinorPawn));
        if (targets & bishops<opp>()) add<me>(EI, weight_pair(Tactical, TacticalMinorMinor));
        if (att & king_area<me>(EI)) add<me>(EI, weight_pair(KingDefence, KingDefKnight));
        Current->threat |= att & majors<opp>();
        eval_outpost<me>(EI, sq, att);
    }
}

// The templates are defined only in this source file, so every colour and popcount combination
// used elsewhere must be instantiated here, or linking fails.
template void eval_queens<White, false>(TEvalInfo&);
template void eval_queens<White, true>(TEvalInfo&);
template void eval_queens<Black, false>(TEvalInfo&);
template void eval_queens<Black, true>(TEvalInfo&);
template void eval_rooks<White, false>(TEvalInfo&);
template void eval_rooks<White, true>(TEvalInfo&);
template void eval_rooks<Black, false>(TEvalInfo&);
template void eval_rooks<Black, true>(TEvalInfo&);
template void eval_bishops<White, false>(TEvalInfo&);
template void eval_bishops<White, true>(TEvalInfo&);
template void eval_bishops<Black, false>(TEvalInfo&);
template void eval_bishops<Black, true>(TEvalInfo&);
template void eval_knights<White, false>(TEvalInfo&);
template void eval_knights<White, true>(TEvalInfo&);
template void eval_knights<Black, false>(TEvalInfo&);
template void eval_knights<Black, true>(TEvalInfo&);
