// The "epd" benchmark as a user runs it: "op.epd" in the engine's working directory,
// one report per playable position, then back to the command loop.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "engine_process.h"

namespace {

const char* const StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const char* const KiwipeteFen = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -";
const char* const EndgameEpd = "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - bm Rb2;";
// White is mated: no root move, searched in no time.
const char* const MatedFen = "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3";

// A private working directory for one engine, with op.epd holding the given lines;
// the engine inherits it as its working directory.
class EpdDirectory {
public:
    explicit EpdDirectory(const std::vector<std::string>* lines) {
        char pattern[] = "/tmp/tesk_epd_XXXXXX";
        path_ = mkdtemp(pattern);
        if (lines) {
            std::ofstream file(path_ + "/op.epd");
            for (const auto& line : *lines) file << line << "\n";
        }
        old_ = getcwd(nullptr, 0);
        EXPECT_EQ(chdir(path_.c_str()), 0);
    }
    ~EpdDirectory() {
        if (chdir(old_)) {
        }
        free(old_);
        std::remove((path_ + "/op.epd").c_str());
        rmdir(path_.c_str());
    }

private:
    std::string path_;
    char* old_ = nullptr;
};

struct TReport {
    int number, time;
    double mean;
    long long speed;
};

std::optional<TReport> parse_report(const std::string& line) {
    static const std::regex form(R"(Position (\d+): (\d+) \[(\d+), (\d+)\])");
    std::smatch m;
    if (!std::regex_match(line, m, form)) return std::nullopt;
    return TReport{std::stoi(m[1]), std::stoi(m[2]), std::stod(m[3]), std::stoll(m[4])};
}

// Runs "epd <argument>" and returns every line up to the answer of the "isready" sent
// after it (so the loop is shown to take commands again).
std::vector<std::string> run_epd(EngineProcess& engine, const std::string& command, int timeout_ms = 60000) {
    engine.send("setoption name Threads value 1");
    engine.send("setoption name Hash value 1");
    engine.send(command);
    std::vector<std::string> lines;
    EXPECT_TRUE(engine.sync(timeout_ms, &lines)) << "the command loop did not come back";
    return lines;
}

std::vector<TReport> reports_in(const std::vector<std::string>& lines) {
    std::vector<TReport> reports;
    for (const auto& line : lines)
        if (auto r = parse_report(line)) reports.push_back(*r);
    return reports;
}

}  // namespace

TEST(Epd, ThreePositionsAndATrailingBlankLineGiveThreeReports) {
    const std::vector<std::string> lines = {StartFen, KiwipeteFen, EndgameEpd, ""};
    EpdDirectory dir(&lines);
    EngineProcess engine;
    const auto reports = reports_in(run_epd(engine, "epd 4"));
    ASSERT_EQ(reports.size(), 3u);
    for (int i = 0; i < 3; i++) EXPECT_EQ(reports[i].number, i + 1);
    // One time so far: the geometric mean is that time.
    EXPECT_EQ(reports[0].mean, reports[0].time);
}

TEST(Epd, MissingAndEmptyFilesAreNamed) {
    {
        EpdDirectory dir(nullptr);
        EngineProcess engine;
        const auto lines = run_epd(engine, "epd 3");
        EXPECT_NE(std::find(lines.begin(), lines.end(), "File not found"), lines.end());
    }
    {
        const std::vector<std::string> none;
        EpdDirectory dir(&none);
        EngineProcess engine;
        const auto lines = run_epd(engine, "epd 3");
        EXPECT_NE(std::find(lines.begin(), lines.end(), "Empty file"), lines.end());
    }
}

