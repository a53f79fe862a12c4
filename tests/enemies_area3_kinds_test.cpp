// Area 3 enemy kinds (vent, flier nest, lava surface, fireball nest) in a
// small flat room, run through the enemy frame.
#include <gtest/gtest.h>

#include <cstring>

#include "core/balance.h"
#include "core/globals.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_parts.h"
#include "enemies/enemy_system.h"
#include "platform/crt.h"
#include "player/player.h"
#include "support/player_rig.h"
#include "world/angle.h"
#include "world/effects.h"
#include "world/pools.h"
#include "world/stage_map.h"
#include "world/rooms.h"

namespace {

constexpr double PLAYER_X = 300.0;
constexpr double FAR_X = 2400.0;  // well outside the view of an 80-cell room

class Area3Kinds : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.Start(FlatRoomRows(80), PLAYER_X, 224);
    g_area = 3;
    g_stage_code = 1;
    g_difficulty = DIFFICULTY_NORMAL;
    g_force_hardest_balance = 0;
    memcpy(g_balance, kDefaultBalance, sizeof g_balance);
    for (int r = 0; r < MAP_MAX_HEIGHT; ++r)
      for (int c = 0; c < MAP_MAX_WIDTH; ++c) {
        g_stage_map.spawn_params[r][c] = 0;
        g_stage_map.respawn_timers[r][c] = 0;
      }
    GameSrand(1);
  }

  static Enemy* Spawn(int kind, int variant, double x, double y, int angle = 0, int col = -1,
                      int row = -1) {
    Enemy* e = SpawnEnemy(128 + kind, (int16_t)variant, x, y, angle, col, row, 0, 0);
    EXPECT_NE(e, nullptr);
    return e;
  }
  static void Run(Enemy* e, int frames = 1) {
    for (int i = 0; i < frames; ++i) UpdateEnemy(e, 0);
  }
  static int LiveMissiles() {
    int n = 0;
    for (const Missile& m : g_missiles) n += m.state != 0;
    return n;
  }
  static int LiveBullets() {
    int n = 0;
    for (const EnemyBullet& b : g_enemy_bullets) n += b.state != 0;
    return n;
  }
  static int LiveEffects(short kind) {
    int n = 0;
    for (const Effect& fx : g_effects) n += fx.state != 0 && fx.kind == kind;
    return n;
  }
  // Active enemies of a kind other than the given one.
  static int CountKind(int kind, const Enemy* except) {
    int n = 0;
    for (const Enemy& e : g_enemies)
      n += e.state != ENEMY_STATE_FREE && e.kind == kind && &e != except;
    return n;
  }

  PlayerRig rig;
};

TEST_F(Area3Kinds, VentSmokesThenThrowsRocksOnlyOnScreen) {
  struct Case {
    double x;
    bool seen;
  };
  for (const Case& c : {Case{PLAYER_X + 200, true}, Case{FAR_X, false}}) {
    ResetWorld();
    Enemy* e = Spawn(16, 0, c.x, 200, 768);
    Run(e);
    ASSERT_EQ(e->state, ENEMY_STATE_ACTIVE);
    EXPECT_EQ(e->collision_mode, COLLISION_CONTACT);
    EXPECT_EQ(e->contact_damage, 100);
    const int period = ScaleByDifficulty(244, BALANCE_INTERVAL_2);
    ASSERT_EQ(e->timer_b, period);
    EXPECT_EQ(e->timer_c, period / 4);
    int phase_seen[3] = {};
    // one whole cycle: rest until the period, smoke, throw, rest again
    for (int i = 0; i < period + period / 4 + 64 + 4; ++i) {
      Run(e);
      if (e->phase >= 0 && e->phase <= 2) phase_seen[e->phase] += 1;
    }
    EXPECT_EQ(phase_seen[1], period / 4);
    EXPECT_EQ(phase_seen[2], 64);
    EXPECT_EQ(e->phase, 0);
    EXPECT_EQ(e->state, ENEMY_STATE_ACTIVE);
    // a rock every 6th frame of the 64 throwing frames
    EXPECT_EQ(LiveMissiles(), c.seen ? 10 : 0);
    EXPECT_EQ(LiveEffects(EFFECT_AREA_A) > 0, c.seen);
  }
}

