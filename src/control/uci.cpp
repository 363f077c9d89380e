#include "control/uci.h"

#include <cstdio>
#include <cstring>

#include "control/answer.h"
#include "control/children.h"
#include "control/engine.h"
#include "control/epd.h"
#include "control/go_command.h"
#include "control/input_line.h"
#include "control/option_values.h"
#include "control/options.h"
#include "control/position_command.h"
#include "control/reports.h"
#include "control/time_control.h"
#include "platform/platform.h"
#include "platform/process_roles.h"
#include "search/root_moves.h"
#include "search/state.h"

namespace {

void identify(char*) {
    printf("id name " TESK_ENGINE_NAME "\n");
    printf("id author Quillbrastow\n");
    printf("option name Hash type spin min 1 max 65536 default 16\n");
    printf("option name Ponder type check default false\n");
    printf("option name MultiPV type spin min 1 max 64 default 1\n");
    printf("option name Clear Hash type button\n");
    printf("option name PV Hash type check default true\n");
    printf("option name Aspiration window type check default true\n");
    printf("option name Threads type spin min 1 max %d default %d\n", CPUs < MaxProcesses ? CPUs : MaxProcesses,
           PrN);
    printf("option name Large memory pages type check default true\n");
    printf("uciok\n");
    if (!Searching) init_search(1);
}

// Dropped during a search: a reset would pull the position from under it.
void new_game(char*) {
    if (Searching) return;
    Stop = 0;
    BestMoveOwed = 0;
    PositionValid = 1;
    init_search(1);
}

void ready(char*) {
    printf("readyok\n");
    fflush(stdout);
}

void position(char* line) {
    if (!Searching) get_position(line);
}

// A search starts with all its processes.
void go(char* line) {
    if (Searching) return;
    replace_lost_children();
    get_time_limit(line);
}

void setoption(char* line) { set_option(line); }

// During a search the time check ends it; after one that ended by itself and held
// its answer, the answer is printed now (once).
void stop(char*) {
    HoldBestMove = 0;
    Stop = 1;
    if (!Searching) send_best_move();
}

// The time limits of the "go" line apply from now on, counted from that "go".
void ponderhit(char*) {
    Infinite = 0;
    end_pondering();
    if (!RootList[1]) Stop = 1;
    if (ponderhit_stops()) Stop = 1;
    if (!Searching) send_best_move();
}

void quit(char*) { end_engine(); }

// Dropped during a search, which it would otherwise run inside. The depth follows
// "epd " on the line; a bare "epd" searches the shortest benchmark.
void epd(char* line) {
    if (Searching) return;
    replace_lost_children();
    epd_test("op.epd", int(option_number(line, 4)));
}

struct TCommand {
    const char* text;
    bool whole_line;  // else the line only has to begin with the text
    void (*run)(char* line);
};

// Tried in this order; the first match decides and a line that matches none is
// ignored without a message.
constexpr TCommand Commands[] = {
    {"uci", true, identify},
    {"ucinewgame", true, new_game},
    {"isready", true, ready},
    {"position", false, position},
    {"go", false, go},
    {"setoption", false, setoption},
    {"stop", true, stop},
    {"ponderhit", true, ponderhit},
    {"quit", true, quit},
    {"epd", false, epd},
};

bool matches(const TCommand& command, const char* line) {
    if (command.whole_line) return strcmp(line, command.text) == 0;
    return strncmp(line, command.text, strlen(command.text)) == 0;
}

}  // namespace

void uci() {
    int length = read_input_line(mstring, InputLineSize);
    if (length < 0) end_engine();
    // An interface that ends its lines with a carriage return means the same line.
    if (length > 0 && mstring[length - 1] == '\r') mstring[length - 1] = 0;
    for (const TCommand& command : Commands)
        if (matches(command, mstring)) {
            command.run(mstring);
            return;
        }
}
