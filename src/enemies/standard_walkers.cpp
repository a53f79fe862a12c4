// The small walkers of every area: claw walker (kind 0), gunner (1), low
// gunner (2), charger (3), bomb hopper (5) and grenadier (8). Each keeps an
// invisible companion part at front index 0 whose picture row holds the
// body's airborne, attack and death frames (16 and above).
#include <algorithm>
#include <cmath>

#include "core/balance.h"
#include "core/globals.h"
#include "enemies/area_kinds.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_helpers.h"
#include "enemies/enemy_kinds.h"
#include "player/pickups.h"
#include "player/player.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/collision.h"
#include "world/explosions.h"
#include "world/pools.h"
#include "world/records.h"
#include "world/sweep.h"
#include "world/terrain.h"

namespace {

// Each value is compared against e->kind; the three-way gunner runs GunnerFrame and uses the large
// body.
enum WalkerKind {
  KIND_CLAW_WALKER = 0,
  KIND_GUNNER = 1,
  KIND_LOW_GUNNER = 2,
  KIND_CHARGER = 3,
  KIND_BOMB_HOPPER = 5,
  KIND_GRENADIER = 8,
  KIND_THREE_WAY_GUNNER = 25,  // area 6's gunner
};

bool Insane() { return g_difficulty == DIFFICULTY_INSANE; }
// The attack clock stands still in this frame (the dispatcher adds 1).
void HoldClock(Enemy* e) { e->awake_timer -= 1; }
// Facings 1 and 2 lie between the two side facings; every walker here zeroes its walking speed and
// shows picture 3 while in them.
bool Turning(const Enemy* e) { return e->facing == 1 || e->facing == 2; }
// The facing of the side the player is on, and its direction.
int16_t PlayerSide(const Enemy* e) { return AreaAimX() >= e->x ? FACING_RIGHT : FACING_LEFT; }
// Gives 0 for the right side and 512 for the left, in the angle units GetAngleTo returns; the
// attack checks compare the aim angle against it.
int16_t SideDirection(int16_t side) { return side == FACING_RIGHT ? 0 : 512; }

// Body values of the first frame, by kind.
struct WalkerBody {
  double size;
  int hp;
  // How many rows of circle SetStandardCircles applies; the rows after that count are ignored.
  int circles;
  int16_t circle[3][3];  // radius, x, y
  // Copied into half_width, height_up and height_down, the box Tail searches for hazards.
  int16_t half_width, up, down;
  // Passed to PlaceBoxOnFloor when the walker spawns.
  double drop;
};

// Used by the claw walker, the grenadier and any kind BodyOf does not list.
const WalkerBody kSmallBody = {32, 32, 3, {{12, 0, -12}, {12, 0, 0}, {12, 0, 16}}, 4, 16, 32, 32};
const WalkerBody kLargeBody = {48, 96, 3, {{18, 0, -14}, {22, 0, 0}, {22, 0, 20}}, 4, 24, 48, 48};

// Chooses the first-frame body by kind; the low gunner's entry is also used to restore its circles
// after a kneeling shot.
const WalkerBody& BodyOf(int kind) {
  // Same circles and box as the small body, but with size 48.
  static const WalkerBody kLowGunner = {48, 32, 3, {{12, 0, -12}, {12, 0, 0}, {12, 0, 16}},
                                        4,  16, 32, 32};
  // Only the first circle row is used, because circles is 1.
  static const WalkerBody kHopper = {16, 32, 1, {{12, 0, 4}, {0, 0, 0}, {0, 0, 0}}, 4, 8, 16, 16};
  switch (kind) {
    case KIND_GUNNER:
    case KIND_THREE_WAY_GUNNER:
    case KIND_CHARGER: return kLargeBody;
    case KIND_LOW_GUNNER: return kLowGunner;
    case KIND_BOMB_HOPPER: return kHopper;
    default: return kSmallBody;
  }
}

void SetStandardCircles(Enemy* e, const WalkerBody& body) {
  for (int i = 0; i < body.circles; ++i) {
    SetEnemyCircle(e, i, body.circle[i][0], body.circle[i][1], body.circle[i][2]);
  }
}

// A walker more than 16 px above the floor under it starts falling.

// A front part at the given index; no free part record removes the walker.
void AttachPart(Enemy* e, int16_t index, int16_t kind, int16_t variant) {
  const int slot = SpawnEnemyPart(e, index, kind, 0.0, 0.0, 0, nullptr, variant);
  // A negative slot means no part record was free.
  if (slot < 0) {
    e->state = ENEMY_STATE_FREE;
    return;
  }
  e->front_parts[index] = (int16_t)slot;
  // The count covers the highest index attached: the charger attaches index 1 first, so the count
  // is already 2 when index 0 follows.
  if (e->front_part_count < index + 1) e->front_part_count = (int16_t)(index + 1);
}

void InitWalker(Enemy* e) {
  const int kind = e->kind;
  const WalkerBody& body = BodyOf(kind);
  if (kind == KIND_GRENADIER) e->frame = 0;
  e->state = ENEMY_STATE_ACTIVE;
  e->size = body.size;
  e->hp = e->max_hp = body.hp;
  SetStandardCircles(e, body);
  e->half_width = body.half_width;
  e->height_up = body.up;
  e->height_down = body.down;
  if (kind == KIND_BOMB_HOPPER) {
    e->speed = 1.0;
    e->contact_damage = -1;  // blows up on touching the player
  }
  // Runs before InitFacingTowardPlayer, so the facing is chosen from the position on the floor.
  PlaceBoxOnFloor(e, body.drop, 16.0, true);
  InitFacingTowardPlayer(e);
  if (kind == KIND_BOMB_HOPPER) {
    e->vx = e->walk_dir * 1.6;
    // Primes the hopper's last player distance at 80, so the player being closer than 80 px on its
    // first active frame already counts as an approach.
    e->scratch_real[0] = 80.0;
  }
  // Variant 9 makes the kind 3 part run its dash-glow branch instead of the follower.
  if (kind == KIND_CHARGER) AttachPart(e, 1, KIND_CHARGER, 9);  // the dash glow
  // Index 0 is the companion that Companion() returns; for the claw walker it is the claw's hit
  // zone.
  AttachPart(e, 0, (int16_t)kind, 0);
}

void WalkStep(Enemy* e, double speed) {
  WalkEnemyOnTerrain(16, 1, speed, 3.2, 4.8, 64.0, 3.6, e);
}

// Keeps the walker at its slot's distance from the player, on the side it is on.
void StandoffDirection(Enemy* e, int base) {
  // The base distance is set per kind (224 low gunner, 256 gunner and charger, 304 grenadier) and
  // spread by the walker's slot.
  e->ref_x = ChooseStandoffX(e->x, e->ref_x, SlotSpreadDistance(base, e->slot), AreaAimX(), 16,
                             e->side_lock);
  int16_t dir = 0;
  // A 4 px dead zone stops jitter: with x 100 and ref_x 103 the walker stands; with ref_x 90 it
  // walks left (-1).
  if (std::fabs(e->x - e->ref_x) > 4.0) dir = e->ref_x < e->x ? -1 : 1;
  // A walk into the blocked side is cancelled; walking the other way clears the block, e.g.
  // blocked_dir 1 and dir -1 give a negative product.
  if (e->blocked_dir != 0) {
    if (dir == e->blocked_dir) dir = 0;
    if (e->blocked_dir * dir < 0) e->blocked_dir = 0;
  }
  e->walk_dir = dir;
}

void SteerInAir(Enemy* e) {
  // Only airborne state 1 is steered; the sign of air_vx is kept and zero counts as rightward,
  // giving 2.8 or -2.8.
  if (e->airborne == 1) e->air_vx = e->air_vx >= 0 ? 2.8 : -2.8;
}

// Airborne first, then walking at 1 px a frame or more (pictures 4 to 15 at the given period),
// else idle.
void Pose(Enemy* e, int16_t period, uint8_t face_player) {
  if (e->airborne) {
    AnimateEnemyAirborne(e);
  } else if (std::fabs(e->vx) >= 1.0) {
    AnimateEnemyWalk(e, period, 4, 15);
  } else {
    AnimateEnemyIdle(e, face_player);
  }
}

// The end of every active frame: the animation clock and the hazards.
void Tail(Enemy* e) {
  // The clock advances after the frame's logic, so a step that sets anim_timer to 1 reads 2 on the
  // next frame.
  e->anim_timer = (e->anim_timer + 1) % AGE_WRAP;
  // A hazard only marks the walker killed; the dispatcher's death branch runs from the next frame.
  if (FindHazardInBox(e->height_up, 1, e->x, e->y, e->half_width, e->height_down) >= 0) {
    e->state = ENEMY_STATE_KILLED;
  }
}

// States 3 and above: the explosion and the drop, then thrown back and faded.
void Die(Enemy* e, bool small_blast, int16_t airborne_frame, int16_t landed_frame) {
  // The blast and pickups come only while the state equals KILLED; every higher state goes
  // straight to AnimateEnemyDeath.
  if (e->state == ENEMY_STATE_KILLED) {
    if (small_blast) {
      SpawnExplosionSmall(0, 1, e->x, e->y);
    } else {
      SpawnExplosionTiny(e->x, e->y, EFFECT_LAYER_MIDDLE);
    }
    DropPickups(1, 0, 0, e->x, e->y);
  }
  AnimateEnemyDeath(e, airborne_frame, landed_frame);
}

EnemyPart* Companion(Enemy* e) {
  // Null when nothing was attached or the slot lies outside the part pool, so callers must test
  // it.
  if (e->front_part_count < 1) return nullptr;
  const int slot = e->front_parts[0];
  if (slot < 0 || slot >= ENEMY_PART_POOL_SIZE) return nullptr;
  return &g_enemy_parts[slot];
}

// --- claw walker -------------------------------------------------------------

void ClawWalkerFrame(Enemy* e) {
  EnemyPart* claw = Companion(e);
  // Switched off each frame, so the claw hurts only in the one frame a strike step sets it.
  if (claw) claw->collision_mode = COLLISION_NONE;

  // Walking speed rises with difficulty: difficulty 2 gives 4.0 px a frame.
  double speed = 3.6 + 0.2 * g_difficulty;
  if (e->airborne) {
    SteerInAir(e);
    speed = 2.8;
  }
  // It stands still while striking, after the player has touched the claw, and while turning.
  if (e->phase > 0 || e->timer_a == 1 || Turning(e)) speed = 0.0;
  WalkStep(e, speed);

  // Within 128 px it keeps its direction.
  if (std::fabs(AreaAimX() - e->x) > 128.0 && !e->airborne) {
    e->walk_dir = ChooseWalkDirection(e, 0, AreaAimX(), 4.0);
  }
  FacingStep(e);

  if (Turning(e)) {
    e->frame = 3;
  } else if (e->phase == 1) {
    e->target_facing = AreaAimX() < e->x ? FACING_LEFT : FACING_RIGHT;
    e->phase = 2;
  } else if (e->phase == 2) {
    if (e->facing == e->target_facing) e->phase = 3;
  } else if (e->phase >= 3) {
    // The strike: the claw hurts only in the frame its picture becomes 22.
    if (e->frame < 20 || e->frame > 23) {
      // anim_timer 1 is advanced by Tail to 2, 3, then 4, so each claw picture lasts four frames
      // and the strike ends after four steps.
      e->frame = 20;
      e->anim_timer = 1;
    }
    if (e->anim_timer % 4 == 0) {
      e->frame += 1;
      if (e->frame == 22 && claw) claw->collision_mode = COLLISION_CONTACT;
      if (e->frame > 23) {
        e->frame = 23;
        e->phase = 0;
        // Setting timer_a to 2 starts the recovery below, in which it cannot be triggered again.
        e->timer_a = 2;  // recovery
      }
    }
  } else {
    Pose(e, 4, 0);
  }

  if (e->timer_a == 2) {
    // Recovery lasts until timer_b passes 64, with the attack clock held still throughout.
    e->timer_b += 1;
    HoldClock(e);
    if (e->timer_b > 64) {
      e->timer_a = 0;
      e->timer_b = 0;
    }
  } else {
    bool touching = PlayerAlive() && claw && TestPlayerVsPart(claw) >= -1;
    if (touching) e->timer_a = 1;
    if (e->timer_a == 1) touching = true;  // once touched it strikes even if the player steps away
    // Leaving the ground cancels a pending strike.
    if (e->airborne) {
      HoldClock(e);
      e->timer_a = 0;
    } else if (!touching) {
      HoldClock(e);
    } else if (e->awake_timer >= Interval(8)) {
      e->awake_timer = 0;
      e->phase = 1;
    }
  }
  Tail(e);
}

// --- gunner and low gunner --------------------------------------------------

// Area 6's gunner fans three small shots: the outer two start 7 px off the
// muzzle line, 2 px behind it, each on the side it turns toward.
void FireThreeWay(Enemy* e, int16_t side, double mx, double my) {
  auto fire = [](double x, double y, double angle) {
    SpawnEnemyBullet(BULLET_KIND_SMALL, 1, 0, 0, 0, x, y, 4.0, angle, 64.0, 0.0);
  };
  // The base direction comes from the body's facing; side only decides which offset pairs with
  // which turn.
  const double b = e->facing > 1 ? 0.0 : 512.0;
  if (side == FACING_RIGHT) {
    fire(mx - 2, my + 7, WrapAngleReal(b + 32));
    fire(mx - 2, my - 7, WrapAngleReal(b - 32));
  } else {
    fire(mx + 2, my - 7, WrapAngleReal(b + 32));
    fire(mx + 2, my + 7, WrapAngleReal(b - 32));
  }
  fire(mx, my, b);
}

void GunnerFrame(Enemy* e) {
  const bool low = e->kind == KIND_LOW_GUNNER;
  const bool three = e->kind == KIND_THREE_WAY_GUNNER;
  // Low gunners keep a shorter standoff (224) than the other gunners (256).
  StandoffDirection(e, low ? 224 : 256);
  SteerInAir(e);
  double speed;
  if (e->phase > 0 || Turning(e)) {
    speed = 0.0;
  } else if (low && !e->airborne) {
    speed = 3.4;
  } else {
    speed = 2.8;
  }
  WalkStep(e, speed);
  FacingStep(e);

  const int16_t side = PlayerSide(e);
  const double mx = side == FACING_RIGHT ? e->x + 32.0 : e->x - 32.0;
  // The low gunner's muzzle sits 16 px lower; the others' sits 4 px higher.
  const double my = low ? e->y + 16.0 : e->y - 4.0;
  // The low gunner raises its gun through one picture more.
  const int16_t last_frame = low ? 23 : 22;

  if (Turning(e)) {
    e->frame = 3;
  } else if (e->phase == 1) {
    e->target_facing = side;
    e->phase = 2;
  } else if (e->phase == 2) {
    if (e->facing == e->target_facing) e->phase = 3;
  } else if (e->phase >= 3) {
    if (e->frame < 20 || e->frame > last_frame) {
      e->frame = 20;
      e->anim_timer = 1;
      // timer_a steps through raise (1), aim (2) and lower (3) for the current shot.
      e->timer_a = 1;
    }
    switch (e->timer_a) {
      case 1:  // raising the gun
        // Pictures change every second frame: from 20, the gunner reaches 22 two steps later and
        // then restarts anim_timer.
        if (e->anim_timer % 2 == 0) e->frame += 1;
        if (e->frame == last_frame) {
          e->anim_timer = 1;
          e->timer_a = 2;
        }
        break;
      case 2:  // aiming
        // The shot comes at anim_timer 32 of aiming, and lowering begins at 36.
        if (e->anim_timer == 32 && three) {
          FireThreeWay(e, side, mx, my);
        } else if (e->anim_timer == 32) {
          // The shot flies along the body's facing, not toward the player's exact height.
          SpawnEnemyBullet(low ? BULLET_KIND_SMALL : BULLET_KIND_STRAIGHT, 1, 0, 0, 0, mx, my, 4.8,
                           e->facing > 1 ? 0.0 : 512.0, 64.0, 0.0);
        }
        if (e->anim_timer == 36) {
          e->anim_timer = 1;
          e->timer_a = 3;
        }
        break;
      case 3:  // lowering
        if (e->anim_timer % 2 == 0) e->frame -= 1;
        if (e->frame < 20) {
          e->frame = 20;
          e->phase = 0;
        }
        break;
      default:
        break;
    }
  } else {
    Pose(e, low ? 4 : 5, 1);
  }

  // The low gunner's hit circles follow its kneeling shot.
  if (low && e->phase > 0) {
    if (e->frame == 21 || e->frame == 22) {
      SetEnemyCircle(e, 0, 11, 0, -1);
      SetEnemyCircle(e, 1, 11, 0, 21);
      SetEnemyCircle(e, 2, 12, 21, -12);
    } else if (e->frame == 23) {
      SetEnemyCircle(e, 0, 13, -21, 19);
      SetEnemyCircle(e, 1, 11, 0, 21);
      SetEnemyCircle(e, 2, 11, 21, 21);
    } else {
      SetStandardCircles(e, BodyOf(KIND_LOW_GUNNER));
    }
  }

  if (PlayerAlive()) {
    const short a = GetAngleTo(mx, my, AreaAimX(), AreaAimY());
    // The clock runs only while the player lies within 64 steps of the side's direction, the
    // walker is grounded, the muzzle is on screen and the line is clear.
    if (std::abs(SubtractAngles(a, SideDirection(side))) > 64 || e->airborne ||
        IsOffScreen(mx, my, 0.0, 1.0) || IsLineToPlayerBlocked(a, mx, my)) {
      HoldClock(e);
    } else {
      int threshold;
      if (low || three) {
        threshold = Interval(QuickSlot(e) ? (Insane() ? 32 : 24) : 48);
      } else {
        threshold = Interval(QuickSlot(e) ? (Insane() ? 48 : 32) : 64);
      }
      if (e->awake_timer >= threshold) e->phase = 1;
    }
  } else {
    HoldClock(e);
  }
  // Zeroing the clock during an attack makes the next wait start only after the gunner lowers its
  // gun.
  if (e->phase > 0) e->awake_timer = 0;
  Tail(e);
}

// --- charger -----------------------------------------------------------------

void ChargerFrame(Enemy* e) {
  // Difficulty above 2 counts as 2: d 2 gives cruise 2.2 and a dash of 2.2 × 3.8 = 8.36; d 0 gives
  // 2.0 and 6.4.
  const int d = std::min<int>(g_difficulty, 2);
  const double cruise = 2.0 + 0.1 * d;

  // Zero except in the dash; the dash-glow part fades in while this is non-zero.
  e->contact_damage = 0;
  double speed = 0.0;
  if (e->phase == 0) {
    StandoffDirection(e, 256);
    if (e->airborne) {
      SteerInAir(e);
      speed = 2.8;
    } else {
      speed = cruise;
    }
  } else if (e->phase == 3) {
    e->contact_damage = 100;  // hurts only while dashing
    const double dash = cruise * (3.2 + 0.3 * d);
    // The dash sets vx directly along walk_dir.
    e->vx = e->walk_dir * dash;
    speed = dash;
  }
  if (Turning(e)) speed = 0.0;
  WalkStep(e, speed);
  FacingStep(e);

  if (Turning(e)) {
    e->frame = 3;
  } else if (e->phase == 1 || e->phase == 2) {
    // Wind-up: turn toward the dash target, crouch, then go.
    const int16_t side = e->ref_x >= e->x ? FACING_RIGHT : FACING_LEFT;
    // The crouch picture 20 holds until anim_timer passes 16, then the dash begins.
    if (e->frame == 20) {
      if (e->anim_timer > 16) {
        e->dashing = 1;
        e->phase = 3;
      }
    } else if (e->phase == 1) {
      e->target_facing = side;
      // The dash runs 192 px past the target: from x 100 to ref_x 300 it covers 392 px.
      e->scratch_real[0] = std::fabs(e->x - e->ref_x) + 192.0;  // dash length
      e->scratch_real[1] = 0.0;
      e->walk_dir = ChooseWalkDirection(e, 0, e->ref_x, 4.0);
      e->phase = 2;
    } else if (e->facing == e->target_facing) {
      e->frame = 20;
      e->anim_timer = 1;
      e->timer_a = 1;
    }
  } else if (e->phase == 3) {
    if (e->frame != 21) {
      e->frame = 21;
      e->anim_timer = 1;
      e->timer_a = 1;
    }
    // A zero vx during the dash means it hit something, which ends the dash at once.
    if (e->vx == 0.0) {
      e->phase = 4;  // stopped by a wall
    } else if (!e->airborne) {
      // Distance is counted only on the ground, as speed times vx each frame.
      e->scratch_real[1] += std::fabs(e->speed * e->vx);
      if (e->scratch_real[1] >= e->scratch_real[0]) e->phase = 4;
    }
  } else if (e->phase == 4) {
    e->vx = 0.0;
    if (e->frame != 22) {
      e->frame = 22;
      e->anim_timer = 1;
      e->timer_a = 1;
    }
    // The stop pose lasts until anim_timer passes 16.
    if (e->anim_timer > 16) e->phase = 0;
  } else {
    Pose(e, 5, 1);
  }

  if (PlayerAlive()) {
    const short a = GetAngleTo(e->x, e->y, AreaAimX(), AreaAimY());
    // Besides the angle and sight tests, the clock waits when ChooseWalkDirection gives no
    // direction, and uses a wide 128 px screen margin.
    if (std::abs(SubtractAngles(a, SideDirection(PlayerSide(e)))) > 64 || e->airborne ||
        ChooseWalkDirection(e, 0, AreaAimX(), 4.0) == 0 || IsOffScreen(e->x, e->y, 128.0, 1.0) ||
        IsLineToPlayerBlocked(a, e->x, e->y)) {
      HoldClock(e);
    } else if (e->awake_timer >= Interval(QuickSlot(e) ? (Insane() ? 32 : 24) : 48)) {
      e->awake_timer = 0;
      e->phase = 1;
      // ref_x is fixed at the trigger, so a player who moves during the wind-up is not followed.
      e->ref_x = AreaAimX();  // the dash aims through where the player stands now
    }
  } else {
    HoldClock(e);
  }
  if (e->phase > 0) e->awake_timer = 0;
  Tail(e);
}

// --- bomb hopper -------------------------------------------------------------

void BombHopperFrame(Enemy* e) {
  const int d = std::min<int>(g_difficulty, 2);
  // Run speed by difficulty: d 2 gives 3.2, and a leap multiplies it to 4.8.
  double run = 2.4 + 0.4 * d;
  const double px = AreaAimX();
  const double dx = std::fabs(e->x - px);

  // It leaps only in the frame the player comes within 80 px from farther away.
  if (e->scratch_real[0] >= 80.0 && dx < 80.0 && !e->airborne &&
      (e->facing == FACING_LEFT || e->facing == FACING_RIGHT)) {
    const short a = GetAngleTo(e->x, e->y, px, GetPlayerHitPointY(2));
    const bool in_front =
        (e->facing == FACING_LEFT && e->x > px) || (e->facing == FACING_RIGHT && e->x < px);
    // The player must lie within 96 steps of the facing direction and in front of the hopper.
    if (std::abs(SubtractAngles(a, e->facing > 1 ? 0 : 512)) <= 96 && in_front) {
      run *= 1.5;
      e->vy = -2.4;
      e->airborne = 1;
      // The leap starts at vy -2.4 with light gravity, its horizontal speed set for both ground
      // and air.
      e->light_gravity = 1;
      e->air_vx = e->vx = e->walk_dir * run;
    }
  }
  // Kept for the next frame's approach test.
  e->scratch_real[0] = dx;

  WalkStep(e, (e->phase > 0 || Turning(e)) ? 0.0 : run);
  if (dx > 128.0 && !e->airborne) e->walk_dir = ChooseWalkDirection(e, 0, AreaAimX(), 4.0);
  FacingStep(e);
  if (Turning(e)) {
    e->frame = 3;
  } else {
    Pose(e, 3, 0);
  }
  Tail(e);
  // Reaching the stage exit kills every hopper, so each explodes through its death branch.
  if (g_stage_exit_timer == 1) e->state = ENEMY_STATE_KILLED;
}

// --- grenadier ---------------------------------------------------------------

void GrenadierFrame(Enemy* e) {
  StandoffDirection(e, 304);
  SteerInAir(e);
  WalkStep(e, (e->phase <= 0 && !Turning(e)) ? 2.8 : 0.0);
  FacingStep(e);

  const int16_t side = PlayerSide(e);
  const double mx = side == FACING_RIGHT ? e->x + 16.0 : e->x - 16.0;
  const double my = e->y + 4.0;

  if (Turning(e)) {
    e->frame = 3;
  } else if (e->phase == 1) {
    e->target_facing = side;
    // The target point is taken once, when the throw begins; the player moving afterwards does not
    // change where the bomb is aimed.
    e->scratch_real[0] = AreaAimX();
    e->scratch_real[1] = GetPlayerHitPointY(2);
    e->phase = 2;
    // timer_a holds the lob angle until the bomb is thrown at picture 22.
    e->timer_a = GetLobAngle(e->scratch_real[0], e->scratch_real[1], mx, my, 0.16, 7.2);
  } else if (e->phase == 2) {
    if (e->facing == e->target_facing) e->phase = 3;
  } else if (e->phase >= 3) {
    if (e->frame < 20 || e->frame > 23) {
      e->frame = 20;
      e->anim_timer = 1;
    }
    // Pictures advance every third frame, so the bomb leaves two steps after picture 20.
    if (e->anim_timer % 3 == 0) {
      e->frame += 1;
      if (e->frame == 22) {
        // Speed 7.2 and gravity 0.16 match the values given to GetLobAngle, so the bomb follows
        // the computed arc.
        SpawnEnemyBullet(BULLET_KIND_BOMB, 0, 1, 0, 0, mx, my, 7.2, e->timer_a, 192.0, 0.16);
      }
      if (e->frame > 23) {
        e->frame = 23;
        e->phase = 0;
      }
    }
  } else {
    Pose(e, 4, 1);
  }

  // No line-of-sight test: the bomb is lobbed.
  const short a = GetAngleTo(mx, my, AreaAimX(), AreaAimY());
  // The window is much wider (224 steps) than the gunners' 64, since the bomb arcs.
  if (!PlayerAlive() || e->airborne || std::abs(SubtractAngles(a, SideDirection(side))) > 224 ||
      IsOffScreen(mx, my, 0.0, 1.0)) {
    HoldClock(e);
  } else {
    const int threshold = Interval(QuickSlot(e) ? (Insane() ? 60 : 40) : 80);
    if (e->awake_timer >= threshold) e->phase = 1;
  }
  if (e->phase > 0) e->awake_timer = 0;
  Tail(e);
}

}  // namespace

