// Evaluation weights: constant arrays with their enumerations, and the tables that
// init_pst and init_eval derive from constant coefficients (the piece-square table
// Pst itself is declared with the position, whose records sum it).
#pragma once

#include "board/types.h"

// A constant array of pairs keeps each pair as two ints, opening then endgame:
// entry k sits at 2k and 2k + 1. This packs entry k into one score pair.
inline constexpr int weight_pair(const int* weights, int k) {
    return score_pair(weights[2 * k], weights[2 * k + 1]);
}

// Pins and x-rays.
enum { WeakPin, StrongPin, ThreatPin, SelfPawnPin, SelfPiecePin };
inline constexpr int Pin[] = {21, 39, 6, 80, 45, 29, 8, 9, 48, 27};

enum { QKingRay, RKingRay, BKingRay };
inline constexpr int KingRay[] = {4, 8, -4, 11, 11, -3};

// Rooks on half-open and open files, and on the seventh rank.
enum {
    RookHof, RookHofWeakPAtt, RookOf, RookOfOpen, RookOfMinorFixed, RookOfMinorHaging,
    RookOfKingAtt, Rook7th, Rook7thK8th, Rook7thDoubled
};
inline constexpr int RookSpecial[] = {8, 0, 2, 0, 11, 8, -1, 2, -1, -1,
                                      14, -1, 5, -5, -5, 0, -6, 8, -7, 31};

// Attacks on weaker pieces and threats.
enum {
    TacticalMajorPawn, TacticalMinorPawn, TacticalMajorMinor, TacticalMinorMinor,
    TacticalThreat, TacticalDoubleThreat
};
inline constexpr int Tactical[] = {-1, 5, 0, 5, 11, 29, 23, 32, 19, 11, 41, 12};

// Own pieces next to the own king.
// KingDefRook is zero and unread: rooks get no king-defence term.
enum { KingDefKnight, KingDefBishop, KingDefRook, KingDefQueen };
inline constexpr int KingDefence[] = {2, 0, 0, 1, 0, 0, 4, 0};

// KnightOutpostKingAtt is unread: an outpost knight near the enemy king scores in the king attack only.
enum {
    KnightOutpost, KnightOutpostProtected, KnightOutpostPawnAtt, KnightOutpostBishopAtt,
    KnightOutpostKingAtt
};
inline constexpr int KnightSpecial[] = {11, 7, 23, 0, 13, 6, 1, 5, 26, 6};

// BishopNonForwardPawn is zero and unread: only own pawns in the bishop's forward cone count.
enum { BishopNonForwardPawn, BishopPawnBlock };
inline constexpr int BishopSpecial[] = {0, 0, 0, 3};

// Pawn structure.
enum { PawnChainLinear, PawnChain, PawnBlocked, PawnFileSpan };
inline constexpr int PawnSpecial[] = {11, 9, 9, 4, 0, 9, 1, 1};

enum { IsolatedOpen, IsolatedClosed, IsolatedBlocked, IsolatedDoubledOpen, IsolatedDoubledClosed };
inline constexpr int Isolated[] = {6, 6, 8, 2, -8, 0, -1, 10, 7, 9};

enum { UpBlocked, PasserTarget, ChainRoot };
inline constexpr int Unprotected[] = {4, 5, -5, -1, 9, -1};

enum { BackwardOpen, BackwardClosed };
inline constexpr int Backward[] = {17, 10, 4, 1};

enum { DoubledOpen, DoubledClosed };
inline constexpr int Doubled[] = {3, 0, 1, 0};

// Single values, not pairs.
// StormHofValue is zero and unread: a file with enemy pawns only is scored by their storm.
enum { StormHofValue, StormOfValue };
inline constexpr int StormHof[] = {0, 22};

// Only PasserOpRookBlock is read; the other entries are zero, kept in place for its index.
enum { PasserOnePiece, PasserOpKingControl, PasserOpMinorControl, PasserOpRookBlock };
inline constexpr int PasserSpecial[] = {0, 0, 0, 13};

// King attack: weight per attacking piece kind, per attacked and undefended zone
// square, and for a king without a free neighbour square (the last entry is spare).
enum {
    KingAttackKnight, KingAttackBishop, KingAttackRook, KingAttackQueen, KingAttackZone,
    KingAttackNoFlight
};
inline constexpr int KingAttackWeight[7] = {17, 14, 22, 45, 48, 64, 64};
// By the number of attackers.
inline constexpr int KingAttackScale[16] = {0, 1, 4, 9, 16, 25, 36, 49, 64, 64, 64, 64, 64, 64, 64, 64};

// Knight outpost squares by colour: c4-f4, b5-g5, b6-g6 for White, mirrored for Black.
inline constexpr uint64 Outpost[2] = {0x00007e7e3c000000ULL, 0x0000003c7e7e0000ULL};

// Score pairs by [kind - 1] (knight, bishop, rook, queen) and number of squares.
extern int Mobility[4][32];
// King-shelter penalty by file row and relative rank of the shelter pawn (0 = none).
extern sint16 Shelter[3][8];
// Pawn-storm penalties by storm step.
extern sint16 StormBlocked[4], StormShelterAtt[4], StormConnected[4], StormOpen[4], StormFree[4];
// Passed-pawn score pairs by relative rank.
extern int PasserGeneral[8], PasserBlocked[8], PasserFree[8], PasserSupported[8],
    PasserProtected[8], PasserConnected[8], PasserOutside[8], PasserCandidate[8], PasserClear[8];
// Passed-pawn king-distance weights by relative rank (plain values).
extern sint16 PasserAtt[8], PasserAttLog[8], PasserDef[8], PasserDefLog[8];

// Fills Pst, then sets the current record's pst from the board. Black rows are
// White's turned half a turn and negated, so sums stay from White's view.
void init_pst();
// Fills the mobility, shelter, storm and passed-pawn tables.
void init_eval();
