// The guns, bomb, glow and covers that the standard enemies attach.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/balance.h"
#include "core/globals.h"
#include "enemies/enemy_bullets.h"
#include "enemies/missiles.h"
#include "enemies/standard_parts.h"
#include "player/player.h"
#include "support/player_rig.h"
#include "world/angle.h"
#include "world/pools.h"
#include "world/records.h"
#include "world/stage_map.h"

namespace {

int Interval(int v) { return ScaleByDifficulty(v, BALANCE_INTERVAL_0); }

std::vector<const EnemyBullet*> Bullets(int kind) {
  std::vector<const EnemyBullet*> out;
  for (const EnemyBullet& b : g_enemy_bullets)
    if (b.state != 0 && b.kind == kind) out.push_back(&b);
  return out;
}

int LiveEffects() {
  int n = 0;
  for (const Effect& e : g_effects) n += e.state != 0;
  return n;
}

class StandardParts : public ::testing::Test {
 protected:
  PlayerRig rig;

  // An open room 40 cells wide with the player standing at (px, 224).
  void Room(double px, int difficulty = DIFFICULTY_NORMAL) {
    rig.Start(FlatRoomRows(40), px, 224);
    g_difficulty = (short)difficulty;
    g_force_hardest_balance = 0;
    std::memcpy(g_balance, kDefaultBalance, sizeof g_balance);
  }

  Enemy* Owner(int kind, double x, double y, short facing, short draw_angle = 0) {
    Enemy* e = SpawnEnemy(64 + kind, 0, x, y, draw_angle, -1, -1, 0, 0);
    e->state = ENEMY_STATE_ACTIVE;
    e->facing = e->target_facing = facing;
    return e;
  }

  EnemyPart* Attach(Enemy* owner, int index, int kind, int variant, int angle = 0) {
    const int slot = SpawnEnemyPart(owner, (int16_t)index, (int16_t)kind, 0, 0, angle, nullptr,
                                    (int16_t)variant);
    owner->front_parts[index] = (int16_t)slot;
    if (owner->front_part_count < index + 1) owner->front_part_count = (int16_t)(index + 1);
    return &g_enemy_parts[slot];
  }

  // One part frame as its owner's update runs it: the routine, then the age,
  // the recoil easing and the fire clock.
  static void Frame(EnemyPart* p) {
    switch (p->kind) {
      case 0: UpdateStandardPartKind0(p); break;
      case 3: UpdateStandardPartKind3(p); break;
      case 6: UpdateStandardPartKind6(p); break;
      case 7: UpdateStandardPartKind7(p); break;
      case 9: UpdateStandardPartKind9(p); break;
      default: break;
    }
    p->age = (p->age + 1) % AGE_WRAP;
    if (p->recoil > 0) p->recoil = Approach(p->recoil, 0.5, 0.0);
    p->timer = (p->timer + 1) % AGE_WRAP;
  }

