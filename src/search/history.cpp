#include "search/history.h"

sint16 History[1024];
sint16 Delta[65536];
