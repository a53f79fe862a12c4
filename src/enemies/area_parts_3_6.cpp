// Part kinds whose home is area 3 to 6: the small gun of the area-3 flier
// (kind 17 of areas 3 and 5), the guns, alarm emitters, turret, barrier cells
// and lamps of area 4, the drops, glows and fatal band cells of area 5, and
// the pod, turret and walker pieces of area 6 (the walkers' legs and grenade
// gun are area 1's, area_parts_1_2.cpp).
#include <cmath>

#include "core/balance.h"
#include "core/globals.h"
#include "enemies/area_kinds.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_kinds.h"
#include "enemies/enemy_parts.h"
#include "enemies/missiles.h"
#include "platform/crt.h"
#include "player/player.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/explosions.h"
#include "world/pools.h"
#include "world/stage_map.h"
#include "world/terrain.h"
#include "world/sweep.h"
#include "world/rooms.h"

// Kind 17 of areas 3 and 5: the flier's small gun, aimed inside a narrow arc
// ahead of its owner.
void UpdateArea3PartKind17(EnemyPart* p) {
  Enemy* owner = p->owner;
  if (!owner) return;
  if (p->state == PART_STATE_NEW) {
    p->size = 16.0;
    p->state = PART_STATE_ACTIVE;
    return;
  }
  if (p->state != PART_STATE_ACTIVE) {
    p->state = PART_STATE_FREE;
    return;
  }
  p->size = 16.0;
  p->facing = owner->facing;
  PlacePartOnOwner(p);
  ApplyPartSwayAndRecoil(0, p);
  MirrorPartAngles(p);
  const double px = p->x, py = p->y + p->center_dy;
  const double raw = GetAngleTo(px, py, AreaAimX(), AreaAimY());
  const double target = owner->facing > 1 ? ClampAngleToArc(raw, owner->draw_angle, 0, 64)
                                          : ClampAngleToArc(raw, owner->draw_angle, 448, 512);
  const double mx = RotateOffsetX(px, 13, 0, p->aim_angle);
  const double my = RotateOffsetY(py, 13, 0, p->aim_angle);

  const bool hold = owner->phase < 0 || owner->facing % 3 != 0 ||
                    std::fabs(SubtractAnglesReal(target, p->aim_angle)) > 64.0 ||
                    IsOffScreen(mx, my, 16.0, 1.0) != 0 ||
                    IsLineToPlayerBlocked(target, mx, my) != 0;
  int n = 120;
  if (owner->slot % 5 == 4) n = g_difficulty < DIFFICULTY_INSANE ? 60 : 90;
  TurretTrigger(p, hold, ScaleByDifficulty(n, 0), 1);
  if (p->scratch_short > 0) {
    p->timer = 0;
    p->scratch_short += 1;
    if (p->scratch_short == ScaleByDifficulty(16, 0)) {
      // the small shot under its second number: it has a picture of its own
      SpawnEnemyBullet(BULLET_KIND_SMALL_B, 1, 0, 0, 0, mx, my, 3.2, p->aim_angle, 64.0, 0.0);
      p->recoil = 6.0;
    }
    if (p->scratch_short >= ScaleByDifficulty(32, 0) + 8) p->scratch_short = 0;
  }
  p->aim_angle = TurnToward(target, p->aim_angle, 4.4);
  p->draw_angle = WrapAngleReal(p->facing < 2 ? p->aim_angle + 512.0 : p->aim_angle);
}

// The map cell n + 1 cells from the owner's: to the right of a horizontal
// owner (draw angle 0), below any other.
static void ControlledCell(const EnemyPart* p, const Enemy* owner, int* col, int* row) {
  const int n = p->list_index + 1;
  *col = owner->cell_x + (owner->draw_angle == 0 ? n : 0);
  *row = owner->cell_y + (owner->draw_angle == 0 ? 0 : n);
}

constexpr int BARRIER_CODE_ACROSS = 76;
constexpr int BARRIER_CODE_DOWN = 77;
constexpr int FATAL_BAND_CODE = 78;
constexpr int LAMPLESS_STAGE = 315;

