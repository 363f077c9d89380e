// The role a process takes from its command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_process.h"

namespace {

TEST(Startup, ACommandLineThatDoesNotBeginWithChildStartsTheMainProcess) {
    EngineProcess engine(ENGINE_PATH, {"chil", "1", "2"});
    EXPECT_EQ(engine.read_line(10000), "Tesk 3.0.1 QJ x64");
    EXPECT_TRUE(engine.sync(10000));
}

// A child must be started by the main process it names, with the shared memory at
// hand; started any other way (by hand, with a wrong parent, nonsense numbers) it
// ends at once and prints nothing. Only five characters are compared: "childish"
// is a child too.
TEST(Startup, AChildWithoutItsMainProcessEndsAtOnce) {
    const std::vector<std::vector<std::string>> cases = {
        {"child"},
        {"child", "1", "1"},
        {"childish", "999999", "2"},
        {"child", "abc", "def"},
        {"child", "1", "64"},
        {"child", "1", "-1"},
        {"child", "99999999999999999999", "99999999999999999999"},
        // The right parent, but no shared block at the agreed descriptor.
        {"child", std::to_string(getpid()), "1"},
    };
    for (const auto& args : cases) {
        EngineProcess engine(ENGINE_PATH, args);
        std::string text = args[0] + " " + (args.size() > 1 ? args[1] : "");
        EXPECT_TRUE(engine.wait_exit(10000).has_value()) << text;
        EXPECT_FALSE(engine.read_line(100).has_value()) << text;
    }
}

}  // namespace
