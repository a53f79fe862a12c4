#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "enemies/enemy_bullets.h"
#include "enemies/enemy_kinds.h"
#include "enemies_standard_rig.h"

using namespace enemy_rig;

namespace {

// Spawn codes in the lower band (band 1 = 64 + kind).
constexpr int kSwooperCode = 64 + 4;
constexpr int kGunFlierCode = 64 + 7;

Enemy* Spawn(int code, int variant, double x, double y) {
  return SpawnEnemy(code, (int16_t)variant, x, y, 0, -1, -1, 0, 0);
}

void Kind4(Enemy* e) { UpdateStandardEnemyKind4(e); }
void Kind7(Enemy* e) { UpdateStandardEnemyKind7(e); }

TEST(StandardFliers, SwooperWallBounceRestartsTheApproach) {
  std::vector<std::string> rows = OpenRoom(30, 20);
  for (std::string& r : rows) r[15] = '#';  // a wall at x 480..511
  Start(rows, 100, 300);
  Enemy* e = Spawn(kSwooperCode, 0, 400, 300);
  Step(Kind4, e);
  e->phase = 0;
  e->heading = 0.0;
  e->speed = 3.0;
  e->ref_x = 900.0;
  e->ref_y = 300.0;
  e->scratch_real[0] = 1000.0;
  e->scratch_real[1] = 0.0;
  for (int i = 0; i < 100 && e->heading == 0.0; ++i) {
    const double s0 = e->speed;
    Step(Kind4, e);
    if (e->heading != 0.0) {
      EXPECT_DOUBLE_EQ(e->heading, 512.0);  // mirrored off the wall
      EXPECT_EQ(e->sway_phase, 512);
      EXPECT_DOUBLE_EQ(e->speed, Approach(s0, 2.4 / 16.0, 2.4) * 0.5);
    }
  }
  ASSERT_DOUBLE_EQ(e->heading, 512.0);
  EXPECT_EQ(e->state, ENEMY_STATE_ACTIVE);
  EXPECT_EQ(e->phase, 0);
  EXPECT_DOUBLE_EQ(e->scratch_real[0], 160.0);
  EXPECT_DOUBLE_EQ(e->scratch_real[1], 0.0);
  EXPECT_DOUBLE_EQ(e->ref_x, 900.0);  // the old approach point stays
  EXPECT_LT(e->x + e->half_width, 480.0);
}

TEST(StandardFliers, SwooperBlastOnDeath) {
  Start(OpenRoom(30, 20), 600, 300);
  Enemy* e = Spawn(kSwooperCode, 2, 300, 200);
  Step(Kind4, e);
  e->state = ENEMY_STATE_KILLED;
  Step(Kind4, e);
  EXPECT_EQ(e->state, ENEMY_STATE_FREE);
  int blasts = 0;
  for (int i = 0; i < ENEMY_BULLET_HALF; ++i) {
    const EnemyBullet& b = g_enemy_bullets[i];
    if (b.state == 0 || b.kind != BULLET_KIND_BLAST) continue;
    ++blasts;
    EXPECT_DOUBLE_EQ(b.x, 300.0);
    EXPECT_DOUBLE_EQ(b.y, 200.0);
  }
  EXPECT_EQ(blasts, 1);
  EXPECT_GT(LiveEffects(), 0);
  EXPECT_EQ(g_progress.drop_progress, 10);
}

TEST(StandardFliers, Kind4HighVariantsNeverStart) {
  for (int variant : {8, 9, 15}) {
    Start(OpenRoom(30, 20), 600, 300);
    Enemy* e = Spawn(kSwooperCode, variant, 300, 200);
    Step(Kind4, e, 5);
    EXPECT_EQ(e->state, ENEMY_STATE_NEW) << variant;
    EXPECT_EQ(e->hp, 0) << variant;
    EXPECT_EQ(e->front_part_count, 0) << variant;
  }
}

// Each death: frames until the record is freed, one pickup drop.
TEST(StandardFliers, DeathsExplodeAndDrop) {
  struct Case {
    int code, variant, frames;
  } cases[] = {
      {kSwooperCode, 0, 1},   // blast
      {kSwooperCode, 4, 2},   // carrier: one frame for its bomb to see it die
      {kGunFlierCode, 0, 1},  // orbiter
      {kGunFlierCode, 8, 1},  // diver
      {kGunFlierCode, 12, 1},  // heavy flier
  };
  for (const Case& c : cases) {
    Start(OpenRoom(30, 20), 600, 300);
    Enemy* e = Spawn(c.code, c.variant, 300, 200);
    void (*routine)(Enemy*) = c.code == kSwooperCode ? Kind4 : Kind7;
    Step(routine, e);
    ASSERT_EQ(e->state, ENEMY_STATE_ACTIVE) << c.variant;
    e->state = ENEMY_STATE_KILLED;
    for (int i = 1; i < c.frames; ++i) {
      Step(routine, e);
      EXPECT_NE(e->state, ENEMY_STATE_FREE) << c.variant;
      EXPECT_EQ(g_progress.drop_progress, 0) << c.variant;
    }
    Step(routine, e);
    EXPECT_EQ(e->state, ENEMY_STATE_FREE) << c.code << "/" << c.variant;
    EXPECT_EQ(g_progress.drop_progress, 10) << c.code << "/" << c.variant;
    EXPECT_GT(LiveEffects(), 0) << c.code << "/" << c.variant;
  }
}

TEST(StandardFliers, CarrierHoversHoldsStillThenClimbsAway) {
  Start(OpenRoom(60, 40), 450, 400);
  Enemy* e = Spawn(kSwooperCode, 4, 200, 100);
  Step(Kind4, e);
  ASSERT_EQ(e->state, ENEMY_STATE_ACTIVE);
  ASSERT_EQ(e->front_part_count, 1);
  EXPECT_EQ(Front(e, 0)->frame, 7);  // the bomb
  EXPECT_DOUBLE_EQ(Front(e, 0)->offset_y, 26.0);

  Step(Kind4, e, 500);
  EXPECT_NEAR(e->x, AimX(), 24.0);
  EXPECT_NEAR(e->y, AimY() - 192.0, 24.0);

  e->timer_a = 1;  // the bomb takes aim: the carrier halts and bobs
  Step(Kind4, e, 120);
  EXPECT_EQ(e->speed, 0.0);
  EXPECT_DOUBLE_EQ(e->scratch_real[2], 0.8);

  e->timer_a = 2;  // dropped
  e->anim_timer = 1;
  Step(Kind4, e, 2);
  EXPECT_EQ(e->timer_a, 3);
  const int frame_before = e->frame;
  const double y0 = e->y;
  int frames = 0;
  while (e->state == ENEMY_STATE_ACTIVE && frames < 400) {
    Step(Kind4, e);
    ++frames;
  }
  EXPECT_EQ(e->state, ENEMY_STATE_FREE);  // gone off the top of the view
  EXPECT_LT(e->y, y0);
  EXPECT_LT(e->y, -2.0 * e->size + 1.0);
  EXPECT_EQ(e->frame, 7);  // the hatch opened fully
  EXPECT_GE(e->frame, frame_before);
  EXPECT_EQ(g_progress.drop_progress, 0);  // no drop when it leaves
}

TEST(StandardFliers, CarrierThatTouchesTerrainAfterItsDropBlowsUp) {
  std::vector<std::string> rows = OpenRoom(30, 20);
  rows[2] = std::string(30, '#');  // a ceiling at y 64..95
  Start(rows, 450, 400);
  Enemy* e = Spawn(kSwooperCode, 5, 300, 250);
  Step(Kind4, e);
  e->timer_a = 3;
  int frames = 0;
  while (e->state == ENEMY_STATE_ACTIVE && frames < 300) {
    Step(Kind4, e);
    ++frames;
  }
  ASSERT_EQ(e->state, ENEMY_STATE_KILLED);
  EXPECT_EQ(e->timer_b, 1);
  EXPECT_GE(e->y - e->height_up, 96.0);
  Step(Kind4, e);
  EXPECT_EQ(e->state, ENEMY_STATE_DYING);
  Step(Kind4, e);
  EXPECT_EQ(e->state, ENEMY_STATE_FREE);
  EXPECT_EQ(g_progress.drop_progress, 10);
}

TEST(StandardFliers, FlierCrushedByABlockedMoveDies) {
  std::vector<std::string> rows = OpenRoom(30, 20);
  Start(rows, 600, 300);
  Enemy* e = Spawn(kGunFlierCode, 8, 300, 200);
  Step(Kind7, e);
  // solid all round: any move is refused
  for (int r = 4; r <= 8; ++r)
    for (int c = 7; c <= 11; ++c) g_stage_map.terrain[r][c] = 1;
  e->speed = 3.0;
  Step(Kind7, e);
  EXPECT_EQ(e->state, ENEMY_STATE_KILLED);
}

TEST(StandardFliers, SwooperLegsApproachBrakeDiveBrake) {
  Start(OpenRoom(60, 40), 600, 500);
  Enemy* e = Spawn(kSwooperCode, 0, 300, 200);
  ASSERT_NE(e, nullptr);
  Step(Kind4, e);
  ASSERT_EQ(e->state, ENEMY_STATE_ACTIVE);
  EXPECT_EQ(e->facing, FACING_RIGHT);
  EXPECT_EQ(e->contact_damage, -1);  // touching the player kills it
  EXPECT_DOUBLE_EQ(e->ref_x, AimX() - 128.0);
  EXPECT_DOUBLE_EQ(e->ref_y, AimY() - 160.0);

  std::vector<int> legs = {0};
  for (int i = 0; i < 3000 && legs.size() < 5; ++i) {
    const int before = e->phase;
    if (before == 1) g_player.x = 650;  // the player moves while the swooper brakes
    Step(Kind4, e);
    ASSERT_EQ(e->state, ENEMY_STATE_ACTIVE);
    if (e->phase == before) continue;
    legs.push_back(e->phase);
    if (e->phase == 2) {
      // the dive aims at where the head is when the brake ends
      EXPECT_DOUBLE_EQ(e->ref_x, 650.0);
      EXPECT_DOUBLE_EQ(e->ref_y, AimY());
      EXPECT_EQ(e->speed, 0.0);
    }
    if (e->phase == 0) {
      // the next approach: 64 px beside and 160 px above the player
      EXPECT_DOUBLE_EQ(e->ref_x, e->facing > 1 ? AimX() + 64.0 : AimX() - 64.0);
      EXPECT_DOUBLE_EQ(e->ref_y, AimY() - 160.0);
    }
  }
  EXPECT_EQ(legs, (std::vector<int>{0, 1, 2, 3, 0}));
}

TEST(StandardFliers, OrbitAngleIsDrawnAboveThePlayerOnItsOwnSide) {
  for (int right : {0, 1}) {
    Start(OpenRoom(60, 40), right ? 900 : 100, 700);
    Enemy* e = Spawn(kGunFlierCode, 0, 500, 300);
    const unsigned long long before = GameRandCount();
    Step(Kind7, e);
    EXPECT_EQ(GameRandCount() - before, 1u);
    EXPECT_EQ(e->frame, 4);
    ASSERT_EQ(e->front_part_count, 1);
    EXPECT_EQ(Front(e, 0)->frame, 1);  // the aiming gun
    if (right) {
      EXPECT_EQ(e->facing, FACING_RIGHT);
      EXPECT_GE(e->anim_timer, 512);
      EXPECT_LE(e->anim_timer, 640);
    } else {
      EXPECT_EQ(e->facing, FACING_LEFT);
      EXPECT_GE(e->anim_timer, 896);
      EXPECT_LE(e->anim_timer, 1023);
    }
    // drawn again on every 320th frame of its age
    e->age = 319;
    Step(Kind7, e);
    const unsigned long long at = GameRandCount();
    Step(Kind7, e);
    EXPECT_EQ(GameRandCount() - at, 1u);
    Step(Kind7, e);
    EXPECT_EQ(GameRandCount() - at, 1u);
  }
}

// Where each gun flier keeps: the diver settles 192 px above the head; the
// orbiter and the heavy flier do not brake near their points and circle
// about them: the orbiter's point lies 288 px from the head above it, the
// heavy flier's level with the head 192 px out on its own side.
TEST(StandardFliers, GunFliersKeepToTheirStations) {
  for (int variant : {0, 8, 12}) {
    Start(OpenRoom(60, 40), 900, 700);
    Enemy* e = Spawn(kGunFlierCode, variant, 1400, 300);
    Step(Kind7, e, 300);
    double nearest = 1e9, farthest = 0.0;
    for (int i = 0; i < 300; ++i) {
      Step(Kind7, e);
      ASSERT_EQ(e->state, ENEMY_STATE_ACTIVE) << variant;
      const double d = std::hypot(e->x - e->ref_x, e->y - e->ref_y);
      if (d < nearest) nearest = d;
      if (d > farthest) farthest = d;
    }
    if (variant == 0) {
      EXPECT_NEAR(std::hypot(e->ref_x - AimX(), e->ref_y - AimY()), 288.0, 1.0);
      EXPECT_LT(e->ref_y, AimY());
    } else if (variant == 8) {
      EXPECT_NEAR(e->x, AimX(), 16.0);
      EXPECT_NEAR(e->y, AimY() - 192.0, 16.0);
      EXPECT_EQ(e->frame, 8);  // the picture never changes
    } else {
      EXPECT_DOUBLE_EQ(e->ref_x, e->facing > 1 ? AimX() - 192.0 : AimX() + 192.0);
      EXPECT_DOUBLE_EQ(e->ref_y, AimY());
      EXPECT_TRUE(e->frame == 12 || e->frame == 13);
    }
    EXPECT_LT(nearest, 80.0) << variant;
    EXPECT_LT(farthest, 240.0) << variant;
  }
}

// While a gun fires the flier drifts to a halt and does not turn to the
// player; the diver never turns at all.
TEST(StandardFliers, GunFliersHaltAndHoldTheirFacingWhileFiring) {
  struct Case {
    int variant;
    bool turns;
  } cases[] = {{0, true}, {8, false}, {12, true}};
  for (const Case& c : cases) {
    Start(OpenRoom(60, 40), 900, 700);
    Enemy* e = Spawn(kGunFlierCode, c.variant, 500, 500);
    Step(Kind7, e);
    const int facing0 = e->facing;
    e->speed = 2.0;
    g_player.x = 100;  // the player goes round to the other side
    EnemyPart* gun = Front(e, 0);
    gun->scratch_short = 5;
    Step(Kind7, e, 60);
    EXPECT_EQ(e->speed, 0.0) << c.variant;
    EXPECT_EQ(e->facing, facing0) << c.variant;
    gun->scratch_short = 0;
    Step(Kind7, e, 60);
    if (c.turns)
      EXPECT_EQ(e->facing, FACING_LEFT) << c.variant;
    else
      EXPECT_EQ(e->facing, facing0) << c.variant;
    EXPECT_GT(e->speed, 0.0) << c.variant;
  }
}

}  // namespace
