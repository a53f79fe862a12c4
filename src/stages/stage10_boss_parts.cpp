// Stage 10 boss: its parts (core, laser emitter, rear shell, cannons, the
// two jointed arms with hands, claws, guns and shells) and the hand guns'
// shot. The spawn frame picks the role and is the picture cell.
//
// Part kind 30 cells: 0-3 core (closed to open), 4-7 cannon (closed to
// open), 8 cannon wreck, 9 laser emitter, 10 rear shell.
// Part kind 31 cells: 0 left shoulder, 1 left upper arm, 2 left hand,
// 3 right shoulder, 4 right upper arm, 5 right hand, 6 upper claw,
// 7 lower claw, 8 hand gun, 9 left hand shell, 10 right hand shell.
#include <cstdint>

#include "core/balance.h"
#include "core/globals.h"
#include "core/sound.h"
#include "enemies/area_kinds.h"
#include "enemies/bullet_common.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_parts.h"
#include "player/player.h"
#include "stages/stage10_boss.h"
#include "stages/stage_bullet_kinds.h"
#include "stages/stage_kinds.h"
#include "world/angle.h"
#include "world/explosions.h"
#include "world/pools.h"
#include "world/records.h"

namespace {

constexpr int kCoreHp = 11000;
constexpr int kCannonHp = 3900;

bool Alive() { return g_player.death_counter == 0; }
bool Ready(const EnemyPart* p) { return Alive() && p->owner->phase == 0; }
double BodyDraw(const EnemyPart* p) { return p->owner->draw_angle; }
bool HardOrAbove() { return g_difficulty >= DIFFICULTY_HARD; }

void LargeExplosion(const EnemyPart* p) {
  SpawnExplosionLarge(0, 0, p->x, p->y, EFFECT_LAYER_MIDDLE);
}

// --- part kind 30 ---

void UpdateCore(EnemyPart* p) {
  Enemy* body = p->owner;
  if (p->state == PART_STATE_NEW) {
    p->size = 48.0;
    p->max_hp = kCoreHp;
    p->hp = -1;  // closed: no damage
    p->draw_angle = 0.0;
    SetPartCircle(p, 0, 64, 0, 0);
    g_boss_hp_total += kCoreHp;
    p->collision_mode = 2;
    p->separate_target = 1;
    p->state = PART_STATE_ACTIVE;
  }
  if (p->state == PART_STATE_ACTIVE) {
    PlacePartOnOwner(p);
    p->draw_angle = BodyDraw(p);
    // It opens over 12 frames once the body has ended its entry.
    if (p->frame < 3 && body->phase >= -1 && p->age % 4 == 0) {
      p->frame += 1;
      if (p->frame == 3) p->hp = kCoreHp;
    }
  } else if (p->state == PART_STATE_DYING) {
    SpawnExplosionHuge(EFFECT_LAYER_MIDDLE, 0, 0, p->x, p->y);
    if (body->state <= ENEMY_STATE_ACTIVE) body->state = ENEMY_STATE_KILLED;
    p->state = PART_STATE_FREE;
  }
  if (p->state == PART_STATE_ACTIVE) g_boss_hp += p->hp;
}

void FireLaser(EnemyPart* p, int param) {
  EnemyBullet* b =
      SpawnEnemyBullet(BULLET_KIND_LASER, 0, 1, 0, 0, 0.0, 0.0, 15.0, p->aim_angle, -1.0, 0.0);
  AttachBulletToPart(b, p, param, 16.0, 0.0, 0);
}

void UpdateLaserEmitter(EnemyPart* p) {
  if (p->state == PART_STATE_NEW) {
    p->size = 0.0;
    p->aim_angle = 256.0;
    p->state = PART_STATE_ACTIVE;
  }
  if (p->state != PART_STATE_ACTIVE) {
    p->state = PART_STATE_FREE;
    return;
  }
  PlacePartOnOwner(p);
  // Toward the player, within 128 steps either side of straight down.
  const double t = ClampAngleToArc(GetAngleTo(p->x, p->y, AreaAimX(), AreaAimY()),
                                   p->owner->draw_angle, 128, 384);
  if (!Ready(p)) {
    p->timer -= 1;  // the clock stands still
  } else if (p->timer >= ScaleByDifficulty(160, 2)) {
    p->scratch_short = 190;
    p->timer = 0;
  }
  if (p->scratch_short > 0) {
    p->timer = 0;
    p->scratch_int[2] = 40;
    if (p->scratch_short == 190) {
      RequestSound(SE_ENEMY_CHARGE);
      FireLaser(p, 0);  // the thin sighting beam
    }
    if (p->scratch_short == (HardOrAbove() ? 90 : 60)) {
      p->scratch_int[3] = 1;  // ends the sighting beam
      RequestSound(SE_ENEMY_BEAM2);
      FireLaser(p, 48);
    }
    p->scratch_short = (int16_t)(p->scratch_short - 1);
    if (HardOrAbove() && p->scratch_short <= 90) p->aim_angle = TurnToward(t, p->aim_angle, 0.6);
  } else {
    // Not firing: from the frame after the count ran out, not in that frame.
    p->scratch_int[3] = 0;
    if (p->scratch_int[2] > 0) {
      p->scratch_int[2] -= 1;
      p->aim_angle = TurnToward(t, p->aim_angle, 0.6);
    } else {
      p->aim_angle = t;
    }
  }
}

void UpdateRearShell(EnemyPart* p) {
  if (p->state == PART_STATE_NEW) {
    p->size = 128.0;
    p->state = PART_STATE_ACTIVE;
  }
  if (p->state != PART_STATE_ACTIVE) {
    p->state = PART_STATE_FREE;
    LargeExplosion(p);
    return;
  }
  PlacePartOnOwnerEased(p, 4);
  // Half of the body's tilt.
  const int b = p->owner->draw_angle;
  const int half = b > 512 ? b + (1024 - b) / 2 : b / 2;
  p->draw_angle = TurnToward(half, p->draw_angle, 4.0);
}

void UpdateCannon(EnemyPart* p) {
  Enemy* body = p->owner;
  if (p->state == PART_STATE_NEW) {
    p->size = 32.0;
    p->hp = p->max_hp = kCannonHp;
    SetPartCircle(p, 0, 48, 0, 0);
    p->collision_mode = 2;
    p->separate_target = 1;
    p->state = PART_STATE_ACTIVE;
  }
  int& count = p->scratch_int[0];
  int& shots = p->scratch_int[1];
  switch (p->state) {
    case PART_STATE_ACTIVE:
      PlacePartOnOwner(p);
      p->draw_angle = BodyDraw(p);
      if (p->timer >= ScaleByDifficulty(body->timer_b, 2)) {
        p->timer = 0;
        if (Ready(p)) {
          p->scratch_short = 1;
          count = shots = 0;
        }
      }
      switch (p->scratch_short) {
        case 1:  // opening
          count += 1;
          p->timer = 0;
          if (count % 3 == 0) p->frame += 1;
          if (p->frame >= 7) {
            p->scratch_short = 2;
            count = 0;
          }
          break;
        case 2:  // firing
          count += 1;
          if (count == ScaleByDifficulty(body->timer_b / 8, 2)) {
            count = 0;
            if (shots >= 3) {
              p->scratch_short = 3;
            } else {
              static const double kSpeeds[3] = {3.6, 3.2, 2.8};
              SpawnEnemyBullet(BULLET_KIND_STRAIGHT_BIG, 1, 0, 0, 0, p->x, p->y, kSpeeds[shots],
                               WrapAngleReal(BodyDraw(p) + 256), 192.0, 0.0);
              shots += 1;
              if (!HardOrAbove()) shots += 2;  // one shot per opening
            }
          }
          break;
        case 3:  // closing
          count += 1;
          if (count % 4 == 0) p->frame -= 1;
          if (p->frame <= 4) p->scratch_short = 0;
          break;
        default: break;
      }
      break;
    case PART_STATE_DYING:
      PlacePartOnOwner(p);
      LargeExplosion(p);
      p->state = 4;  // the wreck rides with the body
      p->frame = 8;
      p->scratch_short = 0;
      break;
    default: PlacePartOnOwner(p); break;
  }
}

// --- part kind 31 ---

// The folded, own-dive and following targets of one arm segment.
struct ArmRule {
  int folded_offset;  // added to the body's draw angle
  int dive_phase;     // its own dive
  double dive_target;
  double follow_step;
};

void UpdateArmSegment(EnemyPart* p) {
  const Enemy* body = p->owner;
  const bool left = p->frame <= 1;
  const bool shoulder = p->frame == 0 || p->frame == 3;
  if (p->state == PART_STATE_NEW) {
    p->size = 128.0;
    p->scratch_real[1] = p->aim_angle;  // the rest angle: the spawn angle
    p->draw_angle = WrapAngleReal(p->aim_angle + BodyDraw(p));
    p->state = PART_STATE_ACTIVE;
  }
  if (p->state != PART_STATE_ACTIVE) {
    p->state = PART_STATE_FREE;
    LargeExplosion(p);
    return;
  }
  if (shoulder) PlacePartOnOwner(p);
  else PlacePartOnParent(p);
  const int phase = body->phase;
  if (phase == 6 || phase == 7) return;

  static const ArmRule kRules[5] = {
      {448, 4, 320.0, 1.6},  // left shoulder
      {256, 4, 288.0, 2.0},  // left upper arm
      {0, 0, 0.0, 0.0},
      {64, 5, 192.0, 1.6},   // right shoulder
      {256, 5, 224.0, 2.0},  // right upper arm
  };
  const ArmRule& r = kRules[p->frame];
  const int other_dive = left ? 5 : 4;
  if (phase == 2 || phase == 3 || phase == other_dive) {
    p->draw_angle = TurnToward(WrapAngleReal(BodyDraw(p) + r.folded_offset), p->draw_angle, 4.8);
  } else if (phase == r.dive_phase) {
    p->draw_angle = TurnToward(r.dive_target, p->draw_angle, 6.4);
  } else {
    const short base = (short)(int)WrapAngleReal(BodyDraw(p) + p->scratch_real[1]);
    const double request = ClampAngleToArc(p->scratch_real[0], base, 896, 128);
    p->draw_angle = TurnToward(request, p->draw_angle, r.follow_step);
  }
}

void UpdateHand(EnemyPart* p) {
  Enemy* body = p->owner;
  const bool left = p->frame == 2;
  if (p->state == PART_STATE_NEW) {
    p->size = 0.0;
    p->hp = p->max_hp = -1;  // shots are absorbed
    p->collision_mode = 2;
    p->separate_target = 1;
    const int side = left ? -1 : 1;
    SetPartCircle(p, 0, 45, -5, 12 * side);
    SetPartCircle(p, 1, 55, 73, 8 * side);
    p->state = PART_STATE_ACTIVE;
  }
  if (p->state != PART_STATE_ACTIVE) {
    p->state = PART_STATE_FREE;
    LargeExplosion(p);
    return;
  }
  PlacePartOnParent(p);
  ApplyPartSwayAndRecoil(0, p);
  p->contact_damage = 0;
  const int phase = body->phase;
  if (phase == 6 || phase == 7) return;
  const int own_dive = left ? 4 : 5;
  const int other_dive = left ? 5 : 4;
  if (phase == 2 || phase == 3 || phase == other_dive) {
    p->draw_angle = TurnToward(WrapAngleReal(BodyDraw(p) + (left ? 64 : 448)), p->draw_angle, 4.8);
    return;
  }
  if (phase == own_dive) {  // the strike
    p->draw_angle = TurnToward(256.0, p->draw_angle, 6.4);
    p->contact_damage = 120;
    const Enemy* floor = Stage10CurrentFloor();
    const double bottom = floor ? floor->y - 32.0 : 2784.0;
    if (p->y + 192.0 >= bottom) body->phase = 6;
    return;
  }
  if (p->scratch_short != 0) return;  // its gun is firing: the arm holds
  EnemyPart* upper = p->parent;
  if (!upper) return;
  EnemyPart* shoulder = upper->parent;
  const double a = GetAngleTo(p->x, p->y + p->center_dy, AreaAimX(), AreaAimY());
  upper->scratch_real[0] = WrapAngleReal(left ? a + 192 : a - 192);
  if (shoulder) shoulder->scratch_real[0] = WrapAngleReal(left ? a + 384 : a - 384);
  const short base = (short)(int)upper->draw_angle;
  const double limited =
      left ? ClampAngleToArc(a, base, 768, 0) : ClampAngleToArc(a, base, 0, 256);
  p->draw_angle = TurnToward(limited, p->draw_angle, 2.4);
}

void UpdateClaw(EnemyPart* p) {
  const bool upper = p->frame == 6;
  if (p->state == PART_STATE_NEW) {
    p->size = 96.0;
    p->hp = p->max_hp = -1;
    p->collision_mode = 2;
    p->separate_target = 1;
    const int side = upper ? -1 : 1;
    p->scratch_real[0] = upper ? 96.0 : 928.0;  // closed
    p->scratch_real[1] = upper ? 928.0 : 96.0;  // open
    SetPartCircle(p, 0, 23, 25, 25 * side);
    SetPartCircle(p, 1, 14, 64, 30 * side);
    p->state = PART_STATE_ACTIVE;
  }
  if (p->state != PART_STATE_ACTIVE) {
    p->state = PART_STATE_FREE;
    return;
  }
  const EnemyPart* hand = p->parent;
  if (!hand) return;
  PlacePartOnParent(p);
  p->draw_angle = WrapAngleReal(hand->draw_angle + p->aim_angle);
  const bool open = hand->scratch_short != 0;
  const double step = upper && open ? 12.0 : 8.0;
  p->aim_angle = TurnToward(open ? p->scratch_real[1] : p->scratch_real[0], p->aim_angle, step);
  p->contact_damage = hand->contact_damage;
}

void UpdateHandGun(EnemyPart* p) {
  Enemy* body = p->owner;
  const bool right = p->list_index >= 8;
  if (p->state == PART_STATE_NEW) {
    p->size = 32.0;
    if (right) p->timer = ScaleByDifficulty(128, 2);  // the guns fire out of step
    p->state = PART_STATE_ACTIVE;
  }
  if (p->state != PART_STATE_ACTIVE) {
    p->state = PART_STATE_FREE;
    return;
  }
  EnemyPart* hand = p->parent;
  PlacePartOnParent(p);
  ApplyPartSwayAndRecoil(0, p);
  if (hand) p->draw_angle = p->aim_angle = hand->draw_angle;
  // A wrecked cannon on its side makes it fire faster.
  const EnemyPart* cannon = FrontPart(body, right ? 3 : 2);
  const bool wrecked = cannon && cannon->state >= PART_STATE_DYING;
  if (p->timer >= ScaleByDifficulty(wrecked ? 96 : 256, 2)) {
    p->timer = 0;
    if (Ready(p)) {
      p->scratch_short = 1;
      p->scratch_int[0] = 0;
    }
  }
  if (p->scratch_short == 1) {
    p->scratch_int[0] += 1;
    if (p->scratch_int[0] == 28) {
      SpawnEnemyBullet(20, 1, 0, 0, 0, p->x, p->y, 4.4, p->aim_angle, 192.0, 0.0);
      p->recoil = 16.0;
      if (hand) hand->recoil = 32.0;
    }
    if (p->scratch_int[0] >= 32) {
      p->scratch_short = 0;
      p->scratch_int[0] = 0;
    }
  }
  if (hand) hand->scratch_short = p->scratch_short;
}

void UpdateHandShell(EnemyPart* p) {
  if (p->state == PART_STATE_NEW) {
    p->size = 128.0;
    p->state = PART_STATE_ACTIVE;
  }
  if (p->state != PART_STATE_ACTIVE) {
    p->state = PART_STATE_FREE;
    return;
  }
  // Over the hand; drawn after its gun and claws, so it covers them.
  const EnemyPart* hand = p->parent;
  if (!hand) return;
  p->placed = 1;
  p->x = hand->x;
  p->y = hand->y;
  p->draw_angle = hand->draw_angle;
}

}  // namespace

