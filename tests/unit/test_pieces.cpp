// Piece activity: the four piece terms of one colour, run as the driver runs them,
// on small positions whose terms are counted by hand.
#include <gtest/gtest.h>

#include <string>

#include "board/position.h"
#include "board/tables.h"
#include "engine_tables.h"
#include "eval/terms.h"
#include "eval/weights.h"
#include "eval_steps.h"
#include "naive_board.h"

namespace {

// Shortens the sums in the case table. The opening and endgame parts of a term travel in one int,
// so expected scores can be added, doubled and subtracted like plain numbers.
int pair(const int* weights, int k) { return weight_pair(weights, k); }

// The driver's set-up, then the four terms of me alone.
template <int me> TEvalInfo run_pieces(const std::string& fen) {
    // The set-up has to come first, because the terms work on the position it loads and add to the
    // info it returns. They also write to the global Current record, which PinsAndXrays reads
    // after this function has returned.
    TEvalInfo EI = start_evaluation(fen);
    run_piece_terms<me>(EI);
    return EI;
}

struct PieceCase {
    const char* name;
    const char* fen;
    // Opening and endgame sum in one int. Cases that name their weights follow a change of those
    // weights, while those written with score_pair literals, such as the rook on the open a-file,
    // have to be recounted by hand.
    int score;  // White's pieces, White's view
};

// Mobility is indexed by piece, knight to queen as 0 to 3, and by the squares reached. The queen
// on a4 has 7 on the file, 7 on the rank, 3 down to d1 and 2 up to the knight on c6, which makes
// 19. An own pawn or king is not counted but another own piece is, so the rook on a1 behind the
// one on a2 gets 4. A square guarded by an enemy pawn is left out: the rook on e1 drops from 9 to
// 8 once a pawn on d7 guards e6.
TEST(PieceActivity, TermsCountedByHand) {
    init_engine_tables();  // the mobility table, before the cases read it
    // The initialisers read Mobility when control gets here, so the array has to stay inside the
    // test. At namespace scope it would be filled before main runs, ahead of the call above.
    const PieceCase cases[] = {
        {"queen a4 pins the knight c6 to the king e8", "4k3/8/2n5/8/Q7/8/8/4K3 w - - 0 1",
         Mobility[3][19] + pair(Tactical, TacticalMajorMinor) + pair(KingDefence, KingDefQueen) + pair(Pin, WeakPin)},
        {"a bishop between queen and king scores no pin", "4k3/8/2b5/8/Q7/8/8/4K3 w - - 0 1",
         Mobility[3][19] + pair(Tactical, TacticalMajorMinor) + pair(KingDefence, KingDefQueen)},
        {"rook e1 against the queen e5 before the king", "4k3/8/8/4q3/8/8/K7/4R3 w - - 0 1",
         Mobility[2][11] + pair(Pin, ThreatPin) + pair(RookSpecial, RookHof) + pair(RookSpecial, RookOf)},
        {"rook on the open a-file", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", Mobility[2][10] + score_pair(18, 10)},
        {"doubled rooks on the open a-file", "4k3/8/8/8/8/8/R7/R3K3 w - - 0 1",
         Mobility[2][14] + score_pair(17, 12) + Mobility[2][4] + score_pair(19, 8)},
        {"rook on the seventh, king on the eighth", "4k3/R7/8/8/8/8/8/4K3 w - - 0 1",
         Mobility[2][14] + score_pair(18, 10) + score_pair(-11, 8)},
        {"rook attacks an unsupported pawn on its half-open file", "4k3/8/4p3/8/8/8/8/4RK2 w - - 0 1",
         Mobility[2][9] + pair(Tactical, TacticalMajorPawn) + pair(RookSpecial, RookHof) +
             pair(RookSpecial, RookHofWeakPAtt)},
        {"a supported pawn, attacked by a pawn, is neither a target nor weak",
         "4k3/3p4/4p3/8/8/8/8/4RK2 w - - 0 1", Mobility[2][8] + pair(RookSpecial, RookHof)},
        {"rook on the open file against a pawn-protected knight", "4k3/8/3p4/4n3/8/8/8/4RK2 w - - 0 1",
         Mobility[2][7] + pair(Pin, WeakPin) + pair(RookSpecial, RookHof) + pair(RookSpecial, RookOf) +
             pair(RookSpecial, RookOfMinorFixed)},
        {"doubled rooks on the seventh", "4k3/RR6/8/8/8/8/8/4K3 w - - 0 1",
         Mobility[2][8] + Mobility[2][14] +
             2 * (pair(RookSpecial, RookHof) + pair(RookSpecial, RookOf) + pair(RookSpecial, RookOfOpen) +
                  pair(RookSpecial, Rook7th) + pair(RookSpecial, Rook7thK8th) + pair(RookSpecial, Rook7thDoubled))},
        {"protected knight outpost on e5", "6k1/8/8/4N3/3P4/8/8/6K1 w - - 0 1",
         Mobility[0][8] + score_pair(34, 7)},
        {"protected outpost knight attacking a pawn and a bishop", "6k1/8/2p3b1/4N3/3P4/8/8/6K1 w - - 0 1",
         Mobility[0][8] + pair(Tactical, TacticalMinorPawn) + pair(Tactical, TacticalMinorMinor) +
             pair(KnightSpecial, KnightOutpost) + pair(KnightSpecial, KnightOutpostProtected) +
             pair(KnightSpecial, KnightOutpostPawnAtt) + pair(KnightSpecial, KnightOutpostBishopAtt)},
        {"bishop pins a knight to the king", "4k3/8/2n5/8/B7/8/8/4K3 w - - 0 1",
         Mobility[1][5] + pair(Tactical, TacticalMinorMinor) + pair(Pin, StrongPin) +
             pair(KingDefence, KingDefBishop)},
        {"bishop against a rook before the king", "4k3/8/2r5/8/B7/8/8/4K3 w - - 0 1",
         Mobility[1][5] + pair(Pin, ThreatPin) + pair(KingDefence, KingDefBishop)},
        {"bishop behind an own centre pawn on its colour", "4k3/8/8/8/8/8/3P4/2B1K3 w - - 0 1",
         Mobility[1][2] + pair(KingDefence, KingDefBishop) - 2 * pair(BishopSpecial, BishopPawnBlock)},
        {"rook behind an own knight on the king's file", "4k3/8/8/8/4N3/8/8/4RK2 w - - 0 1",
         Mobility[2][7] + pair(Pin, SelfPiecePin) + pair(RookSpecial, RookHof) + pair(RookSpecial, RookOf) +
             Mobility[0][8] + pair(KingDefence, KingDefKnight) + pair(KnightSpecial, KnightOutpost)},
        {"own pawn before the king with the square ahead free", "4k3/8/2P5/8/Q7/8/8/4K3 w - - 0 1",
         Mobility[3][18] + pair(KingDefence, KingDefQueen) + pair(Pin, SelfPawnPin)},
        {"own pawn before the king with the square ahead taken", "4k3/2n5/2P5/8/Q7/8/8/4K3 w - - 0 1",
         Mobility[3][18] + pair(KingDefence, KingDefQueen)},
        {"queen pins a rook standing on its diagonal", "4k3/8/2r5/8/Q7/8/8/4K3 w - - 0 1",
         Mobility[3][19] + pair(KingDefence, KingDefQueen) + pair(Pin, WeakPin)},
        {"queen x-rays two minors before the king", "4k3/8/2n5/1b6/Q7/8/8/4K3 w - - 0 1",
         Mobility[3][18] + pair(Tactical, TacticalMajorMinor) + pair(KingDefence, KingDefQueen) +
             pair(KingRay, QKingRay)},
        {"bishop x-rays a rook and a knight before the king", "4k3/8/2n5/1r6/B7/8/8/4K3 w - - 0 1",
         Mobility[1][4] + pair(KingRay, BKingRay) + pair(KingDefence, KingDefBishop)},
        {"rook x-rays two minors and attacks a hanging one", "4k3/4n3/4b3/8/8/8/4R3/4K3 w - - 0 1",
         Mobility[2][11] + pair(Tactical, TacticalMajorMinor) + pair(KingRay, RKingRay) +
             pair(RookSpecial, RookHof) + pair(RookSpecial, RookOf) + pair(RookSpecial, RookOfMinorHaging) +
             pair(RookSpecial, RookOfKingAtt)},
    };
    for (const PieceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TEvalInfo white = run_pieces<White>(c.fen);
        // The halves are compared one by one, so a failure shows whether the opening or the
        // endgame count is off.
        EXPECT_EQ(opening_of(white.score), opening_of(c.score));
        EXPECT_EQ(endgame_of(white.score), endgame_of(c.score));
        // The Black instance on the colour-flipped position subtracts the same.
        const TEvalInfo black = run_pieces<Black>(naive::flip_fen(c.fen));
        // This compares with the computed White score and not with the table, so a miscounted case
        // fails only the two checks above, and a failure here means the two colours disagree. Both
        // halves must change sign together, since the whole packed value is compared.
        EXPECT_EQ(black.score, -white.score);
    }
}

// Checks what the terms leave behind besides the score. Several cases differ from a neighbour by
// one piece, so a failure points to a rule: with a bare knight on c6 the king attack is 1, with a
// pawn on b7 guarding it 0, while the x-ray square is c6 in both.
TEST(PieceActivity, PinsAndXrays) {
    struct Case {
        const char* name;
        const char* fen;
        // Bitboards. In these cases xray marks the lone piece, of either colour, between a White
        // slider and the black king. A threat square holds an enemy piece worth more than the
        // slider that hits it, pinned or not: the rook on b5, with a knight behind it, is in
        // threat but not in xray.
        uint64 xray, threat;
        // Two numbers share the word: the rook on a7 expects 22 in the upper sixteen bits and 1 in
        // the lower, while the pinned knight gives 1 below and nothing above.
        uint32 king_attack;  // White's attack on the black king
    };
    const Case cases[] = {
        {"a pinned knight counts as an attacker", "4k3/8/2n5/8/Q7/8/8/4K3 w - - 0 1", bit(C6), 0, 1},
        {"a pinned bishop does not", "4k3/8/2b5/8/Q7/8/8/4K3 w - - 0 1", bit(C6), 0, 0},
        {"nor a knight a pawn protects", "4k3/1p6/2n5/8/Q7/8/8/4K3 w - - 0 1", bit(C6), 0, 0},
        {"a knight pinned by a bishop counts", "4k3/8/2n5/8/B7/8/8/4K3 w - - 0 1", bit(C6), 0, 1},
        {"a rook pinned by a bishop is a threat", "4k3/8/2r5/8/B7/8/8/4K3 w - - 0 1", bit(C6), bit(C6), 0},
        {"a rook attacking the queen before the king", "4k3/8/8/4q3/8/8/K7/4R3 w - - 0 1", bit(E5), bit(E5), 0},
        {"an own piece that would uncover check", "4k3/8/8/8/4N3/8/8/4RK2 w - - 0 1", bit(E4), 0, 1},
        {"two pieces in between: no x-ray", "4k3/4n3/4b3/8/8/8/4R3/4K3 w - - 0 1", 0, 0, 0},
        {"a rook pinned by a queen on a diagonal counts", "4k3/8/2r5/8/Q7/8/8/4K3 w - - 0 1", bit(C6), 0, 1},
        {"an own pawn in between is an x-ray piece", "4k3/8/2P5/8/Q7/8/8/4K3 w - - 0 1", bit(C6), 0, 0},
        {"a bishop seeing a rook before two pieces", "4k3/8/2n5/1r6/B7/8/8/4K3 w - - 0 1", 0, bit(B5), 0},
        {"queen with a rook behind it on the zone's file", "4k3/8/8/8/8/3Q4/8/3RK3 w - - 0 1", 0, 0,
         (45u << 16) + 3},
        {"rook on the seventh attacks the zone", "4k3/R7/8/8/8/8/8/4K3 w - - 0 1", 0, 0, (22u << 16) + 1},
        // Queen c3 (bishop a1 behind) and rook h2 (queen h1 behind) each count both
        // zone squares they reach, h8 among them; queen h1 and bishop a1 are blocked
        // by an own piece on the king's line: one count each.
        {"batteries of a queen and a rook on the same square", "7k/8/8/8/8/2Q5/7R/B3K2Q b - - 0 1",
         bit(C3) | bit(H2), 0, (67u << 16) + 8},
        {"knight next to the king zone", "6k1/8/8/4N3/3P4/8/8/6K1 w - - 0 1", 0, 0, (17u << 16) + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TEvalInfo EI = run_pieces<White>(c.fen);
        // The x-ray and threat squares live in the global record and not in EI, so they have to be
        // read before the next case sets up its position.
        EXPECT_EQ(Current->xray[White], c.xray);
        EXPECT_EQ(Current->threat, c.threat);
        EXPECT_EQ(EI.king_att_w, c.king_attack);
    }
}

TEST(PieceActivity, OutpostSquares) {
    // File and rank both matter: b4 shares the rank of e4, and e3 shares its file, yet neither is
    // an outpost.
    EXPECT_TRUE(Outpost[White] & bit(E4));
    EXPECT_FALSE(Outpost[White] & bit(B4));
    EXPECT_FALSE(Outpost[White] & bit(E3));
    // A rank is one byte of the bitboard, so reversing the bytes mirrors the board top to bottom
    // and keeps the files. White's e4, bit 28, becomes e5, bit 36, for Black.
    EXPECT_EQ(__builtin_bswap64(Outpost[White]), Outpost[Black]);
}

}  // namespace
