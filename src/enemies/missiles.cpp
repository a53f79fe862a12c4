// Shootable missiles: the pass, one missile's frame, the damage of a shot,
// the steering toward the player, the drawing and the standard kinds.
#include "enemies/enemy_helpers.h"
#include "enemies/missiles.h"

#include <cmath>

#include "core/globals.h"
#include "core/images.h"
#include "core/input.h"
#include "core/sound.h"
#include "enemies/bullet_common.h"
#include "enemies/bullet_kinds.h"
#include "enemies/enemy_bullets.h"
#include "platform/crt.h"
#include "platform/kit.h"
#include "player/player.h"
#include "player/player_control.h"
#include "player/weapons.h"
#include "stages/stage_bullet_kinds.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/collision.h"
#include "world/effects.h"
#include "world/explosions.h"
#include "world/pools.h"
#include "world/sweep.h"

namespace {

void Spark(double x, double y, short kind) {
  SpawnEffect(x, y, 0, 0.0, 1.0, EFFECT_LAYER_FRONT, kind, 0);
}

// The beam of a lightning-like shot against the missile.
void TestBeamShot(Missile* m, int s) {
  PlayerShots& shots = g_player_shots;
  double end_x = shots.beam_end_x[s], end_y = shots.beam_end_y[s];
  // The beam's end goes in by pointer and may come back moved to the contact point. A result below
  // -1 means the segment missed, and a shot that cannot hit is skipped as well.
  const int r = TestSegmentVsMissile(&end_x, &end_y, shots.hit_radius[s][0], shots.x[s], shots.y[s], m);
  if (r < -1 || shots.can_hit[s] != 1) return;
  // A beam touches for many frames, so a spark is spawned only on every eighth frame. A missile
  // whose hp is already negative gets the armor spark and is never damaged.
  if (g_frame_count % 8 == 0) Spark(end_x, end_y, m->hp >= 0 ? EFFECT_SPARK_HIT : EFFECT_SPARK_ARMOR);
  if (m->hp >= 0) DamageMissile(m, shots.power[s], (short)s);
  // a missile the beam cannot finish, or cannot hurt, stops it
  if (r == -1 || r > shots.power[s]) {
    shots.beam_end_x[s] = end_x;
    shots.beam_end_y[s] = end_y;
    // The length is recomputed from the shot's origin to the new end, so that length and end stay
    // consistent for the shortened beam.
    shots.beam_length[s] = Distance(shots.x[s], shots.y[s], end_x, end_y);
  }
}

void TestCircleShot(Missile* m, int s) {
  PlayerShots& shots = g_player_shots;
  // Only flying missiles are tested, and only against shots whose can_hit flag is 1.
  if (m->state != MISSILE_STATE_FLYING || shots.can_hit[s] != 1) return;
  bool hit = false;
  double contact_x = 0.0, contact_y = 0.0;
  for (int k = 0; k < PLAYER_SHOT_CIRCLES; ++k) {
    // The circle list ends at the first radius that is zero or less. Each circle's centre is its
    // along/across offset rotated by the shot's angle.
    const int radius = shots.hit_radius[s][k];
    if (radius <= 0) break;
    const double cx = RotateOffsetX(shots.x[s], shots.hit_along[s][k], shots.hit_across[s][k], shots.angle[s]);
    const double cy = RotateOffsetY(shots.y[s], shots.hit_along[s][k], shots.hit_across[s][k], shots.angle[s]);
    double px = 0.0, py = 0.0;
    short pr = 0;
    if (TestCircleVsMissile(radius, &px, &py, &pr, cx, cy, m) >= -1) {
      // The contact point is taken from the first circle that touches, and it is where the spark
      // appears.
      if (!hit) {
        contact_x = px;
        contact_y = py;
      }
      hit = true;
      if (shots.pierce_mode[s] == SHOT_PIERCE_STOP) break;
    }
    // This runs for every circle tested, hit or not. It passes an on-screen missile with positive
    // hp to KeepNearestBeamHit for this slot.
    if (IsOffScreen(m->x, m->y, m->size, 1.0) == 0 && m->hp > 0) KeepNearestBeamHit(s, m->x, m->y);
  }
  if (!hit) return;

  // Both values are read before the damage. A missile this shot kills therefore still shows the
  // hit spark, and the dash's large spark depends on whether the dash had touched this missile
  // before.
  const int hp_before = m->hp;
  const bool dash_hit_before = m->hit_mark != 0;
  if (hp_before >= 0) DamageMissile(m, shots.power[s], (short)s);
  const short spark_kind = hp_before >= 0 ? EFFECT_SPARK_HIT : EFFECT_SPARK_ARMOR;
  switch (shots.pierce_mode[s]) {
    case SHOT_PIERCE_STOP:
      // The shot is always marked to end. It ends at once only if the missile's hp is still zero
      // or more after the damage: hp 10 hit by power 4 leaves 6 and ends it now, while power 15
      // leaves -5 and only sets the pending state.
      shots.pending_state[s] = SHOT_STATE_ENDING;
      if (m->hp >= 0) shots.state[s] = SHOT_STATE_ENDING;
      Spark(contact_x, contact_y, spark_kind);
      break;
    case SHOT_PIERCE_SPEND:
      // Uses the hp left after the damage. Hp 10 hit by power 4 leaves 6, so power drops to -2, is
      // clamped to 0 and the shot ends. Power 12 leaves -2, so the shot keeps all 12 and flies on.
      if (m->hp >= 0) shots.power[s] -= m->hp;
      if (shots.power[s] <= 0) {
        shots.power[s] = 0;
        shots.state[s] = SHOT_STATE_ENDING;
        shots.pending_state[s] = SHOT_STATE_ENDING;
      }
      Spark(contact_x, contact_y, spark_kind);
      break;
    default:
      // The dash sparks only on its first contact with a missile. Other piercing shots spark only
      // on every twelfth frame while they overlap.
      if (s == PLAYER_SHOT_DASH_SLOT) {
        if (!dash_hit_before)
          Spark(contact_x, contact_y, hp_before >= 0 ? EFFECT_SPARK_LARGE : EFFECT_SPARK_ARMOR);
      } else if (g_frame_count % 12 == 0) {
        Spark(contact_x, contact_y, spark_kind);
      }
      break;
  }
}

// Shot slots in the order the groups are kept: the drill, the fired shots,
// then the blasts and the dash.
void TestPlayerShots(Missile* m) {
  const PlayerShots& shots = g_player_shots;
  // Group g covers slots firsts[g] up to group_end[g]. Every end is clamped to the last group's
  // end and to the slot count, so s never runs past the shot arrays.
  int all_end = shots.group_end[2];
  if (all_end > PLAYER_SHOT_SLOTS) all_end = PLAYER_SHOT_SLOTS;
  const int firsts[3] = {0, 1, 97};
  for (int g = 0; g < 3; ++g) {
    int end = shots.group_end[g];
    if (end > all_end) end = all_end;
    for (int s = firsts[g]; s < end; ++s) {
      // Only active shots are tested. A beam flag of 1 selects the segment test, and anything else
      // uses the shot's circles.
      if (shots.state[s] != SHOT_STATE_ACTIVE) continue;
      if (shots.beam[s] == 1) TestBeamShot(m, s);
      else TestCircleShot(m, s);
    }
  }
}

// The common set-up: false (and the missile freed) when its spawn point is
// outside the view by the margin.
bool StartMissile(Missile* m, double size, double margin) {
  m->size = size;
  m->offscreen_margin = margin;
  if (IsOffScreen(m->x, m->y, margin, 1.0) == 1) {
    m->state = MISSILE_STATE_FREE;
    return false;
  }
  // The velocity starts at zero, and each kind routine sets its own motion after this returns
  // true.
  m->vx = 0.0;
  m->vy = 0.0;
  m->state = MISSILE_STATE_FLYING;
  return true;
}

// Hit circle i: its radius and its offset from the missile's centre, each stored as 16 bits.
void SetCircle(Missile* m, int i, int radius, int dx, int dy) {
  m->hit_radius[i] = (int16_t)radius;
  m->hit_dx[i] = (int16_t)dx;
  m->hit_dy[i] = (int16_t)dy;
}

void Explode(Missile* m, short layer) {
  SpawnExplosionTiny(m->x, m->y, layer);
  RequestSound(SE_ENEMY_DEATH2);
  // The slot is freed here, and the next UpdateMissile call resets it.
  m->state = MISSILE_STATE_FREE;
}

void AnimateLoop(Missile* m) {
  // Frames advance on every third frame of age. Frames 0 to 3 play once, then 4 to 7 loop: after 7
  // comes 4 again.
  if (m->age % 3 == 0) {
    ++m->frame;
    if (m->frame > 7) m->frame = 4;
  }
}

void Smoke(const Missile* m) {
  // Smoke is skipped while the missile is off screen and on two frames out of three. It appears 16
  // px behind the nose along the draw angle.
  if (IsOffScreen(m->x, m->y, m->size, 1.0) == 1 || m->age % 3 != 0) return;
  SpawnEffect(RotateOffsetX(m->x, -16.0, 0.0, m->draw_angle), RotateOffsetY(m->y, -16.0, 0.0, m->draw_angle),
              m->draw_angle, 0.0, 1.0, EFFECT_LAYER_MIDDLE, EFFECT_MISSILE_SMOKE, 0);
}

void RunStageKind(Missile* m) {
  const int stage = g_stage_code;
  // Kind 9 also reaches the second switch. Stage 111 uses its kind-8 routine for both kinds,
  // stages 406 and 412 share one kind-8 routine, and an unlisted stage runs no routine at all.
  if (m->kind == MISSILE_KIND_STAGE_A) {
    switch (stage) {
      case 111: UpdateStage111MissileKind8(m); break;
      case 115: UpdateStage115MissileKind8(m); break;
      case 315: UpdateStage315MissileKind8(m); break;
      case 406:
      case 412: UpdateStage406MissileKind8(m); break;
      case 417: UpdateStage417MissileKind8(m); break;
      case 504: UpdateStage504MissileKind8(m); break;
      default: break;
    }
  } else {
    switch (stage) {
      case 111: UpdateStage111MissileKind8(m); break;
      case 412: UpdateStage412MissileKind9(m); break;
      case 417: UpdateStage417MissileKind9(m); break;
      case 504: UpdateStage504MissileKind9(m); break;
      default: break;
    }
  }
}

}  // namespace

