// The four-legged walker of stage 307 with its rig, weapons and bullets, and
// the arena platform, run through the real enemy and bullet passes in a
// hand-made arena.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "../enemies_standard_rig.h"
#include "core/sound.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_system.h"
#include "frontend/options.h"
#include "player/pickups.h"
#include "world/effects.h"
#include "world/explosions.h"
#include "platform/crt.h"
#include "world/angle.h"
#include "world/rooms.h"

namespace {

constexpr int BODY_CODE = 64 + 30;
constexpr int PLATFORM_CODE = 64 + 31;
constexpr double FLOOR_Y = 992.0;  // arena floor: row 31

std::vector<std::string> ArenaRows() {
  auto rows = enemy_rig::OpenRoom(64, 34);
  for (int r = 31; r < 34; ++r) rows[r] = std::string(64, '#');
  return rows;
}

class Stage307Boss : public ::testing::Test {
 protected:
  void SetUp() override { Start(DIFFICULTY_NORMAL); }
  void Start(int difficulty, const std::vector<std::string>& rows = ArenaRows()) {
    enemy_rig::Start(rows, 200, FLOOR_Y - 32, difficulty);
    g_stage_code = 307;
    g_area = 4;
    std::memset(g_progress.area_flags, 0, sizeof g_progress.area_flags);
    ResetSoundBank();
    g_settings.se_volume = 100;
    for (int& h : g_sounds.effects) h = 1;
    g_camera.x = -600;  // view 600..1496 x 520..1024
    g_camera.y = -520;
    g_frame_count = 1;
  }

  static Enemy* SpawnBody(double x = 1100, double y = 900) {
    Enemy* e = SpawnEnemy(BODY_CODE, 0, x, y, 0, -1, -1, 0, 0);
    EXPECT_NE(e, nullptr);
    return e;
  }
  // The player stays unhurt (and alive) unless a test says otherwise.
  static void Run(Enemy* e, int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      g_player.invincible_frames = 100;
      g_boss_hp = 0;
      UpdateEnemy(e, e->late_type > 0 ? 1 : 0);
      UpdateEnemyBullets(0, &g_enemy_bullet_ends[0]);
      UpdateEnemyBullets(ENEMY_BULLET_HALF, &g_enemy_bullet_ends[1]);
      for (int s = 0; s < SOUND_ID_COUNT; ++s) {
        g_sounds.requests[s] = 0;
        g_sounds.cooldowns[s] = 0;
      }
      ++g_frame_count;
    }
  }
  static void RunBullets(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      g_player.invincible_frames = 100;
      UpdateEnemyBullets(0, &g_enemy_bullet_ends[0]);
      UpdateEnemyBullets(ENEMY_BULLET_HALF, &g_enemy_bullet_ends[1]);
    }
  }
  static int LiveParts() {
    int n = 0;
    for (const EnemyPart& p : g_enemy_parts) n += p.state != 0;
    return n;
  }
  static int CountNew(int kind) {
    int n = 0;
    for (const EnemyBullet& b : g_enemy_bullets) n += b.state != 0 && b.kind == kind && b.age <= 1;
    return n;
  }
  static void ClearBullets() {
    for (EnemyBullet& b : g_enemy_bullets) b.state = 0;
  }
  // Runs until the body leaves phase 0 (or the limit); returns the frames.
  static int RunUntilAttack(Enemy* e, int limit) {
    int f = 0;
    while (e->phase == 0 && f < limit) {
      Run(e);
      ++f;
    }
    return f;
  }
  static int RunUntilWalking(Enemy* e, int limit) {
    int f = 0;
    while (e->phase != 0 && f < limit) {
      Run(e);
      ++f;
    }
    return f;
  }
};

TEST_F(Stage307Boss, BeatenBossAndItsPlatformStayAway) {
  SetAreaFlag(2);
  Enemy* body = SpawnBody();
  Enemy* platform = SpawnEnemy(PLATFORM_CODE, 0, 300, 400, 0, -1, -1, 0, 0);
  Run(body);
  Run(platform, 500);
  EXPECT_EQ(body->state, ENEMY_STATE_FREE);
  EXPECT_EQ(LiveParts(), 0);
  EXPECT_EQ(g_boss_counter, 0);
  EXPECT_EQ(g_boss_hp_total, 0);
  EXPECT_EQ(platform->phase, 4);
  EXPECT_EQ(platform->y, 400.0);
}

