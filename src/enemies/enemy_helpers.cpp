#include "enemies/enemy_helpers.h"

#include "world/records.h"

void InitFacingTowardPlayer(Enemy*) {}
uint8_t IsFacingPlayer(Enemy*) { return 0; }
void SetTurnTargetTowardPlayer(Enemy*) {}
void SetTurnTargetAlongMotion(Enemy*) {}
void SetTurnTargetTowardPlayer6(Enemy*) {}
void SetTurnTargetAlongMotion6(Enemy*) {}
void TurnEnemyFacing(Enemy*, uint8_t, uint8_t) {}
void TurnEnemyFacing6(Enemy*, uint8_t, uint8_t) {}
void ResetEnemyTurn(Enemy*) {}
void AnimateEnemyAirborne(Enemy*) {}
void AnimateEnemyWalk(Enemy*, int16_t, int16_t, int16_t) {}
void AnimateEnemyIdle(Enemy*, uint8_t) {}
void AnimateEnemyDeath(Enemy*, int16_t, int16_t) {}
void ApplyEnemyGravity(Enemy*) {}
void MoveEnemyBallistic(Enemy*) {}
void SnapEnemyToFloor(uint8_t, double, Enemy*) {}
void SnapEnemyToCeiling(double, Enemy*) {}
double ChooseStandoffX(double x, double, double, double, int16_t, int16_t) { return x; }
int16_t ChooseWalkDirection(Enemy*, uint8_t, double, double) { return 0; }
void WalkEnemyOnTerrain(int16_t, int16_t, double, double, double, double, double, Enemy*) {}
void ApplyHazardsToEnemy(Enemy*) {}
void InitSurfaceCrawler(Enemy*) {}
void MoveSurfaceCrawler(double, double, double, double, Enemy*) {}
void AddToLateUpdateList(int16_t, Enemy*) {}
