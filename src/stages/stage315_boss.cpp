// Stage 315: the flying war machine and its room. The body flies in from
// the right, hovers near the player and picks its attacks from fixed tables:
// the pod's missile salvo, the turret's cross-fire, a charge across the room
// that smashes the breakable blocks, and the cannon's fan, laser and
// exploding shot. Only its core can be hurt. The room also holds the blocks,
// the boss-room gate and a lift that starts once the boss is beaten.
//
// Body fields: phase = movement phase (-1 entry); ref_x/ref_y = the point it
// flies to; scratch_real[0] = tilt, [1] = cruise speed of the approach;
// anim_timer = hover counter; timer_a = running attack (0 none, 1..6);
// timer_b = attack pace; timer_c = 1 once the attack went to its part;
// backoff = index into the attack table; scratch_table_a[0] = table row;
// awake_timer = attack clock.
//
// Shared room values: g_stage_vars[0] counts the blocks spawned in
// the room (each owns area flag count + 9).
#include <cmath>

#include "core/balance.h"
#include "core/globals.h"
#include "core/sound.h"
#include "enemies/area_kinds.h"
#include "enemies/enemy_helpers.h"
#include "enemies/enemy_kinds.h"
#include "platform/crt.h"
#include "player/pickups.h"
#include "player/player.h"
#include "stages/stage315_rig.h"
#include "stages/stage_common.h"
#include "stages/stage_kinds.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/effects.h"
#include "world/explosions.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/terrain.h"
#include "world/rooms.h"

