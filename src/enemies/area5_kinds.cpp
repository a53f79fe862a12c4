// Enemy kinds of area 5, the area of fatal pools, falling streams, bouncing
// bubbles and crawling slime: the stream hatch and its stream, the crumbling
// block, the large gate, the fatal pool, the bubble spout and its bubbles,
// the slime dropper and catcher and the slime. They work together through
// the terrain grid: pools write fatal bands (78), streams fatal columns (79).
#include <cmath>

#include "core/balance.h"
#include "core/globals.h"
#include "core/sound.h"
#include "enemies/area_kinds.h"
#include "enemies/enemy_helpers.h"
#include "enemies/enemy_kinds.h"
#include "enemies/generator_gate.h"
#include "platform/crt.h"
#include "player/player.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/collision.h"
#include "world/effects.h"
#include "world/pools.h"
#include "world/stage_map.h"
#include "world/sweep.h"
#include "world/terrain.h"

namespace {

constexpr int STREAM_CODE = 80;         // band 1, kind 16
constexpr int BUBBLE_CODE = 154;        // band 2, kind 26
constexpr int SPLIT_BUBBLE_CODE = 90;   // band 1, kind 26
constexpr int SLIME_CODE = 156;         // band 2, kind 28
constexpr int BUBBLE_KIND = 26;
constexpr int SLIME_KIND = 28;
constexpr int SLOW_DROP_STAGE = 417;
constexpr int STREAM_DROPS = 16;        // front 0-15; front 16 is the glow
constexpr int SLIME_CAUGHT = 99;

bool CellInside(int col, int row) {
  return col >= 0 && row >= 0 && col < g_stage_map.width && row < g_stage_map.height && col < MAP_MAX_WIDTH &&
         row < MAP_MAX_HEIGHT;
}

// Writes the code into the two cells of a stream's column at row r where
// they hold the code from.
void SwapColumnCells(const Enemy* e, int r, int from, int to) {
  for (int c = e->cell_x; c <= e->cell_x + 1; ++c)
    if (GetTerrainCode(c, r) == from) SetTerrainCode(to, c, r);
}

// ---- kind 16 --------------------------------------------------------------

void StreamHatch(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    e->size = 32.0;
    e->state = ENEMY_STATE_ACTIVE;
    e->collision_mode = COLLISION_NONE;
    e->x += 16;
    e->timer_b = ScaleByDifficulty(120, BALANCE_INTERVAL_0);  // release period
    e->wake_margin_x = e->wake_margin_y = -1.0;
    // the map's direction code staggers hatches over the period
    e->age = TruncToIntSaturated((double)e->draw_angle * e->timer_b / 1024);
    e->draw_angle = 0;
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  // one phase a frame: the opening that ends hands the release to the next
  // frame, which also closes a step like any phase but the opening
  if (e->phase == 1) {  // opening
    if (e->age % 3 == 0 && e->frame < 8) e->frame += 1;
    if (e->age > 40 && e->frame == 8) {
      e->phase = 2;
      if (IsOffScreen(e->x, e->y, 160, 1.0) == 0) RequestSound(SE_AREA_0);
    }
  } else {
    if (e->age % 3 == 0) e->frame = (int16_t)(e->frame - 1 < 4 ? 4 : e->frame - 1);
    if (e->phase == 2) {
      if (IsOffScreenX(e->x, 448, 1.0) == 0)
        SpawnEnemy(STREAM_CODE, 1, e->x, e->y, 0, e->cell_x, e->cell_y, 0, 0);
      e->phase = 0;
    }
  }
  if (e->timer_b > 0 && e->age >= e->timer_b && e->age % e->timer_b == 0) {
    e->age = 0;
    e->phase = 1;
  }
}

void Stream(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    e->size = 24.0;
    e->frame = 1;
    e->wake_margin_x = e->wake_margin_y = -1.0;
    e->state = ENEMY_STATE_ACTIVE;
    e->collision_mode = COLLISION_CONTACT;
    e->vx = 0;
    e->vy = 8;
    e->hp = e->max_hp = -1;
    SetEnemyBox(e, 18, 12, 12);
    e->airborne = 1;
    for (int i = 0; i <= STREAM_DROPS; ++i) AddFrontPartUnwrapped(e, i, 16, 0, 0, 0, nullptr, i == STREAM_DROPS ? 1 : 0);
    if (e->state == ENEMY_STATE_FREE) return;
    e->awake_timer = 0;
    e->scratch_real[0] = 0;  // distance fallen
    e->anim_timer = 0;       // drops released
    e->draw_angle = 0;
    e->contact_damage = 120;
    e->phase = 0;
    return;
  }
  EnemyPart* glow = FrontPart(e, STREAM_DROPS);
  if (e->state == ENEMY_STATE_KILLED) {
    if (!glow || glow->alpha == 0) e->state = ENEMY_STATE_FREE;
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  if (e->awake_timer >= 4 && e->anim_timer < STREAM_DROPS) {
    if (EnemyPart* drop = FrontPart(e, e->anim_timer)) drop->scratch_short = 1;
    e->anim_timer += 1;
    e->awake_timer = 0;
  }
  e->scratch_real[0] += e->vy;
  if (e->phase == 0) {
    if (e->scratch_real[0] >= 32 &&
        GetTerrainCode(e->cell_x, TruncToIntSaturated((e->y + e->height_down) / 32)) == TERRAIN_FATAL_HORIZONTAL) {
      // landed in a pool; clearing its column starts on the next frame
      e->phase = 1;
      e->frame = -1;
      if (glow && glow->scratch_short == 0) glow->scratch_short = 1;
    } else {
      const int r = TruncToIntSaturated(e->y / 32);
      e->y += e->vy;
      SwapColumnCells(e, r, 0, TERRAIN_FATAL_VERTICAL);
    }
  } else {
    const EnemyPart* last = FrontPart(e, STREAM_DROPS - 1);
    const double last_y = last ? last->y : e->y;
    SwapColumnCells(e, TruncToIntSaturated(last_y / 32), TERRAIN_FATAL_VERTICAL, 0);
    if (e->y <= last_y) {
      e->state = ENEMY_STATE_KILLED;
      if (glow) glow->scratch_short = 2;
    }
  }
}

// ---- kind 26 --------------------------------------------------------------

struct BubbleSize {
  int hp;
  double size;
  int radius, box;
  int16_t first_frame;
  short burst_effect;
  int split_variant;  // -1: none
};

const BubbleSize& BubbleSizeOf(int variant) {
  static const BubbleSize kLarge = {128, 64, 28, 20, 8, EFFECT_AREA_A, 4};
  static const BubbleSize kMedium = {64, 48, 21, 15, 4, EFFECT_AREA_B, 0};
  static const BubbleSize kSmall = {32, 32, 14, 10, 0, EFFECT_AREA_C, -1};
  return variant >= 8 ? kLarge : variant >= 4 ? kMedium : kSmall;
}

void BurstBubble(Enemy* e) {
  e->state = ENEMY_STATE_FREE;
  const double d = std::sqrt(e->vx * e->vx + e->vy * e->vy);
  const BubbleSize& b = BubbleSizeOf(e->timer_b >= 11 ? 8 : e->timer_b >= 7 ? 4 : 0);
  if (b.split_variant >= 0) {
    for (const double turn : {-128.0, 128.0}) {
      Enemy* child = SpawnEnemy(SPLIT_BUBBLE_CODE, (int16_t)b.split_variant, e->x, e->y,
                                TruncToIntSaturated(WrapAngleReal(e->heading + turn)), e->cell_x, e->cell_y, 1, 0);
      if (child) child->speed = d;
    }
  }
  const short a = (short)(GameRand() % 1024);
  SpawnEffect(e->x, e->y, a, 0.0, 1.0, EFFECT_LAYER_MIDDLE, b.burst_effect, 0);
  RequestSound(SE_AREA_1);
}

}  // namespace

