// The evaluation driver: colour symmetry, attack and x-ray sets against ray walks,
// the two bit-count instances, and the blend, draw-scale, half-move, cache and
// positional-gain rules on positions whose material and pawn entries the test sets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include <random>
#include <vector>

#include "board/fen.h"
#include "board/position.h"
#include "engine_tables.h"
#include "eval/evaluate.h"
#include "eval/material.h"
#include "eval/pawns.h"
#include "eval/terms.h"
#include "naive_board.h"
#include "random_play.h"
#include "search/history.h"

namespace {

struct Snapshot {
    uint64 att[2], patt[2], xray[2], threat, passer;
    int score;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot() {
    const TData& r = *Current;
    return {{r.att[0], r.att[1]}, {r.patt[0], r.patt[1]}, {r.xray[0], r.xray[1]}, r.threat, r.passer, r.score};
}

void set_up(const std::string& fen) {
    init_engine_tables();
    ASSERT_EQ(get_board(fen.c_str()), nullptr) << fen;
}

// Evaluates the root record afresh with the chosen bit-count instance.
Snapshot evaluate_fen(const std::string& fen, bool hardware_count = true) {
    set_up(fen);
    Current->eval_key = ~Current->key;
    if (hardware_count)
        evaluation<true>();
    else
        evaluation<false>();
    return snapshot();
}

uint64 mirrored(uint64 set) { return __builtin_bswap64(set); }

// The engine's board as FEN text (castling rights and en-passant square left out).
std::string board_fen() {
    const char letters[] = "..PpNnBbBbRrQqKk";
    naive::Board b;
    for (int s = 0; s < 64; s++) b.square[s] = Board.square[s] ? letters[Board.square[s]] : 0;
    b.turn = Current->turn;
    return naive::to_fen(b);
}

// Positions of random legal games from the known positions (fixed seed), every
// other ply: openings and middlegames as they arise in play.
std::vector<std::string> game_positions(int games, int plies) {
    std::mt19937 rng(5);
    std::memset(History, 1, sizeof History);  // the quiet-move generator divides by the tries
    std::vector<std::string> fens;
    const auto& starts = naive::known_positions();
    for (int g = 0; g < games; g++) {
        if (get_board(starts[g % starts.size()].c_str())) continue;
        for (int ply = 0; ply < plies && Current < Data + DataSize - 2; ply++) {
            evaluate();
            if (!play_random_move(rng)) break;
            if (ply % 2) fens.push_back(board_fen());
        }
    }
    return fens;
}

// The hand-made and random placements of the reference board that set-up accepts
// (it refuses some that cannot arise in a game), and game positions.
const std::vector<std::string>& corpus() {
    static std::vector<std::string> fens;
    if (fens.empty()) {
        init_engine_tables();
        for (const std::string& fen : naive::corpus())
            if (!get_board(fen.c_str())) fens.push_back(fen);
        for (const std::string& fen : game_positions(30, 60)) fens.push_back(fen);
    }
    return fens;
}

TEST(EvaluationCorpus, IsLargeAndSetsUp) {
    init_engine_tables();
    const auto fens = corpus();
    EXPECT_GE(fens.size(), 1000u);
    int unusual = 0;
    for (const std::string& fen : fens) {
        ASSERT_EQ(get_board(fen.c_str()), nullptr) << fen;
        if (Current->material & MaterialUnusualBit) unusual++;
    }
    EXPECT_GT(unusual, 0) << "the corpus reaches the unusual-material path";
}

TEST(Evaluation, StartPositionScoresZero) {
    EXPECT_EQ(evaluate_fen(StartFen).score, 0);
    EXPECT_EQ(evaluate_fen(naive::flip_fen(StartFen)).score, 0);
}

TEST(Evaluation, ColourFlipKeepsScoreAndMirrorsSets) {
    for (const std::string& fen : corpus()) {
        SCOPED_TRACE(fen);
        const Snapshot a = evaluate_fen(fen);
        const Snapshot b = evaluate_fen(naive::flip_fen(fen));
        EXPECT_EQ(a.score, b.score);
        for (int c = 0; c < 2; c++) {
            EXPECT_EQ(a.att[c], mirrored(b.att[c ^ 1]));
            EXPECT_EQ(a.patt[c], mirrored(b.patt[c ^ 1]));
            EXPECT_EQ(a.xray[c], mirrored(b.xray[c ^ 1]));
        }
        EXPECT_EQ(a.threat, mirrored(b.threat));
        EXPECT_EQ(a.passer, mirrored(b.passer));
    }
}

TEST(Evaluation, AttacksAndXraysAgreeWithRayWalks) {
    int with_xrays = 0;
    for (const std::string& fen : corpus()) {
        SCOPED_TRACE(fen);
        const Snapshot s = evaluate_fen(fen);
        if (s.xray[White] | s.xray[Black]) with_xrays++;
        const naive::Board board = naive::parse(fen);
        for (int c = 0; c < 2; c++) {
            EXPECT_EQ(s.att[c], naive::attacks(board, c)) << "colour " << c;
            EXPECT_EQ(s.patt[c], naive::pawn_attacks(board, c)) << "colour " << c;
            EXPECT_EQ(s.xray[c], naive::xrays(board, c)) << "colour " << c;
        }
    }
    EXPECT_GE(with_xrays, 50) << "the corpus is rich in pins and x-rays";
}

TEST(Evaluation, BothCountInstancesGiveIdenticalRecords) {
    for (const std::string& fen : corpus()) {
        SCOPED_TRACE(fen);
        const Snapshot a = evaluate_fen(fen, true);
        const Snapshot b = evaluate_fen(fen, false);
        EXPECT_TRUE(a == b);
    }
}

// Bare kings: no piece term scores, so the test fixes the positional pair through
// the pawn-hash slot and the rest through the material entry.
class DriverRules : public ::testing::Test {
protected:
    static constexpr const char* BareKings = "3k4/8/8/8/8/8/8/4K3 w - - 0 1";

