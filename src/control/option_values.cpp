#include "control/option_values.h"

#include <cstring>

namespace {

// The text at distance characters after token, or nullptr when the line ends before.
const char* value_text(const char* token, int distance) {
    if (distance < 0 || size_t(distance) > strlen(token)) return nullptr;
    return token + distance;
}

}  // namespace

int64 option_number(const char* token, int distance) {
    const char* text = value_text(token, distance);
    if (!text) return 0;
    while (is_option_blank(*text)) text++;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+') text++;
    // Saturates far beyond every option's range instead of overflowing.
    int64 value = 0;
    for (; *text >= '0' && *text <= '9'; text++)
        if (value < (int64(1) << 40)) value = value * 10 + (*text - '0');
    return negative ? -value : value;
}

int option_check(const char* token, int distance) {
    const char* text = value_text(token, distance);
    return text && *text == 't';
}
