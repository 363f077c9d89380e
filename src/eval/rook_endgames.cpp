// Rook endings with one to three pawns: the known draws (the defending king in
// front of the pawn, the rook checking from behind or from the side, fortresses
// with pawns), the won ones where the defending king is cut off, and the rook pawn
// against a bishop that controls its path.
#include "board/magic.h"
#include "board/sides.h"
#include "eval/rook_endgames.h"

namespace {

constexpr uint64 CentreFiles = File[3] | File[4];  // d and e

// Everything of c but its king and its rooks.
template <int c> uint64 non_rook_pieces() { return occupied_by<c>() & ~(Board.bb[IKing<c>] | rooks<c>()); }

// Own pawns all on the files beside the defending king no further up than it, or
// on its file behind it.
template <int me> bool pawns_held_by_king(int o_king) {
    constexpr int opp = me ^ 1;
    return !(pawns<me>() & ~(PSupport[me][o_king] | PWay[opp][o_king]));
}

}  // namespace

template <int me> int krpkrx() {
    constexpr int opp = me ^ 1;
    const int sq = lsb(pawns<me>());
    const int rrank = relative_rank<me>(sq);
    const int m_king = king_square(me), o_king = king_square(opp);
    const int m_rook = lsb(rooks<me>());
    const int o_rook = rearmost<me>(rooks<opp>());
    // A second defending rook is extra material as much as any other piece: counted
    // as nothing, a lost ending could pass for a dead draw.
    const uint64 extra = non_rook_pieces<opp>() | (rooks<opp>() & ~bit(o_rook));
    const int drawish = extra ? 8 : 0;
    const bool to_move = Current->turn == me;
    const bool rook_pawn = (RookFiles & bit(sq)) != 0;
    auto rank = [](int square) { return relative_rank<me>(square); };

    // Extra material that can stop the pawn from beside or behind.
    if (extra & (PIsolated[file_of(sq)] | PWay[opp][sq]) & Forward[opp][rank_of(ahead<me>(sq))]) return 32;

    // The defending king cut off by a rank or a file, the own king near the pawn.
    if (!drawish && !rook_pawn) {
        const bool king_beside = (SArea[m_king] & bit(sq)) != 0;
        if (rank(o_king) < rank(m_rook) && rank(m_rook) < rrank && rank(m_rook) < rank(m_king) &&
            rank(m_king) >= rrank - 1) {
            if (king_beside ||
                (to_move && file_distance(m_king, sq) <= 1 && std::abs(rrank - rank(m_king)) <= 2))
                return 128;
        } else if (king_beside) {
            const int rook_file = file_of(m_rook);
            const bool cut_off = (file_of(sq) < rook_file && rook_file < file_of(o_king)) ||
                                 (file_of(o_king) < rook_file && rook_file < file_of(sq));
            if (cut_off && rrank >= 4) return 128;
            if (cut_off && (rrank == 2 || rrank == 3) && !(bit(sq) & (File[1] | File[6])) &&
                rrank + file_distance(sq, m_rook) >= 5)
                return 128;
        }
    }

    int mul = 32;
    auto at_most = [&](int scale) { mul = std::min(mul, scale); };
    const bool m_king_attacked = (Current->att[opp] & bit(m_king)) != 0;

    // The defending king in front of the pawn.
    if (PWay[me][sq] & bit(o_king)) {
        if (rook_pawn) mul = drawish;
        if (rrank <= 3) at_most(drawish);
        // The defending rook on the sixth rank keeps the own king out.
        if (rrank == 4 && rank(m_king) <= 4 && rank(o_rook) == 5 && rank(o_king) >= 6 &&
            (!to_move || !(rook_attack_set(m_rook, occupancy()) & PAtt[me][sq] & ~SArea[o_king])))
            at_most(drawish);
        // An advanced pawn, the defending rook far behind to check the own king.
        if (rrank >= 5 && rank(o_rook) <= 1 && (!to_move || m_king_attacked || king_distance(m_king, sq) >= 2))
            at_most(drawish);
        if ((bit(o_king) & (File[1] | File[2] | File[6] | File[7])) && rank(o_rook) == 7 &&
            (Between[o_king][o_rook] & CentreFiles) && rank(m_rook) != 7)
            at_most(drawish);
        return mul;
    }

    // A rook pawn on the seventh, the defending rook behind or beside it and the
    // king near enough.
    if (rrank == 6 && rook_pawn && ((PWay[opp][sq] | PSupport[me][sq]) & bit(o_rook)) && rank(o_king) >= 6) {
        const int dist = file_distance(sq, o_king);
        if (dist <= 3 || (dist == 4 && ((PSupport[me][o_king] & bit(m_rook)) || !to_move))) mul = drawish;
    }
    // The defending king beside the promotion square.
    if (SArea[o_king] & PWay[me][sq] & RankOf<me>(7)) {
        if (rrank <= 4 && rank(m_king) <= 4 && rank(o_rook) == 5) at_most(drawish);
        if ((rrank == 5 && rank(o_rook) <= 1 && !to_move) ||
            (!(PAtt[me][sq] & SArea[m_king] & ~SArea[o_king]) && (m_king_attacked || king_distance(m_king, sq) >= 2)))
            at_most(drawish);
    }
    // The own rook in front of the pawn, the defending rook behind it.
    if ((PWay[me][sq] & bit(m_rook)) && (PWay[opp][sq] & bit(o_rook))) {
        if (bit(o_king) & relative<me>(bit(A7) | bit(B7) | bit(G7) | bit(H7)))
            at_most(drawish);
        else if (rook_pawn && (rank(o_king) == 5 || rank(o_king) == 6) && file_distance(sq, o_king) <= 2 &&
                 file_of(sq) != file_of(o_king))
            at_most(drawish);
    }
    // Defending king and rook in front of the pawn, near its file.
    if (file_distance(o_king, sq) <= 1 && file_distance(o_rook, sq) <= 1 && rank(o_rook) > rrank &&
        rank(o_king) > rrank)
        at_most((CentreFiles & bit(sq)) ? 12 : 16);
    return mul;
}