TEST_F(Area3Kinds, FlierNestKeepsOneFlierOut) {
  const int col = 14, row = 5;
  Enemy* nest = Spawn(17, 0, col * 32.0, row * 32.0 + 16, 512, col, row);
  Run(nest);
  ASSERT_EQ(nest->state, ENEMY_STATE_ACTIVE);
  EXPECT_EQ(nest->frame, -1);
  EXPECT_EQ(nest->x, col * 32.0 + 16);
  const int period = nest->timer_b;
  ASSERT_EQ(period, ScaleByDifficulty(120, BALANCE_INTERVAL_0));

  auto step_all = [&](int frames) {
    for (int i = 0; i < frames; ++i)
      for (Enemy& e : g_enemies)
        if (e.state != ENEMY_STATE_FREE) UpdateEnemy(&e, 0);
  };
  step_all(period + 1);
  ASSERT_EQ(CountKind(17, nest), 1);
  Enemy* flier = nullptr;
  for (Enemy& e : g_enemies)
    if (e.state != ENEMY_STATE_FREE && &e != nest && e.kind == 17) flier = &e;
  ASSERT_NE(flier, nullptr);
  EXPECT_EQ(flier->hp, 64);
  EXPECT_EQ(flier->phase, -1);
  EXPECT_EQ(flier->front_parts[0] >= 0, true);
  EXPECT_EQ(g_enemy_parts[flier->front_parts[0]].kind, 17);
  const double start_x = flier->x;

  // three more periods: the live flier keeps the cell's timer set
  step_all(3 * period);
  EXPECT_EQ(CountKind(17, nest), 1);
  EXPECT_GE(flier->phase, 0);  // out of the nest and cruising
  (void)start_x;

  flier->state = ENEMY_STATE_KILLED;
  step_all(1);
  EXPECT_EQ(flier->state, ENEMY_STATE_FREE);
  EXPECT_EQ(CountKind(17, nest), 0);
  Run(flier);  // the freed record gives its map cell back
  EXPECT_EQ(g_stage_map.respawn_timers[row][col], 0);
  step_all(period + 1);
  EXPECT_EQ(CountKind(17, nest), 1);
}

TEST_F(Area3Kinds, FlierLeavesThroughWallsThenCoastsToCruise) {
  // a flier heading straight into the floor keeps going for its first 32 px
  Enemy* f = Spawn(17, 4, PLAYER_X + 200, 240, 256);
  Run(f);
  ASSERT_EQ(f->state, ENEMY_STATE_ACTIVE);
  Run(f, 10);
  EXPECT_GT(f->y, 256.0);  // inside the floor
  EXPECT_EQ(f->phase, -1);
  Run(f, 40);
  EXPECT_EQ(f->speed, 0.0);
  EXPECT_EQ(f->phase, 0);
  const short orbit = (short)f->anim_timer;
  EXPECT_TRUE((orbit >= 512 && orbit <= 576) || orbit >= 960 || orbit <= 0);

  // the frame it comes to a stop only coasts its one straight step; it moves
  // with collision from the next frame
  ResetWorld();
  f = Spawn(17, 4, PLAYER_X + 200, 100, 0);
  Run(f, 11);  // out past 32 px and braking
  ASSERT_EQ(f->phase, -1);
  f->speed = 0.25;  // its last braking step
  const double before = f->x;
  Run(f);
  ASSERT_EQ(f->phase, 0);
  EXPECT_DOUBLE_EQ(f->x - before, 0.25);
}

TEST_F(Area3Kinds, LavaSurfaceSwellsAndSplashesEachWay) {
  Enemy* lava = Spawn(20, 0, 400, 300);
  Run(lava);
  EXPECT_EQ(g_stage_map.liquid_enemy, lava->slot);
  EXPECT_EQ(lava->frame, -1);
  Run(lava, 19);
  EXPECT_LT(lava->scratch_real[1], 32.0);
  Run(lava);
  EXPECT_EQ(lava->scratch_real[1], 32.0);
  EXPECT_EQ(g_scene_level, lava->y);
  // full period: 320 frames back to the same height
  const double y0 = lava->y;
  Run(lava, 320);
  EXPECT_NEAR(lava->y, y0, 1e-9);

  ResetWorld();
  lava = Spawn(20, 0, 400, 300);
  Run(lava);
  const int before = LiveEffects(EFFECT_SPLASH);
  // feet entering: prev above, now below the surface
  g_player.prev_y = 300 - g_player.box_down - 10;
  g_player.y = 300 - g_player.box_down + 10;
  Run(lava);
  EXPECT_EQ(LiveEffects(EFFECT_SPLASH), before + 1);
  // standing inside makes no more
  g_player.prev_y = g_player.y;
  Run(lava);
  EXPECT_EQ(LiveEffects(EFFECT_SPLASH), before + 1);
  // jumping out makes one
  g_player.prev_y = 300 - g_player.box_down + 10;
  g_player.y = 300 - g_player.box_down - 10;
  Run(lava);
  EXPECT_EQ(LiveEffects(EFFECT_SPLASH), before + 2);
}

