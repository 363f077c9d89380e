// Option values read at a fixed distance from the option's token, never past the end.
#include <gtest/gtest.h>

#include "control/option_values.h"

namespace {

struct NumberCase {
    const char* token;
    int distance;
    int64 value;
};

TEST(OptionValues, NumbersAtTheirDistance) {
    const NumberCase cases[] = {
        {"Hash value 100", 11, 100},
        {"Hash value 0", 11, 0},
        {"Hash value -5", 11, -5},
        {"Hash value 100000", 11, 100000},
        {"Threads value 4", 14, 4},
        {"Hash value abc", 11, 0},
        {"Hash value 12abc", 11, 12},
        // Blanks before the value are passed over; a carriage return is no blank here.
        {"Hash value \t 7", 11, 7},
        {"Hash value \r7", 11, 0},
        // Missing values: the line ends at, or before, the value's place.
        {"Hash value ", 11, 0},
        {"Hash value", 11, 0},
        {"Hash", 11, 0},
        {"", 14, 0},
    };
    for (const NumberCase& c : cases) EXPECT_EQ(option_number(c.token, c.distance), c.value) << c.token;
}

TEST(OptionValues, HugeNumbersStayHugeWithoutOverflow) {
    EXPECT_GT(option_number("Hash value 99999999999999999999999999", 11), 65536);
    EXPECT_LT(option_number("Hash value -99999999999999999999999999", 11), 0);
}

TEST(OptionValues, ChecksAreTrueOnlyForAT) {
    EXPECT_EQ(option_check("Ponder value true", 13), 1);
    EXPECT_EQ(option_check("Ponder value false", 13), 0);
    EXPECT_EQ(option_check("Ponder value True", 13), 0);
    EXPECT_EQ(option_check("Large memory pages value true", 25), 1);
    EXPECT_EQ(option_check("Large memory pages", 25), 0);
    EXPECT_EQ(option_check("Large", 25), 0);
    EXPECT_EQ(option_check("Aspiration window value ", 24), 0);
}

}  // namespace
