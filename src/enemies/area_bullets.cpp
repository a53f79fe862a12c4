// The bullet kinds 16-18 that mean a different bullet in each area.
#include "enemies/bullet_kinds.h"

void UpdateArea6BulletKind16(EnemyBullet*) {}
void UpdateArea3BulletKind16(EnemyBullet*) {}
void UpdateArea4BulletKind16(EnemyBullet*) {}
void UpdateArea5BulletKind16(EnemyBullet*) {}
void UpdateArea4BulletKind17(EnemyBullet*) {}
void UpdateArea5BulletKind17(EnemyBullet*) {}
void UpdateArea6BulletKind17(EnemyBullet*) {}
void UpdateArea5BulletKind18(EnemyBullet*) {}
