/*
 * Fills split points with moves, closes them and ranks the open ones for a process looking for
 * work. An owner calls init_sp once and then append_split_move per move, and neither takes the
 * lock. Closing does its work under the split point's lock and drops its active flag and its
 * active_sp bit together. The choice reads that mask and the entries unlocked, so its result is
 * only a candidate.
 */
#include "search/split_point.h"

#include "platform/process_roles.h"
#include "search/smp_atomics.h"

void init_sp(TSP* Sp, int alpha, int beta, int depth, int pv, int singular, int height) {
    Sp->claimed = 1;
    Sp->finished = 0;
    Sp->active = 0;
    Sp->best_move = 0;
    Sp->alpha = alpha;
    Sp->beta = beta;
    Sp->depth = depth;
    Sp->split = 0;
    Sp->singular = singular;
    Sp->height = height;
    Sp->move_number = 0;
    Sp->pv = pv;
}

bool append_split_move(TSP* Sp, int move, int reduced_depth, int research_depth, int stage, int ext) {
    if (Sp->move_number >= SplitMoveCount) return false;
    TMove& entry = Sp->move[Sp->move_number];
    entry.move = uint16(move);
    entry.reduced_depth = uint8(reduced_depth);
    entry.research_depth = uint8(research_depth);
    entry.stage = uint8(stage);
    entry.ext = uint8(ext);
    // The slot may hold flags from an earlier use; a leftover MoveClaimed would make
    // first_unclaimed_move pass over the new move.
    entry.flags = 0;
    Sp->move_number = Sp->move_number + 1;
    return true;
}

void halt_all(TSP* Sp, int locked) {
    if (!locked) take_lock(Sp->lock);
    // A split point already closed sends no second round of stop bits, which could hit processes
    // that have since moved on.
    if (Sp->active) {
        for (int i = 0; i < Sp->move_number; i++) {
            const TMove& entry = Sp->move[i];
            if ((entry.flags & MoveClaimed) && !(entry.flags & MoveDone) && entry.id != Id)
                set_bits(Smpi->stop, bit(entry.id));
        }
        Sp->claimed = 0;
        Sp->active = 0;
        clear_bits(Smpi->active_sp, bit(split_point_index(Sp)));
    }
    if (!locked) release_lock(Sp->lock);
}

void halt_all(int from, int to) {
    for (uint64 open = uint64(Smpi->active_sp); open; open &= open - 1) {
        TSP* Sp = &Smpi->Sp[lsb(open)];
        take_lock(Sp->lock);
        // Passes 1 because the lock is held here and is not recursive: taking it again would spin
        // on this process itself.
        if (from <= Sp->height && Sp->height <= to) halt_all(Sp, 1);
        release_lock(Sp->lock);
    }
}

int first_unclaimed_move(const TSP& Sp) {
    // A stale count read without the lock must not lead past the list.
    const int count = Sp.move_number < SplitMoveCount ? Sp.move_number : SplitMoveCount;
    for (int n = Sp.current + 1; n < count; n++)
        if (!(Sp.move[n].flags & MoveClaimed)) return n;
    return -1;
}

bool can_join(const TSP& Sp, int n) {
    return Sp.active && !Sp.finished && Sp.current < n && n < Sp.move_number && n < SplitMoveCount &&
           !(Sp.move[n].flags & MoveClaimed);
}

int join_score(const TSP& Sp, int n) {
    const int depth = Sp.depth, current = Sp.current;
    // The unshared bonus, 0x20000, equals 128 units of depth. With current 1, move 2 costs 8192
    // and move 4 costs 12288, so the gap weighs 4 units.
    return ((depth + 2 * Sp.singular) << 10) + (depth > 19 ? 0x180000 : 0x100000) + (Sp.split == 0 ? 0x20000 : 0) -
           ((n - current) << 14) / n;
}

int choose_split_point(const TSMPI& smpi, int* move_index) {
    int best = -1, best_score = 0;
    for (uint64 open = uint64(smpi.active_sp); open; open &= open - 1) {
        const int i = lsb(open);
        const TSP& Sp = smpi.Sp[i];
        if (!Sp.active || Sp.finished || Sp.lock) continue;
        const int n = first_unclaimed_move(Sp);
        if (n < 0) continue;
        const int score = join_score(Sp, n);
        // The first candidate is taken whatever its score; later ones must beat it strictly.
        if (best < 0 || score > best_score) {
            best = i;
            best_score = score;
            *move_index = n;
        }
    }
    return best;
}