TEST_F(Stage307Boss, FirstFrameStandsBuildsTheRigAndTheGauge) {
  for (int difficulty : {DIFFICULTY_NORMAL, DIFFICULTY_HARD}) {
    Start(difficulty);
    Enemy* body = SpawnBody();
    Run(body);
    ASSERT_EQ(body->state, ENEMY_STATE_ACTIVE);
    EXPECT_EQ(body->y + body->height_down, FLOOR_Y);
    EXPECT_EQ(body->back_part_count, 10);
    EXPECT_EQ(body->front_part_count, 18);
    EXPECT_EQ(LiveParts(), 28);
    EXPECT_EQ(g_boss_hp_total, 22400);
    EXPECT_EQ(g_boss_counter, 2);
    EXPECT_EQ(body->is_boss, 1);
    EXPECT_EQ(body->facing, 0);
    EXPECT_EQ(g_sounds.music_request, 1);
    EXPECT_EQ(body->anim_timer, difficulty == DIFFICULTY_NORMAL ? 2 : 1);
    EXPECT_EQ(g_stage_vars[0], 0);
    Run(body);
    EXPECT_EQ(g_boss_hp, 22400);
  }
  // no floor within 256 px: removed, but counted as the boss, so the
  // counter falls to 1 (the gate opens) and no part is left behind
  Start(DIFFICULTY_NORMAL);
  Enemy* high = SpawnBody(1100, 400);
  Run(high);
  EXPECT_EQ(high->state, ENEMY_STATE_FREE);
  EXPECT_EQ(g_boss_counter, 1);
  Run(high);
  EXPECT_EQ(g_boss_counter, 1);
  EXPECT_EQ(LiveParts(), 0);
}

// The standoff target keeps 576 px from the player inside 704..1344 and
// ignores changes below 64 px.
TEST_F(Stage307Boss, StandoffTargetIgnoresSmallMoves) {
  Enemy* body = SpawnBody();
  Run(body);
  g_player.x = 600;
  Run(body);
  EXPECT_EQ(body->ref_x, 1176.0);
  g_player.x = 650;  // 50 px: ignored
  Run(body);
  EXPECT_EQ(body->ref_x, 1176.0);
  g_player.x = 700;
  Run(body);
  EXPECT_EQ(body->ref_x, 1276.0);
  g_player.x = 900;  // clamped to the arena
  Run(body);
  EXPECT_EQ(body->ref_x, 1344.0);
}

// Far from the gun, the attacks come in their fixed order, the first no
// earlier than frame 193; while the player is dead the clock stands still.
TEST_F(Stage307Boss, AttacksFollowTheirOrder) {
  Enemy* body = SpawnBody();
  g_player.x = 400;
  Run(body);
  g_player.death_counter = 1;
  Run(body, 300);
  EXPECT_EQ(body->phase, 0);
  EXPECT_LE(body->awake_timer, 2);
  g_player.death_counter = 0;
  std::vector<int> attacks;
  int first_at = 0;
  for (int n = 0; n < 6; ++n) {
    const int waited = RunUntilAttack(body, 2000);
    if (n == 0) first_at = waited;
    attacks.push_back(body->phase);
    ASSERT_LT(RunUntilWalking(body, 3000), 3000) << "attack " << body->phase << " never ended";
  }
  EXPECT_EQ(attacks, (std::vector<int>{2, 4, 2, 4, 3, 4}));
  EXPECT_GE(first_at, ScaleByDifficulty(64, 2) - 2);
  EXPECT_EQ(body->timer_b, 58);
}

