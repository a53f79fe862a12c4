// The stage-119 scene between the gunner and the dasher, played through the
// enemy and bullet frames, and the bullets that other stages borrow.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/balance.h"
#include "core/globals.h"
#include "core/input.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_system.h"
#include "platform/crt.h"
#include "player/player.h"
#include "stages/stage_bullet_kinds.h"
#include "stages/stage_kinds.h"
#include "support/player_rig.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/records.h"
#include "world/rooms.h"
#include "world/stage_map.h"

namespace {

// 60 x 18 cells: open above a floor whose top is at y 544.
std::vector<std::string> SceneRoom() {
  std::vector<std::string> rows(18, std::string(60, '.'));
  rows[17] = std::string(60, '#');
  return rows;
}

class Stage119Pair : public ::testing::Test {
 protected:
  PlayerRig rig;

  void SetUp() override {
    rig.Start(SceneRoom(), 300, 512);
    std::memcpy(g_balance, kDefaultBalance, sizeof g_balance);
    g_force_hardest_balance = 0;
    g_difficulty = DIFFICULTY_NORMAL;
    g_stage_code = 119;
    g_area = 2;
    g_frame_count = 0;
    g_input_mode = INPUT_MODE_PAD;
    g_camera.x = 0;
    g_camera.y = 0;
    g_camera.locked = 0;
    g_camera.limit_right = 60 * 32;
    for (short& v : g_stage_vars) v = -1;
    for (double& v : g_stage_reals) v = 0.0;
    // a room that does not scroll, whatever the test before left: its
    // enemies never fall asleep, so a dasher off the view still keeps time
    g_stage_map.scrolls_x = 0;
    GameSrand(1);
  }

