// The enemy bullet pass, its drawing and the shared laser step.
#include "enemies/enemy_bullets.h"

void UpdateEnemyBullets(int, int16_t*) {}
void RunBulletKind(EnemyBullet*) {}
void DrawEnemyBullet(EnemyBullet*) {}
void UpdateLaserBeam(EnemyBullet*, short, double, double) {}