void RunMissileKind(Missile* m) {
  switch (m->kind) {
    case MISSILE_KIND_HOMING: UpdateHomingMissile(m); break;
    case MISSILE_KIND_GRENADE: UpdateGrenadeMissile(m); break;
    case MISSILE_KIND_FALLING_PIECE: UpdateFallingPieceMissile(m); break;
    case MISSILE_KIND_CURVING:
    case MISSILE_KIND_CURVING_B: UpdateCurvingMissile(m); break;
    case MISSILE_KIND_AREA:
      // The area kind has a routine only in area 3. Anywhere else it neither moves nor changes
      // state here.
      if (g_area == 3) UpdateArea3MissileKind6(m);
      break;
    case MISSILE_KIND_STAGE_A:
    case MISSILE_KIND_STAGE_B: RunStageKind(m); break;
    default: break;
  }
}

void UpdateMissiles() {
  // The loop rereads g_missile_end, so missiles spawned during the pass are updated in the same
  // pass.
  const int16_t end_at_start = g_missile_end;
  int last_live = 0;
  for (int i = 0; i < g_missile_end && i < MISSILE_POOL_SIZE; ++i) {
    Missile* m = &g_missiles[i];
    UpdateMissile(m);
    const Player& p = g_player;
    // Contact counts only while the player has no invincible frames, is not dying and input mode
    // is 0, and only for the two contact collision modes.
    if (p.invincible_frames <= 0 && p.death_counter == 0 && g_input_mode == 0 &&
        (m->collision_mode == COLLISION_CONTACT || m->collision_mode == COLLISION_CONTACT_AND_SHOTS) &&
        TestPlayerVsMissile(m)) {
      // Contact damage below 2 deals nothing, yet the knockback away from the missile and its
      // destruction still happen.
      if (m->contact_damage >= 2) DamagePlayer(0, m->contact_damage, 0);
      KnockBackPlayer(GetAngleTo(m->x, m->y, p.x, p.y), 1, 0);
      m->state = MISSILE_STATE_DESTROYED;
    }
    if (m->kind >= 0 && m->state >= 1) last_live = i + 1;
  }
  // The end is shrunk to one past the last live slot only if nothing was spawned during the pass.
  // With an end of 10 and the last live missile in slot 6, the end becomes 7.
  if (g_missile_end == end_at_start) g_missile_end = (int16_t)last_live;
}