TEST_F(Stage307Boss, CloseRangeSweepCutsInOnlyOnce) {
  Enemy* body = SpawnBody();
  Run(body);
  Run(body, 3);
  const EnemyPart* gun = enemy_rig::Front(body, 6);
  g_player.x = gun->x - 100;
  body->age = 300;
  body->awake_timer = 1000;
  Run(body);
  EXPECT_EQ(body->phase, 1);
  EXPECT_EQ(g_stage_vars[0], 1);
  Run(body);
  EXPECT_EQ(gun->scratch_int[2], 1);  // the low sweep
  // the sweep starts pointing down-forward and turns 384 steps
  EXPECT_EQ(gun->aim_angle, 448.0);
  EXPECT_EQ(gun->scratch_real[0], 64.0);
  int pairs = 0;
  for (int f = 0; f < 600 && body->phase == 1; ++f) {
    Run(body);
    const int n = CountNew(BULLET_KIND_STRAIGHT_LARGE);
    if (n) {
      EXPECT_EQ(n, 2);
      ++pairs;
      for (EnemyBullet& b : g_enemy_bullets)
        if (b.state != 0 && b.kind == BULLET_KIND_STRAIGHT_LARGE) {
          EXPECT_NEAR(b.speed, ScaleSpeedByDifficulty(9.6, 0), 1e-9);
          b.state = 0;
        }
    }
  }
  EXPECT_EQ(body->phase, 0);
  EXPECT_GT(pairs, 5);
  // the next due attack is not a second cut-in, even that close: the order
  // goes on after the attack the sweep replaced
  g_player.x = gun->x - 100;
  body->awake_timer = 1000;
  Run(body);
  EXPECT_EQ(body->phase, 4);
  EXPECT_EQ(g_stage_vars[0], 1);
}

// The gun's side flag: the sweep and the crouch only ever write 1 into it, so
// a 1 the gun has not yet cleared (it clears it once closed) stays: a far
// player then gets the low sweep, and a leap to the left aims its shell at
// the right-hand spot.
TEST_F(Stage307Boss, SweepAndCrouchOnlySetTheGunsSideFlag) {
  struct Case {
    int phase;
    double player_x;
    int flag_before, flag_after;
  };
  const Case cases[] = {
      {1, 400, 1, 1},   // far player, flag left at 1: the low sweep
      {1, 400, 0, 0},   // far player: the long sweep
      {1, -1, 0, 1},    // player within 180 px of the gun: the low sweep
      {101, 400, 1, 1},  // leap to the left, flag left at 1: shell aimed right
      {101, 400, 0, 0},  // leap to the left
      {101, 1500, 0, 1},  // leap to the right
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "phase " << c.phase << " player " << c.player_x << " flag "
                                    << c.flag_before);
    Start(DIFFICULTY_NORMAL);
    Enemy* body = SpawnBody();
    Run(body, 4);
    EnemyPart* gun = enemy_rig::Front(body, 6);
    g_player.x = c.player_x < 0 ? gun->x - 100 : c.player_x;
    gun->scratch_short = 0;
    gun->frame = 3;  // still closing from the last attack
    gun->scratch_int[2] = c.flag_before;
    body->phase = c.phase;
    body->timer_a = 0;
    body->awake_timer = 0;
    Run(body);
    EXPECT_EQ(gun->scratch_int[2], c.flag_after);
    if (c.phase == 1) {
      EXPECT_EQ(gun->aim_angle, c.flag_after ? 448.0 : 704.0);  // the gun is right of the player
    } else {
      EXPECT_EQ(gun->aim_angle, GetAngleTo(gun->x, gun->y, c.flag_after ? 1744 : 304, 976));
    }
  }
}

// Every part only sets itself up in the body's first frame and takes its
// place from the next. The leg pieces are told by their position (the leg
// step marks them placed only from their third frame).
TEST_F(Stage307Boss, PartsArePlacedFromTheirSecondFrame) {
  Enemy* body = SpawnBody();
  Run(body);
  ASSERT_EQ(body->state, ENEMY_STATE_ACTIVE);
  for (int frame = 1; frame <= 2; ++frame) {
    for (int i = 0; i < 6; ++i)
      for (EnemyPart* p : {enemy_rig::Back(body, i), enemy_rig::Front(body, i)}) {
        SCOPED_TRACE(testing::Message() << "frame " << frame << " piece " << i << " sub-kind " << p->frame);
        EXPECT_EQ(p->state, PART_STATE_ACTIVE);
        const bool at_spawn = p->x == body->x && p->y == body->y;
        EXPECT_EQ(at_spawn, frame == 1);
        if (frame == 2 && p->frame >= 4) {
          EXPECT_EQ(p->y + 146, FLOOR_Y);  // a foot stands on the floor
        }
      }
    std::vector<EnemyPart*> others;  // mortar, hatch, zones, gun, turret
    for (int i = 6; i < 10; ++i) others.push_back(enemy_rig::Back(body, i));
    for (int i = 6; i < 18; ++i) others.push_back(enemy_rig::Front(body, i));
    for (const EnemyPart* p : others) {
      SCOPED_TRACE(testing::Message() << "frame " << frame << " list " << p->list_index);
      EXPECT_EQ(p->state, PART_STATE_ACTIVE);
      EXPECT_EQ(p->placed, frame == 2 ? 1 : 0);
    }
    Run(body);
  }
}