// Kind 24 of area 4: the cells of a barrier that its owner switches on in
// phase 2 (sub-kinds 0-3), and its lamp (4 and above).
void UpdateArea4PartKind24(EnemyPart* p) {
  Enemy* owner = p->owner;
  if (!owner) return;
  if (p->state == PART_STATE_NEW) {
    p->size = 16.0;
    p->state = PART_STATE_ACTIVE;
    if (p->frame >= 4) {
      p->scratch_int[2] = 1;  // a lamp
      if (g_stage_code == LAMPLESS_STAGE) p->state = PART_STATE_FREE;
      return;
    }
    p->scratch_int[2] = 0;
    int col, row;
    ControlledCell(p, owner, &col, &row);
    p->scratch_int[0] = col;
    p->scratch_int[1] = row;
    int code = owner->draw_angle == 0 ? BARRIER_CODE_ACROSS : BARRIER_CODE_DOWN;
    const int oc = owner->cell_x, orow = owner->cell_y;
    if (oc < 0 || orow < 0 || oc >= g_stage_map.width || orow >= g_stage_map.height ||
        oc >= MAP_MAX_WIDTH || orow >= MAP_MAX_HEIGHT) {
      code = 0;
    } else {
      const int t = g_stage_map.terrain[orow][oc];
      if (t == 0 || t == 16 || t == 17) code = 0;
    }
    SetTerrainCode(code, col, row);
    p->scratch_short = owner->phase;
    return;
  }
  if (p->state != PART_STATE_ACTIVE) return;
  PlacePartOnOwner(p);
  if (p->scratch_int[2] == 1) {
    p->frame = (int16_t)(owner->timer_a == 1 ? 4 + (p->age / 2) % 4 : 4);
    return;
  }
  p->frame = (int16_t)(owner->frame == -1 ? -1 : (p->list_index + owner->frame + 1) % 4);
  // the cell changes only when the owner's phase enters or leaves 2
  if (owner->phase != p->scratch_short) {
    if (owner->phase == 2) {
      SetTerrainCode(owner->draw_angle == 0 ? BARRIER_CODE_ACROSS : BARRIER_CODE_DOWN,
                     p->scratch_int[0], p->scratch_int[1]);
    } else if (p->scratch_short == 2) {
      SetTerrainCode(0, p->scratch_int[0], p->scratch_int[1]);
    }
    p->scratch_short = owner->phase;
  }
}

// Kind 24 of area 5: a cell of a fatal band, made fatal for good at set-up.
void UpdateArea5PartKind24(EnemyPart* p) {
  Enemy* owner = p->owner;
  if (!owner) return;
  if (p->state == PART_STATE_NEW) {
    p->size = 32.0;
    p->state = PART_STATE_ACTIVE;
    int col, row;
    ControlledCell(p, owner, &col, &row);
    SetTerrainCode(FATAL_BAND_CODE, col, row);
    p->scratch_short = owner->phase;
    return;
  }
  if (p->state != PART_STATE_ACTIVE) return;
  PlacePartOnOwner(p);
  p->frame = (int16_t)((p->list_index + 1) % 4 + owner->frame);
}

// Kind 20 of area 5: the glow of an owner charging up (its charge 0-255 is
// entry 1 of its scratch reals). Sub-kind 1 brightens with the charge and
// fades once full; the others vanish when the charge is full.
void UpdateArea5PartKind20(EnemyPart* p) {
  Enemy* owner = p->owner;
  if (!owner) return;
  if (p->state == PART_STATE_NEW) {
    p->size = 16.0;
    p->blend = DRAW_BLEND_TRANSLUCENT;
    p->scratch_short = 0;
    p->scratch_int[0] = p->frame;  // the sub-kind
    if (p->frame == 1) p->alpha = 0;
    p->state = PART_STATE_ACTIVE;
    return;
  }
  if (p->state != PART_STATE_ACTIVE) return;
  PlacePartOnOwner(p);
  const double charge = owner->scratch_real[1];
  if (p->scratch_int[0] == 1) {
    if (p->scratch_short == 0) {
      p->alpha = (int16_t)TruncToShortSaturated(charge);
      if (p->alpha >= 255) p->scratch_short = 1;
    } else {
      p->alpha = ApproachShort(16, p->alpha, 0);
    }
  } else if (charge >= 255.0) {
    p->state = 3;
    p->alpha = 0;
  }
  // it fades with a dying owner
  if (p->alpha >= 1 && owner->alpha < 255) p->alpha = owner->alpha;
}