  // One running frame of the room's enemies and bullets.
  static void Frame() {
    g_frame_count += 1;
    g_boss_hp = 0;
    for (int b = 0; b < 4; ++b) UpdateEnemyBand(ENEMY_BAND_FIRST[b], &g_enemy_band_ends[b]);
    UpdateEnemyBullets(0, &g_enemy_bullet_ends[0]);
    UpdateEnemyBullets(128, &g_enemy_bullet_ends[1]);
  }
  static int Live(int kind) {
    int n = 0;
    for (const EnemyBullet& b : g_enemy_bullets) n += b.state != 0 && b.kind == kind;
    return n;
  }
  static Enemy* FindEnemy(int kind) {
    for (Enemy& e : g_enemies)
      if (e.state != 0 && e.kind == kind) return &e;
    return nullptr;
  }
};

TEST_F(Stage119Pair, SceneRunsFromPanToFlag) {
  // the gunner walks into the panned view before it brakes
  Enemy* gunner = SpawnEnemy(64 + 31, 0, 700, 512, 0, 12, 15, 0, 0);
  Enemy* dasher = SpawnEnemy(64 + 30, 0, 1300, 496, 0, 40, 15, 0, 0);
  ASSERT_TRUE(gunner && dasher);
  Frame();
  EXPECT_EQ(g_input_mode, INPUT_MODE_SCRIPTED);
  EXPECT_EQ(g_camera.locked, 1);
  EXPECT_EQ(g_stage_reals[1], -896.0);
  EXPECT_DOUBLE_EQ(dasher->x, 1684);
  EXPECT_DOUBLE_EQ(dasher->ref_x, 1300);

  bool rail_shot = false, streaks = false, after_images = false;
  int struck_frame = 0, flag_frame = 0;
  for (int f = 2; f <= 900 && !flag_frame; ++f) {
    Frame();
    if (g_frame_count == 64 + 112) {
      EXPECT_EQ(g_stage_vars[0], 1);
    }
    rail_shot |= Live(20) > 0 && Live(23) > 0;
    streaks |= Live(22) > 0;
    after_images |= Live(21) > 0;
    // the struck gunner's slot is taken at once by what it leaves behind
    if (!struck_frame && g_stage_vars[1] == -1) struck_frame = f;
    if (IsAreaFlagSet(9)) flag_frame = f;
  }
  EXPECT_TRUE(rail_shot);
  EXPECT_TRUE(streaks);
  EXPECT_TRUE(after_images);
  ASSERT_GT(struck_frame, 192);
  ASSERT_GT(flag_frame, struck_frame);
  // the struck gunner leaves a map device and its falling rail gun
  EXPECT_NE(FindEnemy(ENEMY_KIND_DEVICE), nullptr);
  EXPECT_EQ(dasher->state, ENEMY_STATE_FREE);
  EXPECT_EQ(g_input_mode, INPUT_MODE_PAD);
  EXPECT_EQ(g_camera.locked, 0);
  EXPECT_EQ(g_camera.x, 0.0);
}

TEST_F(Stage119Pair, LaterVisitLeavesOnlyTheDevice) {
  SetAreaFlag(9);
  Enemy* gunner = SpawnEnemy(64 + 31, 0, 400, 512, 0, 12, 15, 0, 0);
  Enemy* dasher = SpawnEnemy(64 + 30, 0, 1300, 496, 0, 40, 15, 0, 0);
  Frame();
  EXPECT_EQ(gunner->state, ENEMY_STATE_FREE);
  EXPECT_EQ(dasher->state, ENEMY_STATE_FREE);
  EXPECT_EQ(g_input_mode, INPUT_MODE_PAD);
  EXPECT_EQ(g_camera.locked, 0);
  const Enemy* device = FindEnemy(ENEMY_KIND_DEVICE);
  ASSERT_NE(device, nullptr);
  EXPECT_DOUBLE_EQ(device->x, 1084);
  EXPECT_NEAR(device->y, 512, 16);
}

TEST_F(Stage119Pair, DasherLandsWhereItMeetsAWall) {
  // a wall between the waiting point and the landing point
  std::vector<std::string> rows = SceneRoom();
  for (int r = 0; r < 17; ++r) rows[r][45] = '#';
  rig.Start(rows, 300, 512);
  g_stage_code = 119;
  g_area = 2;
  Enemy* dasher = SpawnEnemy(64 + 30, 0, 1300, 496, 0, 40, 15, 0, 0);
  Frame();
  g_frame_count = 191;
  for (int i = 0; i < 12 && dasher->phase <= 0; ++i) Frame();
  EXPECT_EQ(dasher->phase, 1);
  EXPECT_GT(dasher->x, 45 * 32 + 8);
  EXPECT_EQ(g_stage_reals[2], 1.0);
}

// The gunner's set-up frame only sets the scene: set up in frame 64 it
// starts the pan in frame 65. The frame that sees the strike only marks it
// struck; it blows up, leaving the device and the falling rail gun, in the
// next.
TEST_F(Stage119Pair, GunnerPansFromTheFrameAfterItsSetUpAndBlowsUpTheFrameAfterTheStrike) {
  Enemy* gunner = SpawnEnemy(64 + 31, 0, 700, 512, 0, 12, 15, 0, 0);
  ASSERT_NE(gunner, nullptr);
  g_frame_count = 63;
  Frame();
  EXPECT_EQ(g_input_mode, INPUT_MODE_SCRIPTED);
  EXPECT_EQ(g_camera.x, 0.0);
  EXPECT_DOUBLE_EQ(gunner->x, 700.0);  // no walk yet
  Frame();
  EXPECT_EQ(g_camera.x, -8.0);
  g_stage_vars[1] = 1;
  UpdateEnemy(gunner, 0);
  EXPECT_EQ(gunner->state, ENEMY_STATE_KILLED);
  EXPECT_EQ(g_stage_vars[1], 1);
  EXPECT_EQ(FindEnemy(ENEMY_KIND_DEVICE), nullptr);
  UpdateEnemy(gunner, 0);
  // its slot is taken at once by what it leaves behind
  EXPECT_EQ(g_stage_vars[1], -1);
  EXPECT_NE(FindEnemy(ENEMY_KIND_DEVICE), nullptr);
  EXPECT_NE(FindEnemy(32), nullptr);  // the falling rail gun
}

// The dasher takes its cue in frame 192 and moves from 193 on; its set-up
// frame runs no phase step, so one set up in frame 192 itself misses it.
TEST_F(Stage119Pair, DasherFliesFromFrame192AndItsSetUpFrameOnlySetsItUp) {
  Enemy* early = SpawnEnemy(64 + 30, 0, 1300, 496, 0, 40, 15, 0, 0);
  ASSERT_NE(early, nullptr);
  g_frame_count = 190;
  Frame();  // 191: set up
  Enemy* late = SpawnEnemy(64 + 30, 0, 1300, 400, 0, 40, 12, 0, 0);
  ASSERT_NE(late, nullptr);
  Frame();  // 192
  EXPECT_EQ(early->phase, 0);
  EXPECT_EQ(early->speed, 32.0);
  EXPECT_DOUBLE_EQ(early->x, 1684.0);  // still at its waiting point
  EXPECT_EQ(late->phase, -1);
  Frame();  // 193
  EXPECT_NEAR(std::hypot(early->x - 1684.0, early->y - 368.0), 32.0, 1e-9);
  EXPECT_EQ(late->phase, -1);
}

// The rail shot and its streak leave the muzzle together and neither moves
// in its set-up frame: the streak's end is on the shot in every frame of the
// flight, in stage 119 and in stage 120, which runs the same two routines.
TEST_F(Stage119Pair, RailStreakEndStaysOnTheShotThroughItsFlight) {
  for (short stage : {119, 120}) {
    SCOPED_TRACE(stage);
    for (EnemyBullet& b : g_enemy_bullets) b.state = BULLET_STATE_FREE;
    UpdateEnemyBullets(128, &g_enemy_bullet_ends[1]);
    g_stage_code = stage;
    EnemyBullet* shot = SpawnEnemyBullet(20, 1, 1, 0, 0, 600, 300, 32.0, 576, 64.0, 0.0);
    EnemyBullet* streak = SpawnEnemyBullet(23, 1, 1, 0, 0, 600, 300, 32.0, 576, 64.0, 0.0);
    ASSERT_TRUE(shot && streak);
    UpdateEnemyBullets(128, &g_enemy_bullet_ends[1]);
    EXPECT_EQ(shot->x, 600.0);  // the set-up frame does not move it
    int flight = 0;
    while (shot->state == BULLET_STATE_FLYING && flight < 100) {
      EXPECT_EQ(streak->end_x, shot->x) << "frame " << flight;
      EXPECT_EQ(streak->end_y, shot->y) << "frame " << flight;
      EXPECT_EQ(streak->origin_x, 600.0);
      UpdateEnemyBullets(128, &g_enemy_bullet_ends[1]);
      ++flight;
    }
    EXPECT_GT(flight, 10);  // up and to the left out of the view
  }
}

// The pieces of both only set themselves up in their owner's set-up frame;
// they are placed on it (and so drawn) from the next frame.
TEST_F(Stage119Pair, PiecesArePlacedFromTheFrameAfterTheirSetUp) {
  Enemy* gunner = SpawnEnemy(64 + 31, 0, 700, 512, 0, 12, 15, 0, 0);
  Enemy* dasher = SpawnEnemy(64 + 30, 0, 1300, 496, 0, 40, 15, 0, 0);
  ASSERT_TRUE(gunner && dasher);
  Frame();
  const EnemyPart* pieces[] = {
      &g_enemy_parts[gunner->back_parts[0]], &g_enemy_parts[gunner->front_parts[0]],
      &g_enemy_parts[gunner->front_parts[1]], &g_enemy_parts[dasher->back_parts[0]],
      &g_enemy_parts[dasher->front_parts[0]], &g_enemy_parts[dasher->front_parts[1]],
      &g_enemy_parts[dasher->front_parts[2]]};
  for (const EnemyPart* p : pieces) {
    EXPECT_EQ(p->state, PART_STATE_ACTIVE);
    EXPECT_EQ(p->placed, 0) << "kind " << p->kind << " frame " << p->frame;
  }
  Frame();
  for (const EnemyPart* p : pieces) EXPECT_EQ(p->placed, 1) << "kind " << p->kind << " frame " << p->frame;
}

TEST_F(Stage119Pair, AfterImageHurtsOnlyWhileFresh) {
  EnemyBullet* b = SpawnEnemyBullet(21, 1, 0, 0, 0, 300, 300, 0.0, 0, 64.0, 0.0);
  ASSERT_NE(b, nullptr);
  int harmful_frames = 0, life = 0;
  while (b->state != 0 && life < 100) {
    UpdateStage119BulletKind21(b);
    if (b->state == BULLET_STATE_FLYING && b->harmful) ++harmful_frames;
    b->age += 1;
    ++life;
  }
  EXPECT_EQ(b->damage, 500);
  EXPECT_EQ(harmful_frames, 12);
  EXPECT_EQ(life, 25);
}

TEST_F(Stage119Pair, StreakGrowsUntilFlagAndSpeedHaveDropped) {
  Enemy* owner = SpawnEnemy(64 + 33, 0, 300, 300, 0, -1, -1, 0, 0);
  const int slot = SpawnEnemyPart(owner, 0, 30, 0, 0, 0, nullptr, 9);
  EnemyPart* part = &g_enemy_parts[slot];
  part->state = 2;
  part->x = 300;
  part->y = 300;
  part->scratch_int[0] = 1;
  owner->speed = 32.0;
  EnemyBullet* b = SpawnEnemyBullet(22, 1, 0, 0, 0, 300, 300, 0.0, 0, -1.0, 0.0);
  ASSERT_NE(b, nullptr);
  b->owner_part = part;
  UpdateStage119BulletKind22(b);  // set up where it was spawned
  for (int i = 0; i < 3; ++i) {
    part->x -= 32;
    UpdateStage119BulletKind22(b);
    b->age += 1;
  }
  EXPECT_EQ(b->origin_x, 300);  // where the part stood when it fired
  EXPECT_EQ(b->end_x, 204);
  EXPECT_EQ(b->draw_angle, 512);
  // the flag drops but the owner still flies fast: it keeps growing
  part->scratch_int[0] = 0;
  part->x -= 32;
  UpdateStage119BulletKind22(b);
  EXPECT_EQ(b->end_x, 172);
  owner->speed = 1.0;
  part->x -= 32;
  int frames = 0;
  while (b->state != 0 && frames < 50) {
    UpdateStage119BulletKind22(b);
    b->age += 1;
    ++frames;
  }
  EXPECT_EQ(b->end_x, 172);  // released where it was
  EXPECT_LE(frames, 12);
}

// Every dash of the scene leaves a streak from where the glow stood when it
// fired, where the dash began, to where the glow is now. The origin stays
// there for the streak's life, also past its first growing frame, by which
// the dash has already carried the glow a step on.
TEST_F(Stage119Pair, EachDashStreakKeepsItsOriginWhereTheDashBegan) {
  // landing far enough right that it leaves from inside the panned view
  Enemy* gunner = SpawnEnemy(64 + 31, 0, 700, 512, 0, 12, 15, 0, 0);
  Enemy* dasher = SpawnEnemy(64 + 30, 0, 1500, 496, 0, 46, 15, 0, 0);
  ASSERT_TRUE(gunner && dasher);
  bool tracked[ENEMY_BULLET_POOL_SIZE] = {};
  double origin_x[ENEMY_BULLET_POOL_SIZE], origin_y[ENEMY_BULLET_POOL_SIZE];
  int streaks = 0, moved_on = 0;
  for (int f = 1; f <= 600 && dasher->state != ENEMY_STATE_FREE; ++f) {
    Frame();
    const EnemyPart& glow = g_enemy_parts[dasher->front_parts[2]];
    for (int i = 0; i < ENEMY_BULLET_POOL_SIZE; ++i) {
      const EnemyBullet& b = g_enemy_bullets[i];
      if (b.state == BULLET_STATE_FREE || b.kind != 22) {
        tracked[i] = false;
        continue;
      }
      SCOPED_TRACE(f);
      if (!tracked[i]) {  // its set-up frame: the glow has not moved since it fired
        EXPECT_EQ(b.age, 1);
        EXPECT_EQ(b.origin_x, glow.x);
        EXPECT_EQ(b.origin_y, glow.y);
        tracked[i] = true;
        origin_x[i] = b.origin_x;
        origin_y[i] = b.origin_y;
        ++streaks;
        continue;
      }
      EXPECT_EQ(b.origin_x, origin_x[i]);
      EXPECT_EQ(b.origin_y, origin_y[i]);
      if (b.age == 2) {
        EXPECT_EQ(b.end_x, glow.x);
        EXPECT_EQ(b.end_y, glow.y);
        moved_on += glow.x != origin_x[i] || glow.y != origin_y[i];
      }
    }
  }
  EXPECT_EQ(streaks, 4);  // flying in, up, down-left and away
  EXPECT_EQ(moved_on, 4);  // each dash had carried the glow on by its streak's second frame
}

}  // namespace

#include "lib/sample_pictures.h"

namespace {

// The sample data draws the gunner's rail gun (a front part, drawn last) as a
// gun on the transparent colour, not as a full panel: the body and the legs
// under it stay in sight.
TEST(Stage119Pictures, TheSampleRailGunLeavesTheGunnerInSight) {
  int found = 0;
  for (const PictureSpec& s : CollectPictureSpecs()) {
    if (s.path != "data/enemy/stage119/gemini_p02.bmp" && s.path != "data/enemy/stage119/railgun.bmp")
      continue;
    ++found;
    const RgbImage img = RenderPicture(s);
    int opaque = 0;
    for (uint32_t c : img.px) opaque += c != kMagenta;
    EXPECT_GT(opaque, 0) << s.path;
    EXPECT_LT(opaque * 3, img.w * img.h) << s.path;  // under a third of the cell
    // the centre, where the body lies under the gun's offset, shows through
    EXPECT_EQ(img.px[(img.h * 3 / 4) * img.w + img.w / 2], kMagenta) << s.path;
  }
  EXPECT_EQ(found, 2);
}

}  // namespace
