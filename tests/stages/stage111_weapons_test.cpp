// The stage 111 boss's weapons: the grenade fan, the saw, the launcher's
// volleys, and the ground shot, grenade and missile they fire, each run
// through the real enemy, bullet and missile frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/balance.h"
#include "core/globals.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_system.h"
#include "enemies/missiles.h"
#include "platform/crt.h"
#include "player/player.h"
#include "stages/stage111_boss.h"
#include "support/player_rig.h"
#include "world/angle.h"
#include "world/pools.h"
#include "world/records.h"
#include "world/rooms.h"

namespace {

std::vector<std::string> ClosedRoom() {
  std::vector<std::string> rows = FlatRoomRows(40);
  for (int r = 0; r < 8; ++r) rows[r] = "#" + std::string(38, '.') + "#";
  return rows;
}

class Stage111Weapons : public ::testing::Test {
 protected:
  PlayerRig rig;

  void Start(const std::vector<std::string>& rows, double px, double py, int difficulty) {
    rig.Start(rows, px, py);
    std::memcpy(g_balance, kDefaultBalance, sizeof g_balance);
    g_force_hardest_balance = 0;
    g_difficulty = (short)difficulty;
    g_area = 2;
    g_stage_code = 111;
    g_boss_counter = 0;
    g_boss_hp_total = 0;
    for (short& v : g_stage_vars) v = -1;
    GameSrand(1);
  }

  void SetUp() override { Start(ClosedRoom(), 300, 224, DIFFICULTY_NORMAL); }

  // The boss standing at x 650 facing the player, choosing no attack itself.
  static Enemy* QuietBoss() {
    Enemy* e = SpawnEnemy(64 + 30, 0, 650, 256 - 79, 0, -1, -1, 0, 0);
    UpdateEnemy(e, 0);
    e->anim_timer = 1 << 24;
    UpdateEnemy(e, 0);
    return e;
  }

  static EnemyPart* Back(Enemy* e, int i) { return &g_enemy_parts[e->back_parts[i]]; }
  static EnemyPart* Front(Enemy* e, int i) { return &g_enemy_parts[e->front_parts[i]]; }

