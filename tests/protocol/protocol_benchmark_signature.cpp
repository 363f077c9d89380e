// The benchmark's node total with one process is the search's signature: the same
// positions, depth and hash size give the same tree, in every build. It changes only
// when the search or the evaluation is meant to change, and the commit that changes it
// says why and sets the new total here and in the README.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "engine_search.h"
#include "search_session.h"

namespace {

// bench/search.sh: bench/op.epd, twelve plies, one process, 64 MB of hash.
constexpr long long BenchmarkNodes = 20903476;
constexpr int BenchmarkDepth = 12;

// The benchmark's closing line, from an engine started in the current directory (where
// it reads op.epd); empty when it did not finish.
std::string benchmark_totals() {
    EngineProcess engine;
    if (!set_up_engine(engine, 1, 64) || !engine.send("epd " + std::to_string(BenchmarkDepth))) return "";
    std::vector<std::string> lines;
    const auto total = engine.read_until_prefix("info string epd ", 600000, &lines);
    return total ? *total : "";
}

TEST(BenchmarkSignature, NodeTotalOfTheBenchmarkAtOneProcess) {
    if (session::sanitizer_build()) GTEST_SKIP() << "the signature is the release builds' figure";
    char pattern[] = "/tmp/tesk_bench_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path dir = pattern;
    std::filesystem::copy_file(BENCH_EPD, dir / "op.epd");
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    const std::string total = benchmark_totals();
    // Back and clean before any expectation can end the test.
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);

    ASSERT_FALSE(total.empty()) << "the benchmark did not finish";
    static const std::regex form(R"(info string epd (\d+) positions, (\d+) nodes)");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(total, m, form)) << total;
    EXPECT_EQ(std::stoll(m[2]), BenchmarkNodes) << "see the comment at the top of this file";
}

}  // namespace
