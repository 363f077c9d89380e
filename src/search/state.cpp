/*
 * Holds the flags, limits and results shared by the search and engine control, and resets them in
 * layers. new_position changes only the position and the hash generation, reset_limits only the
 * limits and the stop flag. init_search calls both and also clears the search statistics and the
 * values carried between searches.
 */
#include "search/state.h"

#include <cstring>

#include "board/fen.h"
#include "board/make_move.h"
#include "board/position.h"
#include "control/search_info.h"
#include "search/hash.h"
#include "search/history.h"
#include "search/move_picker.h"
#include "search/smp_atomics.h"
#include "search/smp_block.h"

int Stop = 0, Searching = 0, Infinite = 0, MoveTime = 0, Ponder = 0, Print = 1, Input = 1;
int PVHashing = 1, Aspiration = 1;
int TimeLimit1 = 0, TimeLimit2 = 0, DepthLimit = NoDepthLimit, PVN = 0;
int64 NodeLimit = 0;
int HoldBestMove = 0;
int best_move = 0, best_score = 0;
int MultiPV[256];
int PrevMove = 0;
int SearchMoves = 0, SMPointer = 0;
uint16 SMoves[SearchMovesSize];
int LastDepth = NoDepthLimit, LastValue = 0, LastExactValue = 0, LastTime = 0, InstCnt = 0;
int64 LastSpeed = 0;
int64 StartTime = 0;
char info_string[1024];
uint64 check_node = 0, check_node_smp = 0;
jmp_buf Jump;

const char* new_position(const char* fen) {
    const char* const refusal = get_board(fen);
    if (!refusal) age_hash_dates();
    return refusal;
}

void reset_limits() {
    Infinite = 1;
    MoveTime = 0;
    TimeLimit1 = TimeLimit2 = 0;
    // Iterations run while their depth is below this, so zero would allow none; "no limit" needs
    // the high value.
    DepthLimit = NoDepthLimit;
    NodeLimit = 0;
    SearchMoves = 0;
    SMPointer = 0;
    Stop = 0;
}

void init_search(int clear_hash) {
    // One success in one try: every quiet move starts with the top ratio.
    memset(History, 1, sizeof(History));
    memset(Delta, 0, sizeof(Delta));
    memset(Ref, 0, sizeof(Ref));
    memset(Data + 1, 0, (DataSize - 1) * sizeof(TData));
    if (clear_hash) {
        // Set before new_position below, so that its ageing step starts from this date.
        date = 1;
        // A table that is not allocated is skipped.
        if (Hash) memset(Hash, 0, size_t(hash_size) * sizeof(TEntry));
        if (PVHash) memset(PVHash, 0, size_t(PVHashSize) * sizeof(TPVEntry));
    }
    new_position(StartFen);
    nodes = 0;
    best_score = 0;
    best_move = 0;
    InstCnt = LastExactValue = LastValue = LastTime = 0;
    LastSpeed = 0;
    LastDepth = NoDepthLimit;
    PVN = 1;
    reset_limits();
    Searching = 0;
    // The shared mask must agree with Searching; the test lets a reset run before the block is
    // mapped.
    if (Smpi) clear_bits(Smpi->searching, bit(0));
    Print = 1;
    forget_search_info();
}
