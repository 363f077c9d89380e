// Searches of several processes stopped at random moments: each "stop" is answered
// at once with a legal move, also after the process count changed between searches,
// and a search to a fixed depth still finishes afterwards.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "engine_search.h"
#include "process_watch.h"

namespace {

constexpr int AnswerMs = 1000;
constexpr int DepthSearchMs = 60000;

const std::string Fens[] = {
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 w - - 1 13",
    "2q1rr1k/3bbnnp/p2p1pp1/2pPp3/PpP1P1P1/1P2BNNP/2BQ1PRK/7R b - - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
};

// "go infinite", a pause of 0 to 30 ms, "stop": the answer must come within a second.
void stopped_rounds(EngineProcess& engine, std::mt19937& rng, int rounds) {
    for (int round = 0; round < rounds; round++) {
        const std::string& fen = Fens[round % 4];
        ASSERT_TRUE(engine.send("position fen " + fen));
        ASSERT_TRUE(engine.send("go infinite"));
        std::this_thread::sleep_for(std::chrono::milliseconds(rng() % 31));
        ASSERT_TRUE(engine.send("stop"));
        const TAnswer answer = read_answer(engine, AnswerMs);
        ASSERT_TRUE(answer.answered) << "round " << round << " of " << fen;
        EXPECT_EQ(illegality(fen, answer), "") << fen;
    }
}

void depth_search_finishes(EngineProcess& engine) {
    const TAnswer answer = run_search(engine, Fens[0], "go depth 8", DepthSearchMs);
    ASSERT_TRUE(answer.answered);
    EXPECT_EQ(illegality(Fens[0], answer), "");
}

TEST(SmpStops, TwoHundredStoppedSearchesAreEachAnsweredWithinASecond) {
    EngineProcess engine;
    ASSERT_TRUE(set_up_engine(engine, 4));
    std::mt19937 rng(1207);
    stopped_rounds(engine, rng, 200);
    depth_search_finishes(engine);
}

// A restart ends the children wherever they are in their split points; the next
// searches must neither wait on what they left behind nor miss the new children.
TEST(SmpStops, StoppedSearchesBetweenProcessCountChangesThenADepthSearchFinishes) {
    EngineProcess engine;
    ASSERT_TRUE(set_up_engine(engine, 4));
    std::mt19937 rng(2412);
    for (int threads : {2, 8, 1, 3, 4}) {
        ASSERT_TRUE(engine.send("setoption name Threads value " + std::to_string(threads)));
        ASSERT_TRUE(engine.sync(StartDeadlineMs));
        EXPECT_EQ(children_of(engine.pid()).size(), size_t(threads - 1));
        stopped_rounds(engine, rng, 20);
        depth_search_finishes(engine);
    }
}

}  // namespace