void UpdateArea5EnemyKind16(Enemy* e) {
  if (e->frame == 0 || e->frame >= 4)
    StreamHatch(e);
  else
    Stream(e);
}

// ---------------------------------------------------------------------------
// Kind 20: crumbling block. It trembles while the player stands on it and
// crumbles after a fixed number of such frames (the count is never reset).

void UpdateArea5EnemyKind20(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    e->size = 16.0;
    e->wake_margin_x = e->wake_margin_y = -1.0;
    e->state = ENEMY_STATE_ACTIVE;
    e->collision_mode = COLLISION_NONE;
    e->hp = e->max_hp = -1;
    SetEnemyBox(e, 16, 16, 12);
    SetTerrainCode(1001, e->cell_x, e->cell_y);  // a placed solid block
    AddToLateUpdateList(LATE_UPDATE_BLOCK, e);
    if (e->state == ENEMY_STATE_FREE) return;
    e->frame = 0;
    e->draw_angle = 0;
    e->awake = 1;
    e->phase = 0;
    e->anim_timer = 0;
    e->timer_a = ScaleByDifficulty(20, BALANCE_INTERVAL_0);  // crumble time
    e->scratch_real[0] = e->y;  // rest y
    e->scratch_real[1] = 0.0;   // charge
    AddBackPart(e, 0, 20, 0, 0, 0, nullptr, 0);
    AddBackPart(e, 1, 20, 0, 0, 0, nullptr, 1);
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  if (e->phase > 0) {
    e->phase += 1;
    if (e->phase > 16) {
      e->state = ENEMY_STATE_FREE;
      SetTerrainCode(0, e->cell_x, e->cell_y);
    } else {
      e->frame = e->phase > 12 ? 3 : e->phase > 8 ? 2 : e->phase > 4 ? 1 : e->frame;
    }
  } else {
    const Player& p = g_player;
    bool on = p.air_state == 0 && std::fabs(p.x - e->x) <= e->half_width + p.box_half_width && p.y < e->y &&
              std::fabs(p.y - e->y) <= e->height_up + p.box_down;
    // the player stands mainly on a solid neighbour
    if (NormalizeTerrainCode(GetTerrainCode(e->cell_x - 1, e->cell_y)) == 1 && e->x - p.x > 16) on = false;
    if (NormalizeTerrainCode(GetTerrainCode(e->cell_x + 1, e->cell_y)) == 1 && p.x - e->x > 16) on = false;
    if (on) {
      e->anim_timer += 1;
      if (e->anim_timer >= e->timer_a) e->phase = 1;
      int s = (e->anim_timer / 2) % 4;
      if (s == 3) s = 1;
      e->y = e->scratch_real[0] - 2 * s;  // trembling 0, 2, 4, 2 px up
    } else {
      e->y = e->scratch_real[0];
    }
  }
  if (e->timer_a > 0) e->scratch_real[1] = (double)e->anim_timer * 255 / e->timer_a;
}

