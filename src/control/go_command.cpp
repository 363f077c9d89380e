#include "control/go_command.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "board/move_text.h"
#include "board/movegen.h"
#include "board/position.h"
#include "board/text_scan.h"
#include "control/answer.h"
#include "control/reports.h"
#include "control/time_control.h"
#include "eval/evaluate.h"
#include "platform/platform.h"
#include "search/root.h"
#include "search/smp_atomics.h"
#include "search/smp_block.h"
#include "search/state.h"

namespace {

// The last "go" asked for analysis: "infinite", or no limit at all.
int AnalysisRequested = 0;

// A decimal integer; no digits read as 0, and far too many saturate.
int64 read_number(const char* s) {
    const bool negative = *s == '-';
    if (*s == '-' || *s == '+') s++;
    int64 value = 0;
    for (; *s >= '0' && *s <= '9'; s++)
        if (value < (int64(1) << 40)) value = value * 10 + (*s - '0');
    return std::clamp<int64>(negative ? -value : value, INT_MIN, INT_MAX);
}

// Numbers left out of the line stay 0; the flags tell a missing depth or nodes from one given as
// 0.
struct TGoRequest {
    int64 wtime, btime, winc, binc, movestogo, movetime, depth, nodes, mate;
    bool pondering, clock_given, depth_given, infinite_given, nodes_given;
};

// One token of the line, copied so that it ends at its blank.
struct TToken {
    char text[16];
    const char* next;
};

// An overlong token is cut to 15 characters, yet s moves past all of it, so its tail is never read
// as another token.
bool next_token(const char*& s, TToken& token) {
    s = skip_blanks(s);
    if (!*s) return false;
    const char* const end = skip_field(s);
    const size_t length = size_t(end - s) < sizeof(token.text) - 1 ? size_t(end - s) : sizeof(token.text) - 1;
    memcpy(token.text, s, length);
    token.text[length] = 0;
    s = end;
    return true;
}

// Tests just the origin square, which is enough to tell moves from keywords: "btime" and "depth"
// fail on their second letter.
bool looks_like_move(const char* text) {
    return text[0] >= 'a' && text[0] <= 'h' && text[1] >= '1' && text[1] <= '8';
}

// The legal moves of the root named by the tokens from s on; returns where the first
// token that is no move begins. The list holds each move once and never overflows.
const char* read_search_moves(const char* s) {
    int legal[MaxMoves];
    const int* const legal_end = gen_legal_moves(legal);
    if (!SearchMoves) SMPointer = 0;
    SearchMoves = 1;
    for (;;) {
        const char* const start = s;
        TToken token;
        if (!next_token(s, token) || !looks_like_move(token.text)) return start;
        const size_t length = strlen(token.text);
        if (length != 4 && length != 5) continue;
        const int move = move_from_string(token.text);
        bool listed = false, known = false;
        for (const int* p = legal; p < legal_end; p++) known |= move_of(*p) == move;
        for (int i = 0; i < SMPointer; i++) listed |= SMoves[i] == move;
        if (move && known && !listed && SMPointer < SearchMovesSize) SMoves[SMPointer++] = uint16(move);
    }
}

TGoRequest parse_go(const char* s) {
    TGoRequest r{};
    TToken token;
    next_token(s, token);  // "go"
    while (next_token(s, token)) {
        const char* const key = token.text;
        int64* value = nullptr;
        if (!strcmp(key, "wtime"))
            value = &r.wtime;
        else if (!strcmp(key, "btime"))
            value = &r.btime;
        else if (!strcmp(key, "winc"))
            value = &r.winc;
        else if (!strcmp(key, "binc"))
            value = &r.binc;
        else if (!strcmp(key, "movestogo"))
            value = &r.movestogo;
        else if (!strcmp(key, "movetime"))
            value = &r.movetime;
        else if (!strcmp(key, "depth"))
            value = &r.depth;
        else if (!strcmp(key, "nodes"))
            value = &r.nodes;
        else if (!strcmp(key, "mate"))
            value = &r.mate;
        if (value) {
            TToken number;
            *value = next_token(s, number) ? read_number(number.text) : 0;
            if (value == &r.nodes) {
                // Limits that interfaces send although the command set has no rule for
                // them: the search ends at them instead of running for ever.
                r.nodes_given = true;
            } else if (value == &r.mate) {
                r.depth = 2 * std::clamp<int64>(r.mate, 0, 31);
                r.depth_given = true;
            } else if (value == &r.depth) {
                r.depth_given = true;
                Infinite = 1;
            } else {
                r.clock_given = true;
                Infinite = 0;
                if (value == &r.movetime) MoveTime = 1;
            }
        } else if (!strcmp(key, "infinite")) {
            Infinite = 1;
            r.infinite_given = true;
        } else if (!strcmp(key, "ponder")) {
            r.pondering = true;
        } else if (!strcmp(key, "searchmoves")) {
            s = read_search_moves(s);
        }
    }
    return r;
}

void set_limits(const TGoRequest& r) {
    const int me = Current->turn;
    const TTimeLimits limits = clock_limits(me ? r.btime : r.wtime, me ? r.binc : r.winc, r.movestogo, Current->ply,
                                            Ponder);
    TimeLimit1 = limits.soft;
    TimeLimit2 = limits.hard;
    if (MoveTime) {
        TimeLimit2 = int(std::clamp<int64>(r.movetime, 0, INT_MAX));
        TimeLimit1 = int(std::clamp<int64>(100 * std::clamp<int64>(r.movetime, 0, INT_MAX), 0, INT_MAX));
    }
    if (r.depth_given) DepthLimit = depth_limit_of(int(std::clamp<int64>(r.depth, 0, 63)));
    NodeLimit = r.nodes_given ? std::clamp<int64>(r.nodes, 1, INT64_MAX) : 0;
}

}  // namespace

void get_time_limit(char* string) {
    reset_limits();
    Current = Data;
    evaluate();
    const TGoRequest r = parse_go(string);
    // Analysis: "infinite" not overruled by a later clock keyword, or no limit at all.
    AnalysisRequested = (r.infinite_given && Infinite) || (!r.clock_given && !r.depth_given && !r.nodes_given);
    if (r.pondering) Infinite = 1;
    set_limits(r);
    HoldBestMove = r.pondering || AnalysisRequested;
    BestMoveOwed = 1;
    if (!PositionValid) {
        best_move = 0;
        if (!HoldBestMove) send_best_move();
        return;
    }
    StartTime = InfoTime = get_time();
    Searching = 1;
    set_bits(Smpi->searching, bit(0));
    // A timed search has one line, pondering or not.
    if (!Infinite || r.clock_given) PVN = 1;
    if (Current->turn == White)
        root<White>();
    else
        root<Black>();
}

// A ponder request with a clock is released here; one with "infinite" in force stays held.
void end_pondering() { HoldBestMove = AnalysisRequested; }
