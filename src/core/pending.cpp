// Do-nothing bodies of the operations declared in pending.h.
#include "core/pending.h"




void UpdateEnemyBand(int, int) {}
void UpdateEnemy(Enemy*, int) {}
void DrawEnemy(int) {}
void UpdateEnemyBullets(int, int) {}
void DrawEnemyBullet(int) {}
void UpdateMissiles() {}
void DrawMissile(int) {}


