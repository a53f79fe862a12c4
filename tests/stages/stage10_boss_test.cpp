// The stage-10 boss in a tall hand-made room: its life cycle, the dive that
// knocks a floor down, the weapons and their timings, the death fall.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "enemies_standard_rig.h"
#include "core/balance.h"
#include "core/globals.h"
#include "core/sound.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_parts.h"
#include "enemies/enemy_system.h"
#include "platform/crt.h"
#include "player/player.h"
#include "stages/stage10_boss.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/rooms.h"

namespace {

constexpr int kBodyCode = 128 + 30;
constexpr int kFloorCode = 64 + 31;
constexpr int kGateCode = 64 + 32;
constexpr double kFloorY[4] = {704.0, 1216.0, 1728.0, 2240.0};

struct NewBullet {
  int frame;
  int kind;
  double base_speed;
  int angle;
  int param;
  double x;
};

class Stage10Boss : public testing::Test {
 protected:
  void Start(int difficulty, double player_x, int floors) {
    enemy_rig::Start(enemy_rig::OpenRoom(36, 90), player_x, 600.0, difficulty);
    g_area = 1;
    g_stage_code = 10;
    g_boss_counter = 0;
    g_boss_hp_total = 0;
    g_sounds.music_request = 0;
    g_progress = Progress{};
    g_camera.limit_bottom = 2880.0;
    for (int n = 0; n < floors; ++n)
      ASSERT_NE(SpawnEnemy(kFloorCode, (int16_t)n, 560.0, kFloorY[n], 0, -1, -1, 0, 0), nullptr);
    body = SpawnEnemy(kBodyCode, 0, 576.0, 1000.0, 0, -1, -1, 0, 0);
    ASSERT_NE(body, nullptr);
    frame = 0;
    bullets.clear();
  }