void UpdateStage10PartKind30(EnemyPart* p) {
  if (!p->owner) return;
  switch (p->frame) {
    case 0: case 1: case 2: case 3: UpdateCore(p); break;
    case 9: UpdateLaserEmitter(p); break;
    case 10: UpdateRearShell(p); break;
    default: UpdateCannon(p); break;
  }
}

void UpdateStage10PartKind31(EnemyPart* p) {
  if (!p->owner) return;
  switch (p->frame) {
    case 0: case 1: case 3: case 4: UpdateArmSegment(p); break;
    case 2: case 5: UpdateHand(p); break;
    case 6: case 7: UpdateClaw(p); break;
    case 8: UpdateHandGun(p); break;
    default: UpdateHandShell(p); break;
  }
}

void UpdateStage10BulletKind20(EnemyBullet* b) {
  switch (b->state) {
    case BULLET_STATE_NEW:
      StartBullet(b, SE_ENEMY_SHOT2, 28, 64.0, 90, true);
      // like every piece of this boss, the shot flies on its first frame too
      [[fallthrough]];
    case BULLET_STATE_FLYING:
      b->x += b->vx;
      b->y += b->vy;
      AnimateFlight(b);
      break;
    case BULLET_STATE_VANISHING:
      AnimateVanish(b);
      break;
    default: break;
  }
}
