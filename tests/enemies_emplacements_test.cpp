#include <gtest/gtest.h>

#include <vector>

#include "enemies/enemy_kinds.h"
#include "enemies/missiles.h"
#include "enemies_standard_rig.h"
#include "world/terrain.h"

using namespace enemy_rig;

namespace {

constexpr int kEmplacementCode = 64 + 6;
constexpr int kEmitterCode = 64 + 9;

void Kind6(Enemy* e) { UpdateStandardEnemyKind6(e); }
void Kind9(Enemy* e) { UpdateStandardEnemyKind9(e); }

// A pod placed from map cell (10, 5) on a floor in row 6, another floor in
// row 10. Slot 0 of its band: not a quick slot.
Enemy* StartPod(int difficulty) {
  std::vector<std::string> rows = OpenRoom(30, 14);
  rows[6][10] = '#';
  rows[10] = std::string(30, '#');
  Start(rows, 600, 300, difficulty);
  Enemy* e = SpawnEnemy(kEmplacementCode, 1, 320, 176, 0, 10, 5, 1, 0);
  Step(Kind6, e);
  return e;
}

TEST(StandardEmplacements, PodSetUp) {
  Enemy* e = StartPod(DIFFICULTY_NORMAL);
  ASSERT_EQ(e->state, ENEMY_STATE_ACTIVE);
  EXPECT_EQ(e->hp, 750);
  EXPECT_DOUBLE_EQ(e->x, 336.0);
  EXPECT_DOUBLE_EQ(e->y, 144.0);
  ASSERT_EQ(e->front_part_count, 2);
  EXPECT_DOUBLE_EQ(Front(e, 0)->offset_x, -32.0);
  EXPECT_DOUBLE_EQ(Front(e, 1)->offset_x, 32.0);
  EXPECT_EQ(Front(e, 0)->frame, 3);
  EXPECT_EQ(e->timer_c, 0);
}

TEST(StandardEmplacements, PodFallsWhenItsFloorGoesAndExplodesOnLanding) {
  Enemy* e = StartPod(DIFFICULTY_NORMAL);
  Step(Kind6, e, 10);
  EXPECT_EQ(e->timer_c, 0);
  EXPECT_DOUBLE_EQ(e->y, 144.0);
  SetTerrainCode(0, 10, 6);  // the block below is destroyed
  Step(Kind6, e);
  EXPECT_EQ(e->timer_c, 1);
  double last_vy = e->vy;
  int frames = 1;
  while (e->state == ENEMY_STATE_ACTIVE && frames < 200) {
    Step(Kind6, e);
    if (e->state == ENEMY_STATE_ACTIVE) {
      EXPECT_GT(e->vy, last_vy);  // falls ever faster
      last_vy = e->vy;
    }
    ++frames;
  }
  ASSERT_EQ(e->state, ENEMY_STATE_KILLED);
  EXPECT_NEAR(e->y + e->height_down, 320.0, 8.0);  // on the lower floor
  Step(Kind6, e);
  EXPECT_EQ(e->state, ENEMY_STATE_FREE);
  EXPECT_EQ(g_progress.drop_progress, 20);
}

// A volley throws pairs of grenades that fan in toward straight up: on
// EASY and NORMAL only the odd steps throw.
TEST(StandardEmplacements, PodVolleyByDifficulty) {
  struct Case {
    int difficulty;
    int pairs;
    int first_spread;
  } cases[] = {{DIFFICULTY_EASY, 4, 144},
               {DIFFICULTY_NORMAL, 4, 144},
               {DIFFICULTY_HARD, 8, 168},
               {DIFFICULTY_INSANE, 8, 168}};
  for (const Case& c : cases) {
    Enemy* e = StartPod(c.difficulty);
    int frames = 0;
    while (LiveMissiles(MISSILE_KIND_GRENADE) == 0 && frames < 1000) {
      Step(Kind6, e);
      ++frames;
    }
    ASSERT_GT(frames, ScaleByDifficulty(96, BALANCE_INTERVAL_0)) << c.difficulty;
    // the first pair: one to each side of straight up
    EXPECT_DOUBLE_EQ(g_missiles[0].angle, 768.0 - c.first_spread) << c.difficulty;
    EXPECT_DOUBLE_EQ(g_missiles[1].angle, 768.0 + c.first_spread) << c.difficulty;
    while (e->phase != 0 && frames < 2000) {
      Step(Kind6, e);
      ++frames;
    }
    EXPECT_EQ(LiveMissiles(MISSILE_KIND_GRENADE), 2 * c.pairs) << c.difficulty;
    EXPECT_EQ(e->timer_a, 0) << c.difficulty;
    EXPECT_EQ(Front(e, 0)->frame, 3) << c.difficulty;  // lids shut again
    const Missile& last = g_missiles[2 * c.pairs - 1];
    EXPECT_DOUBLE_EQ(last.angle, 768.0) << c.difficulty;
  }
}

// One phase a frame: the trigger's frame already opens, but the firing and
// closing counts start in the frame after the phase before ends.
TEST(StandardEmplacements, PodRunsOnePhaseAFrame) {
  Enemy* e = StartPod(DIFFICULTY_HARD);
  int frames = 0;
  while (e->phase == 0 && frames < 1000) {
    Step(Kind6, e);
    ++frames;
  }
  ASSERT_EQ(e->phase, 1);
  EXPECT_EQ(e->anim_timer, 1);  // the trigger frame already opens
  int opening = 1;
  while (e->phase == 1 && opening < 100) {
    Step(Kind6, e);
    ++opening;
  }
  EXPECT_EQ(opening, 12);  // lids up at counts 4, 8 and 12
  EXPECT_EQ(e->phase, 2);
  EXPECT_EQ(e->anim_timer, 0);  // the firing count starts in the next frame
  EXPECT_EQ(e->timer_a, 3);
  int firing = 0;
  while (LiveMissiles(MISSILE_KIND_GRENADE) == 0 && firing < 100) {
    Step(Kind6, e);
    ++firing;
  }
  EXPECT_EQ(firing, 9);  // the first pair at firing count 9
  while (e->phase == 2 && firing < 100) {
    Step(Kind6, e);
    ++firing;
  }
  EXPECT_EQ(e->timer_b, 8);
  EXPECT_EQ(e->phase, 3);
  EXPECT_EQ(e->anim_timer, 0);  // the closing count starts in the next frame
  EXPECT_EQ(e->timer_a, 3);
  int closing = 0;
  while (e->phase != 0 && closing < 100) {
    Step(Kind6, e);
    ++closing;
  }
  EXPECT_EQ(closing, 16);  // lids down at counts 8, 12 and 16
  EXPECT_EQ(e->timer_a, 0);
}

TEST(StandardEmplacements, PodOffScreenHoldsItsClock) {
  std::vector<std::string> rows = OpenRoom(100, 14);
  rows[6] = std::string(100, '#');
  Start(rows, 200, 300);
  Enemy* e = SpawnEnemy(kEmplacementCode, 1, 2400, 176, 0, 75, 5, 1, 0);
  Step(Kind6, e, 400);
  EXPECT_EQ(e->phase, 0);
  EXPECT_LE(e->awake_timer, 1);
  // in view it opens t(96) frames later, not at once
  g_camera.x = -2000;
  Step(Kind6, e, ScaleByDifficulty(96, BALANCE_INTERVAL_0) - 2);
  EXPECT_EQ(e->phase, 0);
  Step(Kind6, e, 3);
  EXPECT_EQ(e->phase, 1);
}

TEST(StandardEmplacements, GunMountAndRemovedVariants) {
  Start(OpenRoom(30, 14), 600, 300);
  Enemy* mount = SpawnEnemy(kEmplacementCode, 0, 320, 176, 768, -1, -1, 0, 0);
  Step(Kind6, mount);
  EXPECT_EQ(mount->hp, 90);
  ASSERT_EQ(mount->back_part_count, 1);
  EXPECT_EQ(Back(mount, 0)->frame, 0);
  EXPECT_DOUBLE_EQ(Back(mount, 0)->aim_angle, 768.0);  // faces out of the mount
  EXPECT_EQ(Back(mount, 0)->brightness, 192);
  mount->state = ENEMY_STATE_KILLED;
  Step(Kind6, mount);
  EXPECT_EQ(mount->state, ENEMY_STATE_FREE);
  EXPECT_EQ(g_progress.drop_progress, 10);

  for (int variant : {2, 3, 6, 7}) {
    Enemy* e = SpawnEnemy(kEmplacementCode, (int16_t)variant, 320, 176, 0, -1, -1, 0, 0);
    Step(Kind6, e);
    EXPECT_EQ(e->state, ENEMY_STATE_FREE) << variant;
  }
  for (int variant : {4, 5, 8, 12}) {
    Enemy* e = SpawnEnemy(kEmplacementCode, (int16_t)variant, 320, 176, 0, -1, -1, 0, 0);
    Step(Kind6, e, 3);
    EXPECT_EQ(e->state, ENEMY_STATE_NEW) << variant;
    e->state = ENEMY_STATE_FREE;
  }
}

// Set-up by spawn direction: pushed out of the wall, the hiding place
// behind it.
TEST(StandardEmplacements, EmitterPushOutByDirection) {
  struct Case {
    int variant, angle;
    double dx, dy, rx, ry;
  } cases[] = {
      {0, 0, 8, 0, -32, 0},     {0, 256, 0, 8, 0, -32},  {0, 512, -8, 0, 32, 0},
      {0, 768, 0, -8, 0, 32},   {1, 0, 24, 0, -32, 0},   {1, 768, 0, -24, 0, 32},
      {0, 64, 0, 0, 0, 0},  // not an axis: stays, and hides where it stands
  };
  for (const Case& c : cases) {
    Start(OpenRoom(30, 14), 600, 300);
    Enemy* e = SpawnEnemy(kEmitterCode, (int16_t)c.variant, 320, 200, c.angle, -1, -1, 0, 0);
    Step(Kind9, e);
    EXPECT_DOUBLE_EQ(e->x, 320 + c.dx) << c.angle;
    EXPECT_DOUBLE_EQ(e->y, 200 + c.dy) << c.angle;
    EXPECT_DOUBLE_EQ(e->scratch_real[2], 320 + c.rx) << c.angle;
    EXPECT_DOUBLE_EQ(e->scratch_real[3], 200 + c.ry) << c.angle;
    EXPECT_EQ(e->hp, c.variant ? 270 : 90);
    EXPECT_EQ(e->back_part_count, c.variant ? 2 : 1);
    EXPECT_EQ(e->front_part_count, 1);
  }
}

TEST(StandardEmplacements, EmitterHidesThenSlidesOutInvulnerable) {
  Start(OpenRoom(30, 14), 600, 300);
  Enemy* e = SpawnEnemy(kEmitterCode, 0, 320, 200, 0, -1, -1, 0, 0);
  Step(Kind9, e);
  e->hp = 0;
  e->state = ENEMY_STATE_KILLED;
  Step(Kind9, e);
  EXPECT_EQ(e->state, ENEMY_STATE_DYING);
  EXPECT_DOUBLE_EQ(e->x, 288.0);
  EXPECT_EQ(g_progress.drop_progress, 10);
  const int hide = ScaleByDifficulty(160, BALANCE_INTERVAL_1);
  Step(Kind9, e, hide - 1);
  EXPECT_EQ(e->state, ENEMY_STATE_DYING);
  Step(Kind9, e);
  ASSERT_EQ(e->state, ENEMY_STATE_ACTIVE);
  EXPECT_EQ(e->hp, 90);
  EXPECT_EQ(e->phase, -1);
  EXPECT_EQ(e->collision_mode, COLLISION_NONE);
  // 40 px at 2.4 px per frame
  Step(Kind9, e, 16);
  EXPECT_NEAR(e->x, 288.0 + 16 * 2.4, 1e-9);
  EXPECT_EQ(e->collision_mode, COLLISION_NONE);
  Step(Kind9, e);
  EXPECT_DOUBLE_EQ(e->x, 328.0);
  EXPECT_EQ(e->phase, 0);
  EXPECT_EQ(e->collision_mode, COLLISION_CONTACT_AND_SHOTS);
}

TEST(StandardEmplacements, EmitterPulsesOnlyInView) {
  Start(OpenRoom(100, 14), 600, 300);
  Enemy* e = SpawnEnemy(kEmitterCode, 1, 320, 200, 0, -1, -1, 0, 0);
  Step(Kind9, e);
  const int t = ScaleByDifficulty(32, BALANCE_INTERVAL_0);
  std::vector<int> pulses;
  for (int i = 0; i < 3 * t + 2; ++i) {
    Step(Kind9, e);
    if (e->anim_timer == 1) pulses.push_back(i);
  }
  ASSERT_EQ(pulses.size(), 3u);
  EXPECT_EQ(pulses[1] - pulses[0], t);
  g_camera.x = -2000;  // out of view: the clock holds
  Step(Kind9, e, 5 * t);
  EXPECT_EQ(e->anim_timer, 0);
  EXPECT_LE(e->awake_timer, t);
}

}  // namespace
