// Scanning the blank-separated fields of protocol text (FENs, move lists).
#pragma once

inline bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// A field ends at a blank or at the end of the text.
inline bool ends_field(char c) { return c == 0 || is_blank(c); }

inline const char* skip_blanks(const char* s) {
    while (is_blank(*s)) s++;
    return s;
}

inline const char* skip_field(const char* s) {
    while (!ends_field(*s)) s++;
    return s;
}