template <int me> int krppkrx() {
    constexpr int opp = me ^ 1;
    const uint64 own = pawns<me>();
    const int rear = rearmost<me>(own), front = most_advanced<me>(own);
    const int o_king = king_square(opp);
    if (non_rook_pieces<opp>() & Forward[me][rank_of(behind<me>(rear))]) return 32;
    if (file_of(rear) == file_of(front)) return (PWay[me][front] & bit(o_king)) ? 16 : 32;
    if (!(PIsolated[file_of(front)] & own)) return 32;
    if (!(own & RookFiles)) return 32;
    if (o_king != ahead<me>(rear) && o_king != ahead<me>(front)) return 32;
    if (relative_rank<me>(front) == 5) {
        const int rook_rank = relative_rank<me>(rearmost<me>(rooks<opp>()));
        return relative_rank<me>(rear) == 4 && (rook_rank == 5 || rook_rank == 6) ? 10 : 32;
    }
    return relative_rank<me>(front) <= 4 ? 16 : 32;
}

template <int me> int krppkrpx() {
    constexpr int opp = me ^ 1;
    const uint64 own = pawns<me>();
    const uint64 passers = own & Current->passer;
    const int o_king = king_square(opp);
    if (!passers) return pawns_held_by_king<me>(o_king) ? 0 : 32;
    if (several(passers)) return 32;
    const int sq = lsb(passers);
    const int king_file = file_of(o_king);
    if ((PWay[me][sq] & 0xc3c3c3c3c3c3c3c3ULL & bit(o_king)) && (pawns<opp>() & SArea[o_king]) &&
        !(own & ~(File[king_file] | PIsolated[king_file])))
        return 1;
    return 32;
}

template <int me> int krpppkrppx() {
    constexpr int opp = me ^ 1;
    if (pawns<me>() & Current->passer) return 32;
    const uint64 theirs = pawns<opp>();
    if (!(SArea[rearmost<me>(theirs)] & theirs) && !(SArea[most_advanced<me>(theirs)] & theirs)) return 32;
    return pawns_held_by_king<me>(king_square(opp)) ? 0 : 32;
}

template <int me> int krpkbx() {
    constexpr int opp = me ^ 1;
    const int sq = lsb(pawns<me>());
    const int o_king = king_square(opp);
    if (relative_rank<me>(sq) != 5 || !(PWay[me][sq] & bit(o_king))) return 32;
    // The bishop stops the pawn from the diagonal through the square ahead, or
    // checks the king off it from the diagonal through the square behind; each
    // diagonal is the one that reaches furthest back toward me's side.
    const int stop = ahead<me>(sq);
    const int diag_sq = rearmost<me>(BMask[stop]);
    if (relative_rank<me>(diag_sq) > 1) return 32;
    const uint64 mdiag = FullLine[stop][diag_sq] | bit(stop) | bit(diag_sq);
    const int back = behind<me>(sq);
    const int check_sq = rearmost<me>(BMask[back]);
    const uint64 cdiag = FullLine[back][check_sq] | bit(back) | bit(check_sq);
    const uint64 opp_bishops = bishops<opp>();
    if ((mdiag | cdiag) & occupied_by<opp>() & ~(Board.bb[IKing<opp>] | opp_bishops)) return 32;
    if (cdiag & opp_bishops) return 0;
    if (mdiag & opp_bishops) {
        if (Current->turn == opp) return 0;
        return (PAtt[opp][stop] & Board.bb[IKing<me>]) ? 32 : 0;
    }
    return 32;
}

template int krpkrx<White>();
template int krpkrx<Black>();
template int krppkrx<White>();
template int krppkrx<Black>();
template int krppkrpx<White>();
template int krppkrpx<Black>();
template int krpppkrppx<White>();
template int krpppkrppx<Black>();
template int krpkbx<White>();
template int krpkbx<Black>();