// With the body falling, a dying leg piece still runs its frame (leg step,
// footstep, bob) before it bursts apart: the back foot's last bob moves the
// body's centre once more.
TEST_F(Stage307Boss, LegPiecesRunTheirFrameBeforeTheyBurstApart) {
  Enemy* body = SpawnBody();
  Run(body, 10);
  body->state = ENEMY_STATE_KILLED;
  body->y -= 200;  // killed in the air
  Run(body);       // the pieces go to their dying state at the end of this frame
  EnemyPart* foot = enemy_rig::Back(body, 2);
  ASSERT_EQ(foot->state, PART_STATE_DYING);
  ASSERT_NE(body->airborne, 0);
  const int16_t target = (int16_t)TruncToIntSaturated(std::fabs(32 * CosAt(foot->swing_angle)));
  // the falling body's gravity step clears its centre offset first
  const int16_t want = ApproachShort(4, 0, target);
  ASSERT_NE(want, 0);
  Run(body);
  EXPECT_EQ(LiveParts(), 0);
  EXPECT_EQ(body->center_dy, want);
}

TEST_F(Stage307Boss, MortarBarrageHandsTheClockOn) {
  Enemy* body = SpawnBody();
  g_player.x = 400;
  Run(body, 4);
  body->phase = 3;
  body->timer_a = 0;
  const EnemyPart* hatch = enemy_rig::Back(body, 7);
  const EnemyPart* mortar = enemy_rig::Back(body, 6);
  int volleys = 0, frames = 0;
  bool saw_open = false;
  while (body->phase == 3 && frames < 3000) {
    Run(body);
    ++frames;
    if (body->timer_a == 2) saw_open = true;
    if (body->timer_a == 2) {
      EXPECT_EQ(hatch->frame, 3);
    }
    const int n = CountNew(BULLET_KIND_STAGE_C);
    if (n) {
      EXPECT_EQ(n, 5);
      ++volleys;
      for (EnemyBullet& b : g_enemy_bullets)
        if (b.kind == BULLET_KIND_STAGE_C) b.state = 0;
    }
  }
  EXPECT_TRUE(saw_open);
  EXPECT_EQ(volleys, 9);
  EXPECT_EQ(body->phase, 0);
  EXPECT_EQ(mortar->offset_y, 0.0);
  EXPECT_EQ(mortar->aim_angle, 768.0);
}

TEST_F(Stage307Boss, TurretWaitsForAnExactAimThenFiresOneCrawler) {
  Enemy* body = SpawnBody();
  g_player.x = 400;
  Run(body, 4);
  body->phase = 2;
  body->timer_a = 0;
  EnemyPart* turret = enemy_rig::Front(body, 7);
  // the player keeps crossing sides: the aim never settles, no shot
  for (int f = 0; f < 200; ++f) {
    g_player.x = (f / 20) % 2 ? 400 : 1800;
    Run(body);
    EXPECT_EQ(enemy_rig::LiveBullets(BULLET_KIND_STAGE_A), 0);
  }
  EXPECT_EQ(body->phase, 2);
  EXPECT_NE(turret->scratch_short, 0);
  g_player.x = 400;
  int crawlers = 0;
  for (int f = 0; f < 100 && body->phase == 2; ++f) {
    Run(body);
    crawlers += CountNew(BULLET_KIND_STAGE_A) > 0;
  }
  EXPECT_EQ(crawlers, 1);
  EXPECT_EQ(body->phase, 0);

  // the turret's count starts on its firing frame: the command is given
  // back 6 frames after the shot
  body->phase = 2;
  body->timer_a = 0;
  int fired_at = -1, done_at = -1;
  for (int f = 0; f < 200 && done_at < 0; ++f) {
    Run(body);
    if (fired_at < 0 && CountNew(BULLET_KIND_STAGE_A) > 0) fired_at = f;
    if (fired_at >= 0 && turret->scratch_short == 0) done_at = f;
  }
  ASSERT_GE(fired_at, 0);
  EXPECT_EQ(done_at - fired_at, 6);
}