namespace {

constexpr double ENTRY_SPEED = 4.8;
constexpr double CRUISE_SPEED = 5.6;
constexpr double CHARGE_SPEED = 7.2;
// REF_Y_TOP and REF_Y_BOTTOM are the bounds ClampRefY keeps every ref_y within.
constexpr double REF_Y_TOP = 160.0;
constexpr double REF_Y_BOTTOM = 2880.0;
// The first block gets count 1 + 9 = 10 and blocks stop at flag 50, so at most 41 blocks stay in a
// room.
constexpr int FIRST_BLOCK_FLAG = 9;
constexpr int LAST_BLOCK_FLAG = 50;

// These values are the ones stored in the body's timer_a.
enum Stage315Attack {
  ATTACK_NONE = 0,
  ATTACK_MISSILES = 1,
  ATTACK_CROSS_FIRE = 2,
  ATTACK_CHARGE = 3,
  ATTACK_FAN = 4,
  ATTACK_LASER = 5,
  ATTACK_EXPLODING_SHOT = 6,
};

// Each table has 15 entries, indexed by backoff 0 to 14. On hard, row 0 uses kHardFirstRow, row 1
// kHardSecondRow, and later rows kNormalTable.
const int kEasyTable[15] = {1, 2, 3, 4, 1, 2, 6, 4, 1, 2, 3, 4, 1, 3, 6};
const int kNormalTable[15] = {1, 2, 3, 4, 1, 5, 2, 6, 1, 2, 3, 4, 1, 3, 5};
const int kHardFirstRow[15] = {1, 3, 2, 3, 4, 3, 5, 3, 6, 3, 3, 2, 3, 4, 3};
const int kHardSecondRow[15] = {1, 3, 2, 4, 3, 5, 6, 3, 1, 2, 3, 4, 1, 5, 6};

struct RigEntry {
  bool front;
  int index;
  int kind;
  int sub;
  double ox, oy;
  int angle;
  // The parent index is looked up in the front list while the rig is being built.
  int parent;  // front list index, -1 none
};

// Parents come before their children because SpawnRig looks each parent up as it adds the child:
// POD before TURRET, ARM_ROOT before the arm parts.
constexpr RigEntry kRig[] = {
    {false, STAGE315_CORE, 30, 0, -101, -12, 0, -1},
    {true, STAGE315_FRONT_CLAW, 30, 4, -59, 98, 0, -1},
    {true, STAGE315_REAR_CLAW, 30, 5, 19, 65, 0, -1},
    {true, STAGE315_POD, 31, 0, 0, -50, 0, -1},
    {true, STAGE315_TURRET, 31, 4, 0, 0, 0, STAGE315_POD},
    {true, STAGE315_ARM_ROOT, 32, 0, 0, 48, 512, -1},
    {true, STAGE315_CANNON, 32, 2, 96, 0, 0, STAGE315_ARM_ROOT},
    {true, STAGE315_UPPER_CLAW, 32, 6, 144, -16, 0, STAGE315_ARM_ROOT},
    {true, STAGE315_LOWER_CLAW, 32, 7, 144, 16, 0, STAGE315_ARM_ROOT},
    {true, 8, 32, 5, 96, 0, 0, STAGE315_ARM_ROOT},
    {true, 9, 32, 1, 0, 0, 0, STAGE315_ARM_ROOT},
    {true, STAGE315_FIST, 33, 0, 176, 0, 0, STAGE315_ARM_ROOT},
};

double ClampRefY(double y) {
  if (y < REF_Y_TOP) return REF_Y_TOP;
  if (y > REF_Y_BOTTOM) return REF_Y_BOTTOM;
  return y;
}

double DistanceToRef(const Enemy* e) {
  const double dx = e->ref_x - e->x;
  const double dy = e->ref_y - e->y;
  return std::sqrt(dx * dx + dy * dy);
}

// The cruise speed is also stored in scratch_real[1], which ArriveAt scales down over the last 32
// px.
void ApproachRef(Enemy* e) {
  e->heading = GetAngleTo(e->x, e->y, e->ref_x, e->ref_y);
  e->speed = CRUISE_SPEED;
  e->scratch_real[1] = CRUISE_SPEED;
}

// Slows down over the last 32 px; on arrival the body stops and takes the
// next phase.
void ArriveAt(Enemy* e, int next_phase) {
  const double d = DistanceToRef(e);
  if (d >= 32) return;
  const double previous = e->speed;
  // Example: at d 16, speed is 5.6 * 16 / 32 = 2.8.
  e->speed = e->scratch_real[1] * d * 0.03125;
  // The body stops when it is within 0.2, too slow, or when the speed would rise, which means the
  // distance grew since last frame.
  if (d <= 0.2 || e->speed <= 0.2 || previous < e->speed) {
    e->speed = 0;
    e->phase = (int16_t)next_phase;
  }
}

void SpawnRig(Enemy* e) {
  for (const RigEntry& r : kRig) {
    EnemyPart* parent = r.parent >= 0 ? FrontPart(e, r.parent) : nullptr;
    // a part that cannot be spawned frees the body; the rest are still made
    if (r.front) AddFrontPartUnwrapped(e, r.index, r.kind, r.ox, r.oy, r.angle, parent, r.sub);
    else AddBackPart(e, r.index, r.kind, r.ox, r.oy, r.angle, parent, r.sub);
  }
}

void StartBody(Enemy* e) {
  // Once the boss is beaten the body frees itself, and no rig or fight starts.
  if (FreeIfFlagSet(e, STAGE315_BEATEN_FLAG)) return;
  ActivateBossBody(e, 128.0, -1);  // the core carries the boss's hit points
  SetEnemyCircle(e, 0, 65, -1, -50);
  SetEnemyCircle(e, 1, 50, -2, 60);
  e->speed = ENTRY_SPEED;
  e->heading = ANGLE_LEFT;
  e->half_width = 118;
  e->height_up = 64;
  e->height_down = 64;
  e->airborne = 1;
  SpawnRig(e);
  e->phase = -1;
  e->scratch_real[0] = 0;
  e->scratch_real[1] = 0;
  e->anim_timer = 0;
  e->timer_a = ATTACK_NONE;
  // The attack gap is ScaleByDifficulty(timer_b / 4, 2): 48 before scaling at first. Each attack
  // lowers timer_b by 1 until it reaches 80, a gap of 20.
  e->timer_b = 192;
  e->timer_c = 0;
  e->backoff = 0;
  e->scratch_table_a[0] = 0;
  StartBossFight(e);
}

void Move(Enemy* e) {
  EnemyPart* root = FrontPart(e, STAGE315_ARM_ROOT);
  switch (e->phase) {
    case -1:
      e->draw_angle = 996;
      // The entry flight runs left at 4.8 until x is below 964. It then brakes 0.1 per frame and
      // takes its first hover point.
      if (e->x < 964) {
        e->speed = Approach(e->speed, 0.1, 0);
        if (e->speed == 0) {
          e->ref_x = 880;
          e->ref_y = ClampRefY(g_player.y - 64);
          e->phase = 0;
        }
      }
      break;
    case 0: {
      // The hover point is 256 right of the player, kept between 880 and 1686.
      double rx = g_player.x + 256 > 880 ? g_player.x + 256 : 880;
      if (rx > 1686) rx = 1686;
      e->ref_x = rx;
      e->ref_y = ClampRefY(g_player.y - 64);
      // The body moves only when more than 32 away, so small player moves do not restart the
      // approach.
      if (DistanceToRef(e) > 32) {
        e->speed = CRUISE_SPEED;
        e->heading = GetAngleTo(e->x, e->y, e->ref_x, e->ref_y);
        e->phase = 1;
      }
      break;
    }
    case 1:
      // The heading was fixed when phase 1 began. At 64 px the body starts braking in phase 2
      // rather than aiming exactly.
      if (DistanceToRef(e) <= 64) {
        e->phase = 2;
        e->anim_timer = 0;
      }
      break;
    case 2:
      e->speed = Approach(e->speed, 0.2, 0);
      if (e->speed == 0) {
        e->anim_timer += 1;
        // The hover lasts at most 128 counts. It ends at once while the player is right of x 624,
        // since player.x + 256 > 880 then.
        if (e->anim_timer > 128 || g_player.x + 256 > 880) e->phase = 0;
      }
      break;
    // Attack sets phase 3 for the charge. The body stops, flies to (1024, player.y + 32), then
    // charges left.
    case 3:
      e->speed = Approach(e->speed, 0.2, 0);
      if (e->speed == 0) {
        e->ref_x = 1024;
        e->ref_y = ClampRefY(g_player.y + 32);
        ApproachRef(e);
        e->phase = 4;
      }
      break;
    case 4:
      ArriveAt(e, STAGE315_PHASE_CHARGE);
      if (e->phase == STAGE315_PHASE_CHARGE) e->heading = ANGLE_LEFT;
      break;
    // The charge accelerates by 0.2 toward 7.2. This switch never leaves the charge phase itself.
    case STAGE315_PHASE_CHARGE: e->speed = Approach(e->speed, 0.2, CHARGE_SPEED); break;
    // Attack sets phase 6 for the cannon attacks. The body stops, then settles at (896, player.y -
    // 32).
    case 6:
      e->speed = Approach(e->speed, 0.2, 0);
      if (e->speed == 0) {
        e->ref_x = 896;
        e->ref_y = ClampRefY(g_player.y - 32);
        ApproachRef(e);
        e->phase = 7;
      }
      break;
    case 7: ArriveAt(e, STAGE315_PHASE_CANNON_READY); break;
    case STAGE315_PHASE_CANNON_READY: break;
    case STAGE315_PHASE_SWEEP: {
      const double root_y = root ? root->y : e->y;
      e->ref_x = e->x;
      // The sweep moves 640 straight up or down, toward the player's side of the arm root, clamped
      // to the room.
      e->ref_y = ClampRefY(g_player.y > root_y ? root_y + 640 : root_y - 640);
      e->heading = GetAngleTo(e->x, e->y, e->x, e->ref_y);
      const double speed = g_difficulty <= DIFFICULTY_NORMAL ? 3.2 : CRUISE_SPEED;
      e->speed = speed;
      e->scratch_real[1] = speed;
      e->phase = 10;
      break;
    }
    case 10: ArriveAt(e, STAGE315_PHASE_CANNON_READY); break;
    case STAGE315_PHASE_RETURN:
      e->speed = 0;
      e->ref_x = 1024;
      e->ref_y = ClampRefY(e->y);
      ApproachRef(e);
      e->phase = 101;
      break;
    case 101: ArriveAt(e, 0); break;
    default: break;
  }
}

// The entry at backoff is taken first, then backoff advances. After 15 entries it wraps to 0 and
// the row count rises.
int NextAttack(Enemy* e) {
  const int i = e->backoff;
  int attack;
  if (g_difficulty == DIFFICULTY_EASY) attack = kEasyTable[i];
  else if (g_difficulty == DIFFICULTY_NORMAL || e->scratch_table_a[0] >= 2) attack = kNormalTable[i];
  else if (e->scratch_table_a[0] == 1) attack = kHardSecondRow[i];
  else attack = kHardFirstRow[i];
  e->backoff = (int16_t)(i + 1);
  // Easy and normal never run the cross-fire; it becomes the laser.
  if (g_difficulty <= DIFFICULTY_NORMAL && attack == ATTACK_CROSS_FIRE) attack = ATTACK_LASER;
  if (e->backoff > 14) {
    e->backoff = 0;
    e->scratch_table_a[0] += 1;
  }
  return attack;
}

void SetCommand(EnemyPart* p, int value) {
  if (p) p->scratch_short = (int16_t)value;
}

EnemyPart* AttackPart(Enemy* e) {
  // The missiles go to the pod and the cross-fire to the turret. Every other attack goes to the
  // arm root.
  switch (e->timer_a) {
    case ATTACK_MISSILES: return FrontPart(e, STAGE315_POD);
    case ATTACK_CROSS_FIRE: return FrontPart(e, STAGE315_TURRET);
    default: return FrontPart(e, STAGE315_ARM_ROOT);
  }
}

void Attack(Enemy* e) {
  // A new attack needs none running, body age over 160, and the paced gap on awake_timer.
  if (e->timer_a == ATTACK_NONE && e->age > 160 &&
      e->awake_timer >= ScaleByDifficulty(e->timer_b / 4, 2)) {
    e->timer_a = NextAttack(e);
    if (e->timer_b > 80) e->timer_b -= 1;
    e->timer_c = 0;
    e->awake_timer = 0;
  }
  if (e->timer_a == ATTACK_NONE) return;
  EnemyPart* part = AttackPart(e);
  if (e->timer_c == 0) {
    e->timer_c = 1;
    SetCommand(part, 1);
    // The arm root learns its attack as timer_a - 2: charge 1, fan 2, laser 3, exploding shot 4.
    if (e->timer_a >= ATTACK_CHARGE && part) part->scratch_int[0] = e->timer_a - 2;
    if (e->timer_a == ATTACK_CHARGE) e->phase = 3;
    else if (e->timer_a >= ATTACK_FAN) e->phase = 6;
  }
  // The attack ends when the part's command counter reads 0. The gap count then starts over.
  if (PartCounter(part) == 0) {
    e->timer_a = ATTACK_NONE;
    e->awake_timer = 0;
  }
}

void Fly(Enemy* e) {
  e->vx = CosAt(e->heading) * e->speed;
  e->vy = SinAt(e->heading) * e->speed;
  e->x += e->vx;
  e->y += e->vy;
  double target = 0;
  // The tilt target is 960 while charging and 996 for other moves with a heading between 320 and
  // 704, otherwise 0. The tilt eases 0.8 per frame.
  if (e->heading > 320 && e->heading < 704 && e->speed > 0)
    target = e->phase == STAGE315_PHASE_CHARGE ? 960 : 996;
  e->scratch_real[0] = TurnToward(target, e->scratch_real[0], 0.8);
  e->draw_angle = (int16_t)TruncToIntSaturated(e->scratch_real[0]);
  // Position is stepped before Move and Attack, so a phase or speed they set takes effect on the
  // next frame.
  Move(e);
  Attack(e);
}

void Die(Enemy* e) {
  // Every sixth frame a random blast lands within x -120 to +136 and y -128 to +128 of the body.
  if (e->age % 6 == 0) {
    const int r1 = GameRand() % 257;
    const int r2 = GameRand() % 241;
    SpawnExplosionLarge(0, 0, e->x + r2 - 120, e->y + r1 - 128, EFFECT_LAYER_MIDDLE);
  }
  // The body is freed on frame 120 of dying, with the final blasts, flash, shake and pickups.
  if (e->age != 120) return;
  e->frame = -1;
  e->age = 0;
  e->state = ENEMY_STATE_FREE;
  SpawnExplosionHuge(EFFECT_LAYER_MIDDLE, 1, 1, e->x - 7, e->y - 42);
  SpawnEffect(e->x, e->y, 0, 0.0, 1.0, EFFECT_LAYER_BACK, EFFECT_BOSS_FLASH, 0);
  const EnemyPart* front = FrontPart(e, STAGE315_FRONT_CLAW);
  const EnemyPart* rear = FrontPart(e, STAGE315_REAR_CLAW);
  if (front) {
    SpawnExplosionLarge(0, 0, RotateOffsetX(front->x, 0, 96, front->draw_angle),
                        RotateOffsetY(front->y, 0, 96, front->draw_angle), EFFECT_LAYER_MIDDLE);
  }
  if (rear) {
    const double angle = front ? front->draw_angle : 0.0;
    SpawnExplosionHuge(EFFECT_LAYER_MIDDLE, 0, 0, RotateOffsetX(rear->x, 80, 104, angle),
                       RotateOffsetY(rear->y, 80, 104, angle));
  }
  RequestSound(SE_BOSS_DEATH);
  ShakeView(64);
  g_sounds.music_request = 0;
  // Pickups drop at the body's x, but no further right than 512.
  DropPickups(32, 128, 1, e->x < 512 ? e->x : 512, e->y);
}

// The four map cells a block covers: its own, right, below, below-right.
void SetBlockCells(const Enemy* e, int code) {
  for (int dy = 0; dy < 2; ++dy)
    for (int dx = 0; dx < 2; ++dx) SetTerrainCode(code, e->cell_x + dx, e->cell_y + dy);
}

void StartBlock(Enemy* e) {
  g_stage_vars[0] += 1;
  // The count goes up before the flag is formed, so the first block owns flag 10.
  const int flag = g_stage_vars[0] + FIRST_BLOCK_FLAG;
  e->anim_timer = flag;
  // The count is undone, so later blocks keep seeing the same overflow.
  if (flag > LAST_BLOCK_FLAG) {  // out of flags: the later blocks remove themselves
    g_stage_vars[0] -= 1;
    e->state = ENEMY_STATE_FREE;
    return;
  }
  // The flag is set when a block is broken, so a broken block stays gone on later visits.
  if (IsAreaFlagSet(flag)) {  // broken on an earlier visit
    e->state = ENEMY_STATE_FREE;
    return;
  }
  e->state = ENEMY_STATE_ACTIVE;
  e->phase = 0;
  e->collision_mode = COLLISION_NONE;
  AddToLateUpdateList(LATE_UPDATE_BLOCK, e);
  // AddToLateUpdateList can leave the block freed, and then it is not set up.
  if (e->state == ENEMY_STATE_FREE) return;
  e->age = 0;
  e->draw_angle = 0;
  e->heading = 0;
  e->half_width = e->height_up = e->height_down = 32;
  e->size = 32.0;
  SetEnemyCircle(e, 0, 16, -16, -16);
  SetEnemyCircle(e, 1, 16, -16, 16);
  SetEnemyCircle(e, 2, 16, 16, -16);
  SetEnemyCircle(e, 3, 16, 16, 16);
  SetEnemyCircle(e, 4, 32, 0, 0);
  e->hp = e->max_hp = -1;
  e->wake_margin_x = e->wake_margin_y = -1.0;
  // The block writes 1001 into its four cells. Breaking it writes 0 back.
  SetBlockCells(e, 1001);
  // Shifting by 16 centres the block on its 2x2 cells, which is where the ±16 circles assume it
  // is.
  e->x += 16;
  e->y += 16;
}

}  // namespace