// Kind 17 of area 4: a gun driven by its owner's phase. Phase 2 yields one
// aimed shot, after which the gun hands the owner its phase 3.
void UpdateArea4PartKind17(EnemyPart* p) {
  Enemy* owner = p->owner;
  if (!owner) return;
  if (p->state == PART_STATE_NEW) {
    p->size = 16.0;
    p->state = PART_STATE_ACTIVE;
    return;
  }
  if (p->state != PART_STATE_ACTIVE) {
    p->state = PART_STATE_FREE;
    return;
  }
  PlacePartOnOwner(p);
  const double mx = RotateOffsetX(p->x, 13, 0, p->aim_angle);
  const double my = RotateOffsetY(p->y, 13, 0, p->aim_angle);
  const double target =
      owner->phase > 2 ? owner->heading : (double)GetAngleTo(p->x, p->y, AreaAimX(), AreaAimY());
  if (owner->phase != 2) p->timer = 0;
  if (p->scratch_short == 0 && p->timer >= ScaleByDifficulty(24, 0)) {
    p->timer = 0;
    p->scratch_short = 1;
    p->scratch_int[0] = 0;
  }
  if (p->scratch_short > 0) {
    p->scratch_short += 1;
    if (p->scratch_short % 4 == 0) {
      if (p->scratch_int[0] == 1 && g_player.death_counter == 0 && owner->phase == 2 &&
          std::fabs(SubtractAnglesReal(target, p->aim_angle)) <= 64.0 &&
          IsOffScreen(mx, my, 16.0, 1.0) == 0) {
        SpawnEnemyBullet(BULLET_KIND_SMALL, 1, 0, 0, 0, mx, my, 4.0, p->aim_angle, 64.0, 0.0);
        p->recoil = 6.0;
      }
      if (p->scratch_int[0] > 2) {
        p->scratch_short = 0;
        owner->phase = 3;
      }
      p->scratch_int[0] += 1;
    }
  }
  p->aim_angle = TurnToward(target, p->aim_angle, 4.4);
  p->draw_angle = p->aim_angle;
}

// The interval of a gun whose owners fire more often one in five (slot mod 5
// = 4): base, or quick below INSANE and insane at INSANE, scaled by difficulty.
static int FiveSlotInterval(const Enemy* owner, int base, int quick, int insane) {
  int n = base;
  if (owner->slot % 5 == 4) n = g_difficulty < DIFFICULTY_INSANE ? quick : insane;
  return ScaleByDifficulty(n, 0);
}

// Kind 21 of area 4: the alarm. Sub-kinds 0-3 are laser emitters holding two
// beams in opposite directions (0 and 1 spin with the alarm word, word 0 of
// the room's event state; a change of the word flashes the beams for 64
// frames); 4 and above are its lamp, lit while the owner's timer_b runs.
static double AlarmSpinRate(int sub) {
  return DivideByDifficulty(3.6, 2) * (sub == 0 ? -1.0 : 1.0) * g_stage_vars[0];
}

void UpdateArea4PartKind21(EnemyPart* p) {
  Enemy* owner = p->owner;
  if (!owner) return;
  if (p->state == PART_STATE_NEW) {
    const int sub = p->frame;
    p->scratch_int[0] = sub;
    p->state = PART_STATE_ACTIVE;
    if (sub >= 4) {  // the lamp
      p->size = 48.0;
      p->blend = DRAW_BLEND_ADD;
      p->alpha = 0;
      return;
    }
    p->size = 0.0;
    p->scratch_int[1] = -1;  // the alarm word last seen
    p->scratch_int[2] = 0;   // the flash countdown
    p->frame = -1;
    if (sub <= 1) p->scratch_real[0] = p->scratch_real[1] = AlarmSpinRate(sub);
    return;
  }
  if (p->state != PART_STATE_ACTIVE) return;
  PlacePartOnOwner(p);
  const int sub = p->scratch_int[0];
  if (sub >= 4) {
    p->alpha = owner->timer_b == 0 ? ApproachShort(16, p->alpha, 0) : ApproachShort(32, p->alpha, 255);
    if (p->age % 3 == 0) p->frame = p->frame >= 7 || p->frame < 4 ? 4 : p->frame + 1;
    return;
  }
  if (p->scratch_short == 0) {
    for (const int16_t way : {0, 512}) {
      EnemyBullet* b = SpawnEnemyBullet(BULLET_KIND_AREA_A, 0, 1, 0, 0, 0.0, 0.0, 0.0, p->draw_angle, -1.0, 0.0);
      AttachBulletToPart(b, p, 0, 0.0, 0.0, way);
    }
    p->scratch_short = 1;
  }
  const int word = g_stage_vars[0];
  if (word != p->scratch_int[1]) {
    p->scratch_int[1] = word;
    p->scratch_real[1] = 0.0;
    p->scratch_int[2] = 64;
  }
  if (p->scratch_int[2] > 0) p->scratch_int[2] -= 1;
  if (sub <= 1) {
    const double rate = AlarmSpinRate(sub);
    p->scratch_real[0] = rate;
    p->scratch_real[1] = Approach(p->scratch_real[1], std::fabs(rate * 0.0625), owner->timer_b != 0 ? 0.0 : rate);
    p->draw_angle = WrapAngleReal(p->draw_angle + p->scratch_real[1]);
  }
  p->aim_angle = p->draw_angle;
}

