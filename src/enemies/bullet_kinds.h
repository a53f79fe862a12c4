// The kind routines of the standard bullets (kinds 0-15 and 19) and of the
// per-area kinds 16-18. Each takes the bullet record the pass runs it for.
#pragma once

struct EnemyBullet;

// The single-precision falling constants, widened to double.
constexpr double BULLET_FALL_STEP = (double)0.16f;
constexpr double BULLET_FALL_MAX = (double)6.4f;

void UpdateAccelBullet(EnemyBullet* bullet);
void UpdateStraightBullet(EnemyBullet* bullet);
void UpdateBlastBullet(EnemyBullet* bullet);
void UpdateLargeBullet(EnemyBullet* bullet);
void UpdateLobBullet(EnemyBullet* bullet);
void UpdateSmallBullet(EnemyBullet* bullet);
void UpdateBombBullet(EnemyBullet* bullet);
void UpdateAccelBlastBullet(EnemyBullet* bullet);
void UpdateLaserGlowBullet(EnemyBullet* bullet);
void UpdateLaserBullet(EnemyBullet* bullet);
void UpdateBigBullet(EnemyBullet* bullet);
void UpdateHeavyLobBullet(EnemyBullet* bullet);
void UpdateWallDebrisBullet(EnemyBullet* bullet);
void UpdateDebrisBullet(EnemyBullet* bullet);

// Per-area kinds (area_bullets.cpp).
void UpdateArea6BulletKind16(EnemyBullet* bullet);
void UpdateArea3BulletKind16(EnemyBullet* bullet);
void UpdateArea4BulletKind16(EnemyBullet* bullet);
void UpdateArea5BulletKind16(EnemyBullet* bullet);
void UpdateArea4BulletKind17(EnemyBullet* bullet);
void UpdateArea5BulletKind17(EnemyBullet* bullet);
void UpdateArea6BulletKind17(EnemyBullet* bullet);
void UpdateArea5BulletKind18(EnemyBullet* bullet);