void UpdateStage315EnemyKind30(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW: StartBody(e); break;
    case ENEMY_STATE_ACTIVE: Fly(e); break;
    case ENEMY_STATE_KILLED:
      SpawnExplosionHuge(EFFECT_LAYER_MIDDLE, 0, 0, e->x, e->y);
      e->state = ENEMY_STATE_DYING;
      // ENEMY_STATE_DYING runs Die, whose blast timing counts from this 0.
      e->age = 0;  // the dying steps start in the next frame
      break;
    case ENEMY_STATE_DYING: Die(e); break;
    default: break;
  }
}

void UpdateStage315EnemyKind31(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW: StartBlock(e); break;
    case ENEMY_STATE_KILLED: {
      const int angle = GameRand() % 1024;
      SpawnEffect(e->x, e->y, (short)angle, 0.0, 1.0, EFFECT_LAYER_MIDDLE, EFFECT_WALL_BLAST_M, 0);
      SetBlockCells(e, 0);
      RequestSound(SE_WALL_COLLAPSE1);
      e->state = ENEMY_STATE_FREE;
      // anim_timer holds the block's own flag from StartBlock.
      SetAreaFlag(e->anim_timer);
      break;
    }
    default: break;
  }
}

void UpdateStage315EnemyKind32(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW && IsAreaFlagSet(STAGE315_BEATEN_FLAG) &&
      std::fabs(g_player.x - e->x) <= 64)
    g_player.x = e->x;  // the gate is gone: nobody is left standing inside its place
  UpdateBossRoomGate(e, STAGE315_BEATEN_FLAG);
}