  // Frames until the first bullet of the kind appears (0: none within limit).
  static int FramesToFirstShot(EnemyPart* p, int kind, int limit) {
    for (int f = 1; f <= limit; ++f) {
      Frame(p);
      if (!Bullets(kind).empty()) return f;
    }
    return 0;
  }
};

// The three aiming guns: the clock runs to its threshold, then the shot
// leaves at the gun's sequence frame (16, or t(16) for the orbiter).
TEST_F(StandardParts, AimingGunsFireAfterTheirIntervalAndSequence) {
  struct Case {
    int kind, variant, difficulty, bullet;
    int threshold, shot_frame;  // in frames of the default balance table
    double speed;
  };
  const int n = DIFFICULTY_NORMAL, e = DIFFICULTY_EASY, i = DIFFICULTY_INSANE;
  Room(600);
  const Case cases[] = {
      {6, 0, n, BULLET_KIND_STRAIGHT, Interval(48), 16, 2.5},
      {9, 0, n, BULLET_KIND_STRAIGHT, Interval(48), 16, 2.5},
      {7, 1, n, BULLET_KIND_SMALL_B, Interval(64), Interval(16), 4.8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Room(600, c.difficulty);
    Enemy* owner = Owner(c.kind, 400, 160, FACING_RIGHT);
    EnemyPart* gun = Attach(owner, 0, c.kind, c.variant);
    // Frame 1 sets the gun up; the clock reaches the threshold in frame
    // threshold + 1, which is sequence frame 2.
    EXPECT_EQ(FramesToFirstShot(gun, c.bullet, 400), c.threshold + c.shot_frame - 1);
    const auto shots = Bullets(c.bullet);
    ASSERT_EQ(shots.size(), 1u);
    const short to_player = GetAngleTo(400, 160, g_player.x, GetPlayerHitPointY(2));
    EXPECT_NEAR(shots[0]->move_angle, to_player, 6);
    EXPECT_DOUBLE_EQ(shots[0]->base_speed, c.speed);
    EXPECT_EQ(gun->recoil, 6.0 - 0.5);
  }
  // The orbiter's shot lags its decision by t(16): 40 frames on EASY, 16 on INSANE.
  for (int d : {e, i}) {
    Room(600, d);
    EnemyPart* gun = Attach(Owner(7, 400, 160, FACING_RIGHT), 0, 7, 1);
    EXPECT_EQ(FramesToFirstShot(gun, BULLET_KIND_SMALL_B, 400),
              Interval(64) + (d == e ? 40 : 16) - 1);
  }
}

TEST_F(StandardParts, GunFarOffTargetTurnsWithItsClockHeldThenWaitsItsInterval) {
  Room(460);
  Enemy* owner = Owner(6, 400, 100, FACING_LEFT);
  EnemyPart* gun = Attach(owner, 0, 6, 0);
  const short a = GetAngleTo(400, 100, g_player.x, GetPlayerHitPointY(2));
  ASSERT_GT(a, 64 + 40);
  const int turning = (int)std::ceil((a - 64) / 4.8);
  EXPECT_EQ(FramesToFirstShot(gun, BULLET_KIND_STRAIGHT, 400), Interval(48) + 15 + turning);

  // A wall between the gun and the player holds the clock.
  Room(600);
  gun = Attach(Owner(6, 400, 160, FACING_LEFT), 0, 6, 0);
  for (int r = 0; r < 14; ++r) g_stage_map.terrain[r][15] = 1;
  for (int f = 0; f < 200; ++f) Frame(gun);
  EXPECT_TRUE(Bullets(BULLET_KIND_STRAIGHT).empty());
  EXPECT_EQ(gun->timer, 1);
}

TEST_F(StandardParts, WallEmitterGunHidesWithItsEmitterAndComesBack) {
  Room(600);
  Enemy* owner = Owner(9, 400, 160, FACING_LEFT);
  EnemyPart* gun = Attach(owner, 0, 9, 0);
  for (int f = 0; f < 10; ++f) Frame(gun);
  EXPECT_GT(gun->timer, 5);
  owner->phase = 1;  // drawing in: the clock stays at 0 and the gun points with the emitter
  owner->draw_angle = 128;
  Frame(gun);
  EXPECT_EQ(gun->timer, 1);
  EXPECT_EQ(gun->aim_angle, 128.0);
  owner->state = ENEMY_STATE_DYING;
  Frame(gun);
  EXPECT_EQ(gun->state, ENEMY_STATE_DYING);
  Frame(gun);
  EXPECT_EQ(gun->timer, 1);
  EXPECT_EQ(gun->scratch_short, 0);
  owner->state = ENEMY_STATE_ACTIVE;
  owner->phase = 0;
  Frame(gun);
  EXPECT_EQ(gun->state, PART_STATE_ACTIVE);
}

TEST_F(StandardParts, BellyGunFiresSixShotsDownOnlyAtAPlayerBelow) {
  Room(405);
  EnemyPart* gun = Attach(Owner(7, 400, 100, FACING_LEFT), 0, 7, 2);
  std::vector<int> shot_frames;
  for (int f = 1; f <= Interval(32) + Interval(16) + 60; ++f) {
    const size_t before = Bullets(BULLET_KIND_SMALL_B).size();
    Frame(gun);
    if (Bullets(BULLET_KIND_SMALL_B).size() > before) shot_frames.push_back(f);
  }
  ASSERT_EQ(shot_frames.size(), 6u);
  for (size_t k = 1; k < shot_frames.size(); ++k) EXPECT_EQ(shot_frames[k] - shot_frames[k - 1], 6);
  for (const EnemyBullet* b : Bullets(BULLET_KIND_SMALL_B)) EXPECT_EQ(b->move_angle, 256);

  Room(440);  // 40 px aside: nothing
  gun = Attach(Owner(7, 400, 100, FACING_LEFT), 0, 7, 2);
  for (int f = 0; f < 300; ++f) Frame(gun);
  EXPECT_TRUE(Bullets(BULLET_KIND_SMALL_B).empty());
}

TEST_F(StandardParts, SpreadGunFiresLevelAndAtSixtyFourStepsUpAndDown) {
  Room(700);
  EnemyPart* gun = Attach(Owner(7, 300, 200, FACING_RIGHT), 0, 7, 3);
  EXPECT_EQ(FramesToFirstShot(gun, BULLET_KIND_SMALL, 400), Interval(80) + Interval(24) - 1);
  const auto shots = Bullets(BULLET_KIND_SMALL);
  ASSERT_EQ(shots.size(), 3u);
  // Facing right the muzzle is 20 px ahead; the side shots leave 4 px behind it.
  struct Shot {
    double x, y;
    int angle;
  };
  const Shot want[] = {{316, 184, 960}, {316, 216, 64}, {320, 200, 0}};
  for (const Shot& w : want) {
    bool found = false;
    for (const EnemyBullet* b : shots)
      found |= b->x == w.x && b->y == w.y && b->move_angle == w.angle;
    EXPECT_TRUE(found) << w.x << "," << w.y << " at " << w.angle;
  }
}

TEST_F(StandardParts, BombTakesAimThenFallsOrExplodesWhenShotDown) {
  Room(400, DIFFICULTY_NORMAL);
  Enemy* carrier = Owner(4, 400, 100, FACING_LEFT);
  carrier->size = 48;
  EnemyPart* bomb = Attach(carrier, 0, 6, 7);
  Frame(bomb);
  EXPECT_EQ(bomb->hp, 10);
  EXPECT_EQ(bomb->collision_mode, COLLISION_CONTACT_AND_SHOTS);
  Frame(bomb);
  EXPECT_EQ(carrier->timer_a, 1);  // the player passed below: the carrier halts
  EXPECT_EQ(bomb->scratch_short, 1);  // frames since it took aim; it counts from the next
  int frames = 1;
  while (bomb->state == PART_STATE_ACTIVE && frames < 100) {
    Frame(bomb);
    ++frames;
  }
  // it lets go in the frame its count passes the threshold, the aim frame being 1
  EXPECT_EQ(frames, ScaleByDifficulty(7 - DIFFICULTY_NORMAL, BALANCE_INTERVAL_0) + 1);
  EXPECT_EQ(carrier->anim_timer, 1);  // the hatch opens
  Frame(bomb);
  EXPECT_EQ(bomb->state, PART_STATE_FREE);
  EXPECT_EQ(carrier->timer_a, 2);
  EXPECT_EQ(carrier->wake_margin_x, 48.0);
  int pieces = 0;
  for (const Missile& m : g_missiles) {
    if (m.state == 0) continue;
    ++pieces;
    EXPECT_EQ(m.kind, MISSILE_KIND_FALLING_PIECE);
    EXPECT_EQ(m.hp, 10);
  }
  EXPECT_EQ(pieces, 1);

  // Shot down: it explodes in place and leaves no piece.
  Room(700);
  bomb = Attach(Owner(4, 400, 100, FACING_LEFT), 0, 6, 7);
  Frame(bomb);
  bomb->hp = 0;
  bomb->state = PART_STATE_DYING;
  Frame(bomb);
  EXPECT_GT(LiveEffects(), 0);
  for (const Missile& m : g_missiles) EXPECT_EQ(m.state, 0);
}

TEST_F(StandardParts, SweepingGunsSwingToOppositeSidesOneShotPerPulse) {
  Room(600);
  Enemy* owner = Owner(9, 400, 100, FACING_LEFT, 256);
  EnemyPart* left = Attach(owner, 0, 9, 2, 256);
  EnemyPart* right = Attach(owner, 1, 9, 2, 256);
  Frame(left);
  Frame(right);
  EXPECT_EQ(left->scratch_real[1], 192.0);
  EXPECT_EQ(left->scratch_real[2], 128.0);
  EXPECT_EQ(right->scratch_real[1], 320.0);
  EXPECT_EQ(right->scratch_real[2], 384.0);
  for (int pulse = 1; pulse <= 4; ++pulse) {
    owner->anim_timer = 1;
    Frame(left);
    Frame(right);
    owner->anim_timer = 0;
    for (int f = 0; f < 20; ++f) {
      Frame(left);
      Frame(right);
    }
    EXPECT_EQ(Bullets(BULLET_KIND_SMALL_B).size(), 2u * pulse);
    EXPECT_EQ(left->scratch_int[0], pulse % 4);
  }
  // Four pulses later the guns point at their two-step angles and back.
  EXPECT_EQ(left->aim_angle, 256.0);
}

TEST_F(StandardParts, GlowFadesWithTheDashAndLoopsFourPictures) {
  Room(600);
  Enemy* owner = Owner(3, 400, 200, FACING_LEFT);
  EnemyPart* glow = Attach(owner, 1, 3, 9);
  Frame(glow);
  owner->contact_damage = 100;
  std::vector<int> alphas;
  for (int f = 0; f < 8; ++f) {
    Frame(glow);
    alphas.push_back(glow->alpha);
    EXPECT_GE(glow->frame, 9);
    EXPECT_LE(glow->frame, 12);
  }
  EXPECT_EQ(alphas, (std::vector<int>{16, 32, 48, 64, 80, 96, 96, 96}));
  owner->contact_damage = 0;
  for (int f = 0; f < 6; ++f) Frame(glow);
  EXPECT_EQ(glow->alpha, 0);
}

TEST_F(StandardParts, CoversSitBehindTheEmitterAndOtherSubKindsStayInert) {
  Room(600);
  const struct {
    int angle;
    double dx, dy;
  } covers[] = {{0, -8, 0}, {256, 0, -8}, {512, 8, 0}, {768, 0, 8}};
  for (const auto& c : covers) {
    Enemy* owner = Owner(9, 300, 200, FACING_LEFT);
    EnemyPart* cover = Attach(owner, 0, 9, 1, c.angle);
    Frame(cover);
    owner->x += 50;  // the cover stays where it was put
    Frame(cover);
    EXPECT_EQ(cover->x, 300 + c.dx) << c.angle;
    EXPECT_EQ(cover->y, 200 + c.dy) << c.angle;
    EXPECT_EQ(cover->size, 48.0);
  }
  const struct {
    int kind, variant, state_after;
  } inert[] = {{6, 1, 0}, {6, 2, 0}, {6, 8, 0}, {6, 9, 0}, {6, 10, 1}, {9, 4, 1}};
  for (const auto& c : inert) {
    EnemyPart* p = Attach(Owner(c.kind, 300, 200, FACING_LEFT), 0, c.kind, c.variant);
    Frame(p);
    EXPECT_EQ(p->state, c.state_after) << c.kind << "/" << c.variant;
  }
}

}  // namespace
