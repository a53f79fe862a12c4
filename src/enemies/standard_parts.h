// Part kinds of the standard enemies: the claw zone, the dash glow, the
// guns, launcher lids, bombs and covers that the standard kinds attach.
// Each routine runs one frame of one part from its owner's update.
#pragma once

struct EnemyPart;

void UpdateStandardPartKind0(EnemyPart* part);  // claw zone of the claw walker
void UpdateStandardPartKind3(EnemyPart* part);  // follower, or the charger's dash glow
void UpdateStandardPartKind6(EnemyPart* part);  // gun mount, launcher lids, bomb
void UpdateStandardPartKind7(EnemyPart* part);  // orbiter gun, belly gun, spread gun
void UpdateStandardPartKind9(EnemyPart* part);  // wall emitter guns and covers