    void SetUp() override {
        init_engine_tables();
        saved_ = Material[0];
    }
    void TearDown() override { Material[0] = saved_; }

    struct Case {
        const char* name;
        int opening, endgame;  // positional pair, White's view
        int material_score, phase, mul_white, mul_black;
        int draw_white, draw_black;
        int ply;
        bool black_to_move;
        int expected;  // from the side to move
    };

    // Sets the position up with the positional pair fixed through the pawn slot.
    void prepare(const Case& c) {
        set_up(BareKings);
        Current->turn = c.black_to_move;
        Current->ply = uint8(c.ply);
        TMaterial& entry = Material[Current->material];
        entry = TMaterial{};
        entry.score = sint16(c.material_score);
        entry.phase = uint8(c.phase);
        entry.mul[White] = uint8(c.mul_white);
        entry.mul[Black] = uint8(c.mul_black);
        TPawnEntry& slot = PawnHash[Current->pawn_key & (PawnHashSize - 1)];
        slot = TPawnEntry{};
        slot.key = Current->pawn_key;
        slot.score = score_pair(c.opening, c.endgame) - Current->pst;
        slot.draw[White] = uint8(c.draw_white);
        slot.draw[Black] = uint8(c.draw_black);
        Current->eval_key = 0;
    }

    TMaterial saved_;
};

TEST_F(DriverRules, PhaseBlendHalfMovesDrawScaleAndSign) {
    const Case cases[] = {
        {"full opening takes the opening half", 40, -300, 0, 128, 32, 32, 0, 0, 0, false, 40},
        {"bare endgame takes the endgame half", 40, -300, 0, 0, 32, 32, 0, 0, 0, false, -300},
        {"half way blends both", 40, -300, 0, 64, 32, 32, 0, 0, 0, false, -130},
        {"the blend truncates toward zero", -3, 0, 0, 64, 32, 32, 0, 0, 0, false, -1},
        {"material score is added", 10, 10, 50, 128, 32, 32, 0, 0, 0, false, 60},
        {"Black to move sees the negation", 100, 100, 0, 128, 32, 32, 0, 0, 0, true, -100},
        {"49 reversible moves: not halved", 101, 101, 0, 128, 32, 32, 0, 0, 49, false, 101},
        {"50 reversible moves: halved", 101, 101, 0, 128, 32, 32, 0, 0, 50, false, 50},
        {"halving truncates toward zero", -101, -101, 0, 128, 32, 32, 0, 0, 50, false, -50},
        {"White ahead takes White's scale", 100, 100, 0, 128, 16, 0, 0, 0, 0, false, 50},
        {"Black ahead takes Black's scale", -100, -100, 0, 128, 0, 8, 0, 0, 0, false, -25},
        {"scaling truncates toward zero", -99, -99, 0, 128, 32, 1, 0, 0, 0, false, -3},
        {"a dead draw", 500, 500, 0, 128, 0, 32, 0, 0, 0, false, 0},
        {"pawn draw value 35 takes 54 of 150", 150, 150, 0, 128, 32, 32, 35, 0, 0, false, 96},
        {"pawn draw value counts at most 100", 300, 300, 0, 128, 32, 32, 32, 0, 0, false, 250},
        {"the side behind's draw value is ignored", 150, 150, 0, 128, 32, 32, 0, 35, 0, false, 150},
        {"Black's draw value when Black is ahead", -150, -150, 0, 128, 32, 32, 0, 35, 0, false, -96},
        {"draw value, then scale", 150, 150, 0, 128, 16, 32, 35, 0, 0, false, 48},
        {"a raised scale keeps its sign beyond 16 bits", 9000, 9000, 0, 128, 128, 32, 0, 0, 0, false, 30000},
        {"a sum beyond 16 bits is not wrapped", 20000, 20000, 20000, 128, 32, 32, 0, 0, 0, true, -30000},
        {"zero stays zero", 0, 0, 0, 128, 32, 32, 0, 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prepare(c);
        evaluate();
        EXPECT_EQ(Current->score, c.expected);
    }
}

// The record keeps the scale the score was drawn with, so that the search can tell a
// dead draw, where every position scores 0, from a balanced position that scores 0.
TEST_F(DriverRules, TheRecordKeepsTheDrawScale) {
    struct TScaleCase {
        Case c;
        int mul;
    };
    const TScaleCase cases[] = {
        {{"White ahead in a dead draw", 500, 500, 0, 128, 0, 32, 0, 0, 0, false, 0}, 0},
        {{"White ahead, half the score", 100, 100, 0, 128, 16, 0, 0, 0, 0, false, 50}, 16},
        {{"Black ahead, no scale", -100, -100, 0, 128, 0, 32, 0, 0, 0, true, 100}, 32},
        {{"balanced, Black could win", 0, 0, 0, 128, 0, 32, 0, 0, 0, false, 0}, 32},
        {{"balanced, neither could win", 0, 0, 0, 128, 0, 0, 0, 0, 0, false, 0}, 0},
    };
    for (const TScaleCase& t : cases) {
        SCOPED_TRACE(t.c.name);
        prepare(t.c);
        evaluate();
        EXPECT_EQ(Current->score, t.c.expected);
        EXPECT_EQ(Current->mul, t.mul);
    }
    // Three white knights are more than the material index counts: no draw scale.
    set_up("3k4/8/8/8/8/8/8/NNN1K3 w - - 0 1");
    evaluate();
    EXPECT_EQ(Current->mul, 32);
}

TEST_F(DriverRules, SecondCallOnTheSameRecordChangesNothing) {
    const Case c = {"", 40, 40, 0, 128, 32, 32, 0, 0, 0, false, 40};
    prepare(c);
    evaluate();
    ASSERT_EQ(Current->score, 40);
    const Snapshot before = snapshot();
    PawnHash[Current->pawn_key & (PawnHashSize - 1)].score += score_pair(500, 500);
    Material[Current->material].score = 1000;
    evaluate();
    const Snapshot after = snapshot();
    EXPECT_TRUE(before == after);
}

TEST_F(DriverRules, PawnSlotOfAnotherConfigurationIsReplaced) {
    const Case c = {"", 40, 40, 0, 128, 32, 32, 0, 0, 0, false, 40};
    prepare(c);
    TPawnEntry& slot = PawnHash[Current->pawn_key & (PawnHashSize - 1)];
    slot.key = Current->pawn_key ^ 0x100000;  // same slot, other pawns
    slot.score = score_pair(5000, 5000);
    evaluate();
    EXPECT_EQ(slot.key, Current->pawn_key);
    EXPECT_LT(std::abs(Current->score), 1000) << "the other configuration's score is not used";
}

// The positional-gain rule, on a child record over the same board: the parent's
// score is chosen so that the gain g = -(child score + parent score) is known.
class PositionalGain : public DriverRules {
protected:
    static constexpr int Piece = WKnight;
    static constexpr int Quiet = (G1 << 6) | F3;
    static constexpr int Index = (Piece << 12) | Quiet;

    // Evaluates a child of the root reached by move; returns the child's score.
    int evaluate_child(int move, int capture, int parent_score) {
        const Case c = {"", 40, 40, 0, 128, 32, 32, 0, 0, 0, false, 40};
        prepare(c);
        Data[0].score = sint16(parent_score);
        std::memcpy(&Data[1], &Data[0], sizeof(TData));
        Current = &Data[1];
        Current->move = uint16(move);
        Current->piece = uint8(Piece);
        Current->capture = uint8(capture);
        Current->eval_key = 0;
        evaluate();
        const int score = Current->score;
        Current = &Data[0];
        return score;
    }
};

TEST_F(PositionalGain, RisesAtOnceAndDecaysByOne) {
    Delta[Index] = 0;
    evaluate_child(Quiet, 0, -45);  // g = -(40 - 45) = 5
    EXPECT_EQ(Delta[Index], 5);
    evaluate_child(Quiet, 0, -43);  // g = 3 < 5
    EXPECT_EQ(Delta[Index], 4);
    evaluate_child(Quiet, 0, -44);  // g = 4, equal: takes g
    EXPECT_EQ(Delta[Index], 4);
    evaluate_child(Quiet, 0, -140);  // g = 100
    EXPECT_EQ(Delta[Index], 100);
}

TEST_F(PositionalGain, OnlyQuietNonRootMovesCount) {
    struct Move {
        const char* name;
        int move, capture;
        bool counts;
    };
    const Move moves[] = {
        {"quiet move", Quiet, 0, true},
        {"castling", Quiet | MoveCastle, 0, true},
        {"capture", Quiet, BPawn, false},
        {"en passant", Quiet | MoveEnPassant, 0, false},
        {"queen promotion", Quiet | MovePromoQueen, 0, false},
        {"knight promotion", Quiet | MovePromoKnight, 0, false},
        {"null move", 0, 0, false},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.name);
        const int index = (Piece << 12) | (m.move & 0xfff);
        Delta[index] = -7;
        evaluate_child(m.move, m.capture, -140);
        EXPECT_EQ(Delta[index], m.counts ? 100 : -7);
    }
    // The root record has no parent move.
    const Case c = {"", 40, 40, 0, 128, 32, 32, 0, 0, 0, false, 40};
    prepare(c);
    Current->move = Quiet;
    Current->piece = Piece;
    Delta[Index] = -7;
    evaluate();
    EXPECT_EQ(Delta[Index], -7);
}

// Three white knights: the table cannot count them, so the score is the blended
// plain material sum with the phase capped at 24, without any draw scaling.
TEST(UnusualMaterial, PlainMaterialBlendedByCappedPhase) {
    struct Case {
        const char* fen;
        int opening, endgame;  // positional pair handed over
        int expected;
    };
    const Case cases[] = {
        // phase 3: (3 * (10 + 975) + 21 * (-50 + 975)) / 24 = 932
        {"4k3/8/8/8/8/8/8/NNN1K3 w - - 0 1", 10, -50, 932},
        {"4k3/8/8/8/8/8/8/NNN1K3 b - - 0 1", 10, -50, -932},
        // phase 28, capped at 24: the opening half alone, 10 + 975 + 8 * 90
        {"rrqq3k/8/8/8/8/8/PPPPPPPP/QQQRR2K w - - 0 1", 10, -50, 1705},
        // no scaling for the reversible-move counter either
        {"4k3/8/8/8/8/8/8/NNN1K3 w - - 70 1", -3, -3, 972},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        set_up(c.fen);
        ASSERT_TRUE(Current->material & MaterialUnusualBit);
        TEvalInfo EI{};
        EI.score = score_pair(c.opening, c.endgame);
        eval_unusual_material<true>(EI);
        EXPECT_EQ(Current->score, c.expected);
        EI.score = score_pair(c.opening, c.endgame);
        eval_unusual_material<false>(EI);
        EXPECT_EQ(Current->score, c.expected);
    }
}

// Through the driver: the pawn-entry draw values and the reversible-move counter
// change nothing, the positional pair still counts.
TEST(UnusualMaterial, DriverPathSkipsDrawScalingAndHalving) {
    auto score = [](int draw, int ply, int extra_opening) {
        set_up("4k3/8/8/8/8/8/8/NNN1K3 w - - 0 1");
        Current->ply = uint8(ply);
        TPawnEntry& slot = PawnHash[Current->pawn_key & (PawnHashSize - 1)];
        slot = TPawnEntry{};
        slot.key = Current->pawn_key;
        slot.score = score_pair(extra_opening, 0);
        slot.draw[White] = uint8(draw);
        Current->eval_key = 0;
        evaluate();
        return int(Current->score);
    };
    const int plain = score(0, 0, 0);
    EXPECT_GT(plain, 900);
    EXPECT_EQ(score(35, 0, 0), plain);
    EXPECT_EQ(score(0, 80, 0), plain);
    EXPECT_EQ(score(0, 0, 24), plain + 3) << "phase 3 of 24 takes 3/24 of the opening half";
}

TEST(UnusualMaterial, AppliesThePositionalGainRule) {
    set_up("4k3/8/8/8/8/8/8/NNN1K3 w - - 0 1");
    Data[0].score = 0;
    std::memcpy(&Data[1], &Data[0], sizeof(TData));
    Current = &Data[1];
    const int move = (B1 << 6) | C3;
    Current->move = move;
    Current->piece = WKnight;
    Current->capture = 0;
    const int index = (WKnight << 12) | move;
    Delta[index] = 30000;
    TEvalInfo EI{};
    EI.score = 0;
    eval_unusual_material<true>(EI);
    EXPECT_EQ(Delta[index], 29999);
    Delta[index] = -30000;
    EI.score = 0;
    eval_unusual_material<true>(EI);
    EXPECT_EQ(Delta[index], -Current->score);
    Current = &Data[0];
}

}  // namespace