void UpdateMissile(Missile* m) {
  if (m->state == MISSILE_STATE_FREE) {
    ResetMissile(m);
    return;
  }
  m->hit_flash = (int16_t)ApproachInt(16, m->hit_flash, 0);
  // A dash power of zero means no dash is running. Clearing the mark lets the next dash hurt this
  // missile once more.
  if (g_player_shots.power[PLAYER_SHOT_DASH_SLOT] == 0) m->hit_mark = 0;
  // The position before the kind routine moved the missile. It is the start of the terrain sweep
  // below.
  const double old_x = m->x, old_y = m->y;
  RunMissileKind(m);
  m->age = (m->age + 1) % AGE_WRAP;
  if (IsOffScreen(m->x, m->y, m->offscreen_margin, 1.0) == 1) {
    m->state = MISSILE_STATE_FREE;
    return;
  }
  // Only flying missiles with a collision mode of CONTACT_AND_SHOTS or above are tested against
  // the player's shots.
  if (m->state == MISSILE_STATE_FLYING && m->collision_mode >= COLLISION_CONTACT_AND_SHOTS)
    TestPlayerShots(m);
  if (m->state == MISSILE_STATE_FLYING && m->hits_terrain == 1) {
    const double target_x = m->x, target_y = m->y;
    // The missile is moved back and swept from its old position to the new one, so fast missiles
    // cannot pass through thin terrain. A result of 0 or more is a hit, and the returned direction
    // becomes impact_angle.
    m->x = old_x;
    m->y = old_y;
    short direction = TruncToShortWrap(m->angle);
    const short r = MoveWithCollision(&m->x, &m->y, &direction, 0, 0, 0, 1, COLLIDE_REBOUND,
                                      target_x, target_y, 32.0);
    if (r >= 0) {
      m->impact_angle = direction;
      m->state = MISSILE_STATE_DESTROYED;
    }
  }
  if (m->state == MISSILE_STATE_REMOVE) {
    // A frame of -1 also stops DrawMissile from drawing it in this frame.
    m->frame = -1;
    m->state = MISSILE_STATE_FREE;
  }
  DrawMissile(m);
}

