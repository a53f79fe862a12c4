// Do-nothing bodies of the operations declared in pending.h.
#include "core/pending.h"




void UpdateEnemyBand(int, int) {}
void UpdateEnemy(Enemy*, int) {}
void DrawEnemy(int) {}