// ---------------------------------------------------------------------------
// Kind 22: large gate releasing standard kind 0 (variant 0) or 2

void UpdateArea5EnemyKind22(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    e->anim_timer = 0;
    e->timer_a = e->frame;
    if (e->timer_a == 0) e->x += 16;
    e->timer_b = 0;
    e->frame = 0;
  }
  UpdateEnemyGenerator(22, e, 1, e->timer_a == 0 ? 6 : 7, e->timer_a == 0 ? 0 : 2);
}

// ---------------------------------------------------------------------------
// Kind 24: fatal pool. Its cells are fatal bands; it splashes where the
// player's feet cross its surface.

void UpdateArea5EnemyKind24(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    e->size = 32.0;
    e->wake_margin_x = e->wake_margin_y = -1.0;
    e->state = ENEMY_STATE_ACTIVE;
    e->collision_mode = COLLISION_NONE;
    e->hp = e->max_hp = -1;
    const int n = e->frame;
    // one fatal band part per cell; past the 40 of the part list a wider pool
    // simply has no more, and the rest of the set-up still runs
    if (!AttachBarrierParts(e, n, false)) return;
    e->frame = 0;
    if (CellInside(e->cell_x, e->cell_y)) g_stage_map.terrain[e->cell_y][e->cell_x] = TERRAIN_FATAL_HORIZONTAL;
    e->y += 16;
    e->scratch_real[0] = e->cell_x * 32.0;            // left edge
    e->scratch_real[1] = (e->cell_x + n + 1) * 32.0;  // right edge
    e->scratch_real[2] = e->cell_y * 32.0 + 8;        // surface
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  e->frame = (int16_t)(((e->age / 4) % 4) * 4);
  const Player& p = g_player;
  if (p.x < e->scratch_real[0] || p.x > e->scratch_real[1]) return;
  const double surface = e->scratch_real[2];
  const double was = p.prev_y + p.box_down, now = p.y + p.box_down;
  const bool entering = was < surface && surface <= now;
  const bool leaving = now <= surface && surface < was;
  if (entering) SpawnEffect(p.x, surface - 8, 0, 0.0, 1.0, EFFECT_LAYER_FRONT, EFFECT_SPLASH, 0);
  if (leaving) SpawnEffect(p.x, surface - 8, 0, 0.0, 1.0, EFFECT_LAYER_FRONT, EFFECT_SPLASH, 0);
}

// ---------------------------------------------------------------------------
// Kind 25: bubble spout. Every period, while it is near the view and the room
// is not full of bubbles, it lets out three large bubbles of falling speed.