void DamageMissile(Missile* m, int power, short shot_slot) {
  if (!m) return;
  if (shot_slot == PLAYER_SHOT_DASH_SLOT && power > 0) {
    // the rolling dash hurts each missile once per dash
    m->hit_flash = 128;
    // The flash is renewed on every contact, but only the first contact of a dash takes hp.
    if (m->hit_mark) return;
    m->hit_mark = 1;
  }
  // A missile at hp 10 hit by power 12 falls to -2 and is destroyed. Power 4 leaves 6 and makes it
  // flash.
  m->hp -= power;
  RequestSound(SE_ENEMY_DEATH2);
  if (m->hp > 0) m->hit_flash = 128;
  else m->state = MISSILE_STATE_DESTROYED;
}

double SteerMissileTowardPlayer(Missile* m, double turn_rate) {
  const double target = GetAngleTo(m->x, m->y, g_player.x + g_player.hit_offset_x[2], GetPlayerHitPointY(2));
  if (g_player.death_counter == 0) m->angle = TurnToward(target, m->angle, turn_rate);
  const short a = TruncToShortWrap(m->angle);
  // The velocity is rebuilt from speed on every call, so a kind routine changes only speed and
  // turn rate.
  m->vx = m->speed * CosAt(a);
  m->vy = m->speed * SinAt(a);
  m->x += m->vx;
  m->y += m->vy;
  return target;
}

