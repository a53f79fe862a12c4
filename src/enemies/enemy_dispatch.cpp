// The enemy and part kind dispatchers.
#include "enemies/enemy_kinds.h"
#include "enemies/enemy_parts.h"
#include "enemies/enemy_system.h"
#include "stages/stage_kinds.h"
#include "world/records.h"

void RunEnemyKind(Enemy*) {}
void RunPartKind(EnemyPart*) {}