void UpdateStage315EnemyKind33(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    e->heading = ANGLE_UP;
    e->scratch_real[2] = 608.0;   // upper stop
    e->scratch_real[3] = 3008.0;  // where it waits for its rider
    StartSolidPlatform(e, 64.0, 64, 16, 16);
    // StartSolidPlatform can free the lift, and then it is not set up.
    if (e->state == ENEMY_STATE_FREE) return;
    e->frame = 0;
    e->x += 16;
    e->draw_angle = 0;
    e->ref_x = e->x;
    e->ref_y = e->y;
    e->phase = -1;
    e->speed = 0;
    return;
  }
  if (e->state == ENEMY_STATE_KILLED) {
    e->state = ENEMY_STATE_FREE;
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  MoveLiftAlongHeading(e);
  switch (e->phase) {
    case -1:
      // The lift waits until the boss is beaten, then moves at 3.2 until it is at or above y 3008.
      if (IsAreaFlagSet(STAGE315_BEATEN_FLAG)) {
        e->speed = 3.2;
        if (e->y <= e->scratch_real[3]) e->phase = 0;
      }
      break;
    case 0:
      e->speed = Approach(e->speed, 0.1, 0);
      // It brakes 0.1 per frame and starts only once the player rides this slot.
      if (g_player.riding_enemy == e->slot) e->phase = 1;
      break;
    case 1:
      e->speed = Approach(e->speed, 0.1, 3.2);
      // It rises at up to 3.2 until it reaches y 608, then brakes to a stop.
      if (e->y <= e->scratch_real[2]) e->phase = 2;
      break;
    default: e->speed = Approach(e->speed, 0.1, 0); break;
  }
  // The sprite frame cycles 0 to 3, one step every third age.
  if (e->age % 3 == 0) e->frame = (int16_t)((e->frame + 1) % 4);
}
