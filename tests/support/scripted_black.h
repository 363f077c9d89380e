// Black's PV search and zero-window search, replaced at link time (-Wl,--wrap, see
// tests/CMakeLists.txt), so that a test scripts what White's moves lead to. While
// scripted is false the real searches run; while it is set, each call is handed to
// the test's scripted_black_search. Include it in one file of a test executable: it
// defines the replacements.
#pragma once

#include <ostream>
#include <string>

#include "board/move_text.h"
#include "board/position.h"

extern "C" int __real__Z9pv_searchILi1ELb0EEiiiii(int alpha, int beta, int depth, int flags);
extern "C" int __real__Z6searchILi1ELb0EEiiii(int beta, int depth, int flags);

// One of Black's searches, in Black's window (a zero window is beta - 1, beta).
struct TScriptedSearch {
    bool pv;
    std::string move;  // White's move made before it
    int alpha, beta, depth, flags;
    bool operator==(const TScriptedSearch&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const TScriptedSearch& s) {
    return out << (s.pv ? "pv " : "zero window ") << s.move << " (" << s.alpha << ", " << s.beta << ") depth "
               << s.depth << " flags 0x" << std::hex << s.flags << std::dec;
}

inline bool scripted = false;

// The move that led to the current position, as text.
inline std::string last_move() {
    char text[8];
    move_to_string(Current->move, text);
    return text;
}

// The test's script: the search's value, from Black's side.
int scripted_black_search(const TScriptedSearch& search);

extern "C" int __wrap__Z9pv_searchILi1ELb0EEiiiii(int alpha, int beta, int depth, int flags) {
    if (!scripted) return __real__Z9pv_searchILi1ELb0EEiiiii(alpha, beta, depth, flags);
    return scripted_black_search({true, last_move(), alpha, beta, depth, flags});
}

extern "C" int __wrap__Z6searchILi1ELb0EEiiii(int beta, int depth, int flags) {
    if (!scripted) return __real__Z6searchILi1ELb0EEiiii(beta, depth, flags);
    return scripted_black_search({false, last_move(), beta - 1, beta, depth, flags});
}
