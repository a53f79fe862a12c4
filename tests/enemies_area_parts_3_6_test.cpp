// Part kinds of areas 4 to 6 run through the part frame on a hand-set owner:
// the alarm emitters, the opening turret, the falling drops, the pod and the
// turret enemy's gun and launcher.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/balance.h"
#include "core/globals.h"
#include "enemies/area_kinds.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_parts.h"
#include "enemies/missiles.h"
#include "platform/crt.h"
#include "player/player.h"
#include "support/player_rig.h"
#include "world/angle.h"
#include "world/pools.h"
#include "world/rooms.h"

namespace {

class AreaParts36 : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.Start(FlatRoomRows(40), 600, 224);
    g_difficulty = DIFFICULTY_NORMAL;
    g_force_hardest_balance = 0;
    memcpy(g_balance, kDefaultBalance, sizeof g_balance);
    GameSrand(1);
  }

  static Enemy* Owner(int area, int kind, double x, double y, int start_offset = 0) {
    g_area = (short)area;
    g_stage_code = (short)((area - 1) * 100 + 1);
    Enemy* e = SpawnEnemy(64 + kind, 0, x, y, 0, -1, -1, 0, (int16_t)start_offset);
    EXPECT_NE(e, nullptr);
    e->state = ENEMY_STATE_ACTIVE;
    e->phase = 0;
    return e;
  }

  static int Live(int kind) {
    int n = 0;
    for (const EnemyBullet& b : g_enemy_bullets)
      if (b.state != 0 && b.kind == kind) ++n;
    return n;
  }

  PlayerRig rig;
};

TEST_F(AreaParts36, AlarmEmittersHoldTwoBeamsFlashOnAWordChangeAndStopWithTheAlarm) {
  g_stage_vars[0] = 1;
  Enemy* owner = Owner(4, 21, 300, 100);
  EnemyPart* spin = AddFrontPartUnwrapped(owner, 0, 21, 0, 0, 0, nullptr, 1);
  ASSERT_NE(spin, nullptr);
  UpdateEnemyPart(spin);  // set-up
  UpdateEnemyPart(spin);
  ASSERT_EQ(Live(BULLET_KIND_AREA_A), 2);
  int ways = 0;
  for (const EnemyBullet& b : g_enemy_bullets)
    if (b.state != 0) {
      EXPECT_EQ(b.owner_part, spin);
      ways |= b.move_angle == 0 ? 1 : b.move_angle == 512 ? 2 : 4;
    }
  EXPECT_EQ(ways, 3);
  EXPECT_EQ(spin->scratch_int[2], 63);  // the first word seen flashes too
  for (int i = 0; i < 80; ++i) UpdateEnemyPart(spin);
  EXPECT_EQ(spin->scratch_int[2], 0);
  const double rate = DivideByDifficulty(3.6, 2);
  EXPECT_DOUBLE_EQ(spin->scratch_real[1], rate);  // eased up to its rate
  double before = spin->draw_angle;
  UpdateEnemyPart(spin);
  EXPECT_NEAR(WrapAngleReal(spin->draw_angle - before), rate, 1e-9);
  EXPECT_EQ(spin->aim_angle, spin->draw_angle);

  // the word turns: a new flash, the spin restarts the other way
  g_stage_vars[0] = -1;
  UpdateEnemyPart(spin);
  EXPECT_EQ(spin->scratch_int[2], 63);
  EXPECT_DOUBLE_EQ(spin->scratch_real[1], -rate * 0.0625);

  for (int i = 0; i < 40; ++i) UpdateEnemyPart(spin);
  EXPECT_DOUBLE_EQ(spin->scratch_real[1], -rate);
  // the owner's alarm timer stops the spin, easing
  owner->timer_b = 1;
  for (int i = 0; i < 3; ++i) UpdateEnemyPart(spin);
  EXPECT_NE(spin->scratch_real[1], 0.0);
  for (int i = 0; i < 40; ++i) UpdateEnemyPart(spin);
  before = spin->draw_angle;
  UpdateEnemyPart(spin);
  EXPECT_EQ(spin->draw_angle, before);
}

