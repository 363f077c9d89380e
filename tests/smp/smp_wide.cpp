// A position with more legal moves than a split point holds: four processes search
// it (in the sanitizer build, under the sanitizers) and answer with a legal move;
// no process reports anything, and no child ends on a finding.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "engine_search.h"
#include "naive_rules.h"
#include "process_watch.h"

namespace {

constexpr int SearchMs = 120000;

// White has 201 legal moves and no mate in one: the searches go on below the root,
// where White's nodes hand out more moves than the 128 slots of a split point.
const std::string Wide = "R3Qrrk/NR4bp/N2Q1n2/B4Q2/B1Q4Q/4Q3/1Q4Q1/K2Q4 w - - 0 1";

std::string file_text(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A fresh file for the engine's standard error, removed at the end.
struct TErrorFile {
    char path[32] = "/tmp/tesk_wide_XXXXXX";
    TErrorFile() { close(mkstemp(path)); }
    ~TErrorFile() { unlink(path); }
};

TEST(SmpWide, MoreMovesThanASplitPointHoldsGiveALegalAnswerAndNoReport) {
    const naive::Game wide = naive::parse_game(Wide);
    ASSERT_EQ(naive::legal_moves(wide).size(), 201u);
    ASSERT_FALSE(naive::mates_within(wide, 1));
    const TErrorFile errors;
    {
        EngineProcess engine(ENGINE_PATH, {}, errors.path);
        ASSERT_TRUE(set_up_engine(engine, 4));
        // A child's standard error leads nowhere, but a finding ends the child: the
        // sanitizers do not recover.
        const std::set<int> children = children_of(engine.pid());
        ASSERT_EQ(children.size(), 3u);
        for (const std::string& fen : {Wide, naive::flip_fen(Wide)}) {
            const TAnswer answer = run_search(engine, fen, "go depth 5", SearchMs);
            ASSERT_TRUE(answer.answered) << fen;
            EXPECT_EQ(illegality(fen, answer), "") << fen;
        }
        EXPECT_EQ(children_of(engine.pid()), children);
        ASSERT_TRUE(engine.send("quit"));
        EXPECT_EQ(engine.wait_exit(20000), 0);
    }
    EXPECT_EQ(file_text(errors.path), "");
}

}  // namespace
