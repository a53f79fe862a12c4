// Enemy parts: the part frame with its kind dispatcher, player shots and
// damage against a part, placement on the owner or a parent part, and the
// generic part kinds (follower, anchored, jet flame, glow).
#pragma once

#include <cstdint>

struct EnemyPart;

// One part frame (run from the owner's frame, in list order).
void UpdateEnemyPart(EnemyPart* part);
// Damage from a player shot of the given slot.
void DamageEnemyPart(EnemyPart* part, int power, int shot_slot);

// The part kind dispatcher (built-in followers included).
void RunPartKind(EnemyPart* part);

// Placement relative to the owner or to the parent part.
void PlacePartOnOwner(EnemyPart* part);
void PlacePartOnOwnerUnmirrored(EnemyPart* part);
void PlacePartOnOwnerEased(EnemyPart* part, int16_t n);
void PlacePartOnParent(EnemyPart* part);
void PlacePartOnParentUnmirrored(EnemyPart* part);

// Body bob, sideways sway (amount 0 or 2) and recoil, after placement.
void ApplyPartSwayAndRecoil(int amount, EnemyPart* part);

// Keeps the part's aim and draw angles on the side its owner faces.
void MirrorPartAngles(EnemyPart* part);
int MirrorAngleForFacing(EnemyPart* part, int angle);
// Tilts the owner's body toward the part's aim angle.
void TiltOwnerTowardPartAngle(EnemyPart* part);

// A smoke puff behind the owner.
void SpawnExhaustPuff(EnemyPart* part);

// Generic part kinds.
void UpdateFollowerPart(EnemyPart* part);
void UpdateFixedPart(EnemyPart* part);
void UpdateExhaustPart(EnemyPart* part);
void UpdateGlowPart(EnemyPart* part);