void UpdateArea5EnemyKind25(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    e->size = 32.0;
    e->state = ENEMY_STATE_ACTIVE;
    e->collision_mode = COLLISION_NONE;
    e->anim_timer = 0;
    e->timer_b = ScaleByDifficulty(280, BALANCE_INTERVAL_0);
    e->wake_margin_x = e->wake_margin_y = -1.0;
    e->age = e->timer_b / 2;  // the first burst after half a period
    e->frame = -1;
    e->x += e->draw_angle != 0 ? 16 : -16;
    e->y += 16;
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  if (e->phase > 0) {
    e->phase += 1;
    const int gap = ScaleByDifficulty(48, BALANCE_INTERVAL_0);
    if (gap > 0 && e->phase % gap == 0) {
      SpawnEnemy(BUBBLE_CODE, (int16_t)(10 - e->anim_timer), e->x, e->y, e->draw_angle, e->cell_x, e->cell_y, 1,
                 0);
      e->anim_timer += 1;
      if (e->anim_timer >= 3) e->phase = 0;
    }
  }
  const bool ready = IsOffScreen(e->x, e->y, 448, 1.0) == 0 && g_enemy_census[BUBBLE_KIND].previous <= 16;
  if (e->age >= e->timer_b) {
    e->age = 0;
    if (ready) {
      e->phase = 1;
      e->anim_timer = 0;
    }
  }
}

// ---------------------------------------------------------------------------
// Kind 26: bubble. It falls under a light gravity, bounces off terrain and
// bursts when shot, touched, stuck or in a hazard; large and medium bubbles
// split in two.

void UpdateArea5EnemyKind26(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    const int v = e->frame;
    const BubbleSize& b = BubbleSizeOf(v);
    e->state = ENEMY_STATE_ACTIVE;
    e->wake_margin_x = e->wake_margin_y = 448.0;
    e->phase = 0;
    e->hp = e->max_hp = b.hp;
    e->size = b.size;
    SetEnemyCircle(e, 0, b.radius, 0, 0);
    SetEnemyBox(e, b.box, b.box, b.box);
    if (v >= 8) {
      e->speed = 1.2 + 0.6 * (v - 8);
      e->phase = -2;
    }
    e->timer_b = b.first_frame + 3;
    e->frame = (int16_t)(b.first_frame + GameRand() % 4);
    e->scratch_real[0] = 0;  // horizontal distance flown
    e->airborne = 1;
    e->anim_timer = 0;
    e->timer_c = 0;
    const short heading = TruncToShortWrap(e->heading);
    e->scratch_real[1] = e->speed * g_cos_table[heading & 1023];  // full horizontal velocity
    e->scratch_real[2] = e->scratch_real[1] * 0.0625;
    e->vx = e->phase == -2 ? e->scratch_real[1] / 2 : e->scratch_real[1];
    e->vy = e->speed * g_sin_table[heading & 1023];
    e->contact_damage = -120;  // a touch hurts the player and bursts it
    e->draw_angle = 0;
    return;
  }
  if (e->state == ENEMY_STATE_KILLED) {
    BurstBubble(e);
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  e->prev_x = e->x;
  e->prev_y = e->y;
  e->scratch_real[0] += std::fabs(e->vx);
  // a large bubble is out of reach until it has left the spout
  if (e->frame >= 8)
    e->collision_mode = e->scratch_real[0] > e->half_width + 21 ? COLLISION_CONTACT_AND_SHOTS : COLLISION_NONE;
  if (e->phase == -2) {
    e->x += e->vx;
    if (e->scratch_real[0] > e->half_width + 24) e->phase = -1;
  } else if (e->phase == -1) {
    e->x += e->vx;
    e->vx = Approach(e->vx, e->scratch_real[2], e->scratch_real[1]);
    if (e->vx == e->scratch_real[1]) e->phase = 0;
  } else {
    e->vy = Approach(e->vy, (double)0.026666665f, (double)6.4f);
    short dir = (short)GetAngleTo(0, 0, e->vx, e->vy);
    e->heading = dir;
    const short r = MoveWithCollision(&e->x, &e->y, &dir, e->half_width, e->height_up, e->height_down, 0,
                                      COLLIDE_MIRROR, e->x + e->vx, e->y + e->vy, 33);
    if (r == TERRAIN_HIT_BLOCKED) e->state = ENEMY_STATE_KILLED;
    if (r >= 0) {
      e->heading = dir;
      const double speed = std::sqrt(e->vx * e->vx + e->vy * e->vy);
      e->vx = speed * CosAt(e->heading);
      e->vy = speed * SinAt(e->heading);
    }
  }
  if (e->age % 5 == 0) {
    e->frame += 1;
    if (e->frame > e->timer_b) e->frame -= 4;  // a four-frame loop
  }
  if (e->x == e->prev_x && e->y == e->prev_y) {
    if (++e->timer_c > 8) e->state = ENEMY_STATE_KILLED;  // stuck
  } else {
    e->timer_c = 0;
  }
  if (FindHazardInBox(e->height_up, 1, e->x, e->y, e->half_width, e->height_down) >= 0)
    e->state = ENEMY_STATE_KILLED;
}