void DrawMissile(Missile* m) {
  // Nothing is drawn while the stage exit timer is above 160. Kind and frame are range-checked
  // before they index the picture table.
  if (!m || g_stage_exit_timer > 160 || m->state < 2) return;
  SelectBlendMode(BLEND_MODE_NONE, 100);
  if (IsOffScreen(m->x, m->y, m->size, 1.0) == 1 || m->frame < 0) return;
  if (m->kind < 0 || m->kind >= MISSILE_ROWS || m->frame >= MISSILE_CELLS) return;
  // The brightness tints all three channels equally, and the tint goes back to white afterwards.
  SetDrawTint(m->brightness, m->brightness, m->brightness);
  DrawImageRotated(TruncToIntSaturated(g_camera.x + m->x + g_camera.shake_x),
                   TruncToIntSaturated(m->y + g_camera.y + g_camera.shake_y), 1.0,
                   ConvertAngleToRadians(m->draw_angle), g_images.missile_pictures[m->kind][m->frame], 1, 0);
  SetDrawTint(255, 255, 255);
}

void UpdateHomingMissile(Missile* m) {
  double* r = m->scratch_real;  // turn rate, turn-rate step, start speed, maximum rate
  if (m->state == MISSILE_STATE_NEW) {
    if (!StartMissile(m, 16.0, 160.0)) return;
    SetCircle(m, 0, 8, 0, 0);
    SetCircle(m, 1, 8, 8, 0);
    m->hp = 10;
    m->frame = 0;
    m->speed = ScaleSpeedByDifficulty(2.4, 1);
    r[2] = m->speed;
    r[0] = 0.0;
    r[3] = DivideByDifficulty(9.6, 2);
    // The turn rate rises by 8*r[1] a frame and so reaches its maximum r[3] in 20 frames. After
    // age 128 it falls by r[1] a frame, reaching zero 160 frames later.
    r[1] = r[3] / 160.0;
    m->draw_angle = TruncToShortWrap(m->angle);
    RequestSound(SE_MISSILE);
    return;
  }
  if (m->state == MISSILE_STATE_DESTROYED) {
    Explode(m, EFFECT_LAYER_BACK);
    return;
  }
  if (m->state != MISSILE_STATE_FLYING) return;
  AnimateLoop(m);
  if (m->age < 128) r[0] = Approach(r[0], 8.0 * r[1], r[3]);
  else r[0] = Approach(r[0], r[1], 0.0);
  SteerMissileTowardPlayer(m, r[0]);
  // Speed starts at r[2], so it holds steady until age 128. It then climbs to 1.5*r[2] by r[2]/16
  // a frame, which takes 8 frames.
  m->speed = Approach(m->speed, r[2] * 0.0625, m->age < 128 ? r[2] : 1.5 * r[2]);
  m->draw_angle = TruncToShortWrap(m->angle);
  Smoke(m);
}

