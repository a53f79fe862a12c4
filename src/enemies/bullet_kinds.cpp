// The standard bullet kinds.
#include "enemies/bullet_kinds.h"

void UpdateAccelBullet(EnemyBullet*) {}
void UpdateStraightBullet(EnemyBullet*) {}
void UpdateBlastBullet(EnemyBullet*) {}
void UpdateLargeBullet(EnemyBullet*) {}
void UpdateLobBullet(EnemyBullet*) {}
void UpdateSmallBullet(EnemyBullet*) {}
void UpdateBombBullet(EnemyBullet*) {}
void UpdateAccelBlastBullet(EnemyBullet*) {}
void UpdateLaserGlowBullet(EnemyBullet*) {}
void UpdateLaserBullet(EnemyBullet*) {}
void UpdateBigBullet(EnemyBullet*) {}
void UpdateHeavyLobBullet(EnemyBullet*) {}
void UpdateWallDebrisBullet(EnemyBullet*) {}
void UpdateDebrisBullet(EnemyBullet*) {}
