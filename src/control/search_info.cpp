/*
 * Keeps the running record and the last finished one that the time rules weigh: events during an
 * iteration edit CurrentSI, whole-struct copies carry it over to BaseSI, and only a stored
 * singular move edits BaseSI alone.
 */
#include "control/search_info.h"

TSearchInfo CurrentSI, BaseSI;

void forget_search_info() { CurrentSI = BaseSI = TSearchInfo{}; }

void iteration_starts() {
    CurrentSI.Early = 1;
    CurrentSI.Change = CurrentSI.Singular = CurrentSI.FailLow = CurrentSI.FailHigh = 0;
}

void first_move_is_singular(int singular) { CurrentSI.Singular = singular; }

void first_move_fails_low() {
    CurrentSI.FailLow = 1;
    CurrentSI.FailHigh = 0;
    CurrentSI.Singular = 0;
}

void root_move_raises_alpha(bool later) {
    if (later) CurrentSI.Change = 1;
    CurrentSI.FailLow = 0;
}

void later_move_needs_re_search() { CurrentSI.Early = 0; }

void aspiration_fails_low() {
    CurrentSI.FailHigh = 0;
    CurrentSI.FailLow = 1;
}

void aspiration_fails_high() {
    CurrentSI.FailHigh = 1;
    CurrentSI.FailLow = 0;
    CurrentSI.Early = 1;
    CurrentSI.Change = 0;
    // Raises 0 to 1 but leaves a 2, so a stronger finding of singularity survives the failure.
    if (CurrentSI.Singular < 1) CurrentSI.Singular = 1;
}

void keep_search_info() { BaseSI = CurrentSI; }

void iteration_ends(bool bad) {
    CurrentSI.Bad = bad;
    BaseSI = CurrentSI;
}

void stored_move_is_singular(int singular) {
    BaseSI.Early = 1;
    BaseSI.Singular = singular;
}