void UpdateGrenadeMissile(Missile* m) {
  if (m->state == MISSILE_STATE_NEW) {
    if (!StartMissile(m, 16.0, 240.0)) return;
    SetCircle(m, 0, 12, 0, 0);
    m->hp = 10;
    m->frame = 0;
    const short a = TruncToShortWrap(m->angle);
    m->speed = 6.4;
    m->vx = 6.4 * CosAt(a);
    m->vy = 6.4 * SinAt(a);
    m->draw_angle = a;
    RequestSound(SE_MISSILE);
    return;
  }
  if (m->state == MISSILE_STATE_DESTROYED) {
    Explode(m, EFFECT_LAYER_BACK);
    return;
  }
  if (m->state != MISSILE_STATE_FLYING) return;
  // After frame 4 the picture is held and drawn unrotated while gravity bends the path.
  if (m->age % 3 == 0) ++m->frame;
  if (m->frame >= 4) {
    m->frame = 4;
    m->draw_angle = 0;
  }
  m->vy = Approach(m->vy, BULLET_FALL_STEP, BULLET_FALL_MAX);
  m->x += m->vx;
  m->y += m->vy;
}

void UpdateFallingPieceMissile(Missile* m) {
  if (m->state == MISSILE_STATE_NEW) {
    if (!StartMissile(m, 24.0, 240.0)) return;
    SetCircle(m, 0, 11, 0, 0);
    m->frame = 0;
    m->speed = 0.0;
    // It starts with no speed, heading along angle 256, and falls under gravity. An impact_angle
    // of -1 means it has not struck anything yet.
    m->angle = 256.0;
    m->impact_angle = -1;
    RequestSound(SE_MISSILE);
    return;
  }
  if (m->state == MISSILE_STATE_DESTROYED) {
    if (m->hp > 0) m->impact_angle = 768;
    if (m->impact_angle >= 0) {
      // it landed or struck the player: three lobbed shots, up-left, up-right, up
      const short impact = m->impact_angle;
      // The lobs go at the impact angle and 64 units to either side of it. Each one starts 10 px
      // out along its own angle.
      const short angles[3] = {WrapAngle((short)(impact - 64)), WrapAngle((short)(impact + 64)), impact};
      for (short a : angles)
        SpawnEnemyBullet(BULLET_KIND_LOB, 1, 1, 0, 0, RotateOffsetX(m->x, 10.0, 0.0, a),
                         RotateOffsetY(m->y, 10.0, 0.0, a), 5.6, a, 240.0, 0.0);
    }
    Explode(m, EFFECT_LAYER_BACK);
    return;
  }
  if (m->state != MISSILE_STATE_FLYING) return;
  m->vy = Approach(m->vy, BULLET_FALL_STEP, BULLET_FALL_MAX);
  m->y += m->vy;
  // An impact angle set by anything else during the frame also ends the flight.
  if (m->impact_angle >= 0) m->state = MISSILE_STATE_DESTROYED;
}

