// The staged generators on small positions: which moves, in which order, with which
// keys; the target filter; and the bound on the ply record's list.
#include <gtest/gtest.h>

#include <climits>

#include "board/fen.h"
#include "move_checks.h"

using namespace checks;

namespace {

// Parallel vectors: keys[i] belongs to moves[i], both in the order the generator wrote them, so
// tests can check order and keys apart.
struct TEntryList {
    std::vector<int> moves, keys;
};

// Unpacks entries that hold the move in the low 16 bits and the sort key above them: 3 << 16 |
// 0x20 gives move 0x20 and key 3. The shift works on a signed int, so a negative key keeps its
// sign. The range is half open, which leaves out the closing 0 that end points to.
TEntryList entries(const int* begin, const int* end) {
    TEntryList list;
    for (const int* p = begin; p < end; ++p) {
        list.moves.push_back(*p & 0xffff);
        list.keys.push_back(*p >> 16);
    }
    return list;
}

// MvvLva entries carry the key already shifted into the upper half, so it has to come down by 16
// bits before it compares with TEntryList::keys.
int key(int attacker, int victim) { return MvvLva[attacker][victim] >> 16; }

// The generator reads its target filter from Current->mask, so it is set first, and it stays set
// afterwards. The list is written into Current->moves and overwrites the one before, but the
// result is a copy and outlives later calls.
TEntryList captures(uint64 mask) {
    Current->mask = mask;
    return entries(Current->moves, Current->turn ? gen_captures<Black>(Current->moves) : gen_captures<White>(Current->moves));
}

// Expects the side to move to be in check; otherwise the list comes back empty. A mask with every
// bit set gives all evasions, a narrower one drops king steps and blocks outside it.
TEntryList evasions(uint64 mask) {
    Current->mask = mask;
    return entries(Current->moves, Current->turn ? gen_evasions<Black>(Current->moves) : gen_evasions<White>(Current->moves));
}

// Takes no mask, so whatever an earlier helper left in Current->mask stays there.
TEntryList quiet() {
    return entries(Current->moves, Current->turn ? gen_quiet_moves<Black>(Current->moves) : gen_quiet_moves<White>(Current->moves));
}

// Here the mask works the other way round from captures(): a capture whose target lies in it is
// left out, so 0 keeps every checking capture.
TEntryList checking(uint64 mask) {
    Current->mask = mask;
    return entries(Current->moves, Current->turn ? gen_checks<Black>(Current->moves) : gen_checks<White>(Current->moves));
}

const uint64 All = ~uint64(0);

// The target e6 is empty and so lies in neither mask, yet both captures must appear. d5 is square
// 35 and f5 is 37, hence their order.
TEST(Captures, EnPassantFirstInSquareOrderWhateverTheMask) {
    ASSERT_TRUE(setup("4k3/8/8/3PpP2/8/8/8/4K3 w - e6 0 1"));
    for (uint64 mask : {uint64(0), Board.bb[Black]}) {
        const TEntryList list = captures(mask);
        ASSERT_GE(list.moves.size(), 2u);
        EXPECT_EQ(list.moves[0], mv("d5", "e6", MoveEnPassant));
        EXPECT_EQ(list.moves[1], mv("f5", "e6", MoveEnPassant));
        EXPECT_EQ(list.keys[0], key(WPawn, BPawn));
        EXPECT_EQ(list.keys[1], key(WPawn, BPawn));
        // With an empty mask no ordinary capture can pass, so the two en passant moves must be the
        // whole list.
        if (!mask) {
            EXPECT_EQ(list.moves.size(), 2u);
        }
    }
}

// From b8 a knight attacks a6 but not h1, so only the first position gets the second move. The
// zero mask there shows that promotions by a push do not pass through the target filter.
TEST(Captures, PushPromotionAddsTheKnightOnlyWhenItChecks) {
    ASSERT_TRUE(setup("8/1P6/k7/8/8/8/8/4K3 w - - 0 1"));
    TEntryList list = captures(0);
    ASSERT_EQ(list.moves, (std::vector<int>{mv("b7", "b8", MovePromoQueen), mv("b7", "b8", MovePromoKnight)}));
    // A push takes nothing, so its keys come from fixed table cells: queen takes queen for the
    // queen, knight takes knight for the knight.
    EXPECT_EQ(list.keys, (std::vector<int>{key(WQueen, BQueen), key(WKnight, BKnight)}));

    ASSERT_TRUE(setup("8/1P6/8/8/8/8/8/4K2k w - - 0 1"));
    list = captures(Board.bb[Black]);
    EXPECT_EQ(list.moves, (std::vector<int>{mv("b7", "b8", MovePromoQueen)}));
}

// queen_key_attacker is the MvvLva row expected for the queen promotion. victim is the piece on
// target and is used only for the knight promotion's key, so it has no effect in a case where the
// knight gives no check.
struct TPromotionCase {
    const char* fen;
    const char* target;
    int queen_key_attacker, victim;
};

// None of the kings can be checked by a knight on g8, so the push adds exactly one move and the
// capture's moves start at index 1.
TEST(Captures, CapturePromotionKeysFollowTheVictim) {
    const TPromotionCase cases[] = {
        {"7r/6P1/6k1/8/8/8/8/4K3 w - - 0 1", "h8", WKnight, BRook},
        {"7q/6P1/6k1/8/8/8/8/4K3 w - - 0 1", "h8", WKing, BQueen},
        {"5r2/6P1/6k1/8/8/8/8/4K3 w - - 0 1", "f8", WKnight, BRook},
        {"7n/6P1/8/8/8/8/8/k3K3 w - - 0 1", "h8", WRook, BKnight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        ASSERT_TRUE(setup(c.fen));
        const TEntryList list = captures(Board.bb[Black]);
        // The push comes first, then the capture with its queen and, when a knight
        // there would check, its knight.
        ASSERT_GE(list.moves.size(), 2u);
        EXPECT_EQ(list.moves[0], mv("g7", "g8", MovePromoQueen));
        EXPECT_EQ(list.moves[1], mv("g7", c.target, MovePromoQueen));
        // The captured piece picks the attacker row while the column stays WQueen: a rook gives
        // the WKnight row, a queen the WKing row, a knight the WRook row.
        EXPECT_EQ(list.keys[1], key(c.queen_key_attacker, WQueen));
        // Works out the expected length from the position: a knight on h8 or f8 attacks g6, giving
        // three moves, while the king on a1 is out of reach, giving two.
        const bool knight_checks = NAtt[sq(c.target)] & Board.bb[BKing];
        ASSERT_EQ(list.moves.size(), knight_checks ? 3u : 2u);
        if (knight_checks) {
            EXPECT_EQ(list.moves[2], mv("g7", c.target, MovePromoKnight));
            EXPECT_EQ(list.keys[2], key(WKing, c.victim));
        }
    }
}

// The pawns on b7 and d7 can promote by pushing and by capturing, so both paths are covered. These
// under-promotions are added by legal_moves() instead.
TEST(Captures, NoRookOrBishopPromotionsEver) {
    ASSERT_TRUE(setup("r1n4k/1P1P4/8/8/8/8/8/4K3 w - - 0 1"));
    for (int move : captures(Board.bb[Black]).moves) {
        const int flags = move & FlagMask;
        EXPECT_TRUE(flags != MovePromoRook && flags != MovePromoLightBishop && flags != MovePromoDarkBishop) << move;
    }
}

// All three captures take the same rook, so the list order shows the generator's order of piece
// kinds. The entries are not sorted by key at this point.
TEST(Captures, PawnsBeforeKnightsThenTheOtherKinds) {
    ASSERT_TRUE(setup("k7/8/8/4r2Q/3P4/3N4/8/K7 w - - 0 1"));
    const TEntryList list = captures(Board.bb[Black]);
    EXPECT_EQ(list.moves, (std::vector<int>{mv("d4", "e5"), mv("d3", "e5"), mv("h5", "e5")}));
    EXPECT_EQ(list.keys, (std::vector<int>{key(WPawn, BRook), key(WKnight, BRook), key(WQueen, BRook)}));
}

TEST(Captures, KingTakesOnlyUnguardedPieces) {
    // The rook on d3 guards the pawn on e3; nothing guards the rook.
    ASSERT_TRUE(setup("4k3/8/8/8/8/3rp3/4K3/8 w - - 0 1"));
    // The mask holds both the rook and the pawn, so the missing capture on e3 is due to the guard
    // and not to the filter.
    const TEntryList list = captures(Board.bb[Black]);
    EXPECT_EQ(list.moves, (std::vector<int>{mv("e2", "d3")}));
    EXPECT_EQ(list.keys, (std::vector<int>{key(WKing, BRook)}));
}

// The king itself shields e3 from the rook on e8. A test of attacks with the king still on e4
// would call e3 free, so squares behind the king on the checking line must be excluded too.
TEST(Evasions, KingNeverStepsBackAlongTheCheckingLine) {
    ASSERT_TRUE(setup("4r2k/8/8/8/4K3/8/8/8 w - - 0 1"));
    const TEntryList list = evasions(All);
    EXPECT_EQ(sorted(list.moves),
              sorted({mv("e4", "d3"), mv("e4", "d4"), mv("e4", "d5"), mv("e4", "f3"), mv("e4", "f4"), mv("e4", "f5")}));
}

// Taking the knight would still leave the bishop's check. Of the king's eight neighbours, d1 is
// attacked by the knight, d3 by the bishop, and f1 lies behind the king on the bishop's line,
// which leaves five.
TEST(Evasions, DoubleCheckGivesOnlyKingMoves) {
    // Knight c3 and bishop b5 both check the king on e2; the rook could take the knight.
    ASSERT_TRUE(setup("7k/8/8/1b6/8/R1n5/4K3/8 w - - 0 1"));
    const TEntryList list = evasions(All);
    EXPECT_EQ(sorted(list.moves),
              sorted({mv("e2", "e1"), mv("e2", "d2"), mv("e2", "f2"), mv("e2", "e3"), mv("e2", "f3")}));
}

TEST(Evasions, ThreeCheckersKeepTheKingOffEveryLine) {
    // No game reaches it, but a FEN can say it: the bishop on b1, the rook on a4 and
    // the rook on e8 all check the king on e4; e3 lies behind it on the third line.
    ASSERT_TRUE(setup("4r2k/8/8/8/r3K3/8/8/1b6 w - - 0 1"));
    EXPECT_EQ(sorted(evasions(All).moves), sorted({mv("e4", "d5"), mv("e4", "f3")}));
    // legal_moves() must agree with the generator even with three checkers.
    EXPECT_EQ(sorted(legal_moves()), sorted({mv("e4", "d5"), mv("e4", "f3")}));
}

// The captured pawn stands on d5 while the capture lands on d6, so the filter has to look at the
// checker's square and not at the target of the move.
TEST(Evasions, EnPassantOfTheCheckingPawnComesFirst) {
    ASSERT_TRUE(setup("7k/8/8/3pP3/2P1K3/8/8/8 w - d6 0 1"));
    TEntryList list = evasions(All);
    ASSERT_GE(list.moves.size(), 2u);
    EXPECT_EQ(list.moves[0], mv("e5", "d6", MoveEnPassant));
    EXPECT_EQ(list.keys[0], key(WPawn, BPawn));
    EXPECT_EQ(list.moves[1], mv("c4", "d5"));
    EXPECT_EQ(list.keys[1], key(WPawn, BPawn));

    // Without the checker in the mask neither capture of it is produced.
    list = evasions(Board.bb[BKing]);
    // King steps and the other moves are gone as well, since none of their targets is the black
    // king's square.
    EXPECT_TRUE(list.moves.empty());
}

// The mask holds only the king on a1, yet the capture on a8 and both blocking pushes come through
// because they promote.
TEST(Evasions, RestrictedMaskKeepsPromotionsOnly) {
    // The rook on a8 checks the king on h8 along the eighth rank.
    ASSERT_TRUE(setup("r6K/1PP5/8/8/8/8/8/k7 w - - 0 1"));
    TEntryList list = evasions(Board.bb[BKing]);
    EXPECT_EQ(list.moves, (std::vector<int>{mv("b7", "a8", MovePromoQueen), mv("b7", "b8", MovePromoQueen),
                                            mv("c7", "c8", MovePromoQueen)}));
    EXPECT_EQ(list.keys[0], key(WKnight, WQueen));
    EXPECT_EQ(list.keys[1], key(WQueen, BQueen));

    // With the full mask the king's steps appear between the capturing promotion and the pushes.
    // g8 is missing because it lies on the rook's line.
    list = evasions(All);
    EXPECT_EQ(list.moves, (std::vector<int>{mv("b7", "a8", MovePromoQueen), mv("h8", "g7"), mv("h8", "h7"),
                                            mv("b7", "b8", MovePromoQueen), mv("c7", "c8", MovePromoQueen)}));
}

TEST(Evasions, InterpositionsAndPushesOnlyWithTheFullMask) {
    // The bishop on a5 checks the king on e1 along b4, c3, d2: c2-c3, the knight and
    // the rook can block, nothing can take the bishop.
    ASSERT_TRUE(setup("4k3/8/8/b7/8/8/1RP5/1N2K3 w - - 0 1"));
    TEntryList list = evasions(All);
    const std::vector<int> all = list.moves;
    EXPECT_NE(std::find(all.begin(), all.end(), mv("c2", "c3")), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), mv("b1", "d2")), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), mv("b2", "b4")), all.end());
    // The blocks go to empty squares, which are not in this mask, and the checker cannot be taken,
    // so nothing is left.
    list = evasions(Board.bb[Black]);
    EXPECT_TRUE(list.moves.empty());
}

