// The stage-119 scene between the gunner and the dasher, played through the
// enemy and bullet frames, and the bullets that other stages borrow.
#include <gtest/gtest.h>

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

// The gunner's numbered steps run in order: its set-up frame already runs
// the state-2 step (set up in frame 64, it starts the pan at once), and the
// frame that sees the strike (g_stage_vars[1] at 1) already blows it up and
// leaves the device and the falling rail gun.
TEST_F(Stage119Pair, GunnerPansInItsSetUpFrameAndBlowsUpWhenStruck) {
  Enemy* gunner = SpawnEnemy(64 + 31, 0, 700, 512, 0, 12, 15, 0, 0);
  ASSERT_NE(gunner, nullptr);
  g_frame_count = 63;
  Frame();
  EXPECT_EQ(g_camera.x, -8.0);
  g_stage_vars[1] = 1;
  UpdateEnemy(gunner, 0);
  // freed at once: its slot is taken by what it leaves behind
  EXPECT_EQ(g_stage_vars[1], -1);
  EXPECT_NE(FindEnemy(ENEMY_KIND_DEVICE), nullptr);
  EXPECT_NE(FindEnemy(32), nullptr);  // the falling rail gun
}

// The dasher's state-2 step runs in its set-up frame too: set up in frame
// 192, it starts its flight at once.
TEST_F(Stage119Pair, DasherSetUpInFrame192FliesAtOnce) {
  Enemy* dasher = SpawnEnemy(64 + 30, 0, 1300, 496, 0, 40, 15, 0, 0);
  ASSERT_NE(dasher, nullptr);
  g_frame_count = 191;
  Frame();
  EXPECT_EQ(dasher->phase, 0);
  EXPECT_EQ(dasher->speed, 32.0);
}

// The rail shot flies in its set-up frame too.
TEST_F(Stage119Pair, RailShotFliesInItsSetUpFrame) {
  EnemyBullet* b = SpawnEnemyBullet(20, 1, 1, 0, 0, 600, 300, 32.0, 512, 64.0, 0.0);
  ASSERT_NE(b, nullptr);
  UpdateEnemyBullets(128, &g_enemy_bullet_ends[1]);
  EXPECT_EQ(b->state, BULLET_STATE_FLYING);
  EXPECT_DOUBLE_EQ(b->x, 600.0 - 32.0);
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
  UpdateStage119BulletKind22(b);  // its set-up frame takes the origin at once
  for (int i = 0; i < 3; ++i) {
    part->x -= 32;
    UpdateStage119BulletKind22(b);
    b->age += 1;
  }
  EXPECT_EQ(b->origin_x, 300);  // where the dash began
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
