// An engine ready to search in a protocol test: one process (the default of every
// processor would oversubscribe a parallel test run), a known hash size, and the
// pieces of the report lines a test reads.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "engine_process.h"
#include "engine_search.h"

namespace session {

// The sanitizer build searches several times slower; deadlines that wait for a
// search to end grow with it, deadlines that show an answer is held do not.
inline bool sanitizer_build() { return std::string(ENGINE_TARGET) == "tesk_san"; }
inline int slow(int ms) { return sanitizer_build() ? 8 * ms : ms; }

// Start-up builds the tables in every process first; under a parallel test run
// that takes a while.
constexpr int StartMs = 60000;

inline bool begins_with(const std::string& line, const std::string& prefix) { return line.rfind(prefix, 0) == 0; }
inline bool is_bestmove(const std::string& line) { return begins_with(line, "bestmove"); }

inline std::vector<std::string> tokens(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// The word after key in the line, or an empty text.
inline std::string word_after(const std::string& line, const std::string& key) {
    const std::vector<std::string> words = tokens(line);
    for (size_t i = 0; i + 1 < words.size(); i++)
        if (words[i] == key) return words[i + 1];
    return "";
}

inline std::string best_move_of(const std::string& line) { return word_after(line, "bestmove"); }
inline std::string ponder_of(const std::string& line) { return word_after(line, "ponder"); }


// The moves after "pv" (the last field of a report line).
inline std::vector<std::string> pv_of(const std::string& line) {
    const std::vector<std::string> words = tokens(line);
    for (size_t i = 0; i < words.size(); i++)
        if (words[i] == "pv") return std::vector<std::string>(words.begin() + long(i) + 1, words.end());
    return {};
}

inline bool is_pv_report(const std::string& line) {
    return begins_with(line, "info ") && line.find(" pv ") != std::string::npos;
}

inline int count_bestmoves(const std::vector<std::string>& lines) {
    int count = 0;
    for (const std::string& line : lines) count += is_bestmove(line);
    return count;
}

using Clock = std::chrono::steady_clock;
inline int ms_since(Clock::time_point start) {
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

struct Session {
    EngineProcess engine;
    bool ready = false;

    explicit Session(int hash_mb = 16) {
        ready = engine.send("setoption name Threads value 1") &&
                engine.send("setoption name Hash value " + std::to_string(hash_mb)) && engine.sync(StartMs);
    }

    bool send(const std::string& line) { return engine.send(line); }

    // Sends the lines and collects everything up to and including the first
    // "bestmove"; the last line is not a "bestmove" when the deadline passed.
    std::vector<std::string> search(const std::vector<std::string>& lines, int timeout_ms) {
        for (const std::string& line : lines) engine.send(line);
        return until_bestmove(timeout_ms);
    }
    std::vector<std::string> until_bestmove(int timeout_ms) {
        std::vector<std::string> seen;
        if (auto last = engine.read_until(is_bestmove, timeout_ms, &seen)) seen.push_back(*last);
        return seen;
    }

    // What the engine printed before answering "isready": nothing is lost or late.
    std::vector<std::string> settle(int timeout_ms = 10000) {
        std::vector<std::string> seen;
        if (!engine.sync(timeout_ms, &seen)) seen.push_back("(no readyok)");
        return seen;
    }

    // A search that holds its answer: no "bestmove" within held_ms, and "isready" is
    // answered meanwhile without one. Returns what the search printed.
    std::vector<std::string> expect_held(const std::string& what, int held_ms) {
        std::vector<std::string> lines = until_bestmove(held_ms);
        EXPECT_EQ(count_bestmoves(lines), 0) << what << ": answered while it should hold";
        const std::vector<std::string> more = settle(slow(2000));
        EXPECT_EQ(count_bestmoves(more), 0) << what << ": answered while it should hold";
        lines.insert(lines.end(), more.begin(), more.end());
        return lines;
    }

    // end ("stop" or "ponderhit") brings exactly one answer within deadline_ms, and a
    // later "stop" adds none. Returns what end brought, the answer last; answer_ms
    // gets how long the answer took.
    std::vector<std::string> expect_one_answer(const std::string& end, int deadline_ms, const std::string& what,
                                               int* answer_ms = nullptr) {
        const auto start = Clock::now();
        std::vector<std::string> lines = search({end}, deadline_ms);
        if (answer_ms) *answer_ms = ms_since(start);
        EXPECT_EQ(count_bestmoves(lines), 1) << what << ": after " << end;
        EXPECT_TRUE(search({"stop"}, 300).empty()) << what << ": a second answer";
        return lines;
    }
};

}  // namespace session
