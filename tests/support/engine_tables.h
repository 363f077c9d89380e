// Builds the engine's tables inside a test process, with private memory standing in
// for the shared block, and declares them for the tests that read them.
#pragma once

#include <vector>

#include "board/magic.h"
#include "board/position.h"
#include "board/tables.h"
#include "control/startup.h"
#include "eval/kpk.h"
#include "eval/material.h"
#include "eval/weights.h"

// Every table the engine builds, in the engine's order, once per test process.
inline void init_engine_tables() {
    static bool done = false;
    if (done) return;
    done = true;
    static std::vector<uint64> magic(MagicAttackCount);
    static std::vector<TMaterial> material(MaterialCount);
    MagicAttacks = magic.data();
    Material = material.data();
    build_tables(true);
}
