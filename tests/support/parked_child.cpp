// A test build of the engine: child 1 stops itself (SIGSTOP) at its first claim of a
// move, inside the split point's lock, while it takes the node's position. A test
// can then kill the holder of a lock, or resume it, at a known moment. Linked with
// the engine's calls of retrieve_position wrapped (-Wl,--wrap), which only a child
// makes, only under the lock.
#include <signal.h>

#include "platform/process_roles.h"
#include "search/position_transfer.h"

extern "C" void __real__Z17retrieve_positionP4TPosi(TPos* Pos, int copy_stack);

namespace {
bool Parked = false;
}  // namespace

extern "C" void __wrap__Z17retrieve_positionP4TPosi(TPos* Pos, int copy_stack) {
    if (Id == 1 && !Parked) {
        Parked = true;
        raise(SIGSTOP);
    }
    __real__Z17retrieve_positionP4TPosi(Pos, copy_stack);
}
