// The split-point protocol: the main process's side (smp_search and the fail-high
// dispatch) and the child's worker loop. No lock is held while a move is searched.
#include "search/smp.h"

#include <cstdlib>

#include "board/make_move.h"
#include "board/position.h"
#include "eval/evaluate.h"
#include "platform/platform.h"
#include "platform/process_roles.h"
#include "search/later_move.h"
#include "search/position_transfer.h"
#include "search/search.h"
#include "search/smp_atomics.h"
#include "search/split_point.h"


void (*reap_lost_children)() = nullptr;

namespace {

// Spins of a lock this long (some ten thousand pauses, a fraction of a millisecond)
// are far beyond any hold, a claim's position copy and evaluation included: only then
// does a waiter ask whether the holder is gone.
constexpr unsigned LongSpin = 1 << 14;
// The main process looks for children that have died every so many polls of its
// search (16 nodes each): as often as it checks the clock.
constexpr unsigned LostChildPolls = 1024;

// The main process's polls, counted across its searches.
unsigned main_polls = 0;

void notice_dead_children() {
    if (reap_lost_children) reap_lost_children();
}

// A child's context for abandoning the move it searches; valid only while joined.
jmp_buf CheckJump;
int joined = 0;

// What a child took from the split point at its claim.
struct TClaim {
    TSP* Sp;
    int index, move_index;  // the split point's bit, the claimed move's slot
    int move, reduced_depth, research_depth, ext, pv, alpha, beta;
};

// One move of the split point, searched by its owner. Called and returning with the
// lock held; the lock is released while the move is searched. Children raise the
// split point's alpha meanwhile: a PV re-search takes it as it is then.
template <int me> int owner_searches(TSP* Sp, int i) {
    const TMove& m = Sp->move[i];
    const TLaterMove later{m.move, m.ext, m.reduced_depth, m.research_depth, Sp->alpha, Sp->beta, &Sp->alpha, nullptr};
    release_lock(Sp->lock);
    const int value = Sp->pv ? search_later_move<me, true>(later) : search_later_move<me, false>(later);
    take_lock(Sp->lock);
    return value;
}

// Merges the owner's result for move i; true when the split point is cut off.
bool owner_merges(TSP* Sp, int i, int value) {
    if (Sp->finished) return true;
    TMove& m = Sp->move[i];
    m.flags = m.flags | MoveDone;
    if (value > Sp->alpha) {
        Sp->best_move = m.move;
        Sp->alpha = value < Sp->beta ? value : Sp->beta;
        if (value >= Sp->beta) return true;
    }
    return false;
}

int cut(TSP* Sp) {
    halt_all(Sp, 1);
    release_lock(Sp->lock);
    return Sp->beta;
}

// The published split point's two passes: first the moves nobody has claimed, then
// every move still not done, taken over from the children that claimed them.
template <int me> int owner_passes(TSP* Sp) {
    take_lock(Sp->lock);
    set_bits(Smpi->active_sp, bit(split_point_index(Sp)));
    Sp->active = 1;
    Sp->finished = 0;
    Sp->claimed = 0;
    for (int i = 0; i < Sp->move_number; i++) {
        Sp->current = i;
        TMove& m = Sp->move[i];
        if (m.flags & (MoveDone | MoveClaimed)) continue;
        m.flags = m.flags | MoveClaimed;
        m.id = uint8(Id);
        if (owner_merges(Sp, i, owner_searches<me>(Sp, i))) return cut(Sp);
    }
    for (int i = 0; i < Sp->move_number; i++) {
        TMove& m = Sp->move[i];
        if (m.flags & MoveDone) continue;
        if ((m.flags & MoveClaimed) && m.id != Id) {
            set_bits(Smpi->stop, bit(m.id));
            m.id = uint8(Id);
        }
        if (owner_merges(Sp, i, owner_searches<me>(Sp, i))) return cut(Sp);
    }
    halt_all(Sp, 1);
    release_lock(Sp->lock);
    return Sp->alpha;
}

// The main process: a child failed high at one of its split points; the owner's
// frame of the lowest such point still active takes over by a jump.
void dispatch_fail_high() {
    for (uint64 u = take_all_bits(Smpi->fail_high); u; u &= u - 1) {
        TSP* Sp = &Smpi->Sp[lsb(u)];
        take_lock(Sp->lock);
        if (Sp->active && Sp->finished) {
            // The other bits are dropped: each owner finds finished at its next lock.
            release_lock(Sp->lock);
            longjmp(Sp->jump.context, 1);
        }
        release_lock(Sp->lock);
    }
}

// Whether the process with lock word holder (its Id + 1) is gone. The main process
// first reaps whatever has died; a child learns it from the main process.
bool holder_is_gone(int holder) {
    if (parent) notice_dead_children();
    return bit_is_set(Smpi->gone, holder - 1);
}

// Children join in index order, each behind the one before it; a child that is gone
// holds nobody back: the nearest one below that is not gone (at least the main process).
uint64 previous_process() { return bit(msb(~uint64(Smpi->gone) & (bit(Id) - 1))); }

// Waits while the main process searches but there is nothing to join, or the child
// before this one is not searching yet.
bool wait_for_work() {
    const uint64 main_bit = bit(0);
    for (;;) {
        const uint64 searching = uint64(Smpi->searching);
        if (!(searching & main_bit)) return false;
        if (Smpi->active_sp && (searching & previous_process())) return true;
        pause_hint();
    }
}

// Claims move n of split point i under its lock and takes the node's position.
bool claim(int i, int n, TClaim& c) {
    TSP* Sp = &Smpi->Sp[i];
    if (Sp->lock || !can_join(*Sp, n)) return false;
    take_lock(Sp->lock);
    if (!can_join(*Sp, n)) {
        release_lock(Sp->lock);
        return false;
    }
    TMove& m = Sp->move[n];
    m.flags = m.flags | MoveClaimed;
    m.id = uint8(Id);
    record_joiner(Sp, Id);
    c = {Sp, i, n, m.move, m.reduced_depth, m.research_depth, m.ext, Sp->pv, Sp->alpha, Sp->beta};
    // The node's own height, so that heights and mate scores mean the same in every process.
    Current = Data + Sp->height;
    retrieve_position(&Sp->Pos, 1);
    // The record below belongs to no known position here: no positional-gain update.
    const uint16 move = Current->move;
    Current->move = 0;
    evaluate();
    Current->move = move;
    set_bits(Smpi->searching, bit(Id));
    release_lock(Sp->lock);
    return true;
}

// The claimed move, in the window the split point had at the claim.
template <int me> int child_searches(const TClaim& c) {
    const TLaterMove later{c.move, c.ext, c.reduced_depth, c.research_depth, c.alpha, c.beta, nullptr, nullptr};
    return c.pv ? search_later_move<me, true>(later) : search_later_move<me, false>(later);
}

// The child's result, unless the move was taken over or the split point closed
// meanwhile; a fail high finishes the split point and tells the main process.
void write_back(const TClaim& c, int value) {
    TSP* Sp = c.Sp;
    take_lock(Sp->lock);
    clear_bits(Smpi->searching, bit(Id));
    if (test_and_reset_bit(Smpi->stop, Id)) {
        release_lock(Sp->lock);
        return;
    }
    if (value > Sp->alpha) {
        Sp->best_move = c.move;
        if (value < c.beta) {
            Sp->alpha = value;
        } else {
            Sp->alpha = c.beta;
            Sp->finished = 1;
            set_bits(Smpi->fail_high, bit(c.index));
        }
    }
    // Done only once merged: should this process die here, the lock's next holder
    // finds the move not done, and the owner searches it again.
    TMove& m = Sp->move[c.move_index];
    m.flags = m.flags | MoveDone;
    release_lock(Sp->lock);
}

// Searches the claimed move; a stop bit abandons it through CheckJump, after which
// nothing of the search is read: the next claim sets the position up afresh.
void join_and_search(const TClaim& c) {
    joined = 1;
    if (setjmp(CheckJump)) {
        joined = 0;
        clear_bits(Smpi->searching, bit(Id));
        return;
    }
    const int value = Current->turn == White ? child_searches<White>(c) : child_searches<Black>(c);
    joined = 0;
    write_back(c, value);
}

}  // namespace