TEST(Quiet, CastlingComesFirstWhenThePathIsFreeAndSafe) {
    ASSERT_TRUE(setup("r1bqk1nr/pppp1ppp/2n5/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4"));
    TEntryList list = quiet();
    ASSERT_FALSE(list.moves.empty());
    // The low six bits are the target and the next six the origin: 0x106 is 4 << 6 | 6, e1 to g1.
    // The 0x1000 above them marks castling.
    EXPECT_EQ(list.moves[0], 0x1106);

    // A knight on h3 attacks g1: no castling.
    ASSERT_TRUE(setup("r1bqk2r/pppp1ppp/2n5/2b1p3/2B1P3/5N1n/PPPP1PPP/RNBQK2R w KQkq - 0 1"));
    for (int move : quiet().moves) EXPECT_FALSE(is_castling(move));
}

// The bishop on e4 attacks b1, which only the rook crosses; the king's own path over d1 to c1 is
// not attacked. A piece on b1 still blocks the rook, as the second position shows.
TEST(Quiet, LongCastlingNeedsB1EmptyNotSafe) {
    ASSERT_TRUE(setup("4k3/8/8/8/4b3/8/8/R3K3 w Q - 0 1"));
    TEntryList list = quiet();
    ASSERT_FALSE(list.moves.empty());
    EXPECT_EQ(list.moves[0], 0x1102);

    ASSERT_TRUE(setup("4k3/8/8/8/8/8/8/RN2K3 w Q - 0 1"));
    for (int move : quiet().moves) EXPECT_FALSE(is_castling(move));
}