TEST_F(AreaParts36, OpeningTurretTurnsAnEighthBeforeEveryShot) {
  Enemy* owner = Owner(4, 28, 500, 150);
  EnemyPart* t = AddFrontPartUnwrapped(owner, 0, 28, 0, 0, 256, nullptr, 0);
  ASSERT_NE(t, nullptr);
  double homes[3];
  int shots = 0;
  for (int f = 0; f < 600 && shots < 3; ++f) {
    UpdateEnemyPart(t);
    if (Live(BULLET_KIND_SMALL) > shots) {
      homes[shots] = t->scratch_real[0];
      ++shots;
    }
  }
  ASSERT_EQ(shots, 3);
  EXPECT_EQ(t->frame, 4);  // open
  EXPECT_DOUBLE_EQ(homes[0], 384.0);
  EXPECT_DOUBLE_EQ(homes[1], 512.0);
  EXPECT_DOUBLE_EQ(homes[2], 640.0);
  // a resting owner that leaves phase 0 stops the clock
  owner->phase = 1;
  for (int f = 0; f < 200; ++f) UpdateEnemyPart(t);
  EXPECT_EQ(Live(BULLET_KIND_SMALL), 3);
  // and a killed owner takes the turret with it
  owner->state = 3;
  UpdateEnemyPart(t);
  EXPECT_EQ(t->state, 3);
}

TEST_F(AreaParts36, DropsFallFromTheStreamToItsFootAndTheGlowFades) {
  Enemy* owner = Owner(5, 16, 300, 100);
  owner->vy = 4.0;
  owner->contact_damage = 90;
  EnemyPart* drop = AddFrontPartUnwrapped(owner, 0, 16, 0, 0, 0, nullptr, 0);
  EnemyPart* glow = AddFrontPartUnwrapped(owner, 16, 16, 0, 0, 0, nullptr, 1);
  UpdateEnemyPart(drop);
  UpdateEnemyPart(glow);
  EXPECT_EQ(drop->frame, -1);
  EXPECT_EQ(drop->contact_damage, 90);
  EXPECT_EQ(drop->hp, -1);
  EXPECT_EQ(drop->draw_angle, 512.0);  // list index 0
  // released, it falls at the stream's speed until it reaches the head
  drop->scratch_short = 1;
  UpdateEnemyPart(drop);
  EXPECT_EQ(drop->frame, 0);
  EXPECT_EQ(drop->hit_radius[0], 12);
  owner->y = 140;
  for (int i = 0; i < 9; ++i) UpdateEnemyPart(drop);
  EXPECT_EQ(drop->state, PART_STATE_ACTIVE);
  EXPECT_DOUBLE_EQ(drop->y, 136.0);
  UpdateEnemyPart(drop);
  EXPECT_EQ(drop->state, PART_STATE_DYING);
  UpdateEnemyPart(drop);
  EXPECT_EQ(drop->state, 4);
  EXPECT_EQ(drop->frame, -1);

  glow->scratch_short = 1;
  for (int i = 0; i < 20; ++i) UpdateEnemyPart(glow);
  EXPECT_EQ(glow->alpha, 255);
  EXPECT_DOUBLE_EQ(glow->y, 124.0);
  EXPECT_GE(glow->frame, 1);
  EXPECT_LE(glow->frame, 4);
  glow->scratch_short = 2;
  for (int i = 0; i < 20; ++i) UpdateEnemyPart(glow);
  EXPECT_EQ(glow->alpha, 0);
}

TEST_F(AreaParts36, PodFiresFourShotsAlongTheDirectionOfItsFirst) {
  Enemy* owner = Owner(6, 17, 400, 100);
  EnemyPart* pod = AddFrontPartUnwrapped(owner, 2, 17, 0, 0, 0, nullptr, 0);
  UpdateEnemyPart(pod);
  EXPECT_EQ(pod->hp, 400);
  EXPECT_EQ(pod->separate_target, 1);
  pod->scratch_short = 100;
  UpdateEnemyPart(pod);
  EXPECT_EQ(pod->scratch_int[2], ScaleByDifficulty(8, 0) * 2 - 1);  // staggered by list index 2
  double first = -2;
  for (int f = 0; f < 200 && pod->scratch_short != 0; ++f) {
    UpdateEnemyPart(pod);
    if (Live(BULLET_KIND_ACCEL) == 1 && first < -1) {
      first = pod->aim_angle;
      g_player.x = 100;  // the player moves away after the first shot
    }
  }
  EXPECT_EQ(Live(BULLET_KIND_ACCEL), 4);
  for (const EnemyBullet& b : g_enemy_bullets) {
    if (b.state != 0) {
      EXPECT_EQ(b.move_angle, TruncToShortSaturated(first));
    }
  }
  EXPECT_EQ(pod->frame, 0);  // closed again
  // shot down: a tiny explosion and the broken pod until its owner ends
  pod->state = PART_STATE_DYING;
  UpdateEnemyPart(pod);
  EXPECT_EQ(pod->state, 4);
  EXPECT_EQ(pod->frame, 4);
  owner->state = 3;
  UpdateEnemyPart(pod);
  EXPECT_EQ(pod->state, 0);
}

