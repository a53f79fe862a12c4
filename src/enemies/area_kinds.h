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

// The part record of a list entry (a part slot), or none for an empty or
// broken entry.
EnemyPart* PartOfSlot(int slot);
// The part in the back or front list at index i, or none.
EnemyPart* BackPart(const Enemy* enemy, int i);
EnemyPart* FrontPart(const Enemy* enemy, int i);
// The same, counting only the entries below the list's count (front true:
// the front list).
EnemyPart* ListedPart(const Enemy* enemy, bool front, int i);
// The firing counter of a part (its scratch_short), 0 when there is no part.
int PartCounter(const EnemyPart* part);

// Creates a part for the back (front) list at index i and stores its slot
// there; without a free part record the owner is freed (state 0) and none is
// returned. Back parts are the far pieces (brightness 192). AddBackPart is
// AttachBackPart returning the part; AddFrontPartUnwrapped, unlike
// AttachFrontPart, keeps the angle as given (not wrapped into 0-1023) and
// returns none, not slot 0, when no part could be had.
EnemyPart* AddBackPart(Enemy* enemy, int i, int kind, double ox, double oy, int angle,
                       EnemyPart* parent, int frame);
EnemyPart* AddFrontPartUnwrapped(Enemy* enemy, int i, int kind, double ox, double oy, int angle,
                        EnemyPart* parent, int frame);

// The standoff distance of walkers spread out by their slot number.
double SlotSpreadDistance(double base, int slot);

// Sets the body box of an enemy (half width, up, down).
void SetEnemyBox(Enemy* enemy, int half_width, int up, int down);

// Sets hit circle i of an enemy or a part.
void SetEnemyCircle(Enemy* enemy, int i, int radius, int dx, int dy);
void SetPartCircle(EnemyPart* part, int i, int radius, int dx, int dy);

// The trigger of a part's gun: while the player is dying or the hold is true
// the timer is held against the part frame's +1; otherwise, once the timer
// has reached the interval and ready is true, a sequence starts (counter =
// start) and the result is true.
bool TurretTrigger(EnemyPart* part, bool hold, int interval, int start, bool ready = true);
// The usual hold conditions of an aimed gun: mid-turn, the target more than
// 64 off the aim, the muzzle more than 16 px outside the view, the line to
// the player blocked.
bool AimedGunHeld(const EnemyPart* part, bool mid_turn, double target, double muzzle_x,
                  double muzzle_y);

// The parts of an energy barrier or barrier chain, or the fatal band cells of
// a pool (part kind 24): n segments along the emitter's direction and, with
// caps (barriers only), one cap on the emitter and one on the last segment,
// turned back. An index past the front list is left out (a chain of 39 or
// more segments loses its far cap); false when a part could not be had and
// the emitter was freed.
bool AttachBarrierParts(Enemy* enemy, int n, bool caps);

// --- area 1's pieces that area 6's variants are built from -----------------
// A gate released by variant (its timer_a): open frame and the offset of the
// kind it releases for variants 0, 1 and any other. It sits by the tier of
// its map cell. Area 1's large gate has only variant 0 on EASY.
struct GateVariants {
  int16_t open_frame[3], released[3];
};
// The large gate: standard kinds 0, 2 or 8.
extern const GateVariants kLargeGate;
void UpdateReleasingGate(Enemy* e, int part_kind, int16_t style, const GateVariants& g,
                         bool easy_first_only);
// The two jointed legs of a ceiling walker in one part list, the back list
// (angle 256) or the front list (768).
void AddCeilingLegs(Enemy* e, bool back, int kind, int hip_x, int hip_y, int foot_x);
// A ceiling walker's death: it drops from the ceiling, smoking, and blows up
// where it lands.
void CeilingWalkerDeath(Enemy* e, bool large);
// A heavy walker's jointed legs, hip (sub-kind 6) and sweeping grenade gun
// (sub-kind 7) firing every gun_interval frames.
void HeavyWalkerPart(EnemyPart* p, int gun_interval, double gun_rate);
// Set-up of one piece of a jointed leg (sub-kinds 0/1 upper, 2/3 lower, 4/5 feet).
void SetUpJointedLeg(EnemyPart* p, int upper_length, int step_length);
// One frame of a ceiling walker's jointed leg in states 2 and 3; the back
// foot raises the body with the stride by up to `rise` px.
void CeilingLegStep(EnemyPart* p, Enemy* owner, int16_t stride, int16_t lift, int rise);
