// Making and unmaking moves and null moves: after every move of scripted games the
// incremental fields equal a recomputation from the board, and unmaking restores
// the board and the records exactly.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/make_move.h"
#include "board/move_text.h"
#include "board/position.h"
#include "board/tables.h"
#include "engine_tables.h"

namespace {

// Stands for a null move in the scripts. run_script compares it before parsing, so it does not
// reach move_from_string.
constexpr const char* NullMove = "0000";

// What a move does to the squares, written out plainly for comparison.
void apply_to_squares(uint8 square[64], int move, int me) {
    const int origin = origin_of(move), target = target_of(move);
    const int p = square[origin];
    square[origin] = Empty;
    // The top four bits of a promotion hold the code of White's piece; adding me, which is 1 for
    // Black, gives the same piece in the mover's colour.
    square[target] = uint8(is_promotion(move) ? (move >> 12) + me : p);
    // The captured pawn stands one rank from the target, and flipping bit 3 finds it for both
    // colours: d6 is 43 and gives 35, d5, while e3 is 20 and gives 28, e4.
    if (is_en_passant(move)) square[target ^ 8] = Empty;
    if (is_castling(move)) {
        // Masking with 56 keeps the rank and clears the file. For g8, 62 becomes 56, so the rook
        // goes from 63 to 61.
        const int rank_base = target & 56;
        const bool short_side = file_of(target) == 6;
        const int rook_from = rank_base + (short_side ? 7 : 0), rook_to = rank_base + (short_side ? 5 : 3);
        square[rook_to] = square[rook_from];
        square[rook_from] = Empty;
    }
}

// Rights lost when a move leaves or reaches a square.
int rights_tied_to(int square) {
    switch (square) {
        case A1: return CastleWLong;
        case E1: return CastleWShort | CastleWLong;
        case H1: return CastleWShort;
        case A8: return CastleBLong;
        case E8: return CastleBShort | CastleBLong;
        case H8: return CastleBShort;
        default: return 0;
    }
}

// The plain model of the position that run_script carries forward beside the engine. Besides the
// squares it holds the state that cannot be read from them; an ep_square of 0 means there is none.
struct Expected {
    uint8 square[64];
    int castle_flags, ep_square, ply, turn;
};

// Every derived field of the current record and the bitboards, from the squares alone.
void expect_matches_scratch(const Expected& e) {
    uint64 bb[16] = {};
    uint64 key = CastleKey[e.castle_flags] ^ (e.turn ? TurnKey : 0) ^ (e.ep_square ? EPKey[file_of(e.ep_square)] : 0);
    // The pawn key shares the castling part with the main key but takes neither the side to move
    // nor the en-passant file. Of the pieces, only pawns and kings enter it.
    uint64 pawn_key = CastleKey[e.castle_flags];
    int material = 0, pst = 0;
    int count[16] = {};
    for (int s = 0; s < 64; s++) {
        const int p = e.square[s];
        ASSERT_EQ(Board.square[s], p) << "square " << s;
        if (!p) continue;
        bb[p] |= bit(s);
        // The lowest bit of a piece code is its colour, so bitboards 0 and 1 collect all pieces of
        // each side.
        bb[p & 1] |= bit(s);
        key ^= PieceKey[p][s];
        if (p == WPawn || p == BPawn || p == WKing || p == BKing) pawn_key ^= PieceKey[p][s];
        material += MatCode[p];
        pst += Pst[p * 64 + s];
        count[p]++;
    }
    // The bit is set when a side has more than two knights, rooks or queens, or two bishops on one
    // square colour. It is derived from the present counts, so a capture that removes the extra
    // piece must clear it. OR is used because both sides may set it.
    for (int side = 0; side < 2; side++)
        if (count[WKnight + side] > 2 || count[WLightBishop + side] > 1 || count[WDarkBishop + side] > 1 ||
            count[WRook + side] > 2 || count[WQueen + side] > 2)
            material |= MaterialUnusualBit;
    for (int i = 0; i < 16; i++) EXPECT_EQ(Board.bb[i], bb[i]) << "bb " << i;
    EXPECT_EQ(Current->key, key);
    EXPECT_EQ(Current->pawn_key, pawn_key);
    EXPECT_EQ(Current->material, material);
    EXPECT_EQ(Current->pst, pst);
    EXPECT_EQ(Current->castle_flags, e.castle_flags);
    EXPECT_EQ(Current->ep_square, e.ep_square);
    EXPECT_EQ(Current->ply, e.ply);
    EXPECT_EQ(Current->turn, e.turn);
    // The key stack has the current position on top, so sp has to move together with Current.
    EXPECT_EQ(Stack[sp], Current->key);
}

// Everything an unmake has to bring back, copied by value. The pointer is kept as well as the
// record, because an equal record at another place in Data would still be wrong.
struct Saved {
    TBoard board;
    TData record;
    TData* current;
    int stack_pointer;
    std::vector<uint64> stack;
};

// Copies the keys up to and including the one at sp. Entries above it are not saved, since a move
// that is made and taken back may leave its key there.
Saved save() { return {Board, *Current, Current, sp, std::vector<uint64>(Stack, Stack + sp + 1)}; }

void expect_restored(const Saved& s) {
    EXPECT_EQ(memcmp(&s.board, &Board, sizeof(TBoard)), 0);
    // Checked before the records are compared, since the comparison only means something for the
    // same record.
    ASSERT_EQ(Current, s.current);
    EXPECT_EQ(memcmp(&s.record, Current, sizeof(TData)), 0);
    ASSERT_EQ(sp, s.stack_pointer);
    EXPECT_TRUE(std::equal(s.stack.begin(), s.stack.end(), Stack));
}

void make(int move) {
    if (Current->turn == White) do_move<White>(move);
    else do_move<Black>(move);
}
void unmake(int move) {
    // The undo functions take the side that made the move. After the move the turn has passed on,
    // so White to move means that Black's move is taken back.
    if (Current->turn == White) undo_move<Black>(move);
    else undo_move<White>(move);
}

// Plays the script ("0000" is a null move), checking after every move, then takes
// every move back, checking after every unmake.
void run_script(const char* fen, const char* script) {
    // get_board returns null on success.
    ASSERT_EQ(get_board(fen), nullptr) << fen;
    Expected e;
    memcpy(e.square, Board.square, 64);
    e.castle_flags = Current->castle_flags;
    e.ep_square = Current->ep_square;
    e.ply = 0;
    e.turn = Current->turn;
    expect_matches_scratch(e);

    std::vector<std::pair<int, Saved>> made;
    std::istringstream tokens(script);
    std::string token;
    while (tokens >> token) {
        SCOPED_TRACE(token);
        const uint64 nodes_before = nodes;
        // Set before the record is saved, so that the undone record must show 123 again while the
        // null move's own record shows -123.
        if (token == NullMove) Current->score = 123;
        // Saved before the move is made. The 0 stays for a null move and tells the unwinding loop
        // to call undo_null; a real move replaces it below.
        made.emplace_back(0, save());
        const int me = Current->turn;
        if (token == NullMove) {
            do_null();
            EXPECT_EQ(Current->score, -123);
            EXPECT_EQ(Current->move, 0);
            e.ply = 0;
            e.ep_square = 0;
        } else {
            const int move = move_from_string(token.c_str());
            ASSERT_NE(move, 0);
            made.back().first = move;
            const int origin = origin_of(move), target = target_of(move);
            // Both are read before the model changes. An en-passant capture finds its target
            // empty, so c is 0 and the record's capture must be 0 too.
            const int p = e.square[origin], c = e.square[target];
            const bool pawn = PieceType[p] == Pawn;
            e.ep_square = 0;
            // Squares that differ by exactly 16 are two ranks apart on one file: e2 is 12 and e4
            // is 28. A single push to e3 gives 12 ^ 20 = 24 and does not pass.
            if (pawn && (origin ^ target) == 16) {
                const int opp_pawn = WPawn + (me ^ 1);
                // The en-passant square is set only if an opposing pawn stands beside the pushed
                // one. The file tests stop target - 1 and target + 1 from reaching the edge of a
                // neighbouring rank. After e2e4 the square is (12 + 28) / 2 = 20, e3.
                const bool west = file_of(target) > 0 && e.square[target - 1] == opp_pawn;
                const bool east = file_of(target) < 7 && e.square[target + 1] == opp_pawn;
                if (west || east) e.ep_square = (origin + target) / 2;
            }
            // Castling restarts the count just as a capture or a pawn move does; a null move does
            // so in its own branch.
            e.ply = (c || pawn || is_castling(move)) ? 0 : e.ply + 1;
            // The target matters as well as the origin: g7 takes h8 removes Black's short right
            // although no black piece moved.
            e.castle_flags &= ~(rights_tied_to(origin) | rights_tied_to(target));
            apply_to_squares(e.square, move, me);
            make(move);
            EXPECT_EQ(Current->move, move);
            EXPECT_EQ(Current->piece, p);
            EXPECT_EQ(Current->capture, c);
        }
        e.turn ^= 1;
        // A null move counts as a node too.
        EXPECT_EQ(nodes, nodes_before + 1);
        expect_matches_scratch(e);
        // A failed ASSERT leaves only the function it stands in, so the script has to stop here
        // itself.
        if (::testing::Test::HasFatalFailure()) return;
    }
    while (!made.empty()) {
        const auto& [move, saved] = made.back();
        // Moves come off in reverse order, since each undo expects the position that its own move
        // produced.
        if (move) unmake(move);
        else undo_null();
        expect_restored(saved);
        made.pop_back();
    }
}

class MakeMove : public ::testing::Test {
protected:
    static void SetUpTestSuite() { init_engine_tables(); }
};

struct Script {
    const char* name;
    const char* fen;
    const char* moves;
};

TEST_F(MakeMove, ScriptsMatchRecomputationAndUnmakeRestores) {
    // The promotion scripts also cross the limits of the unusual-material bit in both directions.
    // With queens on a1 and c1, b7b8q makes a third and sets it, a8b8 takes that queen and clears
    // it, and c7b8q sets it again. With dark bishops on a1 and c3, the capture on f6 must leave it
    // set until one of them is taken on d8.
    const Script scripts[] = {
        {"open game, both castlings, null move", StartFen,
         "e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1 f8c5 d2d4 e5d4 0000 d8e7 f1e1 d7d6 c2c3 c8g4 d1b3 e8c8 "
         "c3d4 c5d4 f3d4 c6d4 b3b7 c8b7 c1g5 d4e2 g1h1 e2g3 h2g3 h7h5 e1e2 e7e6 b1c3 a7a5"},
        {"long white, short black", "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1",
         "e1c1 e8g8 d1e1 f8e8 c1b1 g8h8"},
        {"short white, long black", "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1",
         "e1g1 e8c8 a1b1 h8g8 b1a1 g8h8"},
        {"rook moves drop rights", "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1",
         "h1g1 a8b8 g1h1 b8a8 a1b1 h8g8 e1f1 e8d8"},
        {"en passant both ways, null after a double push", "4k3/4p3/8/3P4/5p2/8/4P1P1/4K3 b - - 0 1",
         "e7e5 d5e6 e8d8 e2e4 f4e3 g2g4 0000 g4g5 e3e2 e1e2 d8e8 0000 e8f8"},
        {"double push not taken", "4k3/4p3/8/3P4/8/8/8/4K3 b - - 0 1", "e7e5 e1d1 e5e4 d1c2"},
        {"null move after a double push", "4k3/4p3/8/3P4/8/8/8/4K3 b - - 0 1", "e7e5 0000 e5e4 d5d6"},
        {"promotions capturing rooks at home", "r3k2r/1P4P1/8/8/8/8/1p4p1/R3K2R w KQkq - 0 1",
         "b7a8q g2h1n g7h8r b2a1b a8a1 h1g3 h8h1 g3h1"},
        {"every promotion piece", "6k1/PPPP4/8/8/8/8/pppp4/6K1 w - - 0 1",
         "a7a8q a2a1q b7b8r b2b1r c7c8b c2c1b d7d8n d2d1n"},
        {"third queen, then a capture clears the unusual bit", "r5k1/1PP5/8/8/8/8/8/Q1Q3K1 w - - 0 1",
         "b7b8q a8b8 c7b8q g8h7 b8b1 0000 c1c2"},
        {"second light bishop", "5rk1/1P6/8/8/8/8/8/1B4K1 w - - 0 1", "b7c8b f8f1 c8e6 f1b1 g1g2 g8g7"},
        {"two dark bishops stay unusual after a capture", "6k1/8/5n2/8/8/2B5/8/B5K1 w - - 0 1",
         "c3f6 g8f7 f6d8 f7e8 a1h8 e8d8"},
        {"black promotes to extra pieces", "4k3/8/8/8/8/8/pppp4/7K b - - 0 1",
         "a2a1q h1h2 b2b1q h2h3 c2c1q h3h4 d2d1q h4h5 a1d4 h5h6 b1b5 h6h7 d4h8"},
    };
    for (const auto& s : scripts) {
        // Adds the script's name to a failure message, beside the move that run_script adds.
        SCOPED_TRACE(s.name);
        run_script(s.fen, s.moves);
    }
}

TEST_F(MakeMove, KingMoveChangesPawnKeyAndRights) {
    ASSERT_EQ(get_board("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"), nullptr);
    const uint64 pawn_key = Current->pawn_key;
    do_move<White>(move_from_string("e1e2"));
    EXPECT_EQ(Current->castle_flags, CastleBShort | CastleBLong);
    EXPECT_NE(Current->pawn_key, pawn_key);
    // White's two rights leave the full set of 15, which becomes 10, and the king is hashed into
    // the pawn key, so its old and new squares change it as well.
    EXPECT_EQ(Current->pawn_key, pawn_key ^ CastleKey[15] ^ CastleKey[10] ^ PieceKey[WKing][E1] ^ PieceKey[WKing][E2]);
}

TEST_F(MakeMove, FirstMoveKeyDiffersByPawnAndTurnKeys) {
    ASSERT_EQ(get_board(StartFen), nullptr);
    const uint64 start = Current->key;
    do_move<White>(move_from_string("e2e4"));
    // No black pawn stands on d4 or f4 after the push, so there is no en-passant square and the
    // key below has no file part.
    EXPECT_EQ(Current->ep_square, 0);
    EXPECT_EQ(Current->ply, 0);
    EXPECT_EQ(Current->key, start ^ PieceKey[WPawn][E2] ^ PieceKey[WPawn][E4] ^ TurnKey);
    EXPECT_EQ(sp, 1);
    EXPECT_EQ(Current, Data + 1);
}

TEST_F(MakeMove, DoublePushBesideAPawnSetsTheSquareAndTheNextMoveRemovesIt) {
    ASSERT_EQ(get_board("4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1"), nullptr);
    const uint64 start = Current->key;
    do_move<White>(move_from_string("e2e4"));
    EXPECT_EQ(Current->ep_square, E3);
    EXPECT_EQ(Current->key, start ^ PieceKey[WPawn][E2] ^ PieceKey[WPawn][E4] ^ TurnKey ^ EPKey[file_of(E3)]);
    const uint64 after_push = Current->key;
    do_move<Black>(move_from_string("e8d8"));
    EXPECT_EQ(Current->ep_square, 0);
    // The file key that the push put in has to come out with the next move, even though that move
    // is unrelated to the pawn.
    EXPECT_EQ(Current->key, after_push ^ PieceKey[BKing][E8] ^ PieceKey[BKing][D8] ^ TurnKey ^ EPKey[file_of(E3)]);
}

TEST_F(MakeMove, EnPassantCaptureAndItsUnmake) {
    ASSERT_EQ(get_board("4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1"), nullptr);
    ASSERT_EQ(Current->ep_square, E3);
    const TBoard before = Board;
    const int material = Current->material;
    const int move = move_from_string("d4e3");
    // The text d4e3 carries no flag; it has to come from the position. Without it, the rest would
    // test an ordinary pawn move.
    ASSERT_EQ(move & FlagMask, MoveEnPassant);
    do_move<Black>(move);
    EXPECT_EQ(Current->capture, 0);
    EXPECT_EQ(Board.square[E4], Empty);
    EXPECT_EQ(Board.square[E3], BPawn);
    // The target was empty, so the loss of material shows that the pawn on e4 was counted as
    // taken.
    EXPECT_EQ(Current->material, material - MatCode[WPawn]);
    undo_move<Black>(move);
    EXPECT_EQ(memcmp(&before, &Board, sizeof(TBoard)), 0);
}

TEST_F(MakeMove, NullMoveDropsTheEnPassantKey) {
    ASSERT_EQ(get_board("4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1"), nullptr);
    Current->score = -45;
    // Arbitrary markers written straight into the record. Finding them after do_null shows that
    // these fields are carried over to the new one.
    Current->att[0] = 0x55;
    Current->passer = 0x77;
    const uint64 key = Current->key;
    do_null();
    EXPECT_EQ(Current->key, key ^ TurnKey ^ EPKey[file_of(E3)]);
    EXPECT_EQ(Current->ply, 0);
    EXPECT_EQ(Current->ep_square, 0);
    // The score changes sign because the other side is now to move.
    EXPECT_EQ(Current->score, 45);
    EXPECT_EQ(Current->att[0], 0x55u);
    EXPECT_EQ(Current->passer, 0x77u);
    EXPECT_EQ(Current->eval_key, 0u);
    EXPECT_EQ(Current->turn, White);
    undo_null();
    EXPECT_EQ(Current, Data);
    EXPECT_EQ(sp, 0);
}

TEST_F(MakeMove, CastlingTableDropsTheRightsOfItsSquare) {
    const std::pair<int, int> kept[] = {
        {A1, 15 & ~CastleWLong}, {E1, CastleBShort | CastleBLong}, {H1, 15 & ~CastleWShort},
        {A8, 15 & ~CastleBLong}, {E8, CastleWShort | CastleWLong}, {H8, 15 & ~CastleBShort}, {D4, 15}};
    // The table entry is a mask that is ANDed with the flags: a king square drops two rights, a
    // rook corner one, and d4, which has no part in castling, keeps all 15.
    for (const auto& [square, flags] : kept) EXPECT_EQ(15 & UpdateCastling[square], flags) << square;
}

}  // namespace
