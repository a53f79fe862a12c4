// The frame of every enemy of the room.
#include "enemies/enemy_system.h"

#include "world/records.h"

void UpdateEnemyBand(int, int16_t*) {}
void UpdateEnemy(Enemy*, uint8_t) {}
void UpdateEnemyWakeState(Enemy*) {}
int DespawnEnemyIfOffScreen(Enemy*) { return 0; }
void DrawEnemy(Enemy*) {}
void DrawEnemyPart(Enemy*, EnemyPart*) {}
void TestPlayerShotsVsEnemy(Enemy*) {}
