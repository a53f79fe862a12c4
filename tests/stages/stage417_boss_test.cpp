// The stage-417 boss in an open room whose liquid surface lies at y 512,
// run through the enemy frame: the rise, the attack rotation, the two
// missile kinds, the sinking death and the platforms that rise after it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/balance.h"
#include "core/globals.h"
#include "core/sound.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_system.h"
#include "enemies/missiles.h"
#include "platform/crt.h"
#include "player/player.h"
#include "rooms/stage_frame_rooms.h"
#include "support/player_rig.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/pools.h"
#include "world/progress.h"

namespace {

std::vector<std::string> Pool() {
  std::vector<std::string> rows(40, std::string(50, '.'));
  rows[38] = rows[39] = std::string(50, '#');
  return rows;
}

class Stage417Boss : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.Start(Pool(), 560.0, 420.0);
    g_area = 5;
    g_stage_code = 417;
    g_difficulty = DIFFICULTY_NORMAL;
    g_force_hardest_balance = 0;
    memcpy(g_balance, kDefaultBalance, sizeof g_balance);
    g_camera.x = -400.0;  // the view: x 400..1296, y 96..544
    g_camera.y = -96.0;
    g_boss_counter = 0;
    g_boss_hp = 0;
    g_boss_hp_total = 0;
    g_sounds.music_request = 0;
    GameSrand(1);
  }

  static Enemy* Spawn(int kind, double x, double y) {
    Enemy* e = SpawnEnemy(64 + kind, 0, x, y, 0, (int)(x / 32), (int)(y / 32), 1, 0);
    EXPECT_NE(e, nullptr);
    return e;
  }
  static void Run(Enemy* e, int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      g_boss_hp = 0;
      UpdateEnemy(e, 0);
      for (int m = 0; m < MISSILE_POOL_SIZE; ++m)
        if (g_missiles[m].state != 0) UpdateMissile(&g_missiles[m]);
    }
  }
  static EnemyPart* Back(Enemy* e, int i) { return &g_enemy_parts[e->back_parts[i]]; }
  // Spawns the boss and runs it until it has risen and fights.
  static Enemy* Risen() {
    Enemy* e = Spawn(30, 872.0, 700.0);
    Run(e);
    for (int f = 0; f < 400 && e->phase != 0; ++f) Run(e);
    EXPECT_EQ(e->phase, 0);
    return e;
  }
  static int Live(int kind) {
    int n = 0;
    for (const EnemyBullet& b : g_enemy_bullets) n += b.state != 0 && b.kind == kind;
    return n;
  }

  PlayerRig rig;
};

TEST_F(Stage417Boss, BeatenBossIsGoneAndThePlatformsStartRaised) {
  SetAreaFlag(7);
  Enemy* boss = Spawn(30, 872.0, 700.0);
  Enemy* lift = Spawn(31, 400.0, 464.0);
  Run(boss);
  Run(lift);
  EXPECT_EQ(boss->state, ENEMY_STATE_FREE);
  EXPECT_EQ(g_boss_counter, 0);
  EXPECT_EQ(lift->phase, 2);
  EXPECT_EQ(lift->y, 464.0 + 16.0 - 32.0);
}

