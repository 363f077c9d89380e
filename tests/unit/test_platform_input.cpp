// The line reader on standard input: pieces, end of input, and the waiting test that
// the in-search poll relies on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "platform/platform.h"

namespace {

constexpr int Capacity = 65536;

// Puts the read end of a fresh pipe at descriptor 0 for the test's lifetime.
class PipedInput : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = dup(0);
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        dup2(ends[0], 0);
        close(ends[0]);
        writer_ = ends[1];
    }
    void TearDown() override {
        if (writer_ >= 0) close(writer_);
        dup2(saved_, 0);
        close(saved_);
    }
    void write_text(const std::string& text) {
        ASSERT_EQ(write(writer_, text.data(), text.size()), ssize_t(text.size()));
    }
    void end_input() {
        close(writer_);
        writer_ = -1;
    }
    std::string next_line() {
        int length = read_input_line(line_, Capacity);
        EXPECT_GE(length, 0);
        return std::string(line_, length > 0 ? size_t(length) : 0);
    }

    int saved_ = -1, writer_ = -1;
    char line_[Capacity];
};

TEST_F(PipedInput, HandsOutLinesOneAtATimeWithoutTheirNewlines) {
    write_text("uci\nisready\n\n   \nquit\n");
    EXPECT_EQ(next_line(), "uci");
    EXPECT_EQ(next_line(), "isready");
    EXPECT_EQ(next_line(), "");
    EXPECT_EQ(next_line(), "   ");
    EXPECT_EQ(next_line(), "quit");
    end_input();
    EXPECT_EQ(read_input_line(line_, Capacity), -1);
}

TEST_F(PipedInput, ALastLineWithoutNewlineIsDroppedAtTheEnd) {
    write_text("isready\nquit");
    EXPECT_EQ(next_line(), "isready");
    end_input();
    EXPECT_EQ(read_input_line(line_, Capacity), -1);
    EXPECT_EQ(read_input_line(line_, Capacity), -1);
}

TEST_F(PipedInput, ALongLineArrivesInPiecesOfTheBufferSize) {
    std::string text = std::string(Capacity - 1, 'a') + std::string(Capacity - 1, 'b') + "ccc\nisready\n";
    std::thread writer([&] { write_text(text); });
    EXPECT_EQ(next_line(), std::string(Capacity - 1, 'a'));
    EXPECT_EQ(next_line(), std::string(Capacity - 1, 'b'));
    EXPECT_EQ(next_line(), "ccc");
    EXPECT_EQ(next_line(), "isready");
    writer.join();
}

TEST_F(PipedInput, ALineOfExactlyTheLongestPieceTakesItsNewlineAlong) {
    std::string text = std::string(Capacity - 1, 'x') + "\nquit\n";
    std::thread writer([&] { write_text(text); });
    EXPECT_EQ(next_line(), std::string(Capacity - 1, 'x'));
    EXPECT_EQ(next_line(), "quit");
    writer.join();
}

TEST_F(PipedInput, BinaryBytesComeBackAsTheyWere) {
    std::string garbage("\x01\xff\x7f\x1b[2J\x00zz", 10);
    write_text(garbage + "\n");
    int length = read_input_line(line_, Capacity);
    ASSERT_EQ(length, 10);
    EXPECT_EQ(std::string(line_, 10), garbage);
}

TEST_F(PipedInput, WaitingSeesLinesInThePipeAndInTheBuffer) {
    EXPECT_FALSE(input_line_waiting(Capacity));
    // Both lines arrive in one read: the second then sits in the reader's buffer,
    // where a poll of the descriptor alone would miss it.
    write_text("stop\nisready\n");
    EXPECT_TRUE(input_line_waiting(Capacity));
    EXPECT_EQ(next_line(), "stop");
    EXPECT_TRUE(input_line_waiting(Capacity));
    EXPECT_EQ(next_line(), "isready");
    EXPECT_FALSE(input_line_waiting(Capacity));
}

TEST_F(PipedInput, APartLineIsNotWaitingUntilItsRestArrives) {
    write_text("isready\nis");
    EXPECT_EQ(next_line(), "isready");
    EXPECT_FALSE(input_line_waiting(Capacity));
    write_text("ready\n");
    EXPECT_TRUE(input_line_waiting(Capacity));
    EXPECT_EQ(next_line(), "isready");
}

// Standard input may come non-blocking from whoever started the engine: an empty
// pipe then means "nothing yet", not the end of input.
TEST_F(PipedInput, ANonBlockingInputWaitsForTheNextLine) {
    fcntl(0, F_SETFL, fcntl(0, F_GETFL) | O_NONBLOCK);
    std::thread writer([&] {
        usleep(100000);
        write_text("isready\n");
    });
    EXPECT_EQ(next_line(), "isready");
    writer.join();
    end_input();
    EXPECT_EQ(read_input_line(line_, Capacity), -1);
}

TEST_F(PipedInput, TheEndOfInputCountsAsWaiting) {
    end_input();
    EXPECT_TRUE(input_line_waiting(Capacity));
    EXPECT_EQ(read_input_line(line_, Capacity), -1);
}

}  // namespace
