// perft FEN DEPTH [divide]: counts the leaf nodes of the legal-move tree of a
// position to a fixed depth, the standard check of move generation against
// published counts. With "divide" it also prints the count below each root move.
// The FEN may be one argument or several words. The count goes to standard output;
// the time and speed go to standard error.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/magic.h"
#include "board/make_move.h"
#include "board/move_text.h"
#include "board/movegen.h"
#include "board/perft.h"
#include "board/position.h"
#include "control/startup.h"
#include "eval/evaluate.h"
#include "eval/material.h"
#include "search/history.h"

namespace {

// Deep enough for any sensible run, far below the ply records' end.
constexpr int MaxDepth = 64;

// The engine's tables, in private memory (no shared block in a tool).
void init_tables() {
    static std::vector<uint64> magic(MagicAttackCount);
    static std::vector<TMaterial> material(MaterialCount);
    MagicAttacks = magic.data();
    Material = material.data();
    HardwarePopCnt = 1;
    build_tables(true);
    // Quiet-move keys divide by the tries byte: give every entry the start value 0x0101.
    memset(History, 1, sizeof History);
}

void make(int move) {
    if (Current->turn == White)
        do_move<White>(move);
    else
        do_move<Black>(move);
}

// After the move Current->turn names the side that did not make it.
void unmake(int move) {
    if (Current->turn == White)
        undo_move<Black>(move);
    else
        undo_move<White>(move);
}

uint64 divide(int depth) {
    evaluate();
    int moves[MaxMoves];
    int* const end = gen_legal_moves(moves);
    uint64 total = 0;
    for (int* p = moves; p < end; ++p) {
        char text[8];
        move_to_string(*p, text);
        make(*p);
        const uint64 count = perft(depth - 1);
        unmake(*p);
        std::printf("%s %llu\n", text, (unsigned long long)count);
        total += count;
    }
    return total;
}

bool parse_depth(const char* text, int& depth) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end || value < 0 || value > MaxDepth) return false;
    depth = int(value);
    return true;
}

int usage() {
    std::fprintf(stderr, "usage: perft FEN DEPTH [divide]   (DEPTH 0 to %d)\n", MaxDepth);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int last = argc - 1;
    const bool split = last >= 1 && !std::strcmp(argv[last], "divide");
    if (split) --last;
    int depth = 0;
    if (last < 2 || !parse_depth(argv[last], depth)) return usage();
    std::string fen = argv[1];
    for (int i = 2; i < last; ++i) fen += std::string(" ") + argv[i];

    init_tables();
    if (const char* refusal = get_board(fen.c_str())) {
        std::fprintf(stderr, "perft: position refused: %s\n", refusal);
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    const uint64 count = split && depth > 0 ? divide(depth) : perft(depth);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%llu\n", (unsigned long long)count);
    std::fprintf(stderr, "time %.3f s, %.0f nodes per second\n", seconds, seconds > 0 ? count / seconds : 0.0);
    return 0;
}