TEST_F(Stage417Boss, WaitsRisesAndKeepsTheLowNeckUpright) {
  Enemy* e = Spawn(30, 872.0, 700.0);
  Run(e);
  ASSERT_EQ(e->state, ENEMY_STATE_ACTIVE);
  EXPECT_EQ(e->y, 700.0 + 656.0);
  EXPECT_EQ(e->back_part_count, 21);
  EXPECT_EQ(Back(e, 15)->parent, Back(e, 7));
  EXPECT_EQ(Back(e, 8)->parent, Back(e, 0));
  EXPECT_EQ(Back(e, 20)->parent, Back(e, 16));
  EXPECT_EQ(g_boss_counter, 2);
  EXPECT_EQ(g_boss_hp_total, 28000);
  EXPECT_EQ(g_sounds.music_request, 1);
  int waited = 0;
  while (e->phase == -2 && waited < 300) Run(e), ++waited;
  EXPECT_EQ(waited, 129);
  EXPECT_EQ(e->y, 1356.0);  // the frame the wait ends does not rise yet
  // it rises about 515 px in 160 frames
  int rising = 0;
  while (e->phase == -1 && rising < 400) Run(e), ++rising;
  EXPECT_EQ(e->phase, 0);
  EXPECT_EQ(rising, 160);
  EXPECT_NEAR(1356.0 - e->y, 515.2, 0.01);
  // the head, the links and the plate are the targets; all hurt the body
  for (int i : {0, 14, 15, 20}) {
    EXPECT_EQ(Back(e, i)->collision_mode, 2);
    EXPECT_EQ(Back(e, i)->separate_target, 0);
  }
  Run(e, 120);
  for (int i = 0; i < 15; ++i) {
    const EnemyPart* link = Back(e, i);
    if (link->y > 544.0 + 8.0) {
      EXPECT_EQ(link->draw_angle, 768.0) << "link " << i;
    }
  }
  EXPECT_EQ(g_boss_hp, 28000);
}

TEST_F(Stage417Boss, AttacksInTurnStreamSprayBarrels) {
  Enemy* e = Risen();
  EnemyPart* head = Back(e, 15);
  EnemyPart* mount = Back(e, 16);
  std::vector<int> order;
  std::vector<int> spray_params;
  std::vector<double> spray_angles;
  int homing = 0;
  for (int f = 0; f < 3000 && order.size() < 4; ++f) {
    const int head_before = head->scratch_short, mount_before = mount->scratch_short;
    Run(e);
    if (head_before == 0 && head->scratch_short != 0) order.push_back(head->scratch_short);
    if (mount_before == 0 && mount->scratch_short != 0) order.push_back(9);
    for (const Missile& m : g_missiles) {
      if (m.state == 0 || m.age != 1) continue;
      if (m.kind == 8) {
        spray_params.push_back(m.param);
        spray_angles.push_back(m.angle);
      }
      if (m.kind == 9) ++homing;
    }
  }
  EXPECT_EQ(order, (std::vector<int>{-1, 1, 9, -1}));
  // one spray: four missiles, 48 steps apart, as the head turns up from 320
  // (down into the pit) to 512; the first comes a firing interval into the turn
  EXPECT_EQ(spray_params, (std::vector<int>{0, 1, 2, 2}));
  EXPECT_EQ(spray_angles, (std::vector<double>{368.0, 416.0, 464.0, 512.0}));
  EXPECT_EQ(homing, 3);
  EXPECT_GE(Live(BULLET_KIND_AREA_A) + Live(BULLET_KIND_AREA_C), 1);
}

TEST_F(Stage417Boss, StreamFiresFourteenShotsInItsPattern) {
  Enemy* e = Risen();
  EnemyPart* head = Back(e, 15);
  e->awake_timer = -100000;  // no other attack
  head->scratch_short = -1;
  std::vector<int> offsets;
  bool seen[ENEMY_BULLET_POOL_SIZE] = {};
  for (int f = 0; f < 400 && (head->scratch_short != 0 || offsets.empty()); ++f) {
    const double aim = head->draw_angle;  // it does not turn on a firing frame's start
    Run(e);
    for (int i = 0; i < ENEMY_BULLET_POOL_SIZE; ++i) {
      const EnemyBullet& b = g_enemy_bullets[i];
      if (b.state == 0 || b.kind != BULLET_KIND_AREA_A || seen[i]) continue;
      seen[i] = true;
      offsets.push_back((int)WrapAngle((short)(b.move_angle - (short)aim + 512)) - 512);
    }
  }
  EXPECT_EQ(offsets, (std::vector<int>{0, -50, 50, -100, 100, -50, 50, 0, -50, 50, -100, 100,
                                       -50, 50}));
}