TEST_F(Stage307Boss, CrawlerLeavesAFlameEveryFrame) {
  EnemyBullet* c = SpawnEnemyBullet(BULLET_KIND_STAGE_A, 1, 1, 0, 0, 1000, FLOOR_Y - 40, 4.9,
                                    512, 256, 0);
  ASSERT_NE(c, nullptr);
  RunBullets(30);
  ASSERT_EQ(c->state, BULLET_STATE_FLYING);
  EXPECT_EQ(c->param, 0);  // landed
  EXPECT_NEAR(c->y, FLOOR_Y - 8, 1.0);
  // every flame lives 18 frames: 18 alive after the first 18 frames
  EXPECT_EQ(enemy_rig::LiveBullets(BULLET_KIND_STAGE_B), 18);
  for (const EnemyBullet& b : g_enemy_bullets)
    if (b.state != 0 && b.kind == BULLET_KIND_STAGE_B) {
      EXPECT_EQ(b.hit_radius[0], 12);
    }
}

// A crawler that runs into a wall still leaves its flame on that frame.
TEST_F(Stage307Boss, CrawlerLeavesAFlameOnItsContactFrame) {
  auto rows = ArenaRows();
  for (int r = 25; r < 31; ++r) rows[r][20] = '#';  // a wall at x 640..672
  Start(DIFFICULTY_NORMAL, rows);
  EnemyBullet* c = SpawnEnemyBullet(BULLET_KIND_STAGE_A, 1, 1, 0, 0, 1000, FLOOR_Y - 40, 4.9,
                                    512, 256, 0);
  ASSERT_NE(c, nullptr);
  int flames_on_contact = -1;
  for (int f = 0; f < 200 && flames_on_contact < 0; ++f) {
    for (EnemyBullet& b : g_enemy_bullets)  // only this frame's flame stays
      if (b.kind == BULLET_KIND_STAGE_B) b.state = 0;
    RunBullets();
    if (c->state == BULLET_STATE_VANISHING)
      flames_on_contact = enemy_rig::LiveBullets(BULLET_KIND_STAGE_B);
  }
  EXPECT_EQ(flames_on_contact, 1);
  EXPECT_LT(c->x, 700);
}

TEST_F(Stage307Boss, LeapShellBurstsIntoALongFireBurst) {
  EnemyBullet* s = SpawnEnemyBullet(BULLET_KIND_STAGE_D, 1, 1, 2, 0, 1000, 800, 5.6,
                                    GetAngleTo(1000, 800, 304, 976), -1.0, 0);
  ASSERT_NE(s, nullptr);
  int frames = 0;
  while (s->state == BULLET_STATE_NEW || s->state == BULLET_STATE_FLYING) {
    RunBullets();
    ASSERT_LT(++frames, 400);
  }
  EXPECT_NEAR(s->x, 304, 3.0);
  EXPECT_NEAR(s->y, 976, 3.0);
  RunBullets(2);
  EnemyBullet* burst = nullptr;
  for (EnemyBullet& b : g_enemy_bullets)
    if (b.state != 0 && b.kind == BULLET_KIND_STAGE_E) burst = &b;
  ASSERT_NE(burst, nullptr);
  EXPECT_EQ(burst->hit_radius[0], 78);
  int harmful = 0, fading = 0;
  while (burst->state != 0) {
    RunBullets();
    if (burst->state == 0) break;
    if (burst->frame >= 4) {
      EXPECT_EQ(burst->hit_radius[0], 144);
    }
    if (burst->state == BULLET_STATE_FLYING) ++harmful;
    else ++fading;
    ASSERT_LT(harmful + fading, 400);
  }
  EXPECT_EQ(harmful, 192);  // after its set-up frame: 193 harmful frames
  EXPECT_EQ(fading, 16);
}

