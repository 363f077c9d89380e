// Quiet moves (castling, pawn pushes, piece and king moves), either all of them keyed
// by their history ratio or only those whose recorded positional gain reaches the
// record's margin, keyed by that gain.
#include "board/move_list.h"
#include "board/movegen.h"
#include "board/sides.h"
#include "search/history.h"

namespace {

enum QuietFilter { AllQuiet, GainOnly };

template <QuietFilter filter> int* add_quiet(int* list, int code, int move) {
    if constexpr (filter == AllQuiet) {
        // The entry holds two bytes, and the key is the upper one times 256 over the lower one:
        // 0x0304 gives 768 / 4 = 192. The lower byte must not be zero, or this divides by zero.
        const int h = uint16(History[code << 6 | target_of(move)]);
        return add_move(list, entry_of(move, (h & 0xff00) / (h & 0x00ff)));
    } else {
        const int gain = Delta[delta_index(code, move)];
        if (gain < Current->margin) return list;
        // Keys are compared as signed entries: the largest gains must not wrap negative.
        const int key = gain + 0x4000;
        // The offset keeps moderately negative gains positive as well: -100 becomes 16284 and 100
        // becomes 16484, while gains from 0x3fff up share the top key 0x7fff.
        return add_move(list, entry_of(move, key < 0x7fff ? key : 0x7fff));
    }
}

template <QuietFilter filter> int* add_quiet_targets(int* list, int origin, uint64 targets) {
    const int code = Board.square[origin];
    for (; targets; targets &= targets - 1)
        list = add_quiet<filter>(list, code, make_move(origin, lsb(targets)));
    return list;
}

template <int me, QuietFilter filter> int* gen_quiet(int* list) {
    constexpr int opp = 1 - me;
    const uint64 occ = occupancy();
    const uint64 free = ~occ;
    const uint64 attacked = Current->att[opp];
    // The rights stand for king and rook on their home squares.
    const int castle = Current->castle_flags;
    // One set of squares must be empty and another unattacked. is_legal_castling repeats these
    // tests for moves from elsewhere, so the two must change together.
    if ((castle & ShortRight<me>) && !(occ & ShortEmpty<me>) && !(attacked & ShortSafe<me>))
        list = add_quiet<filter>(list, IKing<me>, ShortCastle<me>);
    if ((castle & LongRight<me>) && !(occ & LongEmpty<me>) && !(attacked & LongSafe<me>))
        list = add_quiet<filter>(list, IKing<me>, LongCastle<me>);

    // The last rank is left out because gen_captures already lists promoting pushes.
    for (uint64 u = shift<Up<me>>(pawns<me>()) & free & ~RankOf<me>(7); u; u &= u - 1) {
        const int target = lsb(u);
        // A step that lands on the third rank, seen from the side to move, started on the pawn's
        // home rank. The loop has already found that square empty, so only the one beyond is
        // tested: for e2, first e3 and then e4.
        if ((RankOf<me>(2) & bit(target)) && (free & bit(ahead<me>(target))))
            list = add_quiet<filter>(list, IPawn<me>, make_move(behind<me>(target), ahead<me>(target)));
        list = add_quiet<filter>(list, IPawn<me>, make_move(behind<me>(target), target));
    }

    for (uint64 u = knights<me>(); u; u &= u - 1)
        list = add_quiet_targets<filter>(list, lsb(u), NAtt[lsb(u)] & free);
    for (uint64 u = bishops<me>(); u; u &= u - 1)
        list = add_quiet_targets<filter>(list, lsb(u), bishop_attack_set(lsb(u), occ) & free);
    for (uint64 u = rooks<me>(); u; u &= u - 1)
        list = add_quiet_targets<filter>(list, lsb(u), rook_attack_set(lsb(u), occ) & free);
    for (uint64 u = queens<me>(); u; u &= u - 1)
        list = add_quiet_targets<filter>(list, lsb(u), queen_attack_set(lsb(u), occ) & free);
    const int king = king_square(me);
    // The king's attacked squares are removed at once, while moves of pinned pieces stay in the
    // list until passes_pin_filter drops them.
    list = add_quiet_targets<filter>(list, king, SArea[king] & free & ~attacked);
    return close_list(list);
}

}  // namespace

// The shared generator is private to this file; these wrappers give its two modes names that other
// files can link to.
template <int me> int* gen_quiet_moves(int* list) { return gen_quiet<me, AllQuiet>(list); }
template <int me> int* gen_delta_moves(int* list) { return gen_quiet<me, GainOnly>(list); }

template int* gen_quiet_moves<White>(int*);
template int* gen_quiet_moves<Black>(int*);
template int* gen_delta_moves<White>(int*);
template int* gen_delta_moves<Black>(int*);
