#include "control/options.h"

#include <cstring>

#include "control/engine.h"
#include "control/mappings.h"
#include "control/option_values.h"
#include "platform/process_roles.h"
#include "search/hash.h"
#include "search/state.h"

namespace {

// The start of the next token after the one at text, or nullptr at the end.
const char* next_token(const char* text) {
    while (*text && !is_option_blank(*text)) text++;
    while (is_option_blank(*text)) text++;
    return *text ? text : nullptr;
}

bool begins_with(const char* text, const char* word) { return strncmp(text, word, strlen(word)) == 0; }

int clamp(int64 value, int low, int high) { return value < low ? low : value > high ? high : int(value); }

// The option's text may say anything: 1 .. 65536 MB, a power of two, within what the
// machine can hold. Returns whether the scan goes on.
bool set_hash(const char* token) {
    if (Searching) return true;
    int megabytes = clamp(option_number(token, 11), 1, 65536);
    while (megabytes & (megabytes - 1)) megabytes &= megabytes - 1;
    int64 entries = fit_hash_to_machine(int64(megabytes) << 16);
    if (entries == hash_size) return true;
    hash_size = entries;
    ResetHash = 1;
    longjmp(ResetJump, 1);
}

bool set_threads(const char* token) {
    if (Searching) return true;
    int processes = clamp(option_number(token, 14), 1, MaxProcesses);
    if (processes == PrN) return true;
    NewPrN = processes;
    ResetHash = 0;
    longjmp(ResetJump, 1);
}

// A running search ends at its next poll and the next one searches this many lines.
bool set_multipv(const char* token) {
    PVN = clamp(option_number(token, 14), 1, 64);
    Stop = 1;
    return true;
}

bool set_ponder(const char* token) {
    Ponder = option_check(token, 13);
    return true;
}

// Not during a search: a reset would pull the position from under it.
bool clear_hash(const char*) {
    if (!Searching) init_search(1);
    return false;
}

bool set_pv_hash(const char* token) {
    PVHashing = option_check(token, 14);
    return true;
}

bool set_large_pages(const char* token) {
    if (Searching) return true;
    int large = option_check(token, 25);
    if (large == (LargePages != 0)) return false;
    LargePages = large;
    ResetHash = 1;
    longjmp(ResetJump, 1);
}

bool set_aspiration(const char* token) {
    Aspiration = option_check(token, 24);
    return true;
}

struct TOption {
    const char* word;  // the token begins with it
    bool (*set)(const char* token);  // false: stop scanning
    // A further word of the option's name that would be taken for another option.
    const char* name_rest;
};

// Tried in this order; the first that matches decides.
constexpr TOption Options[] = {
    {"Hash", set_hash, nullptr},         {"Threads", set_threads, nullptr},
    {"MultiPV", set_multipv, nullptr},   {"Ponder", set_ponder, nullptr},
    {"Clear", clear_hash, nullptr},      {"PV", set_pv_hash, "Hash"},
    {"Large", set_large_pages, nullptr}, {"Aspiration", set_aspiration, nullptr},
};

}  // namespace

void set_option(const char* line) {
    for (const char* token = next_token(line); token; token = next_token(token)) {
        for (const TOption& option : Options) {
            if (!begins_with(token, option.word)) continue;
            if (!option.set(token)) return;
            const char* following = next_token(token);
            if (option.name_rest && following && begins_with(following, option.name_rest)) token = following;
            break;
        }
    }
}