TEST(Quiet, BlackCastlingMoves) {
    ASSERT_TRUE(setup("r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1"));
    TEntryList list = quiet();
    ASSERT_GE(list.moves.size(), 2u);
    // Short castling comes before long: 0xf3e is 60 << 6 | 62, e8 to g8, and 0xf3a ends on 58, c8.
    EXPECT_EQ(list.moves[0], 0x1f3e);
    EXPECT_EQ(list.moves[1], 0x1f3a);
}

TEST(Quiet, DoublePushDirectlyBeforeTheSinglePush) {
    ASSERT_TRUE(setup("k7/4P3/8/8/8/8/4P3/4K3 w - - 0 1"));
    TEntryList list = quiet();
    ASSERT_GE(list.moves.size(), 2u);
    EXPECT_EQ(list.moves[0], mv("e2", "e4"));
    EXPECT_EQ(list.moves[1], mv("e2", "e3"));
    // The push from e7 promotes and belongs to the capture generator; listing it here as well
    // would offer it twice.
    for (int move : list.moves) EXPECT_NE(origin_of(move), sq("e7"));

    ASSERT_TRUE(setup("k7/8/8/8/4p3/8/4P3/4K3 w - - 0 1"));
    list = quiet();
    // A pawn on e4 stops only the double push, so the single push moves up to the first place.
    EXPECT_EQ(list.moves[0], mv("e2", "e3"));
    EXPECT_TRUE(std::find(list.moves.begin(), list.moves.end(), mv("e2", "e4")) == list.moves.end());
}

