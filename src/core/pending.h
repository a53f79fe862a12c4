// Declarations of operations whose module has not landed yet. Each entry
// names the module that will own it; when that module lands, it moves the
// declaration into its own header and deletes the entry here and its
// do-nothing body in pending.cpp.
#pragma once

#include <cstdint>



// --- status bar and pause screens (player module) ---


// --- enemies, bullets, missiles, effects (enemy and effect modules) ---
struct Enemy;