TEST_F(Area3Kinds, FireballNestThrowsFromTheLava) {
  g_scene_level = 400.0;
  Enemy* nest = Spawn(21, 2, PLAYER_X + 100, 200);
  Run(nest);
  ASSERT_EQ(nest->timer_b, ScaleByDifficulty(96, BALANCE_INTERVAL_0));
  Run(nest, nest->timer_b + 1);
  Enemy* ball = nullptr;
  for (Enemy& e : g_enemies)
    if (e.state != ENEMY_STATE_FREE && &e != nest && e.kind == 21) ball = &e;
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(ball->x, nest->x);
  EXPECT_EQ(ball->y, 400.0);

  // off screen no fireball is thrown
  ResetWorld();
  Enemy* far = Spawn(21, 0, FAR_X, 200);
  Run(far, far->timer_b + 2 + 200);
  EXPECT_EQ(CountKind(21, far), 0);
}

TEST_F(Area3Kinds, FireballBurstScattersBlobsUnlessShotDown) {
  struct Case {
    int difficulty;
    bool shot_down;
    int blobs;
  };
  for (const Case& c : {Case{DIFFICULTY_NORMAL, false, 3}, Case{DIFFICULTY_HARD, false, 5},
                        Case{DIFFICULTY_HARD, true, 0}}) {
    ResetWorld();
    g_difficulty = (short)c.difficulty;
    Enemy* f = Spawn(21, 4, PLAYER_X + 100, 400, 768);
    Run(f);
    ASSERT_EQ(f->state, ENEMY_STATE_ACTIVE);
    EXPECT_EQ(f->contact_damage, -100);
    if (c.shot_down) {
      f->hp = 0;
      f->state = ENEMY_STATE_KILLED;
    } else {
      // rises 192 px at full speed, then slows to the top of its arc
      int frames = 0;
      while (f->state == ENEMY_STATE_ACTIVE && frames < 200) {
        Run(f);
        ++frames;
      }
      EXPECT_EQ(f->state, ENEMY_STATE_KILLED);
      EXPECT_EQ(frames, 40 + 30);
    }
    Run(f);
    EXPECT_EQ(f->state, ENEMY_STATE_FREE);
    EXPECT_EQ(LiveBullets(), c.blobs);
    for (const EnemyBullet& b : g_enemy_bullets)
      if (b.state != 0) {
        EXPECT_EQ(b.kind, BULLET_KIND_AREA_A);
      }
  }
}

}  // namespace

namespace {

TEST_F(Area3Kinds, FlierGunFiresSmallShotsOfItsOwnPictureAtThePlayer) {
  // a cruising flier to the left of the player, level with its head
  Enemy* f = Spawn(17, 4, PLAYER_X - 160, 200, 0);
  Run(f);
  ASSERT_EQ(f->state, ENEMY_STATE_ACTIVE);
  EnemyPart* gun = &g_enemy_parts[f->front_parts[0]];
  f->phase = 0;
  f->speed = 0;
  int fired = 0;
  for (int i = 0; i < 400 && fired == 0; ++i) {
    f->x = PLAYER_X - 160;
    f->y = g_player.y - 20;
    f->speed = 0;
    Run(f);
    fired = LiveBullets();
  }
  ASSERT_GT(fired, 0);
  for (const EnemyBullet& b : g_enemy_bullets) {
    if (b.state == 0) continue;
    EXPECT_EQ(b.kind, BULLET_KIND_SMALL_B);  // kind 12, its own picture
  }
  EXPECT_EQ(gun->recoil > 0, true);

  // while leaving the nest the gun holds its clock
  ResetWorld();
  f = Spawn(17, 4, PLAYER_X - 160, 200, 0);
  Run(f);
  for (int i = 0; i < 300; ++i) {
    f->phase = -1;
    f->scratch_real[1] = 0;  // still within its first 32 px
    f->x = PLAYER_X - 160;
    f->y = g_player.y - 20;
    Run(f);
  }
  EXPECT_EQ(LiveBullets(), 0);
}

}  // namespace