template <int me> int smp_search(TSP* Sp) {
    if (!Sp->move_number) return Sp->alpha;
    send_position(&Sp->Pos);
    TSP* volatile const owned = Sp;
    if (setjmp(owned->jump.context)) {
        // A child failed high: everything below this node is abandoned.
        TSP* const point = owned;
        take_lock(point->lock);
        halt_all(point, 1);
        release_lock(point->lock);
        halt_all(point->height + 1, 127);
        Current = Data + point->height;
        sp = point->Pos.sp;
        retrieve_board(&point->Pos);
        return point->beta;
    }
    return owner_passes<me>(owned);
}

void wait_for_lock(volatile int& lock) {
    const int mine = Id + 1;
    for (unsigned spins = 1;; spins++) {
        pause_hint();
        int holder = 0;
        if (__atomic_compare_exchange_n(&lock, &holder, mine, false, __ATOMIC_ACQUIRE, __ATOMIC_RELAXED)) return;
        // The exchange expects the dead holder's word, so only one waiter takes it over.
        if (spins % LongSpin == 0 && holder && holder_is_gone(holder) &&
            __atomic_compare_exchange_n(&lock, &holder, mine, false, __ATOMIC_ACQUIRE, __ATOMIC_RELAXED))
            return;
    }
}

void check_state() {
    if (parent) {
        if (++main_polls % LostChildPolls == 0) notice_dead_children();
        return dispatch_fail_high();
    }
    for (;;) {
        if (bit_is_set(Smpi->stop, Id)) {
            test_and_reset_bit(Smpi->stop, Id);
            if (joined) longjmp(CheckJump, 1);
        }
        if (bit_is_set(Smpi->searching, Id)) return;
        if (!bit_is_set(Smpi->searching, 0)) {
            // An idle child leaves as soon as its main process is gone.
            if (!parent_alive(WinParId)) exit(0);
            sleep_ms(1);
            return;
        }
        if (!wait_for_work()) continue;
        int n;
        const int i = choose_split_point(*Smpi, &n);
        TClaim c;
        if (i < 0 || !claim(i, n, c)) {
            // Nothing to join yet: spin politely, the owners are writing these lines.
            pause_hint();
            continue;
        }
        join_and_search(c);
        return;
    }
}

template int smp_search<White>(TSP*);
template int smp_search<Black>(TSP*);
