#include "control/position_command.h"

#include <cstdio>
#include <cstring>

#include "board/fen.h"
#include "board/make_move.h"
#include "board/move_text.h"
#include "board/movegen.h"
#include "board/position.h"
#include "board/text_scan.h"
#include "control/answer.h"
#include "eval/evaluate.h"
#include "search/state.h"

namespace {

// A reversible run of 100 plies already draws by the fifty-move rule; holding the
// root's counter there keeps it (a uint8) from wrapping in long games and searches.
constexpr int RootPlyLimit = 100;
// Longer texts after "fen " are no FEN; the reader sees at most this much.
constexpr int FenTextSize = 256;
// Refused move tokens are quoted up to this length.
constexpr int QuotedTokenSize = 32;

// Keeps the keys since the last irreversible move, the only ones repetition tests read.
void rebase_key_stack() {
    const int kept = Current->ply < sp ? Current->ply : sp;
    memmove(Stack, Stack + sp - kept, size_t(kept + 1) * sizeof(uint64));
    sp = kept;
}

// One line naming the refused token, shortened and with control bytes masked so
// that the interface gets a clean line.
void report_refused_token(const char* token, int length) {
    char quoted[QuotedTokenSize + 1];
    const int shown = length < QuotedTokenSize ? length : QuotedTokenSize;
    for (int i = 0; i < shown; i++) {
        const unsigned char c = uint8(token[i]);
        quoted[i] = c < 0x20 || c >= 0x7f ? '?' : char(c);
    }
    quoted[shown] = 0;
    printf("info string illegal move %s, position refused\n", quoted);
    fflush(stdout);
}

// Makes the listed moves at the root, each in Data[0]; the first token that is not a
// move of this position ends the list, the moves before it stand. Returns false then:
// the position reached is not the interface's game.
bool make_listed_moves(const char* s) {
    int previous = 0;
    for (s = skip_blanks(s); *s; s = skip_blanks(s)) {
        const char* const end = skip_field(s);
        const int length = int(end - s);
        evaluate();
        const int move = length == 4 || length == 5 ? move_from_string(s) : 0;
        if (!move || !is_legal_move(move)) {
            report_refused_token(s, length);
            return false;
        }
        PrevMove = previous;
        if (sp >= StackSize - 2) rebase_key_stack();
        if (Current->turn == White)
            do_move<White>(move);
        else
            do_move<Black>(move);
        Data[0] = Data[1];
        Current = Data;
        if (Current->ply > RootPlyLimit) Current->ply = RootPlyLimit;
        previous = move;
        s = end;
    }
    return true;
}

}  // namespace

void get_position(char* string) {
    const char* const fen = strstr(string, "fen ");
    const char* const moves = strstr(string, "moves ");
    char fen_text[FenTextSize] = {0};
    if (fen) {
        const char* const fen_begin = fen + 4;
        const char* fen_end = moves && moves >= fen_begin ? moves : fen_begin + strlen(fen_begin);
        if (fen_end - fen_begin >= FenTextSize) fen_end = fen_begin + FenTextSize - 1;
        memcpy(fen_text, fen_begin, size_t(fen_end - fen_begin));
    }
    BestMoveOwed = 0;
    if (const char* why = new_position(fen ? fen_text : StartFen)) {
        printf("info string FEN refused: %s\n", why);
        fflush(stdout);
        PositionValid = 0;
        return;
    }
    PositionValid = 1;
    PrevMove = 0;
    if (moves && !make_listed_moves(moves + 6)) PositionValid = 0;
    rebase_key_stack();
}