// One step a frame: the owner's start hands straight on to the opening, but
// the firing and closing counts start in the frame after the step before ends.
TEST_F(AreaParts36, PodRunsOneStepAFrame) {
  Enemy* owner = Owner(6, 17, 400, 100);
  EnemyPart* pod = AddFrontPartUnwrapped(owner, 0, 17, 0, 0, 0, nullptr, 0);  // no stagger
  UpdateEnemyPart(pod);
  pod->scratch_short = 100;
  UpdateEnemyPart(pod);
  EXPECT_EQ(pod->scratch_short, 1);
  EXPECT_EQ(pod->scratch_int[0], 1);
  int opening = 1;
  while (pod->scratch_short == 1 && opening < 100) {
    UpdateEnemyPart(pod);
    ++opening;
  }
  ASSERT_EQ(pod->scratch_short, 2);
  EXPECT_EQ(opening, 9);  // open at count 9
  EXPECT_EQ(pod->frame, 3);
  EXPECT_EQ(pod->scratch_int[0], 0);  // the firing count starts in the next frame
  std::vector<int> shots;
  int firing = 0;
  while (pod->scratch_short == 2 && firing < 200) {
    const int before = Live(BULLET_KIND_ACCEL);
    UpdateEnemyPart(pod);
    ++firing;
    if (Live(BULLET_KIND_ACCEL) > before) shots.push_back(firing);
  }
  ASSERT_EQ(pod->scratch_short, 3);
  EXPECT_EQ(shots, (std::vector<int>{12, 18, 24, 30}));
  EXPECT_EQ(pod->scratch_int[0], 30);  // the closing count starts in the next frame
  EXPECT_EQ(pod->frame, 3);
  int closing = 0;
  while (pod->scratch_short == 3 && closing < 100) {
    UpdateEnemyPart(pod);
    ++closing;
  }
  EXPECT_EQ(pod->scratch_short, 0);
  EXPECT_EQ(closing, 10);  // shut again at count 40
  EXPECT_EQ(pod->frame, 0);
}

TEST_F(AreaParts36, TurretEnemyGunFiresEightAndItsLauncherAHomingMissile) {
  Enemy* owner = Owner(6, 27, 700, 200);  // the player stands to its left
  owner->draw_angle = 512;
  EnemyPart* gun = AddFrontPartUnwrapped(owner, 0, 27, 0, 0, 512, nullptr, 0);
  EnemyPart* launcher = AddFrontPartUnwrapped(owner, 2, 27, 0, 0, 512, nullptr, 2);
  EnemyPart* cover = AddFrontPartUnwrapped(owner, 1, 27, 0, 0, 0, nullptr, 1);
  UpdateEnemyPart(cover);
  EXPECT_DOUBLE_EQ(cover->x, 708.0);
  EXPECT_EQ(cover->placed, 1);
  int missiles = 0;
  for (int f = 0; f < 400 && (Live(BULLET_KIND_STRAIGHT) == 0 || gun->scratch_short != 0); ++f) {
    UpdateEnemyPart(gun);
    UpdateEnemyPart(launcher);
  }
  for (const Missile& m : g_missiles) missiles += m.state != 0;
  EXPECT_GE(missiles, 1);
  const int shots = Live(BULLET_KIND_STRAIGHT);
  EXPECT_EQ(shots, 8);
  // an owner out of phase 0 points the gun its own way and holds both
  owner->phase = 1;
  for (int f = 0; f < 10; ++f) UpdateEnemyPart(gun);
  EXPECT_DOUBLE_EQ(gun->aim_angle, 512.0);
}

TEST_F(AreaParts36, AreaSixGrenadeWalkerFiresSoonerThanAreaOnes) {
  int first[2];
  for (int i = 0; i < 2; ++i) {
    ResetWorld();
    Enemy* owner = Owner(i == 0 ? 1 : 6, 16, 400, 150);
    owner->facing = owner->target_facing = 0;
    EnemyPart* gun = AddFrontPartUnwrapped(owner, 7, 16, 0, -40, 0, nullptr, 7);
    first[i] = -1;
    for (int f = 1; f <= 400 && first[i] < 0; ++f) {
      UpdateEnemyPart(gun);
      if (Live(BULLET_KIND_HEAVY_LOB) > 0) first[i] = f;
    }
  }
  EXPECT_GT(first[0], 0);
  EXPECT_EQ(first[0] - first[1], ScaleByDifficulty(128, 0) - ScaleByDifficulty(96, 0));
}

}  // namespace
