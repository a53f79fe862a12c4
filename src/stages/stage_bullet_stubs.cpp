// Do-nothing bodies of the stage bullet and missile kinds until the stage
// modules land: a room that fires one simply holds an inert record.
#include "stages/stage_bullet_kinds.h"

// --- stage modules ---
void UpdateStage504BulletKind20(EnemyBullet*) {}
void UpdateStage504BulletKind21(EnemyBullet*) {}
void UpdateStage504BulletKind22(EnemyBullet*) {}
void UpdateStage528BulletKind20(EnemyBullet*) {}
void UpdateStage528BulletKind21(EnemyBullet*) {}
void UpdateStage528BulletKind22(EnemyBullet*) {}
void UpdateStage504MissileKind8(Missile*) {}
void UpdateStage504MissileKind9(Missile*) {}