// The high byte counts successes and the low byte tries, and the key is their ratio scaled to 256:
// 0x030c is 3 of 12, so 3 * 256 / 12 = 64. 0xffff is stored as a negative sint16 but must still
// read as 255 of 255, giving 256.
TEST(Quiet, KeysAreTheHistoryRatio) {
    ASSERT_TRUE(setup("k7/8/8/8/8/8/4P3/4K3 w - - 0 1"));
    struct {
        int entry, key;
    } cases[] = {{0x0101, 256}, {0x030c, 64}, {0x000c, 0}, {0xffff, 256}};
    for (auto c : cases) {
        History[WPawn << 6 | sq("e3")] = sint16(c.entry);
        const TEntryList list = quiet();
        // The double push to e4 takes index 0, so the move whose history entry was set is at index
        // 1.
        ASSERT_EQ(list.moves[1], mv("e2", "e3"));
        EXPECT_EQ(list.keys[1], c.key) << std::hex << c.entry;
    }
}

// Delta is indexed by the piece above the move's 12 origin and target bits. The margin is
// inclusive: with 40, a gain of 40 passes and 39 does not.
TEST(DeltaMoves, MarginSelectsAndKeysByGain) {
    ASSERT_TRUE(setup("k7/8/8/8/8/8/4P3/4K3 w - - 0 1"));
    const int e3 = WPawn << 12 | (mv("e2", "e3") & 0xfff);
    const int e4 = WPawn << 12 | (mv("e2", "e4") & 0xfff);
    Delta[e3] = 40;
    Delta[e4] = 39;
    Current->margin = 40;
    TEntryList list = entries(Current->moves, gen_delta_moves<White>(Current->moves));
    EXPECT_EQ(list.moves, (std::vector<int>{mv("e2", "e3")}));
    // The 0x4000 offset keeps keys of moderately negative gains positive. Here the key is 40 +
    // 16384 = 16424.
    EXPECT_EQ(list.keys, (std::vector<int>{40 + 0x4000}));

    Current->margin = 41;
    list = entries(Current->moves, gen_delta_moves<White>(Current->moves));
    EXPECT_TRUE(list.moves.empty());
    // An empty list still gets its closing 0, so a reader that stops at 0 does not run into old
    // entries.
    EXPECT_EQ(Current->moves[0], 0);
}

