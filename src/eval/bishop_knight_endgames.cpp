// Drawn endings of a knight or a bishop with one or two pawns: the rook pawn that
// the knight cannot force through, the defending king on the square the bishop
// cannot reach, and opposite-coloured bishops that stop the pawns.
#include "board/magic.h"
#include "board/sides.h"
#include "eval/bishop_knight_endgames.h"

namespace {

template <int me> uint64 own_bishop_colour() { return Board.bb[ILight<me>] ? LightSquares : DarkSquares; }

}  // namespace

template <int me> int knpkx() {
    constexpr int opp = me ^ 1;
    const int p = lsb(pawns<me>());
    const int k = king_square(opp);
    const uint64 last_ranks = RankOf<me>(6) | RankOf<me>(7);
    if (bit(p) & relative<me>(bit(A7) | bit(H7))) {
        if ((SArea[p] & bit(k)) && (last_ranks & bit(k))) return 0;
        // The own king shut in on the promotion square.
        if (king_square(me) == ahead<me>(p) && (last_ranks & bit(k))) return 0;
        return 32;
    }
    if (bit(p) & relative<me>(bit(A6) | bit(H6))) {
        const int stopper = ahead<me>(p);
        if (Board.square[stopper] != IPawn<opp>) return 32;
        const uint64 last_rank = RankOf<me>(7);
        if ((SArea[stopper] & bit(k)) && (last_rank & bit(k))) return 0;
        if (!(SArea[k] & SArea[stopper] & last_rank)) return 32;
        // The knight wins the stopping pawn only when it gets there first.
        if ((NAtt[stopper] & knights<me>()) && Current->turn == me) return 32;
        return 0;
    }
    return 32;
}

template <int me> int kbpknx() {
    constexpr int opp = me ^ 1;
    const int p = lsb(pawns<me>());
    const int k = king_square(opp);
    if ((PWay[me][p] & bit(k)) && !(own_bishop_colour<me>() & bit(k))) return 0;
    if (Current->turn == opp && (NAtt[p] & knights<opp>())) return 0;
    return 32;
}

template <int me> int kbpkbx() {
    constexpr int opp = me ^ 1;
    const uint64* bb = Board.bb;
    const int p = lsb(pawns<me>());
    const int k = king_square(opp);
    const bool king_in_front = (PWay[me][p] & bit(k)) != 0;
    const bool opposite = (bb[ILight<me>] && bb[IDark<opp>]) || (bb[IDark<me>] && bb[ILight<opp>]);
    if (!opposite) return king_in_front && !(own_bishop_colour<me>() & bit(k)) ? 0 : 32;

    const int rank = relative_rank<me>(p) + 1;
    if (rank <= 5) return 0;
    if (king_in_front && rank == 6) return 0;
    for (uint64 u = bishops<opp>(); u; u &= u - 1) {
        const int b = lsb(u);
        const uint64 att = bishop_attack_set(b, occupancy());
        if (relative_rank<me>(b) <= 4 && (att & PWay[me][p])) return 0;
        if (Current->turn == opp && (att & bit(p))) return 0;
    }
    return 32;
}

template <int me> int kbppkbx() {
    constexpr int opp = me ^ 1;
    const uint64 own = pawns<me>();
    const int rear = rearmost<me>(own), front = most_advanced<me>(own);
    const int k = king_square(opp);
    if (file_of(rear) == file_of(front)) {
        if (relative_rank<me>(front) <= 3) return 0;
        if ((PWay[me][front] & bit(k)) && relative_rank<me>(front) <= 5) return 0;
        return 32;
    }
    if (!(PIsolated[file_of(rear)] & own)) return 32;
    if (own_bishop_colour<me>() & bit(k)) return 32;
    // The king and the bishop hold the square ahead of the front pawn and the square
    // beside it that the rear pawn would need.
    const uint64 king_zone = SArea[k] | bit(k);
    const uint64 att = bishop_attack_set(rearmost<me>(bishops<opp>()), occupancy());
    const int stop = ahead<me>(front);
    if (!(king_zone & bit(stop)) || !(att & bit(stop))) return 32;
    const int beside = (front & 56) | file_of(rear);
    if (!(king_zone & bit(beside))) return 32;
    return (att & bit(beside)) ? 0 : 32;
}

template int knpkx<White>();
template int knpkx<Black>();
template int kbpknx<White>();
template int kbpknx<Black>();
template int kbpkbx<White>();
template int kbpkbx<Black>();
template int kbppkbx<White>();
template int kbppkbx<Black>();