namespace {

TEST_F(Area3Kinds, BarrierAndFatalBandCellsWriteTheMap) {
  // owner: a bare enemy record standing in a solid cell, facing right
  const int col = 10, row = 8;  // the floor row of the flat room
  Enemy* owner = Spawn(16, 0, col * 32.0 + 16, row * 32.0 + 16, 0, col, row);
  owner->state = ENEMY_STATE_ACTIVE;
  owner->phase = 0;
  g_area = 4;
  const int slot = SpawnEnemyPart(owner, 1, 24, 0, 0, 0, nullptr, 0);
  ASSERT_GE(slot, 0);
  EnemyPart* cell = &g_enemy_parts[slot];
  UpdateEnemyPart(cell);
  EXPECT_EQ(g_stage_map.terrain[row][col + 2], 76);  // on from the start
  struct Step {
    int phase, code;
  };
  // the code changes only when the phase enters or leaves 2
  g_stage_map.terrain[row][col + 2] = 5;
  for (const Step& s : {Step{0, 5}, Step{2, 76}, Step{2, 76}, Step{1, 0}, Step{0, 0}}) {
    owner->phase = (int16_t)s.phase;
    UpdateEnemyPart(cell);
    EXPECT_EQ(g_stage_map.terrain[row][col + 2], s.code) << "phase " << s.phase;
  }

  // the lamp shows the barrier's clock, but never in the lampless stage
  for (int stage : {1, 315}) {
    g_stage_code = stage;
    const int lamp = SpawnEnemyPart(owner, 2, 24, 0, 0, 0, nullptr, 4);
    ASSERT_GE(lamp, 0);
    UpdateEnemyPart(&g_enemy_parts[lamp]);
    EXPECT_EQ(g_enemy_parts[lamp].state == PART_STATE_FREE, stage == 315);
    g_enemy_parts[lamp].state = PART_STATE_FREE;
  }

  // area 5: a fatal band below a vertical owner, never cleared by its part
  g_area = 5;
  owner->draw_angle = 256;
  const int band = SpawnEnemyPart(owner, 0, 24, 0, 0, 0, nullptr, 0);
  ASSERT_GE(band, 0);
  for (int i = 0; i < 5; ++i) {
    owner->phase = (int16_t)(i % 3);
    UpdateEnemyPart(&g_enemy_parts[band]);
  }
  EXPECT_EQ(g_stage_map.terrain[row + 1][col], 78);
}

}  // namespace

namespace {

TEST_F(Area3Kinds, ChargeGlowFollowsItsOwnersCharge) {
  g_area = 5;
  Enemy* owner = Spawn(16, 0, PLAYER_X + 100, 200);
  owner->state = ENEMY_STATE_ACTIVE;
  owner->alpha = 255;
  EnemyPart* rising = &g_enemy_parts[SpawnEnemyPart(owner, 0, 20, 0, 0, 0, nullptr, 1)];
  EnemyPart* other = &g_enemy_parts[SpawnEnemyPart(owner, 1, 20, 0, 0, 0, nullptr, 0)];
  owner->scratch_real[1] = 0;
  UpdateEnemyPart(rising);
  UpdateEnemyPart(other);
  struct Step {
    double charge;
    int rising_alpha;
    int other_state;
  };
  for (const Step& s : {Step{100.7, 100, PART_STATE_ACTIVE}, Step{255.0, 255, 3},
                        Step{255.0, 239, 3}, Step{0.0, 223, 3}}) {
    owner->scratch_real[1] = s.charge;
    UpdateEnemyPart(rising);
    UpdateEnemyPart(other);
    EXPECT_EQ(rising->alpha, s.rising_alpha) << s.charge;
    EXPECT_EQ(other->state, s.other_state) << s.charge;
  }
  EXPECT_EQ(other->alpha, 0);
  // a fading owner takes the glow down with it
  owner->alpha = 40;
  UpdateEnemyPart(rising);
  EXPECT_EQ(rising->alpha, 40);
}

}  // namespace

namespace {

TEST_F(Area3Kinds, PhaseGunFiresOnceThenHandsOverPhase3) {
  g_area = 4;
  Enemy* owner = Spawn(16, 0, PLAYER_X + 120, g_player.y - 20);
  owner->state = ENEMY_STATE_ACTIVE;
  EnemyPart* gun = &g_enemy_parts[SpawnEnemyPart(owner, 0, 17, 0, 0, 512, nullptr, 0)];
  gun->aim_angle = 512;  // toward the player on its left
  owner->phase = 0;
  for (int i = 0; i < 100; ++i) UpdateEnemyPart(gun);
  EXPECT_EQ(LiveBullets(), 0);  // not its phase: the clock stays at 0
  owner->phase = 2;
  int frames = 0;
  while (owner->phase == 2 && frames < 200) {
    UpdateEnemyPart(gun);
    ++frames;
  }
  EXPECT_EQ(owner->phase, 3);
  EXPECT_EQ(LiveBullets(), 1);
  for (int i = 0; i < 100; ++i) UpdateEnemyPart(gun);
  EXPECT_EQ(LiveBullets(), 1);
}

}  // namespace
