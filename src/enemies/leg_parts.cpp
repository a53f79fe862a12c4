#include "enemies/leg_parts.h"

#include "world/records.h"

void UpdateWheelPart(EnemyPart*, Enemy*, int16_t, uint8_t) {}
void UpdateRollingWheelPart(uint8_t, int16_t, EnemyPart*, Enemy*) {}
void UpdateSwingLegPart(EnemyPart*, Enemy*, int16_t, double, int16_t) {}
void UpdateStrideLegPart(EnemyPart*, Enemy*, double) {}
void UpdateJointedLegPart(int16_t, EnemyPart*, Enemy*, double, int16_t, int16_t, int16_t, double) {}
void UpdateStompLegPart(EnemyPart*, Enemy*) {}
void ToppleLegSegment(int16_t, int, EnemyPart*) {}
