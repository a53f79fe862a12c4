// Shootable missiles: the per-frame pass, one missile's frame (kind routine,
// view removal, player shots, terrain, drawing), the damage a shot does, the
// steering toward the player and the standard missile kinds.
#pragma once

#include "world/records.h"

// Missile.kind (6, the area kind, is MISSILE_KIND_AREA of records.h; 4 and 7
// have no routine).
enum MissileKind {
  MISSILE_KIND_HOMING = 0,
  MISSILE_KIND_GRENADE = 1,
  MISSILE_KIND_FALLING_PIECE = 2,
  MISSILE_KIND_CURVING = 3,
  MISSILE_KIND_CURVING_B = 5,
  MISSILE_KIND_STAGE_A = 8,
  MISSILE_KIND_STAGE_B = 9,
};

void UpdateMissiles();
void UpdateMissile(Missile* missile);
// The kind routine of the missile, chosen by kind, area and stage code.
void RunMissileKind(Missile* missile);
void DamageMissile(Missile* missile, int power, short shot_slot);
// Turns the missile toward the player's head circle (not while the player
// is dying), then moves it; returns the angle toward that point.
double SteerMissileTowardPlayer(Missile* missile, double turn_rate);
void DrawMissile(Missile* missile);

void UpdateHomingMissile(Missile* missile);
void UpdateGrenadeMissile(Missile* missile);
void UpdateFallingPieceMissile(Missile* missile);
void UpdateCurvingMissile(Missile* missile);
void UpdateArea3MissileKind6(Missile* missile);
