// The staged move picker and the sorts it uses.
#include "search/move_picker.h"

#include "board/legality.h"
#include "board/movegen.h"
#include "board/see.h"
#include "search/history.h"

// Hands out a node's moves one at a time and generates them in stages, so a cut-off by an early
// move spares the later work. get_move reads from d.current up to a terminating 0, then advances
// d.stage and has gen_next_moves refill the list, until a terminal stage returns 0. An entry holds
// the move in its low 16 bits and the ordering key above them.
TRef Ref[1024];

namespace {

// Stages that end a list: s_none, e_none and r_none.
constexpr int TerminalStages = 1 << s_none | 1 << e_none | 1 << r_none;

// Moves the losing captures (by exchange) of [list, end) to its front; returns where
// the others begin.
template <int me> int* split_losing_captures(int* list, int* end) {
    // Entries before front lose, entries after back do not. A swap brings an untested entry to
    // back, so that slot is tested next and each capture costs one see call.
    int* front = list;
    int* back = end - 1;
    while (front <= back) {
        if (!see<me>(move_of(*back), 0)) {
            const int losing = *back;
            *back = *front;
            *front++ = losing;
        } else {
            back--;
        }
    }
    return front;
}

// The killers and refutations of the node, each once, from start on.
void write_special_moves(int* list) {
    const TData& d = *Current;
    if (d.killer[1]) *list++ = d.killer[1];
    if (d.killer[2]) *list++ = d.killer[2];
    for (int i = 0; i < 2; i++)
        if (d.ref[i] && d.ref[i] != d.killer[1] && d.ref[i] != d.killer[2]) *list++ = d.ref[i];
    *list = 0;
}

}  // namespace

// Selection sort, descending by the whole entry: equal keys fall back on the move bits, not on the
// incoming order.
void sort(int* start, int* finish) {
    for (int* p = start; p < finish - 1; p++) {
        int* best = p;
        for (int* q = p + 1; q < finish; q++)
            if (*q > *best) best = q;
        const int entry = *best;
        *best = *p;
        *p = entry;
    }
}

// Insertion sort on the key alone; the strict comparison keeps moves with equal keys in their
// incoming order.
void sort_moves(int* start, int* finish) {
    for (int* p = start; p < finish - 1; p++)
        for (int* r = p; r >= start; r--)
            if ((r[0] >> 16) < (r[1] >> 16)) {
                const int entry = r[0];
                r[0] = r[1];
                r[1] = entry;
            }
}

void mark_evasions(int* list) {
    const TData& d = *Current;
    for (; *list; list++) {
        const int move = move_of(*list);
        if (!is_quiet(move)) continue;
        int key;
        if (move == d.ref[0])
            key = 0x3ff;
        else if (move == d.ref[1])
            key = 0x2ff;
        else if (move == d.killer[1])
            key = 0x1ff;
        else if (move == d.killer[2])
            key = 0xff;
        else {
            const int h = uint16(History[Board.square[origin_of(move)] << 6 | target_of(move)]);
            // Success rate in 256ths: 3 successes in 4 tries (0x0304) give 0x300 / 4 = 192. The
            // try count must never be 0.
            key = (h & 0xff00) / (h & 0xff);
        }
        *list |= key << 16;
    }
}

template <int me> void gen_next_moves() {
    TData& d = *Current;
    d.gen_flags &= ~PickBest;
    switch (d.stage) {
    case s_hash_move:
    case e_hash_move:
    case r_hash_move:
        // Without a hash move the list is empty and get_move goes on to the next stage. d.current
        // is not set here, so it must already point at d.moves.
        d.moves[0] = d.killer[0];
        d.moves[1] = 0;
        break;
    case s_good_cap: {
        d.mask = occupied_by<1 - me>();
        int* const end = gen_captures<me>(d.moves);
        int* const front = split_losing_captures<me>(d.moves, end);
        // The losing captures stay below d.start until s_bad_cap; the special and quiet lists are
        // written from d.start on, over captures already handed out.
        d.start = d.current = front;
        sort(front, end);
        break;
    }
    case s_special:
        d.current = d.start;
        write_special_moves(d.start);
        break;
    case s_quiet:
        gen_quiet_moves<me>(d.start);
        d.current = d.start;
        // The list stays unsorted: select_best runs once per move handed out, which spares a full
        // sort when a cut-off comes early.
        d.gen_flags |= PickBest;
        break;
    case s_bad_cap:
        *d.start = 0;
        d.current = d.moves;
        if (!(d.gen_flags & KeepBadOrder)) sort(d.moves, d.start);
        break;
    case e_ev: {
        d.mask = ~uint64(0);
        int* const end = gen_evasions<me>(d.moves);
        mark_evasions(d.moves);
        sort(d.moves, end);
        d.current = d.moves;
        break;
    }
    case r_cap:
        sort(d.moves, gen_captures<me>(d.moves));
        d.current = d.moves;
        break;
    case r_checks:
        sort(d.moves, gen_checks<me>(d.moves));
        d.current = d.moves;
        break;
    default: break;
    }
}

template <int me, bool root> int get_move() {
    TData& d = *Current;
    // The root walks a list prepared beforehand, without stages. The pointer steps past the final
    // 0 as well, so a caller must stop there.
    if constexpr (root) return move_of(*d.current++);
    for (;;) {
        if (!*d.current) {
            d.stage++;
            if ((1 << d.stage) & TerminalStages) return 0;
            gen_next_moves<me>();
            continue;
        }
        if (d.gen_flags & PickBest) select_best();
        const int move = move_of(*d.current++);
        // Offered already in the special stage.
        if (d.stage == s_quiet
            && (move == d.killer[1] || move == d.killer[2] || move == d.ref[0] || move == d.ref[1]))
            continue;
        // Killers and refutations come from other positions.
        if (d.stage == s_special && (Board.square[target_of(move)] || !is_legal<me>(move))) continue;
        return move;
    }
}

template void gen_next_moves<White>();
template void gen_next_moves<Black>();
template int get_move<White, false>();
template int get_move<Black, false>();
template int get_move<White, true>();
template int get_move<Black, true>();
