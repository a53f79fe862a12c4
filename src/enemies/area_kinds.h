// Small shared pieces of the enemy and part routines: the player's aim point,
// the parts of an enemy by list index, part creation that stores the slot in
// the owner's list, and hit circles.
#pragma once

#include <cstdint>

#include "world/records.h"

// The point enemies aim at: the player's head circle.
double AreaAimX();
double AreaAimY();
// The player's x measured through the body circle 0 (the side reference).
double AreaSideX();

// The part in the back or front list at index i, or none.
EnemyPart* BackPart(const Enemy* enemy, int i);
EnemyPart* FrontPart(const Enemy* enemy, int i);
// The firing counter of a part (its scratch_short), 0 when there is no part.
int PartCounter(const EnemyPart* part);

// Creates a part for the back (front) list at index i and stores its slot
// there; without a free part record the owner is freed (state 0) and none is
// returned. Back parts are the far pieces (brightness 192).
EnemyPart* AddBackPart(Enemy* enemy, int i, int kind, double ox, double oy, int angle,
                       EnemyPart* parent, int frame);
EnemyPart* AddFrontPart(Enemy* enemy, int i, int kind, double ox, double oy, int angle,
                        EnemyPart* parent, int frame);

// The standoff distance of walkers spread out by their slot number.
double SlotSpreadDistance(double base, int slot);

// Sets hit circle i of an enemy or a part.
void SetEnemyCircle(Enemy* enemy, int i, int radius, int dx, int dy);
void SetPartCircle(EnemyPart* part, int i, int radius, int dx, int dy);
