// The collapse after the last boss (tint, quake, fade into stage 524) and the
// escape run of stage 524 with and without the transport craft.
#include <gtest/gtest.h>

#include "core/input.h"
#include "frontend/options.h"
#include "platform/crt.h"
#include "stage523_room.h"
#include "stages/stage_kinds.h"
#include "world/rooms.h"

namespace {

using room523::Frame;

// Fixture for the collapse: each test starts in room 523, and PlaceController spawns the
// controller (code 36) and runs one frame, so its first update has already run before anything is
// checked.
class Collapse : public ::testing::Test {
 protected:
  void SetUp() override { room523::Start(523); }
  static Enemy* PlaceController() {
    Enemy* e = SpawnEnemy(36, 0, 100, 100, 0, 3, 3, 1, 0);
    Frame();
    return e;
  }
};

// While the boss counter is 2, the controller only refills energy (3 becomes 90 on its first
// frame) and stays in phase 0. Once the counter drops to 1, the quake starts on frame 96, the fade
// on frame 128, and the danger level peaks at 128 before phase 9999.
TEST_F(Collapse, TintQuakeAndFadeFollowTheBeatenBoss) {
  g_progress.max_energy = 90;
  g_progress.energy = 3;
  g_boss_counter = 2;
  Enemy* e = PlaceController();
  EXPECT_EQ(g_progress.energy, 90);
  Frame(50);
  EXPECT_EQ(g_danger_level, 0);
  EXPECT_EQ(e->phase, 0);
  g_boss_counter = 1;
  int quake = -1, fade = -1, peak = 0;
  for (int f = 1; f <= 400 && e->phase < 9999; ++f) {
    // Shake is cleared and alpha is sampled before each frame, so a 1 or a rise seen afterwards
    // was set by that very frame.
    g_camera.shake_on = 0;
    const int faded = g_fade_alpha;
    Frame();
    peak = std::max(peak, g_danger_level);
    EXPECT_GE(g_danger_level, 64);
    if (quake < 0 && g_camera.shake_on == 1) quake = f;
    if (fade < 0 && g_fade_alpha > faded) fade = f;
    // Frame 140 falls inside the fade (which starts at 128). The final checks show both values
    // overridden: the death counter is back at 0 and the exit timer reads 159.
    if (f == 140) {
      // a death in progress and another exit during the fade are overridden
      g_player.death_counter = 20;
      g_stage_exit_timer = 150;
    }
  }
  EXPECT_EQ(quake, 96);
  EXPECT_EQ(fade, 128);
  EXPECT_EQ(peak, 128);
  EXPECT_EQ(g_fade_alpha, 255);
  EXPECT_EQ(e->phase, 9999);
  EXPECT_EQ(g_stage_exit, 1);
  EXPECT_EQ(g_stage_exit_timer, 159);
  EXPECT_EQ(g_next_stage_code, 524);
  EXPECT_EQ(g_player.death_counter, 0);
  g_camera.shake_on = 0;
  Frame();
  EXPECT_EQ(g_camera.shake_on, 0);  // the quake stops
}

// Phase 96 or more means the quake is running. Nine frames then hold three quake frames, and each
// draws four values, giving 12 draws.
TEST_F(Collapse, QuakeDrawsFourRandsEveryThirdFrame) {
  g_boss_counter = 1;
  Enemy* e = PlaceController();
  Frame(100);
  ASSERT_GE(e->phase, 96);
  const unsigned long long before = GameRandCount();
  Frame(9);
  EXPECT_EQ(GameRandCount() - before, 12u);
}

// Stage var 0 is set to -1 so each test can see whether the craft or the controller wrote it.
class Escape : public ::testing::Test {
 protected:
  void SetUp() override {
    room523::Start(524, DIFFICULTY_NORMAL, 80, 16, 1500, 400);
    g_stage_vars[0] = -1;
  }
};

// Upgrade level 0 gives a front of 1952 and a speed of 2.95; level 5 gives 2912 and 11.8. One
// frame later g_stage_reals[2] holds the front plus 200, for example 1952 + 200 = 2152.
TEST_F(Escape, FrontStartAndSpeedFollowTheUpgradeLevel) {
  struct Case {
    int level;
    double front, speed;
  } cases[] = {{0, 1952, 2.95}, {5, 2912, 11.8}};
  for (const Case& c : cases) {
    room523::Start(524, DIFFICULTY_NORMAL, 80, 16, 1500, 400);
    g_progress.upgrade_level = (short)c.level;
    Enemy* e = SpawnEnemy(36, 0, 0, 0, 0, 0, 0, 1, 0);
    Frame();
    EXPECT_EQ(g_input_mode, INPUT_MODE_SCRIPTED);
    EXPECT_EQ(g_player.x, 1596);
    EXPECT_EQ(e->scratch_real[0], c.front);
    EXPECT_NEAR(e->scratch_real[1], c.speed, 1e-9);
    Frame();
    EXPECT_EQ(g_stage_reals[2], c.front + 200);
    EXPECT_EQ(g_scripted_buttons[CONTROL_LEFT], 0);  // no run before the craft allows it
  }
}

// Without the stage-520 flag the craft frees itself and sets stage var 0 to 2, so left is held
// (999) from the third frame. Cargo moves from y 400 to 386 and from 500 to 486, the stand from
// 450 to 466, and each keeps its variant as its frame.
TEST_F(Escape, WithoutTheCraftTheRunStartsAtOnceAndCargoExplodes) {
  Enemy* craft = SpawnEnemy(30, 0, 1200, 400, 0, 37, 12, 1, 0);
  Enemy* cargo = SpawnEnemy(31, 0, 2100, 400, 0, 65, 12, 1, 0);
  Enemy* stand = SpawnEnemy(31, 1, 2100, 450, 0, 65, 14, 1, 0);
  Enemy* other_cargo = SpawnEnemy(31, 2, 2100, 500, 0, 65, 15, 1, 0);
  g_player.x = 1000;
  g_progress.max_energy = 30;
  Enemy* ctl = SpawnEnemy(36, 0, 0, 0, 0, 0, 0, 1, 0);
  Frame(2);
  EXPECT_EQ(craft->state, ENEMY_STATE_FREE);
  EXPECT_EQ(g_stage_vars[0], 2);
  EXPECT_EQ(cargo->y, 386);
  EXPECT_EQ(stand->y, 466);
  // cargo keeps its variant as its picture
  EXPECT_EQ(other_cargo->y, 486);
  EXPECT_EQ(other_cargo->frame, 2);
  EXPECT_EQ(cargo->frame, 0);
  EXPECT_EQ(stand->frame, 1);
  Frame();
  EXPECT_EQ(g_scripted_buttons[CONTROL_LEFT], 999);
  EXPECT_EQ(g_scripted_buttons[CONTROL_ROCKET], 0);
  // The front passes the cargo: it explodes one frame later; the stand stays.
  while (g_stage_reals[2] >= cargo->x) Frame();
  EXPECT_EQ(cargo->state, ENEMY_STATE_ACTIVE);
  Frame();
  EXPECT_EQ(cargo->state, ENEMY_STATE_KILLED);
  Frame();
  EXPECT_EQ(cargo->state, ENEMY_STATE_FREE);
  EXPECT_EQ(stand->state, ENEMY_STATE_ACTIVE);
  // Below 128 + 160 x (30 / 30) the boost is held from then on.
  g_player.x = 287;
  Frame(3);
  EXPECT_EQ(g_scripted_buttons[CONTROL_ROCKET], 3);
  EXPECT_LE(g_danger_level, 128);
  EXPECT_EQ(ctl->phase, 96);
}

// A craft that cannot have all three parts is gone at once, but it still
// sets the shared values: phase 0 (no run starts) and the line at the room's
// right end.
TEST_F(Escape, CraftWithoutItsPartsStillSetsTheSharedValues) {
  // All pool slots from free_parts upward are marked busy (state 2), leaving 0, 1 or 2 free parts,
  // never the three the craft needs.
  for (int free_parts : {0, 1, 2}) {
    room523::Start(524, DIFFICULTY_NORMAL, 80, 16, 1500, 400);
    g_stage_vars[0] = -1;
    room523::SetStage520Beaten();
    Enemy* craft = SpawnEnemy(30, 0, 1200, 400, 0, 37, 12, 1, 0);
    for (int i = free_parts; i < ENEMY_PART_POOL_SIZE; ++i) g_enemy_parts[i].state = 2;
    // Calling the craft's update directly runs only the craft, so the shared values checked next
    // come from it alone.
    UpdateStage524EnemyKind30(craft);
    EXPECT_EQ(craft->state, ENEMY_STATE_FREE) << free_parts;
    EXPECT_EQ(g_stage_vars[0], 0) << free_parts;
    EXPECT_EQ(g_stage_reals[0], 1163) << free_parts;
    EXPECT_EQ(g_stage_reals[1], 112) << free_parts;
    EXPECT_EQ(g_stage_reals[2], g_stage_map.width * 32) << free_parts;
  }
}

// With the flag set, the craft starts at (1163, 112) with one back and two front parts. It
// descends until phase 1, brakes for exactly 120 frames, loads for 33, turns to heading 640 and
// leaves at speed 8. The cargo stays about 87 px (1250 - 1163) ahead of g_stage_reals[0].
TEST_F(Escape, CraftDescendsBrakesLoadsTheCargoAndDeparts) {
  room523::SetStage520Beaten();
  Enemy* craft = SpawnEnemy(30, 0, 1200, 400, 0, 37, 12, 1, 0);
  Enemy* cargo = SpawnEnemy(31, 0, 1250, 400, 0, 39, 12, 1, 0);
  SpawnEnemy(36, 0, 0, 0, 0, 0, 0, 1, 0);
  Frame();
  EXPECT_EQ(craft->x, 1163);
  EXPECT_EQ(craft->y, 112);
  EXPECT_EQ(craft->back_part_count, 1);
  EXPECT_EQ(craft->front_part_count, 2);
  int f = 0;
  // Each phase loop has a frame cap, so a phase that never ends fails the count check instead of
  // hanging the test.
  while (craft->phase == 0 && f < 200) {
    Frame();
    ++f;
  }
  EXPECT_GE(craft->y, 220);
  int braking = 0;
  while (craft->phase == 1 && braking < 400) {
    Frame();
    ++braking;
  }
  EXPECT_EQ(braking, 120);
  EXPECT_EQ(cargo->phase, 1);  // carried from the start of loading
  EXPECT_EQ(g_scripted_buttons[CONTROL_LEFT], 999);
  int loading = 0;
  while (craft->phase == 2 && loading < 100) {
    Frame();
    ++loading;
  }
  EXPECT_EQ(loading, 33);
  EXPECT_EQ(craft->heading, 640);
  EnemyPart* jet = &g_enemy_parts[craft->front_parts[0]];
  Frame(100);
  EXPECT_EQ(craft->speed, 8.0);
  EXPECT_GE(jet->frame, 9);
  EXPECT_LE(jet->frame, 11);
  EXPECT_NEAR(cargo->x - g_stage_reals[0], 1250 - 1163, 2.0 + 1e-9);
  EXPECT_EQ(craft->state, ENEMY_STATE_ACTIVE);
}

}  // namespace
