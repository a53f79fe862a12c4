// The eight weapons: firing, switching, the muzzle; the shot pool's group
// update, drawing and bookkeeping; and the routines of every shot kind.
#pragma once

#include "world/records.h"  // DrawBlend

enum WeaponKind {
  WEAPON_DRILL = 0,
  WEAPON_SUB = 1,
  WEAPON_MACHINE_GUN = 2,
  WEAPON_SHOTGUN = 3,
  WEAPON_ROCKET = 4,
  WEAPON_HOMING = 5,
  WEAPON_LIGHTNING = 6,
  WEAPON_DISRUPTER = 7,
};


extern const short WEAPON_MUZZLE_DISTANCE[8];

// Level plus one while the weapon's bonus frames run; -1 for a weapon not
// owned or out of range.
int GetEffectiveLevel(int weapon);

void UpdateWeaponFire();
void UpdateWeaponSelection();
void SetMuzzleForWeapon();
short GetFireInterval(int weapon);
// -1 when the weapon is not owned, else its capacity (0 for weapons 0, 1).
short GetWeaponCapacity(int weapon);
// The capacity column alone, owned or not.
short GetWeaponCapacityOf(int weapon);
// The rolling-dash shot is out (just fired or flying).
bool IsDashRunning();
void ClampLightningFrames();
void ClampDrillFrames();

// Slots outside 0..193 are ignored.
void SpawnPlayerShot(int slot, int angle, int kind, int level, double x, double y, int param,
                     double param_real);
// Returns the slot, or -1 when the slot is outside the pool.
int SpawnPlayerShotAtAim(int kind, int level, double x, double y, int angle_offset, int slot);
void UpdatePlayerShotGroup(int group);
void DrawPlayerShot(int slot);
void RunShotEnding(int first, int slot, int last);
void KeepNearestBeamHit(int slot, double x, double y);
void DrawDrillOnArm();
void DrawWeaponPopup();

// The kind routine of a slot (shots.cpp).
void RunShotKind(int slot);
// Power of a kind at level 0..6 by its table (0 for kinds without one).
int ShotPowerAtLevel(int kind, int level);
