#include "control/reports.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "board/make_move.h"
#include "board/move_text.h"
#include "board/position.h"
#include "control/answer.h"
#include "eval/evaluate.h"
#include "platform/platform.h"
#include "search/pv_line.h"
#include "search/root_moves.h"
#include "search/smp_block.h"
#include "search/state.h"

namespace {

constexpr int PrintedPVMoves = 64;

// The PV text of the line being printed.
char pv_string[1024];

struct TSpeed {
    int64 nodes, nps;
};

// The shared node total and its rate since "go"; the time is a difference of the
// 32-bit tick, like the time check's, so that a wrap of the tick does no harm.
TSpeed speed() {
    const int64 total = Smpi->nodes;
    const int64 ms = tick_difference(StartTime, get_time());
    return {total, ms > 0 ? total * 1000 / ms : 0};
}

// The PV buffer as move text, up to its first 0 and at most 64 moves.
void write_pv_text(char* text, int size) {
    text[0] = 0;
    int length = 0;
    for (int i = 0; i < PrintedPVMoves && PV[i]; i++) {
        char move[8];
        move_to_string(PV[i], move);
        // snprintf returns the length it wanted to write, so length can pass size; the loop must
        // end before size - length turns negative and converts to a huge size_t.
        length += snprintf(text + length, size_t(size - length), i ? " %s" : "%s", move);
        if (length >= size) break;
    }
}

// Consecutive records above the root filled by an evaluation.
int selective_depth() {
    int depth = 0;
    while (depth < 126 && Data[depth + 1].att[0]) depth++;
    return depth;
}

void make_root_move(int move) {
    if (Current->turn == White)
        do_move<White>(move);
    else
        do_move<Black>(move);
}

void unmake_root_move(int move) {
    // The made move has advanced Current and passed the turn, so the side that moved is read from
    // the record before it.
    if (Current[-1].turn == White)
        undo_move<White>(move);
    else
        undo_move<Black>(move);
}

// The stored line after move, into PV from slot pvp on.
void read_line_after(int move, int first_slot, int length) {
    make_root_move(move);
    pvp = first_slot;
    pv_length = length;
    pick_pv();
    unmake_root_move(move);
}

}  // namespace

// Beyond the evaluation's limit a score is a mate: mating at height h scores
// MateScore - h, a mate in (h + 1) / 2 moves; being mated the same, negative.
void score_text(int score, char* text) {
    if (score > EvalLimit)
        snprintf(text, ScoreTextSize, "mate %d", (MateScore + 1 - score) / 2);
    else if (score < -EvalLimit)
        snprintf(text, ScoreTextSize, "mate %d", (-MateScore - 1 - score) / 2);
    else
        snprintf(text, ScoreTextSize, "cp %d", score);
}

void send_pv(int depth, int alpha, int beta, int score) {
    if (!Print) return;
    const int seldepth = selective_depth();
    const int move = best_move ? best_move : move_of(RootList[0]);
    if (!move) return;
    PV[0] = uint16(move);
    read_line_after(move, 1, PrintedPVMoves);
    write_pv_text(pv_string, sizeof(pv_string));
    char score_form[ScoreTextSize];
    score_text(score, score_form);
    const TSpeed s = speed();
    const char* bound = score >= beta ? " lowerbound" : score > alpha ? "" : " upperbound";
    printf("info depth %d seldepth %d score %s%s nodes %" PRId64 " nps %" PRId64 " pv %s\n", depth, seldepth,
           score_form, bound, s.nodes, s.nps, pv_string);
    fflush(stdout);
}

void send_multipv(int depth, int curr_number) {
    if (!Print) return;
    for (int j = 0; j < PVN && MultiPV[j]; j++) {
        const int move = move_of(MultiPV[j]), score = MultiPV[j] >> 16;
        for (int i = 0; i < PrintedPVMoves; i++) PV[i] = 0;
        read_line_after(move, 0, PrintedPVMoves - 1);
        memmove(PV + 1, PV, (PrintedPVMoves - 1) * sizeof(PV[0]));
        PV[0] = uint16(move);
        PV[PrintedPVMoves] = 0;
        write_pv_text(pv_string, sizeof(pv_string));
        char score_form[ScoreTextSize];
        score_text(score, score_form);
        const TSpeed s = speed();
        printf("info multipv %d depth %d score %s nodes %" PRId64 " nps %" PRId64 " pv %s\n", j + 1,
               j > curr_number ? depth - 1 : depth, score_form, s.nodes, s.nps, pv_string);
        fflush(stdout);
    }
}

void send_best_move() {
    if (!Print || !BestMoveOwed) return;
    BestMoveOwed = 0;
    if (!best_move) {
        printf("bestmove 0000\n");
        fflush(stdout);
        return;
    }
    char score_form[ScoreTextSize];
    score_text(best_score, score_form);
    printf("info nodes %" PRId64 " score %s\n", int64(Smpi->nodes), score_form);
    Current = Data;
    evaluate();
    read_line_after(best_move, 0, 1);
    char move[8], reply[8];
    move_to_string(best_move, move);
    if (PV[0]) {
        move_to_string(PV[0], reply);
        printf("bestmove %s ponder %s\n", move, reply);
    } else {
        printf("bestmove %s\n", move);
    }
    fflush(stdout);
}
