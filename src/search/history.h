// Move-ordering tables that the generators read.
#pragma once

#include "board/types.h"

// By piece code << 6 | target: successes in the high byte, tries in the low byte.
extern sint16 History[1024];
// By piece code << 12 | origin << 6 | target: the largest positional gain seen.
extern sint16 Delta[65536];
