// The small walkers of every area: claw walker, gunner, low gunner,
// charger, bomb hopper and grenadier.
#include "world/records.h"

void UpdateStandardEnemyKind0(Enemy*) {}
void UpdateStandardEnemyKind1(Enemy*) {}
void UpdateStandardEnemyKind2(Enemy*) {}
void UpdateStandardEnemyKind3(Enemy*) {}
void UpdateStandardEnemyKind5(Enemy*) {}
void UpdateStandardEnemyKind8(Enemy*) {}