  static void RunBullets(int frames) {
    for (int i = 0; i < frames; ++i) {
      UpdateEnemyBullets(0, &g_enemy_bullet_ends[0]);
      UpdateEnemyBullets(128, &g_enemy_bullet_ends[1]);
    }
  }
};

// Four grenades, the angle stepping 37 forward each, n frames apart; a target
// out of reach gives the lob fallback (640 facing left), kept in the forward
// half, so the fan starts at 580.
TEST_F(Stage111Weapons, GrenadeFanFromTheOrderedTarget) {
  struct Case {
    double player_y;
    int first;  // -1: anywhere in the forward half
  };
  const Case cases[] = {{224, -1}, {-4000, 580}};
  for (const Case& c : cases) {
    Start(ClosedRoom(), 300, c.player_y, DIFFICULTY_NORMAL);
    Enemy* e = QuietBoss();
    ASSERT_EQ(e->facing, 0);
    EnemyPart* arm = Back(e, kStage111GrenadeArm);
    arm->scratch_short = 1;
    std::vector<std::pair<int, int>> shots;  // frame, angle
    for (int f = 0; f < 300 && (f == 0 || arm->scratch_short != 0); ++f) {
      UpdateEnemy(e, 0);
      for (EnemyBullet& b : g_enemy_bullets)
        if (b.state == BULLET_STATE_NEW && b.kind == 21 && b.param_c == 0) {
          shots.push_back({f, b.move_angle});
          b.param_c = 1;  // seen
        }
    }
    EXPECT_EQ(arm->scratch_short, 0);
    ASSERT_EQ(shots.size(), 4u) << c.player_y;
    if (c.first >= 0) {
      EXPECT_EQ(shots[0].second, c.first);
    }
    EXPECT_GE(shots[0].second, 257 - 60);
    EXPECT_LE(shots[0].second, 767 - 60);
    const int n = ScaleByDifficulty(8, 2);
    for (int i = 1; i < 4; ++i) {
      EXPECT_EQ(shots[i].second, WrapAngle((short)(shots[0].second + 37 * i)));
      EXPECT_EQ(shots[i].first - shots[i - 1].first, n);
    }
    EXPECT_EQ(g_enemy_bullets[0].speed, 8.0);  // unscaled
  }
}

// The arm and the gun take their picture angle and tilt the body with the
// common steps, before their own turn: picture and tilt show the aim of the
// frame before.
TEST_F(Stage111Weapons, ArmAndGunPictureAndTiltFollowTheAimOfTheFrameBefore) {
  for (int which : {kStage111GrenadeArm, kStage111GroundGun}) {
    SCOPED_TRACE(which);
    SetUp();
    Enemy* e = QuietBoss();
    EnemyPart* p = which == kStage111GrenadeArm ? Back(e, which) : Front(e, which);
    ASSERT_LE(e->facing, 1);  // it faces the player on its left
    p->aim_angle = 600.0;     // away from its rest angle 448
    p->scratch_short = 0;
    int turning = 0;
    for (int f = 0; f < 40; ++f) {
      const double before = p->aim_angle;
      UpdateEnemy(e, 0);
      EXPECT_EQ(p->draw_angle, WrapAngleReal(before + 512.0));
      if (p->aim_angle != before) ++turning;
    }
    EXPECT_GT(turning, 10);
    EXPECT_EQ(p->aim_angle, 448.0);
  }
}

// The arm takes one command step a frame: the order only takes the lob
// angle, the frame it comes on target ends at command 3 without a shot, and
// the frame of the fourth grenade does not turn it back yet.
TEST_F(Stage111Weapons, GrenadeArmTakesOneCommandStepAFrame) {
  Enemy* e = QuietBoss();
  EnemyPart* arm = Back(e, kStage111GrenadeArm);
  const double rest = arm->aim_angle;
  arm->scratch_short = 1;
  UpdateEnemy(e, 0);
  EXPECT_EQ(arm->scratch_short, 2);
  EXPECT_EQ(arm->aim_angle, rest);
  std::vector<int> commands;
  double aim_before = 0.0;
  for (int f = 0; f < 300 && arm->scratch_short != 0; ++f) {
    aim_before = arm->aim_angle;
    UpdateEnemy(e, 0);
    commands.push_back(arm->scratch_short);
  }
  ASSERT_EQ(arm->scratch_short, 0);
  EXPECT_EQ(std::count(commands.begin(), commands.end(), 3), 1);
  EXPECT_EQ(arm->aim_angle, aim_before);
  UpdateEnemy(e, 0);
  EXPECT_NE(arm->aim_angle, aim_before);  // now it turns toward its rest
}

// The gun's last firing frame keeps its firing picture; the rest step takes
// it back to picture 0 in the next frame.
TEST_F(Stage111Weapons, GroundGunRestsTheFrameAfterItsCommandEnds) {
  Enemy* e = QuietBoss();
  EnemyPart* gun = Front(e, kStage111GroundGun);
  gun->scratch_short = 1;
  int frames = 0;
  while (gun->scratch_short != 0 && frames < 200) {
    UpdateEnemy(e, 0);
    ++frames;
  }
  ASSERT_EQ(gun->scratch_short, 0);
  EXPECT_EQ(gun->frame, 1);
  UpdateEnemy(e, 0);
  EXPECT_EQ(gun->frame, 0);
}

// The ground shot, the grenade and the missiles only set themselves up in
// their first frame; they move from the next.
TEST_F(Stage111Weapons, ShotsDoNotMoveInTheirSetUpFrame) {
  EnemyBullet* shot = SpawnEnemyBullet(20, 1, 0, 0, 0, 400, 150, 5.6, 0, 256.0, 0.0);
  EnemyBullet* grenade = SpawnEnemyBullet(21, 0, 1, 0, 0, 400, 100, 8.0, 700, 256.0, (double)0.16f);
  ASSERT_NE(shot, nullptr);
  ASSERT_NE(grenade, nullptr);
  RunBullets(1);
  EXPECT_EQ(shot->x, 400.0);
  EXPECT_EQ(grenade->x, 400.0);
  RunBullets(1);
  EXPECT_NE(shot->x, 400.0);
  EXPECT_NE(grenade->x, 400.0);
  for (int kind : {8, 9}) {
    Missile* m = SpawnMissile(kind, -3, 1100, 150, 768.0);
    ASSERT_NE(m, nullptr);
    UpdateMissile(m);
    EXPECT_EQ(m->y, 150.0) << kind;
    UpdateMissile(m);
    EXPECT_LT(m->y, 150.0) << kind;
  }
}

// A ground shot that meets a wall turns to vanishing; its vanish pictures
// start in the next frame.
TEST_F(Stage111Weapons, GroundShotVanishesFromTheFrameAfterItMeetsTheWall) {
  std::vector<std::string> rows = ClosedRoom();
  rows[6][25] = rows[7][25] = '#';  // a wall at x 800
  Start(rows, 1000, 60, DIFFICULTY_NORMAL);
  EnemyBullet* b = SpawnEnemyBullet(20, 1, 0, 0, 0, 700, 248, 5.6, 0, 256.0, 0.0);
  ASSERT_NE(b, nullptr);
  int frames = 0;
  while (b->state == BULLET_STATE_FLYING || b->state == BULLET_STATE_NEW) {
    ASSERT_LT(++frames, 100);
    RunBullets(1);
  }
  EXPECT_EQ(b->state, BULLET_STATE_VANISHING);
  EXPECT_LT(b->frame, 8);
  RunBullets(1);
  EXPECT_GE(b->frame, 8);
}

TEST_F(Stage111Weapons, SawSpinsUpAndRetractsToDone) {
  Enemy* e = QuietBoss();
  EnemyPart* saw = Front(e, kStage111Saw);
  // already at rest: command 2 reports done in the same frame
  saw->scratch_short = 2;
  UpdateEnemy(e, 0);
  EXPECT_EQ(saw->scratch_short, 0);

  saw->scratch_short = 1;
  for (int i = 0; i < 30; ++i) UpdateEnemy(e, 0);
  EXPECT_EQ(saw->scale_pct, 150.0);
  EXPECT_EQ(saw->scratch_real[0], 32.0);
  EXPECT_EQ(saw->hit_radius[0], 78);
  EXPECT_EQ(saw->collision_mode, COLLISION_CONTACT);
  EXPECT_EQ(saw->contact_damage, 120);
  EXPECT_EQ(saw->hp, -1);

  saw->scratch_short = 2;
  int frames = 0;
  while (saw->scratch_short != 0 && frames < 100) {
    UpdateEnemy(e, 0);
    ++frames;
  }
  EXPECT_EQ(frames, 45);  // 150 -> 60 by 2 per frame
  EXPECT_EQ(saw->collision_mode, COLLISION_NONE);
  EXPECT_EQ(saw->contact_damage, 0);
}

// Seven missiles on EASY and NORMAL, eight above; the kinds alternate by
// number and swap every volley; the launcher holds open, then closes.
TEST_F(Stage111Weapons, LauncherVolleys) {
  const int counts[4] = {7, 7, 8, 8};
  for (int d = 0; d < 4; ++d) {
    Start(ClosedRoom(), 300, 224, d);
    Enemy* e = QuietBoss();
    EnemyPart* launcher = Front(e, kStage111Launcher);
    for (int volley = 0; volley < 2; ++volley) {
      for (Missile& m : g_missiles) m.state = 0;
      launcher->scratch_short = 1;
      int frames = 0;
      while (launcher->scratch_short != 0 && frames < 400) {
        UpdateEnemy(e, 0);
        ++frames;
      }
      EXPECT_EQ(launcher->scratch_short, 0);
      EXPECT_EQ(launcher->frame, 0);
      EXPECT_EQ(g_stage_vars[0], -1);
      EXPECT_EQ(frames, 27 + 95 + 12) << d;
      int n = 0;
      for (const Missile& m : g_missiles) {
        if (m.state == 0) continue;
        ++n;
        EXPECT_LT(m.param, 0);  // faces left
        const bool odd = (-m.param) % 2 == 1;
        EXPECT_EQ(m.kind, odd == (volley == 0) ? 9 : 8) << volley << " " << m.param;
        EXPECT_EQ(m.y, launcher->y - 32.0);
      }
      EXPECT_EQ(n, counts[d]) << d;
      UpdateEnemy(e, 0);  // the body orders again only after a frame at rest
    }
  }
}

// A missile rises about 40 x its start speed, brakes, hangs (kind 9 64
// frames longer than kind 8), turns to its side and falls; the view edge
// never removes it.
TEST_F(Stage111Weapons, MissileFlightAndHang) {
  int turned_at[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    std::vector<std::string> rows(24, "#" + std::string(38, '.') + "#");
    rows[22] = rows[23] = std::string(40, '#');
    Start(rows, 300, 672, DIFFICULTY_NORMAL);
    Missile* m = SpawnMissile(8 + k, -3, 1100, 500, 768.0);
    ASSERT_NE(m, nullptr);
    const double y0 = m->y;
    double top = y0;
    for (int f = 0; f < 200 && m->state != 0; ++f) {
      UpdateMissile(m);
      top = std::min(top, m->y);
      if (m->phase == 2 && turned_at[k] == 0) turned_at[k] = f;
    }
    EXPECT_EQ(m->state, MISSILE_STATE_FLYING) << k;  // far outside the view
    EXPECT_EQ(m->phase, 3);
    EXPECT_LT(m->vx, 0.0);
    EXPECT_NEAR(y0 - top, 40 * 4.24 + 8, 12.0);
    EXPECT_EQ(m->hp, -1);
    EXPECT_EQ(m->contact_damage, 150);
  }
  EXPECT_EQ(turned_at[1] - turned_at[0], 64);
}

// The ground shot drops to the floor, runs along it at a fixed speed, falls
// off a ledge at up to 6.4 (single precision) and keeps running below until
// the wall ends it.
TEST_F(Stage111Weapons, GroundShotRunsOverLedgesUntilAWall) {
  std::vector<std::string> rows = ClosedRoom();
  for (int c = 1; c < 12; ++c) rows[6][c] = '#';
  rows[6][25] = rows[7][25] = '#';  // a wall at x 800
  Start(rows, 1000, 60, DIFFICULTY_NORMAL);  // out of the shot's way
  EnemyBullet* b = SpawnEnemyBullet(20, 1, 0, 0, 0, 60, 150, 5.6, 0, 256.0, 0.0);
  ASSERT_NE(b, nullptr);
  const double vx = b->vx;
  double max_vy = 0.0;
  bool on_upper = false, on_lower = false;
  double last_x = 0.0;
  int frames = 0;
  while (b->state != 0 && frames < 400) {
    RunBullets(1);
    ++frames;
    if (b->state != BULLET_STATE_FLYING) continue;
    EXPECT_EQ(b->vx, vx);
    last_x = b->x;
    max_vy = std::max(max_vy, b->vy);
    if (b->param == 0 && b->y == 192 - 8) on_upper = true;
    if (b->param == 0 && b->y == 256 - 8) on_lower = true;
  }
  EXPECT_TRUE(on_upper);
  EXPECT_TRUE(on_lower);
  EXPECT_LE(max_vy, (double)6.4f);
  EXPECT_EQ(b->state, 0);
  EXPECT_GT(last_x, 800 - 2 * vx);  // ran to the wall
  EXPECT_LE(last_x, 800.0);
}

// A grenade lands, lies 96 frames, bursts, and leaves exactly one blast.
TEST_F(Stage111Weapons, GrenadeLeavesOneBlast) {
  EnemyBullet* b = SpawnEnemyBullet(21, 0, 1, 0, 0, 400, 150, 8.0, 700, 256.0, (double)0.16f);
  ASSERT_NE(b, nullptr);
  int blasts_seen = 0, ground = 0, frames = 0, blasts_at_burst = -1;
  while (b->state != 0 && frames < 400) {
    const bool flying = b->state != BULLET_STATE_VANISHING;
    RunBullets(1);
    ++frames;
    int n = 0;
    for (const EnemyBullet& x : g_enemy_bullets) n += x.state != 0 && x.kind == BULLET_KIND_BLAST;
    blasts_seen = std::max(blasts_seen, n);
    ground = std::max(ground, b->param_c);
    if (flying && b->state == BULLET_STATE_VANISHING) blasts_at_burst = n;
  }
  EXPECT_EQ(b->state, 0);
  EXPECT_EQ(blasts_seen, 1);
  EXPECT_EQ(blasts_at_burst, 0);  // the blast comes in the frame after it bursts
  EXPECT_EQ(ground, 97);
  EXPECT_EQ(b->damage, 0);
}

}  // namespace