void UpdateCurvingMissile(Missile* m) {
  int* phase = &m->scratch_int[1];
  double* r = m->scratch_real;  // the two waypoints; from phase 2 rate, step, target speed
  if (m->state == MISSILE_STATE_NEW) {
    if (!StartMissile(m, 16.0, 320.0)) return;
    SetCircle(m, 0, 8, 0, 0);
    SetCircle(m, 1, 8, 8, 0);
    m->hp = 10;
    m->frame = 0;
    // the low 6 bits of the spawn angle choose the path
    const short a = TruncToShortWrap(m->angle);
    // For example a spawn angle of 259 gives pattern 3, so the waypoints are 403 and 211 and the
    // heading starts at 256. A negative pattern falls to row 6.
    const int pattern = a % 64;
    static const short kWaypoints[7][2] = {{128, -128}, {-64, 32}, {64, -192}, {144, -48},
                                           {96, -16},   {256, -64}, {16, -48}};
    const int row = (pattern >= 0 && pattern < 6) ? pattern : 6;
    m->scratch_int[0] = pattern;
    *phase = 0;
    r[0] = WrapAngle((short)(a + kWaypoints[row][0]));
    r[1] = WrapAngle((short)(a + kWaypoints[row][1]));
    m->angle = (a / 64) * 64;
    m->draw_angle = (int16_t)m->angle;
    m->speed = 5.6;
    RequestSound(SE_MISSILE);
    return;
  }
  if (m->state == MISSILE_STATE_DESTROYED) {
    Explode(m, EFFECT_LAYER_MIDDLE);
    return;
  }
  if (m->state != MISSILE_STATE_FLYING) return;
  AnimateLoop(m);
  // One phase a frame: the frame that reaches the first waypoint turns no
  // further, and homing starts in the frame after the second is reached.
  switch (*phase) {
    case 0:
      // The missile turns 8 units a frame toward each waypoint in turn.
      m->angle = TurnToward(r[0], m->angle, 8.0);
      if (m->angle == r[0]) *phase = 1;
      break;
    case 1:
      m->angle = TurnToward(r[1], m->angle, 8.0);
      if (m->angle == r[1]) {
        *phase = 2;
        // When homing starts, the turn rate r[0] decays to zero over 240 frames, and speed moves
        // toward r[2] by r[2]/80 a frame.
        r[0] = DivideByDifficulty(12.8, 2);
        r[1] = r[0] / 240.0;
        r[2] = ScaleSpeedByDifficulty(4.4, 1);
      }
      break;
    default:
      r[0] = Approach(r[0], r[1], 0.0);
      m->speed = Approach(m->speed, r[2] / 80.0, r[2]);
      SteerMissileTowardPlayer(m, r[0]);
      // once it no longer turns it is removed soon after leaving the view
      if (r[0] == 0.0) m->offscreen_margin = m->size;
      break;
  }
  // it moves along its turn until homing takes over, so not in the frame
  // that reaches the second waypoint
  if (*phase < 2) {
    const short a = TruncToShortWrap(m->angle);
    m->vx = m->speed * CosAt(a);
    m->vy = m->speed * SinAt(a);
    m->x += m->vx;
    m->y += m->vy;
  }
  m->draw_angle = TruncToShortWrap(m->angle);
  Smoke(m);
}

void UpdateArea3MissileKind6(Missile* m) {
  if (m->state == MISSILE_STATE_NEW) {
    // The contact damage is set before the off-screen check, so it is in place whenever the
    // missile flies.
    m->contact_damage = 100;
    if (!StartMissile(m, 16.0, 240.0)) return;
    SetCircle(m, 0, 8, 0, 0);
    m->hp = 10;
    m->frame = 0;
    // The random part adds 0 to 1.6 in steps of 0.016. A draw of 50 gives a speed of 4.8 + 0.8 =
    // 5.6.
    m->speed = 4.8 + (GameRand() % 101) * 1.6 / 100;
    const short a = TruncToShortWrap(m->angle);
    m->vx = m->speed * CosAt(a);
    m->vy = m->speed * SinAt(a);
    m->draw_angle = a;
    RequestSound(SE_AREA_0);
    return;
  }
  if (m->state == MISSILE_STATE_DESTROYED) {
    Explode(m, EFFECT_LAYER_BACK);
    return;
  }
  if (m->state != MISSILE_STATE_FLYING) return;
  if (m->frame < 4) {
    // The opening frames 0 to 3 advance on every second frame of age.
    if (m->age % 2 == 0) ++m->frame;
    if (m->frame >= 4) {
      // one of three tumbling rock cells for the rest of the flight
      m->frame = 4 + GameRand() % 3;
      m->draw_angle = 0;
    }
  }
  const double old_y = m->y;
  m->vy = Approach(m->vy, BULLET_FALL_STEP, BULLET_FALL_MAX);
  m->x += m->vx;
  m->y += m->vy;
  // A splash is spawned where the fall crosses a liquid surface between the old and new height.
  if (FallsThroughLiquid(old_y, m->y)) SpawnSurfaceSplash(m->x);
}
