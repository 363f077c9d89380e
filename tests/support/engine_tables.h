// Builds the engine's tables inside a test process, with private memory standing in
// for the shared block.
#pragma once

#include <vector>

#include "board/magic.h"
#include "board/tables.h"
#include "eval/kpk.h"
#include "eval/material.h"
#include "eval/weights.h"
#include "board/position.h"

// Geometry, keys, magic attacks and evaluation weights (no material table).
inline void init_board_tables() {
    static bool done = false;
    if (done) return;
    done = true;
    static std::vector<uint64> magic(MagicAttackCount);
    MagicAttacks = magic.data();
    init_misc();
    init_magic();
    init_magic_pointers();
    init_pst();
    init_eval();
}

// Everything the evaluation needs as well: the KPK bitbase and the whole material
// table.
inline void init_engine_tables() {
    init_board_tables();
    static bool done = false;
    if (done) return;
    done = true;
    gen_kpk();
    static std::vector<TMaterial> material(MaterialCount);
    Material = material.data();
    init_material();
}