TEST(Checks, RookCheckAlongTheBackRankAndTheMask) {
    ASSERT_TRUE(setup("6k1/8/8/8/8/8/8/R3K3 w - - 0 1"));
    TEntryList list = checking(Board.bb[Black]);
    auto at = std::find(list.moves.begin(), list.moves.end(), mv("a1", "a8"));
    ASSERT_NE(at, list.moves.end());
    // A check that captures nothing has key 0; a checking capture gets its MvvLva key, as the next
    // position shows.
    EXPECT_EQ(list.keys[at - list.moves.begin()], 0);

    ASSERT_TRUE(setup("n5k1/8/8/8/8/8/8/R3K3 w - - 0 1"));
    list = checking(Board.bb[BKing]);
    at = std::find(list.moves.begin(), list.moves.end(), mv("a1", "a8"));
    ASSERT_NE(at, list.moves.end());
    EXPECT_EQ(list.keys[at - list.moves.begin()], key(WRook, BKnight));
    // Now the knight on a8 is in the mask, so the same capture is left out, as one that the
    // capture stage already offers.
    list = checking(Board.bb[Black]);
    EXPECT_EQ(std::find(list.moves.begin(), list.moves.end(), mv("a1", "a8")), list.moves.end());
}

// The bishop shields the king on c8 from the rook on c1, so wherever it goes it gives check. These
// moves use the king's row of MvvLva whatever the moving piece, with the piece on the target
// square as victim.
TEST(Checks, EveryMoveOfTheDiscoveringBishopOnceWithTheKingKey) {
    ASSERT_TRUE(setup("2k5/5p2/8/8/2B5/8/8/2R1K3 w - - 0 1"));
    const TEntryList list = checking(0);
    std::vector<int> bishop_moves;
    for (size_t i = 0; i < list.moves.size(); ++i)
        if (origin_of(list.moves[i]) == sq("c4")) {
            bishop_moves.push_back(list.moves[i]);
            EXPECT_EQ(list.keys[i], key(WKing, Board.square[target_of(list.moves[i])]));
        }
    // a6 also checks directly; it still comes once.
    EXPECT_EQ(sorted(bishop_moves), sorted({mv("c4", "b5"), mv("c4", "a6"), mv("c4", "d5"), mv("c4", "e6"),
                                            mv("c4", "f7"), mv("c4", "b3"), mv("c4", "a2"), mv("c4", "d3"),
                                            mv("c4", "e2"), mv("c4", "f1")}));
}