  // One enemy frame of the stage: the bands, the new bullets are noted,
  // the bullets, the late list; the view follows the body.
  void Frame() {
    g_boss_hp = 0;
    g_player.invincible_frames = 100;  // the player watches, untouched
    for (int b = 0; b < ENEMY_BAND_COUNT; ++b) UpdateEnemyBand(ENEMY_BAND_FIRST[b], &g_enemy_band_ends[b]);
    for (const EnemyBullet& b : g_enemy_bullets)
      if (b.state == BULLET_STATE_NEW)
        bullets.push_back({frame, b.kind, b.base_speed, b.move_angle, b.param, b.x});
    UpdateEnemyBullets(0, &g_enemy_bullet_ends[0]);
    UpdateEnemyBullets(128, &g_enemy_bullet_ends[1]);
    for (int i = 0; i < g_late_update_count && i < LATE_UPDATE_LIST_SIZE; ++i)
      if (g_late_update_list[i] >= 0) UpdateEnemy(&g_enemies[g_late_update_list[i]], 1);
    if (body->state != 0) {
      g_camera.x = -(body->x - 448.0);
      g_camera.y = -(body->y - 224.0);
    }
    ++frame;
  }
  // Frames until the condition holds (at most n); false when it never did.
  template <typename F>
  bool RunUntil(F done, int n) {
    for (int i = 0; i < n; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }

  EnemyPart* Front(int i) { return enemy_rig::Front(body, i); }
  EnemyPart* Back(int i) { return enemy_rig::Back(body, i); }

  Enemy* body = nullptr;
  int frame = 0;
  std::vector<NewBullet> bullets;
};

TEST_F(Stage10Boss, BeatenRoomFreesBossAndFloorsAndOpensTheView) {
  Start(DIFFICULTY_NORMAL, 576.0, 1);
  SetAreaFlag(5);
  Enemy* gate = SpawnEnemy(kGateCode, 0, 600.0, 620.0, 0, -1, -1, 0, 0);
  ASSERT_NE(gate, nullptr);
  Frame();
  EXPECT_EQ(body->state, ENEMY_STATE_FREE);
  EXPECT_EQ(g_boss_counter, 0);
  EXPECT_EQ(g_sounds.music_request, 0);
  EXPECT_EQ(g_stage_vars[0], -1);  // the floor never registered
  EXPECT_EQ(g_camera.limit_bottom, 2816.0);
  EXPECT_EQ(gate->state, ENEMY_STATE_FREE);
  EXPECT_EQ(g_player.x, 600.0);  // put in the doorway on re-entry
}

TEST_F(Stage10Boss, EntryThenCoreOpensAndFeedsTheGauge) {
  Start(DIFFICULTY_NORMAL, 576.0, 4);
  Frame();
  EXPECT_EQ(body->state, ENEMY_STATE_ACTIVE);
  EXPECT_EQ(body->back_part_count, 15);
  EXPECT_EQ(body->front_part_count, 4);
  EXPECT_EQ(body->is_boss, 1);
  EXPECT_EQ(g_boss_counter, 2);
  EXPECT_EQ(g_sounds.music_request, 1);
  EXPECT_EQ(g_boss_hp_total, 11000);
  EXPECT_EQ(body->y, 128.0);
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(g_enemies[g_stage_vars[n]].anim_timer, n);
  EXPECT_EQ(g_stage_vars[0], 1);
  EXPECT_EQ(g_camera.limit_bottom, kFloorY[0] + 16.0);  // the view ends at the top floor
  // every piece's set-up runs on into its active step: the core already
  // feeds the gauge its closed -1
  EXPECT_EQ(g_boss_hp, -1);

  // Closed during the entry: shots do nothing and the gauge stays hidden.
  EnemyPart* core = Front(0);
  Frame();
  EXPECT_EQ(g_boss_hp, -1);
  DamageEnemyPart(core, 500, 1);
  EXPECT_EQ(core->hp, -1);

  ASSERT_TRUE(RunUntil([&] { return body->phase == -1; }, 400));
  EXPECT_GE(body->y, 480.0);
  EXPECT_EQ(core->frame, 0);
  ASSERT_TRUE(RunUntil([&] { return core->frame == 3; }, 13));
  EXPECT_EQ(core->hp, 11000);
  Frame();
  EXPECT_EQ(g_boss_hp, 11000);
  EXPECT_EQ(g_boss_hp_total, 11000);  // added once
  ASSERT_TRUE(RunUntil([&] { return body->phase == 0; }, 300));
  EXPECT_NEAR(body->ref_y, 560.0, 1e-9);
}

// The side of the wind-up comes from the player's side, and from rand alone
// when the player stands exactly at 576; nothing starts while a weapon runs.
TEST_F(Stage10Boss, WindUpSideAndWeaponsHoldTheStop) {
  struct Case {
    double px;
    int phase;  // 0: from rand
    double target_x;
  };
  const Case cases[] = {{500.0, 2, 690.0}, {700.0, 3, 510.0}, {576.0, 0, 0.0}};
  for (const Case& c : cases) {
    Start(DIFFICULTY_NORMAL, c.px, 1);
    Frame();
    body->phase = 1;
    body->speed = 0.0;
    Front(1)->scratch_short = 5;  // the laser still fires
    UpdateEnemy(body, 0);
    EXPECT_EQ(body->phase, 1);
    Front(1)->scratch_short = 0;
    GameSrand(77);
    const int picked = 2 + GameRand() % 2;
    GameSrand(77);
    UpdateEnemy(body, 0);
    const int want = c.phase ? c.phase : picked;
    EXPECT_EQ(body->phase, want) << c.px;
    EXPECT_EQ(body->ref_x, want == 2 ? c.px + 190.0 : c.px - 190.0) << c.px;
    EXPECT_EQ(body->ref_y, kFloorY[0] + 16.0 - 640.0);
  }
}

// The wind-up counts its own 32 settled frames whatever the hover had
// counted when it stopped (up to 63): the dive always comes.
TEST_F(Stage10Boss, WindUpDivesWhateverTheHoverHadCounted) {
  for (int settled : {0, 31, 32, 33, 63}) {
    SCOPED_TRACE(settled);
    Start(DIFFICULTY_NORMAL, 500.0, 1);
    Frame();
    body->phase = 1;
    body->speed = 0.0;
    body->anim_timer = settled;
    Frame();
    ASSERT_EQ(body->phase, 2);
    EXPECT_EQ(body->anim_timer, 0);
    EXPECT_TRUE(RunUntil([&] { return body->phase == 4; }, 400));
  }
}

// A whole fight cycle on NORMAL: the weapons fire in phase 0, the boss
// winds up, dives, its hand strikes the floor, the floor falls 384 px,
// shatters and the next floor becomes current.
TEST_F(Stage10Boss, CycleOnNormalStrikesTheFloorDown) {
  Start(DIFFICULTY_NORMAL, 500.0, 2);
  Frame();
  Enemy* floor1 = &g_enemies[g_stage_vars[1]];
  ASSERT_TRUE(RunUntil([&] { return body->phase == 0; }, 600));
  const int hover_start = frame;
  ASSERT_TRUE(RunUntil([&] { return body->phase == 4; }, 2000));
  EXPECT_GT(frame - hover_start, 640);

  // Cannons: one shot per opening at 3.6, straight down from the tilt.
  int cannon_shots = 0;
  for (const NewBullet& b : bullets)
    if (b.kind == BULLET_KIND_STRAIGHT_BIG) {
      ++cannon_shots;
      EXPECT_EQ(b.base_speed, 3.6);
    }
  const int openings = (640 + 1) / ScaleByDifficulty(144, 2);
  EXPECT_GE(cannon_shots, 2 * (openings - 1));
  EXPECT_LE(cannon_shots, 2 * (openings + 1));
  // The laser: the thin beam, then the thick one 130 frames later.
  std::vector<NewBullet> beams;
  for (const NewBullet& b : bullets)
    if (b.kind == BULLET_KIND_LASER) beams.push_back(b);
  ASSERT_GE(beams.size(), 2u);
  EXPECT_EQ(beams[0].param, 0);
  EXPECT_EQ(beams[1].param, 48);
  EXPECT_EQ(beams[1].frame - beams[0].frame, 130);
  // Hand guns: their large shot at 4.4.
  int hand_shots = 0;
  for (const NewBullet& b : bullets)
    if (b.kind == 20) {
      ++hand_shots;
      EXPECT_EQ(b.base_speed, 4.4);
    }
  EXPECT_GE(hand_shots, 2);

  // The dive: the left hand strikes; the floor falls and lands 384 px lower.
  const double floor_top = floor1->y;
  ASSERT_TRUE(RunUntil([&] { return body->phase == 7; }, 200));
  EXPECT_EQ(floor1->phase, 1);
  EXPECT_EQ(g_camera.shake_on, 1);
  EXPECT_EQ(Back(3)->contact_damage, 0);
  ASSERT_TRUE(RunUntil([&] { return floor1->state != ENEMY_STATE_ACTIVE; }, 200));
  EXPECT_EQ(floor1->y, floor_top + 384.0);
  EXPECT_EQ(g_stage_vars[0], 2);
  EXPECT_EQ(g_camera.target_bottom, floor_top + 384.0 + 64.0);
  Frame();
  EXPECT_EQ(floor1->state, ENEMY_STATE_FREE);
  // Return above the next floor; the cannons' interval shortens.
  ASSERT_TRUE(RunUntil([&] { return body->phase == 0; }, 400));
  EXPECT_EQ(body->timer_b, 136);
  EXPECT_EQ(body->timer_c, 608);
  // The return aimed above the floor still falling; the next hover target
  // is above the floor below.
  EXPECT_GT(body->ref_y, kFloorY[0] + 16.0 - 448.0);
  EXPECT_LT(body->ref_y, kFloorY[0] + 16.0 + 384.0 - 448.0);
  ASSERT_TRUE(RunUntil([&] { return body->ref_y == kFloorY[1] + 16.0 - 448.0; }, 400));
}

TEST_F(Stage10Boss, CannonVolleysByDifficulty) {
  struct Case {
    int difficulty;
    std::vector<double> speeds;
  };
  const Case cases[] = {{DIFFICULTY_EASY, {3.6}}, {DIFFICULTY_HARD, {3.6, 3.2, 2.8}}};
  for (const Case& c : cases) {
    Start(c.difficulty, 576.0, 1);
    Frame();
    ASSERT_TRUE(RunUntil([&] { return body->phase == 0; }, 600));
    EnemyPart* left = Front(2);
    ASSERT_TRUE(RunUntil([&] { return left->scratch_short == 1; }, 400));
    bullets.clear();
    ASSERT_TRUE(RunUntil([&] { return left->scratch_short == 0; }, 400));
    std::vector<double> got;
    for (const NewBullet& b : bullets)
      if (b.kind == BULLET_KIND_STRAIGHT_BIG && b.x < body->x) got.push_back(b.base_speed);
    EXPECT_EQ(got, c.speeds) << c.difficulty;
    EXPECT_EQ(left->frame, 4);
  }
}

// The cannon takes one step a frame: the frame that opens it fully starts
// no firing count, and the frame that spends its shots starts no closing.
TEST_F(Stage10Boss, CannonTakesOneStepAFrame) {
  struct Case {
    const char* name;
    int16_t step, frame;
    int count, shots;
    int16_t want_step;
  };
  Start(DIFFICULTY_NORMAL, 576.0, 1);
  Frame();
  const int fire_at = ScaleByDifficulty(body->timer_b / 8, 2);
  const Case cases[] = {
      {"opening", 1, 6, 2, 0, 2},           // the third count raises it to 7
      {"firing", 2, 7, fire_at - 1, 3, 3},  // the shot count is spent
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnemyPart* cannon = Front(2);
    cannon->scratch_short = c.step;
    cannon->frame = c.frame;
    cannon->scratch_int[0] = c.count;
    cannon->scratch_int[1] = c.shots;
    cannon->timer = 0;
    Frame();
    EXPECT_EQ(cannon->scratch_short, c.want_step);
    EXPECT_EQ(cannon->scratch_int[0], 0);  // the next step counts from the next frame
    EXPECT_EQ(cannon->frame, 7);
  }
}

// The laser fires one case a frame: the frame whose count runs out is still
// a firing frame (the thick beam's flag stays, the slow turn stays at 40 and
// the aim holds); not firing begins the next frame and turns the aim 0.6 a
// frame for 40 frames before it snaps onto the player.
TEST_F(Stage10Boss, LaserLastFiringFrameIsNotYetAFrameOfNotFiring) {
  Start(DIFFICULTY_NORMAL, 300.0, 1);
  Frame();
  EnemyPart* laser = Front(1);
  laser->scratch_short = 1;
  laser->scratch_int[3] = 1;
  const double aim = laser->aim_angle;
  Frame();
  EXPECT_EQ(laser->scratch_short, 0);
  EXPECT_EQ(laser->scratch_int[3], 1);
  EXPECT_EQ(laser->scratch_int[2], 40);
  EXPECT_EQ(laser->aim_angle, aim);
  int slow = 0;
  double last = aim;
  for (int f = 0; f < 60 && laser->scratch_int[2] > 0; ++f) {
    Frame();
    EXPECT_EQ(laser->scratch_int[3], 0);
    EXPECT_NEAR(std::fabs(laser->aim_angle - last), 0.6, 1e-9);
    last = laser->aim_angle;
    ++slow;
  }
  EXPECT_EQ(slow, 40);
}

// A wrecked cannon speeds up the gun of its side; the shot leaves on the
// 28th frame of the gun's 32-frame sequence, while the claws open.
TEST_F(Stage10Boss, HandGunTimingAndWreckedCannon) {
  Start(DIFFICULTY_NORMAL, 576.0, 1);
  Frame();
  ASSERT_TRUE(RunUntil([&] { return body->phase == 0; }, 600));
  body->timer_c = 100000;  // keep hovering
  EnemyPart* gun = Back(4);
  EnemyPart* hand = Back(3);
  EnemyPart* claw = Back(5);
  auto starts = [&](int n) {
    std::vector<int> at;
    int last = gun->scratch_short;
    for (int i = 0; i < n; ++i) {
      Frame();
      if (gun->scratch_short == 1 && last == 0) at.push_back(frame);
      last = gun->scratch_short;
    }
    return at;
  };
  std::vector<int> s = starts(900);
  ASSERT_GE(s.size(), 2u);
  EXPECT_EQ(s[1] - s[0], ScaleByDifficulty(256, 2));

  ASSERT_TRUE(RunUntil([&] { return gun->scratch_short == 0; }, 40));
  ASSERT_TRUE(RunUntil([&] { return gun->scratch_short == 1; }, 400));
  const int start = frame;
  bullets.clear();
  ASSERT_TRUE(RunUntil([&] { return gun->scratch_short == 0; }, 40));
  EXPECT_EQ(frame - start, 31);
  bool shot = false;
  for (const NewBullet& b : bullets)
    if (b.kind == 20) {
      shot = true;
      EXPECT_EQ(b.frame - start, 26);
    }
  EXPECT_TRUE(shot);
  EXPECT_EQ(hand->scratch_short, 0);

  // The claws open while the gun runs.
  ASSERT_TRUE(RunUntil([&] { return hand->scratch_short == 1; }, 400));
  Frame();
  Frame();
  EXPECT_NE(claw->aim_angle, 96.0);

  DamageEnemyPart(Front(2), 3900, 1);
  Frame();
  EXPECT_EQ(Front(2)->state, 4);
  EXPECT_EQ(Front(2)->frame, 8);
  s = starts(400);
  ASSERT_GE(s.size(), 2u);
  EXPECT_EQ(s[1] - s[0], ScaleByDifficulty(96, 2));
}

// The core shot down: the body falls, knocks the floor left below it down,
// then explodes at the bottom, fades and lets the gate open.
TEST_F(Stage10Boss, DeathFallThroughTheFloors) {
  Start(DIFFICULTY_NORMAL, 576.0, 1);
  Frame();
  Enemy* floor1 = &g_enemies[g_stage_vars[1]];
  EnemyPart* core = Front(0);
  ASSERT_TRUE(RunUntil([&] { return core->hp == 11000; }, 600));
  DamageEnemyPart(core, 11000, 1);
  Frame();
  EXPECT_EQ(body->state, ENEMY_STATE_KILLED);
  Frame();
  EXPECT_EQ(body->state, ENEMY_STATE_DYING);
  EXPECT_EQ(body->frame, 1);
  Frame();
  EXPECT_EQ(Front(2)->state, 4);  // cannon wrecks ride along
  EXPECT_EQ(Front(2)->frame, 8);
  EXPECT_EQ(Back(1)->state, PART_STATE_FREE);

  ASSERT_TRUE(RunUntil([&] { return floor1->phase == 1; }, 400));
  ASSERT_TRUE(RunUntil([&] { return floor1->state == ENEMY_STATE_FREE; }, 400));
  EXPECT_EQ(g_stage_vars[0], 2);
  ASSERT_TRUE(RunUntil([&] { return body->state == ENEMY_STATE_FADING; }, 1000));
  EXPECT_GE(body->y + 32.0, 2784.0 - 7.0);
  EXPECT_EQ(g_sounds.music_request, 0);
  EXPECT_EQ(body->blend, DRAW_BLEND_TRANSLUCENT);
  EXPECT_EQ(g_boss_counter, 1);  // lowered once, in the fading state
  int items = 0;
  for (const Item& it : g_items) items += it.state != 0;
  EXPECT_GT(items, 0);
  ASSERT_TRUE(RunUntil([&] { return body->state == ENEMY_STATE_FREE; }, 40));
  EXPECT_EQ(g_boss_counter, 1);
}

// A floor variant beyond the four floors must not write past the room
// variables; it stays a plain platform.
TEST_F(Stage10Boss, FloorVariantOutOfRangeIsHarmless) {
  Start(DIFFICULTY_NORMAL, 576.0, 0);
  body->state = ENEMY_STATE_FREE;
  const short guard = g_stage_vars[5];
  Enemy* f = SpawnEnemy(kFloorCode, 30, 560.0, 704.0, 0, -1, -1, 0, 0);
  ASSERT_NE(f, nullptr);
  Frame();
  EXPECT_EQ(f->state, ENEMY_STATE_ACTIVE);
  EXPECT_EQ(f->late_type, LATE_UPDATE_PLATFORM);
  EXPECT_EQ(g_stage_vars[5], guard);
  EXPECT_EQ(g_stage_vars[0], 1);
  EXPECT_EQ(Stage10CurrentFloor(), nullptr);
}

TEST_F(Stage10Boss, HandShotFliesAndVanishes) {
  Start(DIFFICULTY_NORMAL, 576.0, 0);
  body->state = ENEMY_STATE_FREE;
  EnemyBullet* b = SpawnEnemyBullet(20, 1, 0, 0, 0, 400.0, 200.0, 4.4, 0.0, 192.0, 0.0);
  ASSERT_NE(b, nullptr);
  const int first_frame = b->frame;
  UpdateEnemyBullets(128, &g_enemy_bullet_ends[1]);
  EXPECT_EQ(b->state, BULLET_STATE_FLYING);
  EXPECT_EQ(b->damage, 90);
  EXPECT_EQ(b->hit_radius[0], 28);
  // the set-up frame also flies: one step along and one picture on
  EXPECT_DOUBLE_EQ(b->x, 400.0 + b->vx);
  EXPECT_GT(b->vx, 4.4);  // scaled by NORMAL's factor
  EXPECT_EQ(b->frame, first_frame + 1);
  for (int i = 0; i < 20; ++i) {
    UpdateEnemyBullets(128, &g_enemy_bullet_ends[1]);
    EXPECT_GE(b->frame, 4);
    EXPECT_LE(b->frame, 7);
  }
  EXPECT_GT(b->x, 400.0 + 4.4 * 19);
  b->state = BULLET_STATE_VANISHING;
  int frames = 0;
  while (b->state != BULLET_STATE_FREE && frames < 30) {
    UpdateEnemyBullets(128, &g_enemy_bullet_ends[1]);
    ++frames;
  }
  EXPECT_EQ(b->state, BULLET_STATE_FREE);
  EXPECT_GE(frames, 9);
}

// The laser's thick beam: on HARD it comes 100 frames after the sighting
// beam and sweeps toward the player at 0.6 steps a frame; on NORMAL it comes
// after 130 frames and holds the aim the sighting beam took.
TEST_F(Stage10Boss, HardThickBeamSweepsTowardThePlayer) {
  struct Case {
    int difficulty;
    int gap;
    bool sweeps;
  };
  const Case cases[] = {{DIFFICULTY_HARD, 100, true}, {DIFFICULTY_NORMAL, 130, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty);
    Start(c.difficulty, 300.0, 1);
    Frame();
    ASSERT_TRUE(RunUntil([&] { return body->phase == 0; }, 600));
    body->timer_c = 100000;  // keep hovering
    EnemyPart* laser = Front(1);
    ASSERT_TRUE(RunUntil([&] { return laser->scratch_short == 189; }, 600));
    const double aim = laser->aim_angle;
    const int fired = frame;
    // The player runs to the other side of the body as the beam is sighted.
    g_player.x = body->x + 400.0;
    double last = aim;
    int turning = 0;
    while (laser->scratch_short > 0) {
      const int before = laser->scratch_short;
      Frame();
      const double step = std::fabs(laser->aim_angle - last);
      if (!c.sweeps || before > 91) {
        EXPECT_EQ(laser->aim_angle, aim) << before;
      } else {
        EXPECT_NEAR(step, 0.6, 1e-9) << before;
        ++turning;
      }
      last = laser->aim_angle;
    }
    if (c.sweeps) {
      EXPECT_EQ(turning, 91);  // counts 90 down to 0
      // toward the player, now to the right: the angle falls toward 128
      EXPECT_LT(laser->aim_angle, aim);
    }
    std::vector<int> beam_frames;
    for (const NewBullet& b : bullets)
      if (b.kind == BULLET_KIND_LASER && b.frame >= fired - 1) beam_frames.push_back(b.frame);
    ASSERT_EQ(beam_frames.size(), 2u);
    EXPECT_EQ(beam_frames[1] - beam_frames[0], c.gap);
  }
}

// The hover gets 32 frames shorter after every hover phase and the cannons'
// base interval 8 frames shorter after every return, down to 320 and 64.
TEST_F(Stage10Boss, ShrinkingIntervalsStopAtTheirFloors) {
  Start(DIFFICULTY_NORMAL, 576.0, 1);
  Frame();
  ASSERT_TRUE(RunUntil([&] { return body->phase == 0; }, 600));
  Front(1)->state = PART_STATE_FREE;  // no laser to hold the body
  std::vector<int> hover, cannon;
  for (int i = 0; i < 14; ++i) {
    body->phase = 0;
    body->timer_a = body->timer_c;  // the last frame of the hover
    UpdateEnemy(body, 0);
    ASSERT_EQ(body->phase, 1);
    hover.push_back(body->timer_c);
    body->phase = 8;  // settled over its return point
    body->ref_x = body->x;
    body->ref_y = body->scratch_real[0];
    body->anim_timer = 7;
    UpdateEnemy(body, 0);
    ASSERT_EQ(body->phase, 0);
    cannon.push_back(body->timer_b);
  }
  const std::vector<int> want_hover = {608, 576, 544, 512, 480, 448, 416,
                                       384, 352, 320, 320, 320, 320, 320};
  const std::vector<int> want_cannon = {136, 128, 120, 112, 104, 96, 88, 80, 72, 64, 64, 64, 64, 64};
  EXPECT_EQ(hover, want_hover);
  EXPECT_EQ(cannon, want_cannon);
}

}  // namespace
