/*
 * Spawns each explosion recipe into a freshly built room and checks how many random draws it uses
 * and how many effects and enemy bullets it leaves alive. FreshRoom rebuilds the room and reseeds
 * the generator to 1 before every case, so draw counts and drawn values repeat from run to run.
 * CountExplosion wraps one spawn call, takes the difference in GameRandCount across it, then
 * counts live slots, those with nonzero state, in g_effects and g_enemy_bullets. The later tests
 * check the huge recipe's slot range and bullet parameters, the order of the first puff's draws,
 * the medium recipe's bullet angles, and the tiny recipe's return value and sound request.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/globals.h"
#include "core/sound.h"
#include "frontend/options.h"
#include "platform/crt.h"
#include "support/map_fixture.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/effects.h"
#include "world/explosions.h"
#include "world/pools.h"

namespace {

// Reseeding after ResetWorld is what lets the first-puff test draw four numbers, call this again,
// and have the spawn see the same four.
void FreshRoom() {
  BuildTrigTables();
  BuildMap({"............................", "............................"});
  ResetWorld();
  g_camera = Camera();
  g_stage_exit_timer = 0;
  GameSrand(1);
}

struct Tally {
  int draws = 0;
  int effects = 0;
  int bullets = 0;
  // Indexed by Effect::kind, so every live effect's kind must be below EFFECT_KIND_COUNT.
  int per_kind[EFFECT_KIND_COUNT] = {};
};

template <typename F>
Tally CountExplosion(F explode) {
  const unsigned long long before = GameRandCount();
  explode();
  Tally t;
  // The counter only grows, so the difference is the number of GameRand calls the spawn made.
  t.draws = (int)(GameRandCount() - before);
  for (const Effect& e : g_effects)
    if (e.state != 0) {
      ++t.effects;
      ++t.per_kind[e.kind];
    }
  for (const EnemyBullet& b : g_enemy_bullets)
    if (b.state != 0) ++t.bullets;
  return t;
}

TEST(FxExplosions, DrawsEffectsAndBulletsOfEveryRecipe) {
  const double in_x = 448, in_y = 224, off_x = 3000;
  // The off-view huge case keeps 109 draws and 21 effects but expects no bullets, so position
  // decides whether bullets appear while the draw count stays fixed. The small case with bytes of
  // 2 matches the tiny one (21, 6, 0), so here only 1 turns on the extra parts.
  struct Case {
    const char* name;
    int which;
    unsigned char sparks, debris;
    double x;
    int draws, effects, bullets;
  } cases[] = {
      {"huge", 0, 1, 1, in_x, 109, 21, 9},   {"huge off view", 0, 1, 1, off_x, 109, 21, 0},
      {"huge bare", 0, 0, 0, in_x, 40, 11, 0}, {"large", 1, 1, 1, in_x, 37 + 48 + 6, 18, 6},
      {"medium", 2, 1, 1, in_x, 37 + 48 + 5, 18, 5}, {"small", 3, 1, 1, in_x, 21 + 36 + 3, 12, 3},
      {"small, byte 2", 3, 2, 2, in_x, 21, 6, 0},    {"tiny", 4, 1, 1, in_x, 21, 6, 0},
      {"wall", 5, 1, 1, in_x, 37 + 48 + 6, 18, 6},
  };
  for (const Case& c : cases) {
    FreshRoom();
    Tally t = CountExplosion([&] {
      switch (c.which) {
        // The recipes take their arguments in different orders: the huge one takes the layer
        // first, the large one takes it last, and the tiny one takes no spark or debris bytes.
        case 0: SpawnExplosionHuge(EFFECT_LAYER_MIDDLE, c.sparks, c.debris, c.x, in_y); break;
        case 1: SpawnExplosionLarge(c.sparks, c.debris, c.x, in_y, EFFECT_LAYER_MIDDLE); break;
        case 2: SpawnExplosionMedium(c.sparks, c.debris, c.x, in_y); break;
        case 3: SpawnExplosionSmall(c.sparks, c.debris, c.x, in_y); break;
        case 4: SpawnExplosionTiny(c.x, in_y, EFFECT_LAYER_MIDDLE); break;
        default: SpawnWallBlast(c.sparks, c.debris, c.x, in_y); break;
      }
    });
    EXPECT_EQ(t.draws, c.draws) << c.name;
    EXPECT_EQ(t.effects, c.effects) << c.name;
    EXPECT_EQ(t.bullets, c.bullets) << c.name;
  }
}

TEST(FxExplosions, HugeMakesItsRingsCentreAndDebrisSparks) {
  FreshRoom();
  Tally t = CountExplosion([] { SpawnExplosionHuge(EFFECT_LAYER_FRONT, 1, 1, 448, 224); });
  EXPECT_EQ(t.per_kind[EFFECT_EXPLOSION_L], 10);
  EXPECT_EQ(t.per_kind[EFFECT_EXPLOSION_XL], 1);
  EXPECT_EQ(t.per_kind[EFFECT_DEBRIS_L] + t.per_kind[EFFECT_DEBRIS_M] + t.per_kind[EFFECT_DEBRIS_S],
            10);
  // On the front layer the 21 effects fill slots 600 to 620 with no gaps.
  for (int i = 600; i < 621; ++i) EXPECT_NE(g_effects[i].state, 0) << i;
  // Bullets: three classes of three, parameter = class * 10 + layer.
  int params[4] = {};
  for (const EnemyBullet& b : g_enemy_bullets)
    if (b.state != 0) {
      // This is an assert and not an expect, so a bad parameter stops the test before param / 10
      // can index past params[4].
      ASSERT_EQ(b.param % 10, EFFECT_LAYER_FRONT);
      ++params[b.param / 10];
    }
  EXPECT_EQ(params[1], 3);
  EXPECT_EQ(params[2], 3);
  EXPECT_EQ(params[3], 3);
  // Everything is gone after the longest lifetime (and the debris fades).
  for (int n = 0; n < 200; ++n)
    for (int layer = 0; layer < 3; ++layer) UpdateEffectLayer(layer);
  // Two hundred frames of all three layers must free every slot, the debris included.
  for (const Effect& e : g_effects) EXPECT_EQ(e.state, 0);
}

TEST(FxExplosions, FirstPuffDrawsDistanceDirectionSpeedAngleInOrder) {
  FreshRoom();
  // Gets the first four numbers of the seed-1 sequence, which the spawn below will consume in the
  // same order.
  const int r0 = GameRand(), r1 = GameRand(), r2 = GameRand(), r3 = GameRand();
  FreshRoom();
  // The back layer puts the first puff at slot 0. Ten puffs fill slots 0 to 9, so the XL centre is
  // at slot 10.
  SpawnExplosionHuge(EFFECT_LAYER_BACK, 0, 0, 448, 224);
  const Effect& e = g_effects[0];
  const int dist = r0 % 16, d = r1 & 1023;
  EXPECT_EQ(e.direction, d);
  EXPECT_DOUBLE_EQ(e.x, 448 + g_cos_table[d] * dist);
  EXPECT_DOUBLE_EQ(e.y, 224 + g_sin_table[d] * dist);
  // Gives speeds from 8.0 to 11.9; for example r2 % 40 = 7 gives (7 + 80) / 10 = 8.7.
  EXPECT_DOUBLE_EQ(e.speed, (r2 % 40 + 80) / 10.0);
  EXPECT_EQ(e.draw_angle, r3 & 1023);
  EXPECT_EQ(e.burst, 1);
  EXPECT_EQ(g_effects[10].kind, EFFECT_EXPLOSION_XL);
  EXPECT_EQ(g_effects[10].draw_angle, 0);
}

TEST(FxExplosions, MediumThrowsItsFirstBulletsAtItsOwnAngles) {
  FreshRoom();
  // With debris 1 and sparks 0 there are five bullets. Their parameters are 21 and then 31, which
  // under class * 10 + layer means classes 2 and 3 on layer 1.
  SpawnExplosionMedium(0, 1, 448, 224);
  int seen = 0;
  for (const EnemyBullet& b : g_enemy_bullets) {
    if (b.state == 0) continue;
    if (seen == 0) {
      // The first bullet lies within 16 steps of 672 and the second within 16 steps of 832.
      EXPECT_GE(b.move_angle, 656);
      EXPECT_LE(b.move_angle, 688);
    } else if (seen == 1) {
      EXPECT_GE(b.move_angle, 816);
      EXPECT_LE(b.move_angle, 848);
    }
    EXPECT_EQ(b.param, seen < 2 ? 21 : 31);
    ++seen;
  }
  EXPECT_EQ(seen, 5);
}

TEST(FxExplosions, TinyReturnsItsCentreAndSoundIsRequestedOnce) {
  FreshRoom();
  ResetSoundBank();
  // A nonzero volume and a loaded sound are set first so that a request can be recorded at all.
  g_settings.se_volume = 100;
  g_sounds.effects[SE_ENEMY_DEATH2] = 1;
  // The tiny recipe makes six front-layer effects at slots 600 to 605 and returns the last one,
  // its centre.
  EXPECT_EQ(SpawnExplosionTiny(448, 224, EFFECT_LAYER_FRONT), 605);
  SpawnExplosionSmall(0, 0, 448, 224);
  // The second explosion comes while the cooldown of 8 is still running, so the count stays at 1.
  EXPECT_EQ(g_sounds.requests[SE_ENEMY_DEATH2], 1);
  EXPECT_EQ(g_sounds.cooldowns[SE_ENEMY_DEATH2], 8);
  // A full layer: no centre, but the recipe still runs to its end.
  for (int i = 600; i < 768; ++i) g_effects[i].state = 1;
  const unsigned long long before = GameRandCount();
  EXPECT_EQ(SpawnExplosionTiny(448, 224, EFFECT_LAYER_FRONT), -1);
  EXPECT_EQ(GameRandCount() - before, 21u);
  ResetSoundBank();
}

}  // namespace