// Promoting on e8 would check the king on h8, but captures() already produces that push.
TEST(Checks, PawnsOnTheSeventhAreLeftToTheCaptureGenerator) {
    ASSERT_TRUE(setup("7k/4P3/8/8/8/8/8/4K3 w - - 0 1"));
    EXPECT_TRUE(checking(Board.bb[Black]).moves.empty());
}

TEST(Checks, PawnPushAndCaptureChecks) {
    // Black king e6: d4-d5 checks, and so does g4xf5 taking the knight.
    ASSERT_TRUE(setup("8/8/4k3/5n2/3P2P1/8/8/4K3 w - - 0 1"));
    // The mask must be 0 here; with Black's pieces in it the capture on f5 would be filtered out.
    const TEntryList list = checking(0);
    EXPECT_EQ(sorted(list.moves), sorted({mv("g4", "f5"), mv("d4", "d5")}));
}

TEST(ListBound, QuietMovesStopAtTheEndOfTheRecord) {
    // 209 quiet moves, written after 100 entries (as the picker does after the losing
    // captures): the list holds what fits and the next record is untouched.
    ASSERT_TRUE(setup("R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1"));
    // Shows first that the whole list fits when it starts at the front of the record, so the
    // shorter list below is cut by the bound alone.
    ASSERT_EQ(quiet().moves.size(), 209u);
    TData next_before;
    memcpy(&next_before, Current + 1, sizeof(TData));
    int* const end = gen_quiet_moves<White>(Current->moves + 100);
    // The last slot is kept for the closing 0, so writing stops at MaxMoves - 1 and the remaining
    // moves are dropped.
    EXPECT_EQ(end, Current->moves + MaxMoves - 1);
    EXPECT_EQ(*end, 0);
    EXPECT_EQ(memcmp(&next_before, Current + 1, sizeof(TData)), 0);

    // The lowest possible margin lets every gain through, so this generator runs into the same
    // bound.
    Current->margin = INT_MIN;
    EXPECT_EQ(gen_delta_moves<White>(Current->moves + 100), Current->moves + MaxMoves - 1);
    EXPECT_EQ(memcmp(&next_before, Current + 1, sizeof(TData)), 0);
}