// ---------------------------------------------------------------------------
// Kind 27: slime dropper (its cell holds no door code) or slime catcher.

void UpdateArea5EnemyKind27(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    e->state = ENEMY_STATE_ACTIVE;
    e->size = 32.0;
    e->collision_mode = COLLISION_NONE;
    e->anim_timer = CellInside(e->cell_x, e->cell_y) ? g_stage_map.door_codes[e->cell_y][e->cell_x] : -1;
    if (e->anim_timer < 0) e->anim_timer = -1;
    e->timer_a = 0;  // start delay
    e->timer_b = ScaleByDifficulty(28, BALANCE_INTERVAL_1) * 3 / 2;
    if (g_stage_code == SLOW_DROP_STAGE) {
      e->timer_a = 192;
      e->timer_b = ScaleByDifficulty(160, BALANCE_INTERVAL_2);
    }
    e->wake_margin_x = e->wake_margin_y = -1.0;
    e->frame = -1;
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  if (e->anim_timer == -1) {  // dropper
    if (e->phase == 1) {
      SpawnEnemy(SLIME_CODE, 0, e->x, e->y, e->draw_angle, e->cell_x, e->cell_y, 1, 0);
      e->phase = 0;
    }
    const bool near = IsOffScreen(e->x, e->y, 896, 1.0) == 0;
    if (e->timer_a > 0) e->timer_a -= 1;
    if (e->timer_a != 0) return;
    if (e->age >= e->timer_b) {
      e->age = 0;
      if (near) e->phase = 1;
    }
    return;
  }
  // catcher: the slimes that droppers make live in the upper band
  for (int i = 384; i < g_enemy_band_ends[2] && i < ENEMY_POOL_SIZE; ++i) {
    Enemy& s = g_enemies[i];
    if (s.kind != SLIME_KIND || s.state != ENEMY_STATE_ACTIVE) continue;
    if (TestCircleVsEnemy(-8, nullptr, HIT_MODE_CONTACT, nullptr, nullptr, nullptr, e->x, e->y, &s) >= -1) {
      s.phase = -2;
      s.timer_c = SLIME_CAUGHT;
    }
  }
}

// ---------------------------------------------------------------------------
// Kind 28: slime. It crawls along floors, walls and ceilings; harmless for
// its first 12 frames, and for good once a catcher has it.

void UpdateArea5EnemyKind28(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    e->size = 40.0;
    e->state = ENEMY_STATE_ACTIVE;
    e->wake_margin_x = e->wake_margin_y = -1.0;
    e->hp = e->max_hp = 40;
    SetEnemyCircle(e, 0, 14, 0, -11);
    e->speed = g_stage_code == SLOW_DROP_STAGE ? 1.6 : 1.067;
    SetEnemyBox(e, 16, 16, 16);
    InitSurfaceCrawler(e);
    e->phase = -1;  // it first leaves its dropper
    e->awake = 1;
    e->contact_damage = -120;
    e->timer_c = 12;
    return;
  }
  if (e->state == ENEMY_STATE_KILLED) {
    const short a = (short)(GameRand() % 1024);
    SpawnEffect(e->x, e->y, a, 0.0, 1.0, EFFECT_LAYER_MIDDLE, EFFECT_AREA_C, 0);
    e->state = ENEMY_STATE_FREE;
    RequestSound(SE_AREA_1);
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  MoveSurfaceCrawler(1.067, 1.067, 1.067, 1.067, e);
  if (e->state != ENEMY_STATE_ACTIVE) return;  // removed after being caught
  if (e->phase > 0) e->state = ENEMY_STATE_KILLED;  // it fell off
  if (e->age % 3 == 0) e->frame = (int16_t)((e->frame + 1) % 6);
  if (e->timer_c >= 1 && e->timer_c <= 98) e->timer_c -= 1;
  e->collision_mode = e->timer_c == 0 ? COLLISION_CONTACT_AND_SHOTS : COLLISION_NONE;
}