// Kind 28 of area 4: a turret that opens while its owner rests (phase 0) and
// turns a further eighth of a turn before every shot.
void UpdateArea4PartKind28(EnemyPart* p) {
  Enemy* owner = p->owner;
  if (!owner) return;
  if (p->state == PART_STATE_NEW) {
    p->size = 32.0;
    p->aim_angle = p->scratch_real[0] = p->draw_angle;  // the home angle
  } else if (p->state == PART_STATE_ACTIVE) {
    PlacePartOnOwner(p);
    ApplyPartSwayAndRecoil(0, p);
    const double mx = RotateOffsetX(p->x, 26, 0, p->aim_angle);
    const double my = RotateOffsetY(p->y, 26, 0, p->aim_angle);
    const bool hold = owner->phase != 0 || IsOffScreen(owner->x, owner->y, 16.0, 1.0) != 0;
    if (owner->phase == 0 && p->frame < 4 && p->age % 3 == 0) p->frame += 1;  // opening
    if (owner->phase != 0 || p->frame < 4) p->timer = 0;
    if (TurretTrigger(p, hold, FiveSlotInterval(owner, 64, 32, 48), 1))
      p->scratch_real[0] = WrapAngleReal(p->scratch_real[0] + 128.0);
    if (p->scratch_short > 0 && owner->state == ENEMY_STATE_ACTIVE) {
      p->timer = 0;
      p->scratch_short += 1;
      if (p->scratch_short == 16) {
        SpawnEnemyBullet(BULLET_KIND_SMALL, 1, 0, 0, 0, mx, my, 2.2, p->aim_angle, 64.0, 0.0);
        p->recoil = 6.0;
      }
      if (p->scratch_short >= 32) p->scratch_short = 0;
    } else if (p->scratch_short == 0) {
      p->aim_angle = TurnToward(p->scratch_real[0], p->aim_angle, DivideByDifficulty(9.6, 0));
    }
  } else {
    PlacePartOnOwner(p);
    ApplyPartSwayAndRecoil(0, p);
    p->aim_angle = p->scratch_real[0];
    p->timer = 0;
    p->scratch_short = 0;
    p->frame = 0;
  }
  p->draw_angle = p->aim_angle;
  if (owner->state > 1) p->state = owner->state;
}

// Kind 16 of area 5: the drops of a falling stream (sub-kinds 0 and below),
// released by the owner with counter 1 and stopped at its y, and the glow at
// the stream's foot (above 0), faded in with counter 1 and out with 2.
void UpdateArea5PartKind16(EnemyPart* p) {
  Enemy* owner = p->owner;
  if (!owner) return;
  if (p->state == PART_STATE_NEW) {
    p->state = PART_STATE_ACTIVE;
    p->scratch_int[0] = p->frame > 0 ? 1 : 0;
    if (p->scratch_int[0] == 0) {  // a drop
      p->size = 32.0;
      p->frame = -1;
      p->x = owner->x;
      p->y = owner->y;
      p->collision_mode = COLLISION_CONTACT;
      p->offset_y = owner->vy;  // its fall speed
      p->contact_damage = owner->contact_damage;
      p->hp = p->max_hp = -1;
      p->draw_angle = p->list_index % 2 == 0 ? 512.0 : 0.0;
    } else {
      p->size = 48.0;
      p->blend = DRAW_BLEND_TRANSLUCENT;
      p->alpha = 0;
      p->frame = 1;
      p->scratch_short = 0;
    }
    return;
  }
  const bool glow = p->scratch_int[0] == 1;
  if (p->state >= PART_STATE_DYING) {
    if (glow) {
      p->alpha = ApproachShort(16, p->alpha, 0);
      if (p->age % 3 == 0) p->frame = p->frame >= 4 ? 1 : p->frame + 1;
    } else {
      p->frame = -1;  // hidden until the owner is freed
    }
    p->state = 4;
    return;
  }
  if (p->state != PART_STATE_ACTIVE) return;
  if (glow) {
    if (p->scratch_short == 1) {
      p->placed = 1;
      p->y = owner->y - 16;
      p->alpha = ApproachShort(16, p->alpha, 255);
    } else if (p->scratch_short == 2) {
      p->alpha = ApproachShort(16, p->alpha, 0);
    }
    if (p->age % 3 == 0) p->frame = p->frame >= 4 ? 1 : p->frame + 1;
    return;
  }
  if (p->scratch_short == 1) {
    p->scratch_short = 2;
    p->placed = 1;
    p->frame = 0;
    SetPartCircle(p, 0, 12, 0, 0);
    p->hit_radius[1] = -1;
  } else if (p->scratch_short == 2) {
    p->y += p->offset_y;
    if (p->y >= owner->y) p->state = PART_STATE_DYING;
  }
}

