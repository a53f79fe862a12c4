// Enemy parts: part frame, damage, placement and the generic part kinds.
#include "enemies/enemy_parts.h"

#include "world/records.h"

void UpdateEnemyPart(EnemyPart*) {}
void DamageEnemyPart(EnemyPart*, int, int) {}
void PlacePartOnOwner(EnemyPart*) {}
void PlacePartOnOwnerUnmirrored(EnemyPart*) {}
void PlacePartOnOwnerEased(EnemyPart*, int16_t) {}
void PlacePartOnParent(EnemyPart*) {}
void PlacePartOnParentUnmirrored(EnemyPart*) {}
void ApplyPartSwayAndRecoil(int, EnemyPart*) {}
void MirrorPartAngles(EnemyPart*) {}
int MirrorAngleForFacing(EnemyPart*, int angle) { return angle; }
void TiltOwnerTowardPartAngle(EnemyPart*) {}
void SpawnExhaustPuff(EnemyPart*) {}
void UpdateFollowerPart(EnemyPart*) {}
void UpdateAnchoredPart(EnemyPart*) {}
void UpdateExhaustPart(EnemyPart*) {}
void UpdateGlowPart(EnemyPart*) {}
