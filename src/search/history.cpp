#include "search/history.h"

sint16 History[1024];
sint16 Delta[65536];

namespace {
// One success in one try, also before the first search-state reset, so that the
// quiet-move keys never divide by a zero try count.
struct HistoryStart {
    HistoryStart() {
        for (auto& entry : History) entry = 0x0101;
    }
} history_start;
}  // namespace