void UpdateStandardEnemyKind0(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW: InitWalker(e); break;
    case ENEMY_STATE_ACTIVE: ClawWalkerFrame(e); break;
    default:
      // Pictures 24 and 25 are passed to AnimateEnemyDeath as the airborne and landed death
      // frames.
      if (e->state >= ENEMY_STATE_KILLED) Die(e, false, 24, 25);
      break;
  }
}

void UpdateStandardEnemyKind1(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW: InitWalker(e); break;
    case ENEMY_STATE_ACTIVE: GunnerFrame(e); break;
    default:
      if (e->state >= ENEMY_STATE_KILLED) Die(e, true, 23, 24);
      break;
  }
}

void UpdateStandardEnemyKind2(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW:
      // On EASY the first area has claw walkers in their place; the claw
      // walker initialises the record next frame.
      if (g_difficulty == DIFFICULTY_EASY && g_area == 1) {
        e->kind = KIND_CLAW_WALKER;
      } else {
        InitWalker(e);
      }
      break;
    case ENEMY_STATE_ACTIVE: GunnerFrame(e); break;
    default:
      if (e->state >= ENEMY_STATE_KILLED) Die(e, false, 24, 25);
      break;
  }
}

void UpdateStandardEnemyKind3(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW: InitWalker(e); break;
    case ENEMY_STATE_ACTIVE: ChargerFrame(e); break;
    default:
      if (e->state >= ENEMY_STATE_KILLED) Die(e, true, 23, 24);
      break;
  }
}

void UpdateStandardEnemyKind5(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW: InitWalker(e); break;
    case ENEMY_STATE_ACTIVE: BombHopperFrame(e); break;
    default:
      if (e->state >= ENEMY_STATE_KILLED) {
        // The blast is what hurts the player; the hopper itself is gone at once.
        SpawnEnemyBullet(BULLET_KIND_BLAST, 0, 0, 0, 0, e->x, e->y, 0.0, 0.0, 64.0, 0.0);
        SpawnExplosionTiny(e->x, e->y, EFFECT_LAYER_MIDDLE);
        DropPickups(1, 0, 0, e->x, e->y);
        e->state = ENEMY_STATE_FREE;
      }
      break;
  }
}

void UpdateStandardEnemyKind8(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW: InitWalker(e); break;
    case ENEMY_STATE_ACTIVE: GrenadierFrame(e); break;
    default:
      if (e->state >= ENEMY_STATE_KILLED) Die(e, false, 24, 25);
      break;
  }
}
