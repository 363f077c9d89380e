#include "board/see.h"

#include "board/magic.h"
#include "board/sides.h"

namespace {

// The sliders of one side that may join an exchange from behind: bishops and queens
// on the diagonals of the target, rooks and queens on its lines.
struct TXrayPools {
    uint64 diagonal, straight;
};

template <int side> TXrayPools xray_pools(int target, uint64 without) {
    return {(bishops<side>() | queens<side>()) & BMask[target] & ~without, majors<side>() & RMask[target] & ~without};
}

template <int side> uint64 attackers_of(int target, uint64 occ) {
    constexpr int other = 1 - side;
    return (PAtt[other][target] & pawns<side>()) | (NAtt[target] & knights<side>())
         | (SArea[target] & Board.bb[IKing<side>])
         | (bishop_attack_set(target, occ) & (bishops<side>() | queens<side>()))
         | (rook_attack_set(target, occ) & majors<side>());
}

// The cheapest piece of side in set, the lowest square first among equals; -1 if none.
template <int side> int cheapest(uint64 set) {
    const uint64 kinds[] = {pawns<side>(), knights<side>(), bishops<side>(), rooks<side>(), queens<side>(),
                            Board.bb[IKing<side>]};
    for (uint64 kind : kinds)
        if (set & kind) return lsb(set & kind);
    return -1;
}

// After the piece on vacated has taken, the first slider of the pool behind it on
// the same line with a free path to the target joins the exchange.
uint64 joining_slider(uint64 pool, uint64 present, int target, int vacated, uint64 occ) {
    for (uint64 u = pool & FullLine[target][vacated] & occ & ~present; u; u &= u - 1)
        if (!(Between[target][lsb(u)] & occ)) return bit(lsb(u));
    return 0;
}

uint64 uncovered(const TXrayPools& pools, uint64 present, int target, int vacated, int kind, uint64 occ) {
    uint64 joined = 0;
    if (kind == Pawn || kind == Bishop || kind == Queen)
        joined |= joining_slider(pools.diagonal, present, target, vacated, occ);
    if (kind == Rook || kind == Queen)
        joined |= joining_slider(pools.straight, present, target, vacated, occ);
    return joined;
}

// Takes the cheapest piece of side off the board into the exchange; returns its value
// or 0 when side has no piece left to take with.
template <int side>
int take_with(uint64& pieces, uint64& occ, const TXrayPools& pools, int target) {
    const int square = cheapest<side>(pieces);
    if (square < 0) return 0;
    const int kind = PieceType[Board.square[square]];
    occ &= ~bit(square);
    // The king stays among the attackers: taking with it twice ends the swap anyway.
    if (kind != King) pieces &= ~bit(square);
    pieces |= uncovered(pools, pieces, target, square, kind, occ);
    return SeeValue[Board.square[square]];
}

}  // namespace

template <int me> int see(int move, int margin) {
    constexpr int opp = 1 - me;
    const int origin = origin_of(move), target = target_of(move);
    const int mover = Board.square[origin];
    int on_target = SeeValue[mover];
    int balance = SeeValue[Board.square[target]];
    const int delta = on_target - balance;

    if (delta <= -margin || mover >= WKing) return 1;
    if (Current->xray[me] & bit(origin)) return 1;
    if (is_en_passant(move)) return 1;
    if (!(Current->att[opp] & bit(target))) return 1;
    const uint64 opp_pawns = PAtt[me][target] & pawns<opp>();
    if (opp_pawns && delta + margin > SeeValue[WPawn]) return 0;
    if ((opp_pawns || (NAtt[target] & knights<opp>())) && delta + margin > SeeValue[WKnight]) return 0;
    uint64 occ = occupancy() & ~bit(origin);
    if ((bishop_attack_set(target, occ) & bishops<opp>())
        && delta + margin > SeeValue[WKnight])
        return 0;

    uint64 attackers = attackers_of<opp>(target, occ);
    uint64 defenders = attackers_of<me>(target, occ) & occ;
    const TXrayPools opp_pools = xray_pools<opp>(target, 0);
    const TXrayPools own_pools = xray_pools<me>(target, bit(origin));
    for (;;) {
        const int taker = take_with<opp>(attackers, occ, opp_pools, target);
        if (!taker) return 1;
        balance -= on_target;
        on_target = taker;
        // The own king was taken: the last own capture was not legal.
        if (balance < -15000) return 0;
        balance += on_target;
        if (balance < margin) return 0;
        const int retaker = take_with<me>(defenders, occ, own_pools, target);
        if (!retaker) return 0;
        on_target = retaker;
        if (balance > 15000) return 1;
        if (balance - on_target >= margin) return 1;
    }
}

template int see<White>(int, int);
template int see<Black>(int, int);
