// Bullet and missile kind routines of the stage bosses and set pieces,
// chosen by the bullet and missile dispatchers by stage code. Each takes
// the one record it runs for; on the new state it sets the record up and
// makes it fly, and at the end of its life it sets state 0.
#pragma once

struct EnemyBullet;
struct Missile;

void UpdateStage10BulletKind20(EnemyBullet* bullet);
void UpdateStage111BulletKind20(EnemyBullet* bullet);
void UpdateStage111BulletKind21(EnemyBullet* bullet);
void UpdateStage119BulletKind20(EnemyBullet* bullet);
void UpdateStage119BulletKind21(EnemyBullet* bullet);
void UpdateStage119BulletKind22(EnemyBullet* bullet);
void UpdateStage119BulletKind23(EnemyBullet* bullet);
void UpdateStage207BulletKind20(EnemyBullet* bullet);
void UpdateStage207BulletKind21(EnemyBullet* bullet);
void UpdateStage207BulletKind22(EnemyBullet* bullet);
void UpdateStage213BulletKind20(EnemyBullet* bullet);
void UpdateStage307BulletKind20(EnemyBullet* bullet);
void UpdateStage307BulletKind21(EnemyBullet* bullet);
void UpdateStage307BulletKind22(EnemyBullet* bullet);
void UpdateStage307BulletKind23(EnemyBullet* bullet);
void UpdateStage307BulletKind24(EnemyBullet* bullet);
void UpdateStage315BulletKind20(EnemyBullet* bullet);
void UpdateStage320BulletKind20(EnemyBullet* bullet);
void UpdateStage320BulletKind21(EnemyBullet* bullet);
void UpdateStage320BulletKind23(EnemyBullet* bullet);
void UpdateStage320BulletKind24(EnemyBullet* bullet);
void UpdateStage320BulletKind25(EnemyBullet* bullet);
void UpdateStage504BulletKind20(EnemyBullet* bullet);
void UpdateStage504BulletKind21(EnemyBullet* bullet);
void UpdateStage504BulletKind22(EnemyBullet* bullet);
void UpdateStage523BulletKind20(EnemyBullet* bullet);
void UpdateStage523BulletKind21(EnemyBullet* bullet);
void UpdateStage523BulletKind23(EnemyBullet* bullet);
void UpdateStage523BulletKind24(EnemyBullet* bullet);
void UpdateStage528BulletKind20(EnemyBullet* bullet);
void UpdateStage528BulletKind21(EnemyBullet* bullet);
void UpdateStage528BulletKind22(EnemyBullet* bullet);

void UpdateStage111MissileKind8(Missile* missile);
void UpdateStage115MissileKind8(Missile* missile);
void UpdateStage315MissileKind8(Missile* missile);
void UpdateStage406MissileKind8(Missile* missile);
void UpdateStage412MissileKind9(Missile* missile);
void UpdateStage417MissileKind8(Missile* missile);
void UpdateStage417MissileKind9(Missile* missile);
void UpdateStage504MissileKind8(Missile* missile);
void UpdateStage504MissileKind9(Missile* missile);
