// Do-nothing bodies of the kind routines declared in enemy_kinds.h whose
// module has not built them yet: a room that places such a kind simply has
// an inert enemy or part.
#include "enemies/enemy_kinds.h"

// --- area 5 enemy kinds (area 5 module) ---
void UpdateArea5EnemyKind16(Enemy*) {}
void UpdateArea5EnemyKind20(Enemy*) {}
void UpdateArea5EnemyKind22(Enemy*) {}
void UpdateArea5EnemyKind24(Enemy*) {}
void UpdateArea5EnemyKind25(Enemy*) {}
void UpdateArea5EnemyKind26(Enemy*) {}
void UpdateArea5EnemyKind27(Enemy*) {}
void UpdateArea5EnemyKind28(Enemy*) {}