// The kill frame only sets the fall up: gravity pulls from the next frame,
// and the first smoke puff comes at age 16, its direction and draw angle the
// first two draws of that frame.
TEST_F(Stage307Boss, KillFrameOnlySetsUpTheFall) {
  Enemy* body = SpawnBody();
  Run(body, 10);
  body->state = ENEMY_STATE_KILLED;
  body->y -= 200;  // killed in the air
  auto puffs = [&] {  // the bursting feet's explosions go off elsewhere
    std::vector<const Effect*> found;
    for (const Effect& fx : g_effects)
      if (fx.state != 0 && fx.kind == EFFECT_EXPLOSION_M && !fx.burst && fx.x == body->x)
        found.push_back(&fx);
    return found;
  };
  Run(body);
  EXPECT_EQ(body->state, ENEMY_STATE_DYING);
  EXPECT_EQ(body->vy, 0.0);
  EXPECT_TRUE(puffs().empty());
  for (Effect& fx : g_effects) fx.state = 0;
  for (int age = 1; age < 16; ++age) {
    Run(body);
    ASSERT_TRUE(puffs().empty()) << age;
  }
  EXPECT_GT(body->vy, 0.0);
  GameSrand(77);
  const int direction = GameRand() % 1024;
  const int angle = GameRand() % 1024;
  GameSrand(77);
  UpdateEnemy(body, 0);  // the body's frame alone: age 16
  ASSERT_EQ(body->state, ENEMY_STATE_DYING);
  const std::vector<const Effect*> found = puffs();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->direction, direction);
  EXPECT_EQ(found[0]->draw_angle, angle);
  EXPECT_DOUBLE_EQ(found[0]->speed, 0.8);
}

TEST_F(Stage307Boss, DeathFallsLandsAndOpensTheWay) {
  Enemy* body = SpawnBody();
  Run(body, 10);
  body->state = ENEMY_STATE_KILLED;
  body->y -= 200;  // killed in the air
  int frames = 0;
  while (body->state != ENEMY_STATE_FREE && frames < 400) {
    Run(body);
    ++frames;
    if (frames == 2) {
      EXPECT_EQ(LiveParts(), 0);
    }
  }
  EXPECT_EQ(body->state, ENEMY_STATE_FREE);
  EXPECT_EQ(g_boss_counter, 1);
  EXPECT_EQ(g_sounds.music_request, 0);
  bool dropped = false;
  for (const Item& it : g_items) dropped |= it.state != 0;
  EXPECT_TRUE(dropped);
}

TEST_F(Stage307Boss, StompZonesHurtOnlyDuringALanding) {
  Enemy* body = SpawnBody();
  Run(body, 4);
  EnemyPart* toe = enemy_rig::Back(body, 8);
  EnemyPart* belly = enemy_rig::Front(body, 10);
  EXPECT_EQ(toe->contact_damage, 0);
  EXPECT_EQ(belly->size, 0.0);
  EXPECT_EQ(belly->collision_mode, 1);
  body->phase = 104;
  Run(body);
  EXPECT_EQ(toe->contact_damage, 0);
  EXPECT_EQ(belly->contact_damage, 120);
}

TEST_F(Stage307Boss, PlatformLowersThenRisesAfterTheBoss) {
  Enemy* platform = SpawnEnemy(PLATFORM_CODE, 0, 300, 400, 0, -1, -1, 0, 0);
  g_boss_counter = 2;
  Run(platform, 130);
  EXPECT_EQ(platform->y, 400.0);
  int frames = 0;
  while (platform->phase != 2 && frames < 1000) {
    Run(platform);
    ++frames;
  }
  EXPECT_NEAR(frames, 360, 2);  // 288 px at 0.8 px per frame
  EXPECT_EQ(platform->y, 688.0);
  Run(platform, 50);
  EXPECT_EQ(platform->y, 688.0);
  g_boss_counter = 1;
  Run(platform, 2);
  frames = 0;
  while (platform->phase != 2 && frames < 1000) {
    Run(platform);
    ++frames;
  }
  EXPECT_NEAR(frames, 180, 2);  // back at 1.6 px per frame
  EXPECT_EQ(platform->y, 400.0);
  Run(platform, 20);
  EXPECT_EQ(platform->y, 400.0);
}

}  // namespace
