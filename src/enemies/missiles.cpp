// Shootable missiles.
#include "enemies/missiles.h"

void UpdateMissiles() {}
void UpdateMissile(Missile*) {}
void RunMissileKind(Missile*) {}
void DamageMissile(Missile*, int, short) {}
double SteerMissileTowardPlayer(Missile*, double) { return 0.0; }
void DrawMissile(Missile*) {}
void UpdateHomingMissile(Missile*) {}
void UpdateGrenadeMissile(Missile*) {}
void UpdateFallingPieceMissile(Missile*) {}
void UpdateCurvingMissile(Missile*) {}
void UpdateArea3MissileKind6(Missile*) {}