// Lines that set-up refuses, blank lines and a line longer than the input buffer are
// no positions: they are neither searched nor counted, and the rest of the long line
// is not read as further positions.
TEST(Epd, OnlyPlayableLinesCount) {
    std::string long_line(70000, 'x');
    long_line.replace(66000, std::string(StartFen).size(), StartFen);
    const std::vector<std::string> lines = {"   ", "8/8/8/8/8/8/8/8 w - -", long_line, StartFen, "garbage", MatedFen};
    EpdDirectory dir(&lines);
    EngineProcess engine;
    const auto reports = reports_in(run_epd(engine, "epd 3"));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].number, 2);
}

// A position without a move takes no time at all: it counts as 1 ms everywhere, and
// the speed so far is all nodes × 1000 / (all milliseconds + 1).
TEST(Epd, ASubMillisecondPositionCountsAsOneMillisecond) {
    const std::vector<std::string> lines = {MatedFen};
    EpdDirectory dir(&lines);
    EngineProcess engine;
    const auto reports = reports_in(run_epd(engine, "epd 5"));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].time, 1);
    EXPECT_EQ(reports[0].mean, 1);
    EXPECT_EQ(reports[0].speed, 0);
}

// The depth is read only from the line itself: a bare "epd" after a longer line must
// not take the earlier line's bytes for a depth of 40 plies (which would not end).
TEST(Epd, ABareCommandReadsNoStaleDepth) {
    const std::vector<std::string> lines = {KiwipeteFen, StartFen};
    EpdDirectory dir(&lines);
    EngineProcess engine;
    engine.send("xxxx 40 is no command");
    const auto reports = reports_in(run_epd(engine, "epd", 20000));
    EXPECT_EQ(reports.size(), 2u);
}

// A depth beyond 63 plies is searched as 63: every position still gets its report.
TEST(Epd, AnAbsurdDepthStillClosesEveryPosition) {
    const std::vector<std::string> lines = {MatedFen, MatedFen};
    EpdDirectory dir(&lines);
    EngineProcess engine;
    EXPECT_EQ(reports_in(run_epd(engine, "epd 2000000000", 20000)).size(), 2u);
}

// Reports and input polling are back after the benchmark: a search prints its
// "bestmove", and an infinite one stops on "stop".
TEST(Epd, TheEngineAnswersSearchesAfterwards) {
    const std::vector<std::string> lines = {StartFen};
    EpdDirectory dir(&lines);
    EngineProcess engine;
    run_epd(engine, "epd 3");
    engine.send("position fen " + std::string(KiwipeteFen));
    engine.send("go depth 3");
    EXPECT_TRUE(engine.read_until_prefix("bestmove ", 20000).has_value());
    engine.send("go infinite");
    ASSERT_TRUE(engine.read_until_prefix("info depth", 10000).has_value());
    engine.send("stop");
    EXPECT_TRUE(engine.read_until_prefix("bestmove ", 5000).has_value());
}

namespace {

long long benchmark_nodes(const std::vector<std::string>& lines) {
    static const std::regex form(R"(info string epd \d+ positions, (\d+) nodes)");
    for (const auto& line : lines) {
        std::smatch m;
        if (std::regex_match(line, m, form)) return std::stoll(m[1]);
    }
    return -1;
}

}  // namespace

// The benchmark's positions are not the interface's game: the last "go"'s
// "searchmoves" list does not narrow their root moves.
TEST(Epd, TheLastSearchMovesListDoesNotApply) {
    const std::vector<std::string> lines = {KiwipeteFen};
    EpdDirectory dir(&lines);
    long long nodes[2];
    for (int narrowed = 0; narrowed < 2; narrowed++) {
        EngineProcess engine;
        engine.send("setoption name Threads value 1");
        engine.send("setoption name Hash value 1");
        engine.send("position startpos");
        engine.send(narrowed ? "go depth 1 searchmoves a2a3" : "go depth 1");
        ASSERT_TRUE(engine.read_until_prefix("bestmove", 20000).has_value());
        nodes[narrowed] = benchmark_nodes(run_epd(engine, "epd 4"));
        ASSERT_GT(nodes[narrowed], 0);
    }
    EXPECT_EQ(nodes[1], nodes[0]);
}
