// Random and mutated FEN strings and move lists through the "position" command and
// the move-text reader, under the address and undefined-behaviour sanitizers. Fixed
// seed and count: every run replays the same inputs.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "board/fen.h"
#include "board/make_move.h"
#include "board/move_text.h"
#include "board/movegen.h"
#include "board/position.h"
#include "control/position_command.h"
#include "engine_tables.h"
#include "eval/evaluate.h"
#include "search/state.h"

namespace {

constexpr unsigned Seed = 20261221;
constexpr int Rounds = 20000;

// The tests index this list with a literal below(5), so a sixth string is never drawn until that
// number changes too. MoveTextReader relies on entry 1, where e1g1 is a castling move.
const char* const SeedFens[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "rnbqkb1r/pp1p1ppp/5n2/2pPp3/8/8/PPP1PPPP/RNBQKBNR w KQkq e6 0 4",
    "4k3/1P6/8/8/8/8/6p1/4K2R w K - 0 1",
};
// The terminating zero is part of sizeof, so mutate subtracts 1 and never draws it.
const char Alphabet[] = "pnbrqkPNBRQK012345678/ -wbKQkqacdefgh9\t\r";

class FuzzPosition : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        init_engine_tables();
        init_search(1);
    }
    // GoogleTest builds a new fixture object for each test, so each test starts again from Seed
    // whatever ran before it.
    std::mt19937 rng{Seed};

    // Gives 0 to n - 1; n must be positive, since n = 0 would divide by zero.
    int below(int n) { return int(rng() % unsigned(n)); }

    // Applies one to four edits, each to the result of the one before. An earlier cut can leave
    // the text empty, hence the guards and position 0 in that case. The last kind of edit repeats
    // a stretch in place: "e2e4" at 2 with a length of 2 or more becomes "e2e4e4".
    std::string mutate(std::string text) {
        const int edits = 1 + below(4);
        for (int i = 0; i < edits; i++) {
            const int at = text.empty() ? 0 : below(int(text.size()));
            const char c = Alphabet[below(int(sizeof(Alphabet)) - 1)];
            switch (below(5)) {
                case 0: if (!text.empty()) text[at] = c; break;
                case 1: text.insert(text.begin() + at, c); break;
                case 2: if (!text.empty()) text.erase(at, 1 + below(3)); break;
                case 3: text.resize(at); break;
                default: text.insert(at, text.substr(at, below(12))); break;
            }
        }
        return text;
    }

    std::string random_bytes() {
        std::string text(size_t(below(120)), ' ');
        // Bytes run from 1 to 255: a zero would end the string early for readers that take a C
        // string.
        for (auto& c : text) c = char(1 + below(255));
        return text;
    }

    // Legal moves of the current position played out as text, with now and then a
    // broken token in between.
    std::string move_list(int length) {
        std::string list;
        for (int i = 0; i < length; i++) {
            // The legal move list is built from the evaluated position, so this has to follow
            // every move made.
            evaluate();
            int moves[MaxMoves];
            const int count = int(gen_legal_moves(moves) - moves);
            // A finished game or a one in twelve chance ends the list, so a broken token is always
            // the last one.
            if (count == 0 || below(12) == 0) {
                list += " " + mutate("e2e4");
                break;
            }
            // The move is the low 16 bits of a list entry; the bits above must not reach do_move.
            const int move = moves[below(count)] & 0xffff;
            char text[6];
            move_to_string(move, text);
            list += std::string(" ") + text;
            if (Current->turn == White) {
                do_move<White>(move);
            } else {
                do_move<Black>(move);
            }
        }
        return list;
    }

    // Takes the line by value because get_position is given a writable buffer; the caller's text
    // stays intact for its trace.
    void run(std::string line) {
        ::testing::internal::CaptureStdout();
        get_position(line.data());
        ::testing::internal::GetCapturedStdout();
    }

    // A failed ASSERT returns only from this helper, so the tests must ask HasFatalFailure
    // afterwards to stop.
    static void expect_sound_root() {
        ASSERT_EQ(Current, Data);
        ASSERT_EQ(sp, Data[0].ply);
        ASSERT_LE(sp, 100);
        ASSERT_EQ(Stack[sp], Data[0].key);
        ASSERT_EQ(popcnt(Board.bb[WKing]), 1);
        ASSERT_EQ(popcnt(Board.bb[BKing]), 1);
        for (int s = 0; s < 64; s++) {
            const int p = Board.square[s];
            if (p) {
                ASSERT_TRUE((Board.bb[p] >> s) & 1) << s;
            }
        }
    }

    // Makes and unmakes every legal move; the board must come back unchanged.
    static void make_and_unmake_all() {
        evaluate();
        int moves[MaxMoves];
        const int* const end = gen_legal_moves(moves);
        // Copied after evaluation and generation, so the comparison covers only what making and
        // unmaking a move does.
        const TBoard before = Board;
        for (const int* entry = moves; entry < end; ++entry) {
            const int move = *entry & 0xffff;
            if (Current->turn == White) {
                do_move<White>(move);
                undo_move<White>(move);
            } else {
                do_move<Black>(move);
                undo_move<Black>(move);
            }
            ASSERT_EQ(memcmp(&before, &Board, sizeof(TBoard)), 0);
        }
    }
};

TEST_F(FuzzPosition, MutatedAndRandomFens) {
    int accepted = 0;
    for (int round = 0; round < Rounds; round++) {
        const std::string fen = below(4) == 0 ? random_bytes() : mutate(SeedFens[below(5)]);
        SCOPED_TRACE(fen);
        // A null result means the position was accepted. This call only counts; the command below
        // reads the same text again, and the root must be sound after rejected input too.
        accepted += get_board(fen.c_str()) == nullptr;
        run("position fen " + fen);
        expect_sound_root();
        make_and_unmake_all();
        if (HasFatalFailure()) return;
    }
    // The mutations must leave enough playable positions to exercise the engine.
    EXPECT_GT(accepted, Rounds / 4);
}

TEST_F(FuzzPosition, MoveListsWithBrokenTokens) {
    for (int round = 0; round < Rounds / 5; round++) {
        const std::string fen = SeedFens[below(5)];
        // move_list plays on from the board as it stands, so the position has to be set up first.
        // The command then starts again from the same FEN and replays the moves.
        ASSERT_EQ(get_board(fen.c_str()), nullptr);
        const std::string line = "position fen " + fen + " moves" + move_list(1 + below(60));
        SCOPED_TRACE(line);
        run(line);
        expect_sound_root();
        make_and_unmake_all();
        if (HasFatalFailure()) return;
    }
}

TEST_F(FuzzPosition, MoveTextReader) {
    ASSERT_EQ(get_board(SeedFens[1]), nullptr);
    for (int round = 0; round < Rounds * 4; round++) {
        const std::string text = below(2) ? random_bytes().substr(0, 6) : mutate("e1g1");
        const int move = move_from_string(text.c_str());
        if (!move) continue;
        char back[6];
        move_to_string(move, back);
        // Only the start of the text has to match, so characters after the move are tolerated:
        // "e1g1" written back agrees with an input of "e1g1x".
        ASSERT_EQ(text.compare(0, strlen(back), back), 0) << text;
    }
}

}  // namespace