// Kind 17 of areas 1, 2 and 6: a pod that opens when its owner sends 100,
// fires four accelerating shots along one direction fixed at the first, and
// closes. It is shot on its own hit points.
void UpdateArea6PartKind17(EnemyPart* p) {
  Enemy* owner = p->owner;
  if (!owner) return;
  if (p->state == PART_STATE_NEW) {
    p->size = 64.0;
    p->hp = p->max_hp = 400;
    p->draw_angle = 0.0;
    p->frame = 0;
    SetPartCircle(p, 0, 17, 0, 0);
    p->hit_radius[1] = -1;
    p->collision_mode = COLLISION_CONTACT_AND_SHOTS;
    p->separate_target = 1;
    p->state = PART_STATE_ACTIVE;
    return;
  }
  if (p->state == PART_STATE_DYING) {  // shot down, or its owner dying
    PlacePartOnOwnerEased(p, 3);
    SpawnExplosionTiny(p->x, p->y, EFFECT_LAYER_MIDDLE);
    p->state = 4;
    p->frame = 4;  // the broken pod
    return;
  }
  if (p->state == 4) {
    PlacePartOnOwnerEased(p, 3);
    if (owner->state != ENEMY_STATE_ACTIVE) p->state = PART_STATE_FREE;
    return;
  }
  if (p->state != PART_STATE_ACTIVE) return;
  PlacePartOnOwnerEased(p, 3);
  int* count = &p->scratch_int[0];
  if (p->scratch_short == 100) {
    p->scratch_int[2] = ScaleByDifficulty(8, 0) * (p->list_index % 3);
    p->scratch_short = 1;
  }
  // One step a frame: the firing and closing counts start in the frame after
  // the step before ends.
  switch (p->scratch_short) {
    case 1:  // opening, after the stagger delay
      if (p->scratch_int[2] > 0) {
        p->scratch_int[2] -= 1;
        break;
      }
      *count += 1;
      if (*count % 3 == 0) p->frame += 1;
      if (p->frame >= 3) {
        p->aim_angle = -1.0;
        p->scratch_short = 2;
        *count = p->scratch_int[1] = 0;
      }
      break;
    case 2:  // firing
      *count += 1;
      if (*count >= 9 && *count % 6 == 0) {
        if (p->aim_angle < 0.0) p->aim_angle = GetAngleTo(p->x, p->y, AreaAimX(), AreaAimY());
        SpawnEnemyBullet(BULLET_KIND_ACCEL, 1, 0, 0, 0, p->x, p->y, 4.0, p->aim_angle, 32.0, 0.0);
        p->scratch_int[1] += 1;
        if (p->scratch_int[1] >= 4) p->scratch_short = 3;
      }
      break;
    case 3:  // closing
      *count += 1;
      if (*count % 4 == 0 && p->frame > 0) p->frame -= 1;
      if (p->frame <= 0) p->scratch_short = 0;
      break;
    default: break;
  }
}

// Kind 27 of area 6: a turret enemy's covers (sub-kinds 1 and 3), homing
// missile launcher (2) and gun (0).
static void TurretCover(EnemyPart* p, const Enemy* owner) {
  if (p->state != PART_STATE_NEW) return;
  p->size = 48.0;
  p->state = PART_STATE_ACTIVE;
  p->placed = 1;
  p->x = owner->x;
  p->y = owner->y;
  switch (owner->draw_angle) {  // 8 px back from the way it points
    case 0: p->x -= 8; break;
    case 256: p->y -= 8; break;
    case 512: p->x += 8; break;
    case 768: p->y += 8; break;
    default: break;
  }
}

