// The replies to a check: king steps, captures of the checker and interpositions.
#include "board/move_list.h"
#include "board/movegen.h"
#include "board/sides.h"

template <int me> int* gen_evasions(int* list) {
    constexpr int opp = 1 - me;
    const uint64 occ = occupancy();
    const uint64 mask = Current->mask;
    const uint64 own_pawns = pawns<me>();
    const int king = king_square(me);

    uint64 checkers = (PAtt[me][king] & pawns<opp>()) | (NAtt[king] & knights<opp>());
    uint64 sliders = (RMask[king] & majors<opp>()) | (BMask[king] & (bishops<opp>() | queens<opp>()));
    for (; sliders; sliders &= sliders - 1)
        if (!(Between[king][lsb(sliders)] & occ)) checkers |= bit(lsb(sliders));
    // Not in check: there is nothing to evade.
    if (!checkers) return close_list(list);

    // A slider's line stays attacked behind the king, although att does not show it
    // while the king itself blocks the line.
    uint64 esc = SArea[king] & mask & ~occupied_by<me>() & ~Current->att[opp];
    const int att_sq = lsb(checkers);
    if (Board.square[att_sq] >= WLightBishop) esc &= ~FullLine[king][att_sq];
    checkers &= checkers - 1;
    if (checkers) {
        // Every further checker's line, not only the second's: a set-up position can
        // check with three pieces, and the king must not step back along the third.
        for (; checkers; checkers &= checkers - 1)
            if (Board.square[lsb(checkers)] >= WLightBishop) esc &= ~FullLine[king][lsb(checkers)];
        list = add_targets(list, king, esc);
        return close_list(list);
    }

    if ((mask & bit(att_sq)) && Current->ep_square && Current->ep_square == ahead<me>(att_sq))
        for (uint64 u = PAtt[opp][Current->ep_square] & own_pawns; u; u &= u - 1)
            list = add_move(list, make_move(lsb(u), Current->ep_square) | MoveEnPassant | MvvLva[WPawn][WPawn]);

    const int checker = Board.square[att_sq];
    for (uint64 u = PAtt[opp][att_sq] & own_pawns; u; u &= u - 1) {
        if (RankOf<me>(7) & bit(att_sq))
            list = add_move(list, make_move(lsb(u), att_sq) | MovePromoQueen | capture_promotion_key(checker));
        else if (mask & bit(att_sq))
            list = add_move(list, make_move(lsb(u), att_sq) | MvvLva[IPawn<me>][checker]);
    }

    list = add_targets(list, king, esc);

    const bool unrestricted = mask == ~uint64(0);
    uint64 b = Between[king][att_sq];
    for (uint64 u = shift<-Up<me>>(b) & own_pawns; u; u &= u - 1) {
        const int origin = lsb(u), target = ahead<me>(origin);
        if (RankOf<me>(6) & bit(origin))
            list = add_move(list, make_move(origin, target) | MovePromoQueen | MvvLva[WQueen][WQueen]);
        else if (unrestricted)
            list = add_move(list, make_move(origin, target));
    }
    if (unrestricted)
        for (uint64 u = shift<-2 * Up<me>>(b) & own_pawns & RankOf<me>(1) & shift<-Up<me>>(~occ); u; u &= u - 1)
            list = add_move(list, make_move(lsb(u), lsb(u) + 2 * Up<me>));

    b |= bit(att_sq);
    list = add_piece_moves<me>(list, b & mask);
    return close_list(list);
}

template int* gen_evasions<White>(int*);
template int* gen_evasions<Black>(int*);
