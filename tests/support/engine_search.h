// Searches through the engine's protocol, judged from outside: an engine set up with
// a process count, the answer of one search (its last reported score, best move and
// expected reply), and whether that answer is legal by the rules alone.
#pragma once

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine_process.h"
#include "naive_rules.h"

// Deadlines guard against hangs only.
inline constexpr int StartDeadlineMs = 60000;

// Sets the process count and the hash size and waits until the engine has restarted.
inline bool set_up_engine(EngineProcess& engine, int threads, int hash_mb = 16) {
    return engine.sync(StartDeadlineMs) && engine.send("setoption name Threads value " + std::to_string(threads)) &&
           engine.send("setoption name Hash value " + std::to_string(hash_mb)) && engine.sync(StartDeadlineMs);
}

struct TAnswer {
    bool answered = false;
    std::string score;  // "mate N" or "cp N" of the last report that gave one
    std::string best, ponder;
    std::string line;   // the "bestmove" line
};

// The two words after "score" in a report line, or nothing.
inline std::string score_of(const std::string& line) {
    std::istringstream words(line);
    std::string word, kind, value;
    while (words >> word)
        if (word == "score" && words >> kind >> value) return kind + " " + value;
    return "";
}

// Reads up to and including the "bestmove" line.
inline TAnswer read_answer(EngineProcess& engine, int timeout_ms) {
    TAnswer answer;
    std::vector<std::string> reports;
    const auto line = engine.read_until_prefix("bestmove ", timeout_ms, &reports);
    if (!line) return answer;
    answer.answered = true;
    answer.line = *line;
    // The depth reports carry the score; the closing "info nodes" line repeats the last one.
    for (const std::string& report : reports)
        if (report.rfind("info depth ", 0) == 0 && !score_of(report).empty()) answer.score = score_of(report);
    std::istringstream words(*line);
    std::string word;
    words >> word >> answer.best;
    if (words >> word && word == "ponder") words >> answer.ponder;
    return answer;
}

inline TAnswer run_search(EngineProcess& engine, const std::string& fen, const std::string& go, int timeout_ms) {
    if (!engine.send("position fen " + fen) || !engine.send(go)) return {};
    return read_answer(engine, timeout_ms);
}

// Empty when the best move, and the expected reply after it, are legal in the position;
// otherwise what is wrong.
inline std::string illegality(const std::string& fen, const TAnswer& answer) {
    const naive::Game game = naive::parse_game(fen);
    if (!naive::is_legal(game, answer.best)) return "illegal best move in " + answer.line;
    if (!answer.ponder.empty() && !naive::is_legal(naive::after(game, answer.best), answer.ponder))
        return "illegal expected reply in " + answer.line;
    return "";
}