static void TurretLauncher(EnemyPart* p, const Enemy* owner) {
  if (p->state == PART_STATE_NEW) {
    p->size = 32.0;
    p->state = PART_STATE_ACTIVE;
    return;
  }
  PlacePartOnOwner(p);
  ApplyPartSwayAndRecoil(0, p);
  if (p->state != PART_STATE_ACTIVE) {
    p->timer = 0;
    p->scratch_short = 0;
    return;
  }
  const double mx = RotateOffsetX(p->x, 31, 0, p->aim_angle);
  const double my = RotateOffsetY(p->y, 31, 0, p->aim_angle);
  if (owner->phase != 0) p->timer = 0;
  TurretTrigger(p, owner->phase != 0 || IsOffScreen(mx, my, 16.0, 1.0) != 0,
                FiveSlotInterval(owner, 56, 28, 42), 1);
  if (p->scratch_short > 0 && owner->state == ENEMY_STATE_ACTIVE) {
    SpawnMissile(MISSILE_KIND_HOMING, 0, mx, my, p->draw_angle);
    p->recoil = 16.0;
    p->scratch_short = 0;
  }
}

static void TurretGun(EnemyPart* p, const Enemy* owner) {
  if (p->state == PART_STATE_NEW) {
    p->size = 32.0;
    p->scratch_int[0] = 0;
    p->state = PART_STATE_ACTIVE;
    return;
  }
  PlacePartOnOwner(p);
  ApplyPartSwayAndRecoil(0, p);
  if (p->state != PART_STATE_ACTIVE) {
    p->timer = 0;
    p->scratch_short = 0;
    return;
  }
  const double target =
      ClampAngleToArc(GetAngleTo(p->x, p->y, AreaAimX(), AreaAimY()), owner->draw_angle, 768, 256);
  const double mx = RotateOffsetX(p->x, 23, 0, p->aim_angle);
  const double my = RotateOffsetY(p->y, 23, 0, p->aim_angle);
  if (owner->phase != 0) p->timer = 0;
  if (TurretTrigger(p, owner->phase != 0 || AimedGunHeld(p, false, target, mx, my),
                    FiveSlotInterval(owner, 48, 24, 32), 1))
    p->scratch_int[0] = 0;  // shots of this sequence
  if (p->scratch_short > 0 && owner->state == ENEMY_STATE_ACTIVE) {
    p->timer = 0;
    p->scratch_short += 1;
    if (p->scratch_short % ScaleByDifficulty(10, 2) == 0) {
      SpawnEnemyBullet(BULLET_KIND_STRAIGHT, 1, 0, 0, 0, mx, my, 2.5, p->aim_angle, 64.0, 0.0);
      p->recoil = 6.0;
      p->scratch_int[0] += 1;
      if (p->scratch_int[0] >= 8) p->scratch_short = 0;
    }
  }
  if (owner->phase != 0)
    p->aim_angle = owner->draw_angle;
  else if (p->scratch_short == 0)
    p->aim_angle = TurnToward(target, p->aim_angle, 4.8);
  p->draw_angle = p->aim_angle;
}

void UpdateArea6PartKind27(EnemyPart* p) {
  Enemy* owner = p->owner;
  if (!owner) return;
  const int sub = p->frame;
  if (sub == 1 || sub == 3) {
    TurretCover(p, owner);
    return;
  }
  if (sub == 2)
    TurretLauncher(p, owner);
  else
    TurretGun(p, owner);
  if (owner->state >= ENEMY_STATE_ACTIVE) p->state = owner->state;
}

// ---------------------------------------------------------------------------
// Kind 16 of area 6: the heavy walker of area 1 with a quicker grenade gun

void UpdateArea6PartKind16(EnemyPart* p) { HeavyWalkerPart(p, 96, 4.8); }

// ---------------------------------------------------------------------------
// Kind 28 of area 6: a walker's jointed legs; the back foot lifts the body
// with the stride.
void UpdateArea6PartKind28(EnemyPart* p) {
  Enemy* owner = p->owner;
  if (!owner) return;
  if (p->state == PART_STATE_NEW) {
    p->size = 48.0;
    SetUpJointedLeg(p, 27, 48);
    p->state = PART_STATE_ACTIVE;
    return;
  }
  p->size = 48.0;
  CeilingLegStep(p, owner, 21, 18, 24);
}
