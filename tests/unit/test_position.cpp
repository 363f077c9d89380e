// FEN set-up, the refusal of positions the engine cannot play, and move text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/move_text.h"
#include "board/position.h"
#include "board/tables.h"
#include "engine_tables.h"
#include "search/hash.h"

namespace {

// Sets positions up from FEN and compares the globals that get_board fills (Board, Data, Stack, sp
// and Current) with expected values, then checks the conversion between move text and move codes.
// The engine tables are built once, before the first position of the suite. Reading a move needs a
// position set up beforehand, because the castling, en-passant and bishop-promotion flags depend
// on the board and not on the text alone. The globals outlive each test, so every test sets up the
// position it relies on.
class Position : public ::testing::Test {
protected:
    static void SetUpTestSuite() { init_engine_tables(); }
    // ASSERT_EQ returns from set() alone: after a refusal the test counts as failed, but the body
    // that called set() carries on.
    void set(const char* fen) { ASSERT_EQ(get_board(fen), nullptr) << fen; }
};

// Returns the key exactly as set up, with any en-passant part still in it; the caller chooses FENs
// that differ only in that field and compares the results.
uint64 key_without_en_passant(const char* fen) {
    EXPECT_EQ(get_board(fen), nullptr);
    return Current->key;
}

TEST_F(Position, StartPositionRecord) {
    set(StartFen);
    EXPECT_EQ(Current, Data);
    EXPECT_EQ(Data[0].castle_flags, 15);
    EXPECT_EQ(Data[0].ep_square, 0);
    EXPECT_EQ(Data[0].turn, White);
    // A bishop's code includes the colour of its square, so c1 and f8 hold the dark kind and f1
    // and c8 the light kind.
    EXPECT_EQ(Board.square[C1], WDarkBishop);
    EXPECT_EQ(Board.square[F8], BDarkBishop);
    EXPECT_EQ(Board.square[F1], WLightBishop);
    EXPECT_EQ(Board.square[C8], BLightBishop);
    EXPECT_EQ(Data[0].material, 944779);
    // The key history starts with the root itself, so the index is 0 and the root's key lies at
    // the bottom.
    EXPECT_EQ(sp, 0);
    EXPECT_EQ(Stack[0], Data[0].key);
    // Squares run from a1 = 0 to h8 = 63: White's two ranks are the low 16 bits, Black's the top
    // 16.
    EXPECT_EQ(Board.bb[White], 0xffffULL);
    EXPECT_EQ(Board.bb[Black], 0xffffULL << 48);
}

TEST_F(Position, RecordBelowTheRootStaysZero) {
    set(StartFen);
    const TData zero{};
    // Data begins one record into PlyRecords, so a look at the record before the root stays inside
    // the array and finds zeros.
    EXPECT_EQ(Data - 1, PlyRecords);
    EXPECT_EQ(memcmp(&PlyRecords[0], &zero, sizeof(TData)), 0);
}

struct FieldCase {
    const char* fen;
    // A bit mask: 15 means all four rights.
    int castle_flags;
    // 0 means no square; it is also the number of a1, which can never be an en-passant square.
    int ep_square;
};

TEST_F(Position, CastlingAndEnPassantFields) {
    // The far-edge cases use squares that are neighbours by number only: h3 is 23 and a4 is 24, h5
    // is 39 and a6 is 40. A test for plus or minus one without regard to the board's edge would
    // accept them.
    const FieldCase cases[] = {
        // No black pawn beside the pushed pawn: no en-passant square.
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", 15, 0},
        {"rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", 15, E3},
        // A pawn on the far edge of the neighbouring rank is no neighbour.
        {"4k3/8/8/8/P7/7p/8/4K3 b - a3 0 1", 0, 0},
        {"4k3/8/P7/7p/8/8/8/4K3 w - h6 0 1", 0, 0},
        {"4k3/3p4/8/4P3/8/8/8/4K3 w - d6 0 1", 0, 0},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", 0, D6},
        // The en-passant rank must fit the side to move.
        {"4k3/8/8/8/3pP3/8/8/4K3 w - d3 0 1", 0, 0},
        {"4k3/8/8/3pP3/8/8/8/4K3 b - d6 0 1", 0, 0},
        // Squares off the board and garbage.
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d9 0 1", 0, 0},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - z6 0 1", 0, 0},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d", 0, 0},
        // Letters count only in the order K, Q, k, q.
        {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w Kq - 0 1", 9, 0},
        {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w kQ - 0 1", CastleBShort, 0},
        {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w - - 0 1", 0, 0},
        // Rights without their king and rook at home are dropped.
        {"4k3/8/8/8/8/8/8/4K3 w KQkq - 0 1", 0, 0},
        {"r3k2r/8/8/8/8/8/8/R3K3 w KQkq - 0 1", CastleWLong | CastleBShort | CastleBLong, 0},
        {"r3k2r/8/8/8/8/8/8/R2K3R w KQkq - 0 1", CastleBShort | CastleBLong, 0},
        {"1r2k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", CastleWShort | CastleWLong | CastleBShort, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        set(c.fen);
        EXPECT_EQ(Data[0].castle_flags, c.castle_flags);
        EXPECT_EQ(Data[0].ep_square, c.ep_square);
    }
}

// If a dropped square still marked the key, one and the same position would have two keys, and
// repetitions and hash entries would be missed.
TEST_F(Position, RefusedEnPassantSquareLeavesNoKey) {
    const uint64 with_field = key_without_en_passant("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    const uint64 without = key_without_en_passant("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
    EXPECT_EQ(with_field, without);
    const uint64 taken = key_without_en_passant("rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    const uint64 none = key_without_en_passant("rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
    // An accepted square changes the key by a single term chosen by file; the rank needs none,
    // since the side to move fixes it.
    EXPECT_EQ(taken, none ^ EPKey[file_of(E3)]);
}

TEST_F(Position, UnusualMaterial) {
    // The bit is set from the third knight, rook or queen on, and by a second bishop on the same
    // square colour; two queens remain ordinary.
    const std::pair<const char*, bool> cases[] = {
        {"4k3/8/8/8/8/8/8/NNN1K3 w - - 0 1", true},
        {"4k3/8/8/8/8/8/8/1B1BK3 w - - 0 1", true},    // two light-square bishops
        {"4k3/8/8/8/8/8/8/1BB1K3 w - - 0 1", false},   // one of each colour
        {"4k3/8/8/8/8/8/8/RRR1K3 w - - 0 1", true},
        {"qqq1k3/8/8/8/8/8/8/4K3 w - - 0 1", true},
        {"qq2k3/8/8/8/8/8/8/4K3 w - - 0 1", false},
    };
    for (const auto& [fen, unusual] : cases) {
        SCOPED_TRACE(fen);
        set(fen);
        EXPECT_EQ((Data[0].material & MaterialUnusualBit) != 0, unusual);
    }
}

// The whole observable position: a refused FEN must leave all of it alone.
struct Snapshot {
    TBoard board;
    TData root;
    std::vector<uint64> stack;
    int stack_pointer;
    TData* current;
    uint16 hash_date;
    // Copies at construction, so it must be created after the position is arranged and before the
    // call under test. The stack is copied to its full size, not just up to sp, so that a write
    // above the top shows too.
    Snapshot() : board(Board), root(Data[0]), stack(Stack, Stack + StackSize), stack_pointer(sp), current(Current), hash_date(date) {}
    void expect_unchanged() const {
        EXPECT_EQ(memcmp(&board, &Board, sizeof(TBoard)), 0);
        EXPECT_EQ(memcmp(&root, &Data[0], sizeof(TData)), 0);
        EXPECT_TRUE(std::equal(stack.begin(), stack.end(), Stack));
        EXPECT_EQ(stack_pointer, sp);
        EXPECT_EQ(current, Current);
        EXPECT_EQ(hash_date, date);
    }
};

TEST_F(Position, RefusedFenLeavesThePositionAlone) {
    // A null reason marks a playable FEN, often a near twin of a refused one. Where several rules
    // are broken the first one found is named: the empty board lacks both kings but reports
    // White's. The crowded case has 1 + 8 + 7 + 1 = 17 white pieces.
    const std::pair<std::string, const char*> cases[] = {
        {"8/8/8/8/8/8/8/8 w - - 0 1", "White needs exactly one king"},
        {"4k3/8/8/8/8/8/8/8 w - - 0 1", "White needs exactly one king"},
        {"4k3/8/8/8/8/8/8/K3K3 w - - 0 1", "White needs exactly one king"},
        {"8/8/8/8/8/8/8/4K3 w - - 0 1", "Black needs exactly one king"},
        {"4k3/8/8/8/8/8/8/k3K3 w - - 0 1", "Black needs exactly one king"},
        {"4k3/8/8/8/8/P7/PPPPPPPP/4K3 w - - 0 1", "White has more than 8 pawns"},
        {"4k3/pppppppp/p7/8/8/8/8/4K3 b - - 0 1", "Black has more than 8 pawns"},
        {"4k3/8/8/8/N7/QQQQQQQQ/QQQQQQQ1/4K3 w - - 0 1", "White has more than 16 pieces"},
        {"4k3/8/8/8/8/8/8/P3K3 w - - 0 1", "a pawn stands on the first or last rank"},
        {"p3k3/8/8/8/8/8/8/4K3 w - - 0 1", "a pawn stands on the first or last rank"},
        {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", nullptr},
        {"4k3/8/8/8/8/8/8/4R1K1 w - - 0 1", "the side not to move is in check"},
        {"4k3/8/8/8/8/8/8/4R1K1 b - - 0 1", nullptr},
        {"4k3/3P4/8/8/8/8/8/6K1 w - - 0 1", "the side not to move is in check"},
        {"4k3/8/5N2/8/8/8/8/6K1 w - - 0 1", "the side not to move is in check"},
        {"4k3/8/8/8/B7/8/8/6K1 w - - 0 1", "the side not to move is in check"},
        {"4k3/8/8/8/8/8/8/B5K1 w - - 0 1", nullptr},
        {"4k3/8/8/8/8/8/8/6K1 b - - 0 1", nullptr},
        {"8/8/8/8/8/8/3k4/4K3 b - - 0 1", "the side not to move is in check"},
        {"6k1/8/8/8/8/8/8/r5K1 b - - 0 1", "the side not to move is in check"},
        {"", "White needs exactly one king"},
        {"   ", "White needs exactly one king"},
        {"garbage", "White needs exactly one king"},
        {std::string(5000, '/') + "K6k", "White needs exactly one king"},
    };
    for (const auto& [fen, reason] : cases) {
        // Cut short because one case is more than 5000 characters long.
        SCOPED_TRACE(fen.substr(0, 80));
        set("r3k2r/pppq1ppp/8/3pP3/8/8/PPP2PPP/R3K2R w KQkq d6 0 1");
        // A mark above the root's key, which is at index 0, reveals a refused set-up that clears
        // or writes further up the stack.
        Stack[1] = 0x1234;
        const Snapshot before;
        const char* why = get_board(fen.c_str());
        // An accepted FEN has replaced the position, so the snapshot no longer applies.
        if (!reason) {
            EXPECT_EQ(why, nullptr);
            continue;
        }
        ASSERT_NE(why, nullptr);
        EXPECT_STREQ(why, reason);
        before.expect_unchanged();
    }
}

// Malformed placements stay on the board: the result is what the text names inside it.
TEST_F(Position, MalformedPlacementStaysOnTheBoard) {
    // In the last two cases each '0' or ',' takes up one square: four of them cover a7 to d7, and
    // the king lands on e7.
    const std::pair<const char*, std::vector<std::pair<int, int>>> cases[] = {
        // Overlong ranks drop their extra squares.
        {"4k3NNNN/8/8/8/8/8/8/4K3 w - - 0 1", {{E8, BKing}, {E1, WKing}}},
        {"4k399/8/8/8/8/8/8/4K3 w - - 0 1", {{E8, BKing}, {E1, WKing}}},
        // Extra ranks below rank 1 are dropped.
        {"4k3/8/8/8/8/8/8/4K3/QQQQ/RRRR w - - 0 1", {{E8, BKing}, {E1, WKing}}},
        // Short ranks leave the rest empty; separators and characters below '1' do not move backwards.
        {"4k/8/8/8/8/8/8/4K w - - 0 1", {{E8, BKing}, {E1, WKing}}},
        {"k/0000K w", {{A8, BKing}, {E7, WKing}}},
        {"k/,,,,K w", {{A8, BKing}, {E7, WKing}}},
    };
    for (const auto& [fen, pieces] : cases) {
        SCOPED_TRACE(fen);
        set(fen);
        int count = 0;
        for (int s = 0; s < 64; s++) count += Board.square[s] != Empty;
        // The total rules out stray pieces; the list by itself would only prove that the named
        // ones are present.
        EXPECT_EQ(count, int(pieces.size()));
        for (const auto& [square, code] : pieces) EXPECT_EQ(Board.square[square], code);
    }
}

TEST_F(Position, MoveFromString) {
    set("r3k2r/1P4P1/8/8/8/8/8/R3K2R w KQkq - 0 1");
    // A code is the flag, the origin shifted left by 6 and the target. For a bishop promotion the
    // target's colour picks the flag: a8 is light, b8 and h8 are dark. Reading stops at a space,
    // so only the first move of a longer text counts.
    const std::pair<const char*, int> cases[] = {
        {"e1g1", MoveCastle | E1 << 6 | G1},
        {"e1c1", MoveCastle | E1 << 6 | C1},
        {"e1f1", E1 << 6 | F1},
        {"a1a8", A1 << 6 | A8},
        {"b7a8b", MovePromoLightBishop | B7 << 6 | A8},
        {"g7h8b", MovePromoDarkBishop | G7 << 6 | H8},
        {"b7b8q", MovePromoQueen | B7 << 6 | B8},
        {"b7b8r", MovePromoRook | B7 << 6 | B8},
        {"b7b8n", MovePromoKnight | B7 << 6 | B8},
        {"b7b8b", MovePromoDarkBishop | B7 << 6 | B8},
        {"b7b8q e1g1", MovePromoQueen | B7 << 6 | B8},
        {"e1g1 b7b8q", MoveCastle | E1 << 6 | G1},
        // Not moves: wrong length, letters or digits out of range, unknown promotion letters.
        {"", 0}, {"e", 0}, {"e1", 0}, {"e1g", 0}, {"i1a1", 0}, {"a0a1", 0}, {"a1a9", 0},
        {"A1A2", 0}, {"a1a1", 0}, {"e1g1x", 0}, {"e1g1q", 0}, {"b7b8qq", 0}, {"b7b8Q", 0}, {"e1g1\x01", 0},
        {"\xff\xff\xff\xff", 0},
    };
    for (const auto& [text, move] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(move_from_string(text), move);
    }
    set("4k3/4P3/8/8/8/8/8/4K3 w - - 0 1");
    // Spelled out in numbers to pin the encoding itself: e7 is 52 and e8 is 60, giving 49152 +
    // 3328 + 60 = 52540.
    EXPECT_EQ(move_from_string("e7e8q"), 0xc000 | 52 << 6 | 60);
    // 4096 + 4 * 64 + 6. There is no rook or castling right here, so a non-zero result does not
    // prove that the move is legal.
    EXPECT_EQ(move_from_string("e1g1"), 4358);  // the king's two-square step is castling
}

TEST_F(Position, MoveFromStringEnPassantNeedsAPawn) {
    set("rnbqkb1r/ppp1pppp/8/8/3pP1n1/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    ASSERT_EQ(Data[0].ep_square, E3);
    EXPECT_EQ(move_from_string("d4e3"), MoveEnPassant | D4 << 6 | E3);
    // The knight reaches the same square, but with the en-passant flag its move would also take
    // the pawn on e4.
    EXPECT_EQ(move_from_string("g4e3"), G4 << 6 | E3);
}

TEST_F(Position, MoveToString) {
    const std::pair<int, const char*> cases[] = {
        {MoveCastle | E1 << 6 | G1, "e1g1"},
        {MoveCastle | E8 << 6 | C8, "e8c8"},
        {MoveEnPassant | D5 << 6 | E6, "d5e6"},
        {MovePromoDarkBishop | G7 << 6 | H8, "g7h8b"},
        {MovePromoLightBishop | B7 << 6 | A8, "b7a8b"},
        {MovePromoQueen | A2 << 6 | A1, "a2a1q"},
        {MovePromoRook | H2 << 6 | H1, "h2h1r"},
        {MovePromoKnight | C7 << 6 | C8, "c7c8n"},
        {A1 << 6 | H8, "a1h8"},
    };
    for (const auto& [move, text] : cases) {
        // Room for the longest text, five letters and the closing zero.
        char buffer[6];
        // The filling exposes a missing end: a four-letter move must write its own zero at index
        // 4.
        memset(buffer, 'x', sizeof(buffer));
        move_to_string(move, buffer);
        EXPECT_STREQ(buffer, text);
    }
}

// The generation of the hash tables is the search's: the board's set-up leaves it and
// the tables alone.
TEST_F(Position, SetUpLeavesTheHashTablesAlone) {
    std::vector<TEntry> entries(8);
    std::vector<TPVEntry> pv_entries(PVHashSize);
    // Set-up must not touch these marks, whether by clearing the tables or by storing into them.
    for (auto& e : entries) e.date = 77;
    for (auto& e : pv_entries) e.date = 77;
    TEntry* const saved_hash = Hash;
    TPVEntry* const saved_pv = PVHash;
    const int64 saved_size = hash_size;
    Hash = entries.data();
    PVHash = pv_entries.data();
    // The size goes with the pointer, so that code walking the table stays within the eight local
    // entries.
    hash_size = int64(entries.size());

    // Two set-ups that each advanced the generation would leave 0x8001.
    date = 0x7fff;
    set(StartFen);
    set(StartFen);
    EXPECT_EQ(date, 0x7fff);
    for (const auto& e : entries) EXPECT_EQ(e.date, 77);
    // Stops at the first difference, since a cleared table would otherwise report every entry.
    for (const auto& e : pv_entries) ASSERT_EQ(e.date, 77);

    // The vectors are freed when the test ends, so the globals go back to the former tables before
    // that.
    Hash = saved_hash;
    PVHash = saved_pv;
    hash_size = saved_size;
}

}  // namespace