// The spray on every difficulty: the head turns from 320 to 512 by 4.8 / the
// factor a frame and fires every 10 x the factor frames, counted from the
// charge's last frame: four missiles 48 steps apart, none down into the pit.
TEST_F(Stage417Boss, SprayLobsFourMissilesAcrossItsSweep) {
  for (short d : {DIFFICULTY_EASY, DIFFICULTY_NORMAL, DIFFICULTY_HARD, DIFFICULTY_INSANE}) {
    SCOPED_TRACE(d);
    SetUp();
    g_difficulty = d;
    Enemy* e = Risen();
    e->awake_timer = -100000;  // no other attack
    EnemyPart* head = Back(e, 15);
    head->scratch_short = 1;  // the charge's last frame: aimed down, the mouth opening
    head->draw_angle = 320.0;
    head->scratch_int[1] = 65;
    head->frame = 6;
    ResetAllMissiles();
    std::vector<double> angles;
    std::vector<int> params;
    for (int f = 0; f < 200 && (f == 0 || head->scratch_short != 0); ++f) {
      Run(e);
      for (Missile& m : g_missiles)
        if (m.state != 0 && m.kind == 8 && m.age == 1) {
          angles.push_back(m.angle);
          params.push_back(m.param);
        }
    }
    EXPECT_EQ(params, (std::vector<int>{0, 1, 2, 2}));
    ASSERT_EQ(angles.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(angles[i], 368.0 + 48.0 * i, 1e-9) << i;
  }
}

// The body runs one phase a frame: the frame the wait ends does not rise yet,
// and the frame the rise ends does not sway yet.
TEST_F(Stage417Boss, BodyRunsOnePhaseAFrame) {
  Enemy* e = Spawn(30, 872.0, 700.0);
  Run(e);
  e->anim_timer = 128;
  const double y0 = e->y;
  Run(e);
  EXPECT_EQ(e->phase, -1);
  EXPECT_EQ(e->y, y0);
  Run(e);
  EXPECT_DOUBLE_EQ(e->y, y0 - 6.4);
  e->vy = -0.04;
  const double x0 = e->x;
  Run(e);
  EXPECT_EQ(e->phase, 0);
  EXPECT_EQ(e->x, x0);
  Run(e);
  EXPECT_NE(e->x, x0);
}

// The head runs one attack step a frame: a charge that ends fires nothing in
// that frame, and the frame that ends the stream does not run the idle step.
TEST_F(Stage417Boss, HeadRunsOneAttackStepAFrame) {
  struct Case {
    const char* name;
    int16_t step;
    double draw;
    int counter;
    int16_t want_step;
    int want_counter;
  };
  const Case cases[] = {
      {"stream charge", -1, 400.0, 65, -2, 0},
      {"spray charge", 1, 320.0, 65, 2, 0},
      {"stream end", -2, 400.0, 14, 0, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Enemy* e = Risen();
    e->awake_timer = -100000;  // no other attack
    EnemyPart* head = Back(e, 15);
    head->scratch_short = c.step;
    head->draw_angle = c.draw;
    head->scratch_int[1] = c.counter;
    head->frame = c.step == -2 ? 7 : 6;
    head->timer = 0;
    ResetAllEnemyBullets();
    ResetAllMissiles();
    Run(e);
    EXPECT_EQ(head->scratch_short, c.want_step);
    EXPECT_EQ(Live(BULLET_KIND_AREA_A), 0);
    int missiles = 0;
    for (const Missile& m : g_missiles) missiles += m.state != 0 && m.kind == 8;
    EXPECT_EQ(missiles, 0);
    EXPECT_EQ(head->scratch_int[1], c.want_counter);
  }
}

// With no boss (counter 0) a platform rises from its first frame, whose late
// pass already runs its every-frame step.
TEST_F(Stage417Boss, PlatformRisesAtOnceWithoutABoss) {
  Enemy* lift = Spawn(31, 400.0, 464.0);
  Run(lift);
  EXPECT_EQ(lift->phase, 0);  // set up only
  UpdateEnemy(lift, 1);
  EXPECT_EQ(lift->phase, 1);
}

// The room places the platforms before the body, in lower slots: in the
// first frame they are set up before the body raises the boss counter, and
// they stay low while the boss lives.
TEST_F(Stage417Boss, PlatformsPlacedBeforeTheBodyStayLowUntilItIsBeaten) {
  Enemy* lifts[2] = {Spawn(31, 608.0, 480.0), Spawn(31, 832.0, 480.0)};
  Enemy* e = Spawn(30, 872.0, 688.0);
  ASSERT_LT(lifts[1]->slot, e->slot);
  // the stage frame: the enemies in slot order, then the late pass
  auto frame = [&] {
    g_boss_hp = 0;
    for (Enemy* x : {lifts[0], lifts[1], e}) UpdateEnemy(x, 0);
    for (int m = 0; m < MISSILE_POOL_SIZE; ++m)
      if (g_missiles[m].state != 0) UpdateMissile(&g_missiles[m]);
    for (Enemy* lift : lifts)
      if (lift->late_type > 0) UpdateEnemy(lift, 1);
  };
  for (int f = 0; f < 400; ++f) {
    frame();
    for (Enemy* lift : lifts) {
      ASSERT_EQ(lift->phase, 0) << "frame " << f;
      ASSERT_EQ(lift->y, 480.0 + 16.0);
    }
  }
  EXPECT_EQ(e->phase, 0);  // risen and fighting
  e->hp = 0;
  e->state = ENEMY_STATE_KILLED;
  for (int f = 0; f < 700 && e->state != ENEMY_STATE_FREE; ++f) frame();
  EXPECT_EQ(g_boss_counter, 1);
  for (int f = 0; f < 60; ++f) frame();
  for (Enemy* lift : lifts) {
    EXPECT_EQ(lift->phase, 2);
    EXPECT_EQ(lift->y, 480.0 + 16.0 - 32.0);
  }
}

TEST_F(Stage417Boss, LobbedMissileBurstsUpIntoFiveGrenadesUnlessShotDown) {
  for (int hp : {300, 0}) {
    ResetAllMissiles();
    ResetAllEnemyBullets();
    Missile* m = SpawnMissile(8, 1, 850.0, 300.0, 768.0);
    ASSERT_NE(m, nullptr);
    UpdateMissile(m);
    EXPECT_EQ(m->speed, 4.8);
    EXPECT_EQ(m->y, 300.0);  // it does not move in its set-up frame
    if (hp == 0) {
      m->hp = 0;
      m->state = MISSILE_STATE_DESTROYED;
    }
    for (int f = 0; f < 200 && m->state == MISSILE_STATE_FLYING; ++f) UpdateMissile(m);
    // the timed burst comes in the frame after its count runs out
    EXPECT_EQ(m->state, MISSILE_STATE_DESTROYED);
    EXPECT_EQ(Live(BULLET_KIND_AREA_C), 0);
    UpdateMissile(m);
    EXPECT_EQ(m->state, MISSILE_STATE_FREE);
    EXPECT_EQ(Live(BULLET_KIND_AREA_C), hp > 0 ? 5 : 0);
  }
}

TEST_F(Stage417Boss, HomingMissileSwervesTwiceThenHomes) {
  // launched far outside the view: gone at once, no draw
  Missile* far = SpawnMissile(9, 5, 400.0 + 896.0 + 400.0, 300.0, 512.0);
  const unsigned long long rands = GameRandCount();
  UpdateMissile(far);
  EXPECT_EQ(far->state, MISSILE_STATE_FREE);
  EXPECT_EQ(GameRandCount(), rands);

  Missile* m = SpawnMissile(9, 5, 900.0, 300.0, 500.0);
  UpdateMissile(m);
  EXPECT_EQ(GameRandCount() - rands, 1u);
  EXPECT_EQ(m->angle, 448.0);  // turned down to a multiple of 64
  EXPECT_EQ(m->x, 900.0);      // and it does not move in its set-up frame
  const double first = m->scratch_real[0], second = m->scratch_real[1];
  EXPECT_EQ(std::abs(SubtractAnglesReal(first, second)), 128.0);
  for (int f = 0; f < 100 && m->scratch_int[0] < 2; ++f) UpdateMissile(m);
  EXPECT_EQ(m->scratch_int[0], 2);
  EXPECT_EQ(m->angle, second);
  EXPECT_GT(m->scratch_real[0], 0.0);  // the turn rate, fading from here on
}

TEST_F(Stage417Boss, SinksWhenKilledAndThePlatformsRise) {
  Enemy* e = Risen();
  Enemy* lift = Spawn(31, 400.0, 464.0);
  Run(lift);  // its first frame; later ones come in the late pass
  for (int f = 0; f < 10; ++f) UpdateEnemy(lift, 1);
  EXPECT_EQ(lift->phase, 0);  // the boss still lives
  e->hp = 0;
  e->state = ENEMY_STATE_KILLED;
  Run(e);
  Run(e);
  EXPECT_EQ(Back(e, 3)->frame, -1);   // the neck is hidden
  EXPECT_EQ(Back(e, 16)->state, 0);   // the mount is gone
  EXPECT_EQ(Back(e, 15)->state, 4);   // the head sinks with the body
  int frames = 0;
  while (e->state == ENEMY_STATE_DYING && frames < 600) Run(e), ++frames;
  EXPECT_EQ(e->state, ENEMY_STATE_FREE);
  EXPECT_EQ(g_boss_counter, 1);
  EXPECT_EQ(g_sounds.music_request, 0);
  for (int f = 0; f < 60; ++f) UpdateEnemy(lift, 1);
  EXPECT_EQ(lift->phase, 2);
  EXPECT_EQ(lift->y, 464.0 + 16.0 - 32.0);
}

// The room itself, run through the stage frame: its map places the platforms
// before the body. They stay low while the boss lives and rise once it is
// beaten.
class Stage417Room : public StageFrameRooms {
 protected:
  Stage417Room() : StageFrameRooms("test_stage417_room") {}
  void Play(int frames) {
    for (int i = 0; i < frames; ++i) {
      g_progress.hp = g_progress.max_hp;
      Frames(1);
    }
  }
};

TEST_F(Stage417Room, ThePlatformsStayLowWhileTheBossLivesAndRiseOnceItIsBeaten) {
  Enter(417);
  Enemy* body = Find(30);
  ASSERT_NE(body, nullptr);
  std::vector<Enemy*> lifts;
  for (Enemy& e : g_enemies)
    if (e.state == ENEMY_STATE_ACTIVE && e.kind == 31) lifts.push_back(&e);
  ASSERT_EQ(lifts.size(), 2u);
  // low: their decks (32 px above their y) 32 px above the ledges at y 512
  const double low = 512.0;
  for (Enemy* lift : lifts) EXPECT_LT(lift->slot, body->slot);
  for (int f = 0; f < 400; ++f) {
    for (Enemy* lift : lifts) {
      ASSERT_EQ(lift->phase, 0) << "frame " << f;
      ASSERT_EQ(lift->y, low) << "frame " << f;
    }
    Play(1);
  }
  EXPECT_EQ(body->phase, 0);  // risen and fighting
  body->hp = 0;
  body->state = ENEMY_STATE_KILLED;
  for (int f = 0; f < 700 && g_boss_counter > 1; ++f) Play(1);
  EXPECT_EQ(g_boss_counter, 1);
  Play(60);
  for (Enemy* lift : lifts) {
    EXPECT_EQ(lift->phase, 2);
    EXPECT_EQ(lift->y, low - 32.0);
  }
}

}  // namespace