TEST(LegalMoves, AddsEveryUnderPromotionBesideTheQueen) {
    ASSERT_TRUE(setup("1n6/P7/8/8/8/8/8/k6K w - - 0 1"));
    const std::vector<int> legal = legal_moves();
    for (int target : {sq("a8"), sq("b8")}) {
        const int plain = make_move(sq("a7"), target);
        // A bishop promotion has a separate flag for each square colour. For a8, rank 7 ^ file 0
        // is odd, so light; for b8, 7 ^ 1 is even, so dark.
        for (int flag : {MovePromoQueen, MovePromoRook, MovePromoKnight,
                         ((rank_of(target) ^ file_of(target)) & 1) ? MovePromoLightBishop : MovePromoDarkBishop})
            EXPECT_EQ(std::count(legal.begin(), legal.end(), plain | flag), 1) << target << " " << flag;
    }
    EXPECT_EQ(legal.size(), 8u + 3u);  // two promotion squares, three king moves
}

// The pawn on d5 blocks the bishop's line from b7 to f3. Taking it en passant opens that line,
// while the push to e6 leaves it closed.
TEST(LegalMoves, EnPassantThatExposesTheKingOnADiagonalIsLeftOut) {
    // Not reachable in a game (the bishop gave check before d7-d5), but a FEN can say it.
    ASSERT_TRUE(setup("4k3/1b6/8/3pP3/8/5K2/8/8 w - d6 0 1"));
    const std::vector<int> legal = legal_moves();
    EXPECT_EQ(std::count(legal.begin(), legal.end(), mv("e5", "d6", MoveEnPassant)), 0);
    EXPECT_EQ(std::count(legal.begin(), legal.end(), mv("e5", "e6")), 1);
}

TEST(LegalMoves, EnPassantThatBlocksACheckIsListed) {
    // Not reachable in a game either: the rook on a6 checks along the sixth rank, and
    // the capture onto d6 blocks it as the push e5-e6 does.
    ASSERT_TRUE(setup("8/8/r6K/3pP3/8/8/8/k7 w - d6 0 1"));
    const std::vector<int> legal = legal_moves();
    EXPECT_EQ(std::count(legal.begin(), legal.end(), mv("e5", "d6", MoveEnPassant)), 1);
    EXPECT_EQ(std::count(legal.begin(), legal.end(), mv("e5", "e6")), 1);
    // Plays each listed move and takes it back before the next, so a move that leaves White's king
    // attacked is caught whatever its kind.
    for (int move : legal) {
        make(move);
        EXPECT_FALSE(king_attacked(White)) << move;
        unmake(move);
    }
}

TEST(Evasions, NothingWhenNotInCheck) {
    ASSERT_TRUE(setup(StartFen));
    EXPECT_TRUE(evasions(All).moves.empty());
    EXPECT_EQ(Current->moves[0], 0);
}

// The capture removes both pawns from the fifth rank at once and opens it from h5 to a5. A pin
// test on the capturing pawn alone would miss this, as the d5 pawn still stands between.
TEST(LegalMoves, EnPassantAlongThePinnedRankIsLeftOut) {
    ASSERT_TRUE(setup("8/8/8/K2pP2r/8/8/8/7k w - d6 0 1"));
    const std::vector<int> legal = legal_moves();
    EXPECT_EQ(std::count(legal.begin(), legal.end(), mv("e5", "d6", MoveEnPassant)), 0);
}

TEST(LegalMoves, LeavesTheMaskAsItWas) {
    ASSERT_TRUE(setup(StartFen));
    // The mask is shared state that the generators read, so a caller that has set it must find the
    // same value after asking for the legal moves.
    Current->mask = 0x1234;
    legal_moves();
    EXPECT_EQ(Current->mask, 0x1234u);
}

}  // namespace
