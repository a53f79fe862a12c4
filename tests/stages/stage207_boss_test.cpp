// The liquid serpent of stage 207: its chain, its leaps and rises, the fire
// bomb with its runners and pillars, its death and the arena platform, run
// through the real enemy and bullet passes in a hand-made room.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "../enemies_standard_rig.h"
#include "core/sound.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_system.h"
#include "frontend/options.h"
#include "player/pickups.h"
#include "world/effects.h"
#include "world/rooms.h"

namespace {

constexpr int HEAD_CODE = 64 + 30;
constexpr int PLATFORM_CODE = 64 + 31;

// 64 x 24 cells with a floor from row 20 (y 640) and a ledge for the bomb.
std::vector<std::string> ArenaRows() {
  auto rows = enemy_rig::OpenRoom(64, 24);
  for (int r = 20; r < 24; ++r) rows[r] = std::string(64, '#');
  return rows;
}

class Stage207Boss : public ::testing::Test {
 protected:
  void SetUp() override {
    enemy_rig::Start(ArenaRows(), 700, 608);
    g_stage_code = 207;
    g_area = 3;
    std::memset(g_progress.area_flags, 0, sizeof g_progress.area_flags);
    ResetSoundBank();
    g_settings.se_volume = 100;
    for (int& h : g_sounds.effects) h = 1;
    g_frame_count = 1;
  }

  static Enemy* SpawnHead(double x = 1000, double y = 600) {
    Enemy* e = SpawnEnemy(HEAD_CODE, 0, x, y, 0, -1, -1, 0, 0);
    EXPECT_NE(e, nullptr);
    return e;
  }
  static void Run(Enemy* e, int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      g_boss_hp = 0;
      UpdateEnemy(e, e->late_type > 0 ? 1 : 0);
      ++g_frame_count;
    }
  }
  static void RunBullets(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      UpdateEnemyBullets(0, &g_enemy_bullet_ends[0]);
      UpdateEnemyBullets(ENEMY_BULLET_HALF, &g_enemy_bullet_ends[1]);
    }
  }
  static int LiveParts() {
    int n = 0;
    for (const EnemyPart& p : g_enemy_parts) n += p.state != 0;
    return n;
  }
};

TEST_F(Stage207Boss, BeatenBossStaysAwayAndPlatformStaysHome) {
  SetAreaFlag(7);
  Enemy* head = SpawnHead();
  Enemy* platform = SpawnEnemy(PLATFORM_CODE, 0, 500, 400, 0, -1, -1, 0, 0);
  Run(head);
  Run(platform, 400);
  EXPECT_EQ(head->state, ENEMY_STATE_FREE);
  EXPECT_EQ(LiveParts(), 0);
  EXPECT_EQ(g_boss_counter, 0);
  EXPECT_EQ(g_boss_hp_total, 0);
  EXPECT_EQ(platform->phase, 4);
  EXPECT_EQ(platform->y, 400.0);
}

TEST_F(Stage207Boss, FirstFrameBuildsTheChainAndTheGauge) {
  Enemy* head = SpawnHead(1000, 600);
  Run(head);
  ASSERT_EQ(head->state, ENEMY_STATE_ACTIVE);
  EXPECT_EQ(head->x, 1016.0);
  EXPECT_EQ(head->hp, 13000);
  EXPECT_EQ(g_boss_hp_total, 13000);
  EXPECT_EQ(g_boss_hp, 0);  // the gauge is added from the first active frame on
  EXPECT_EQ(g_boss_counter, 2);
  EXPECT_EQ(head->is_boss, 1);
  EXPECT_EQ(g_sounds.music_request, 1);
  EXPECT_EQ(head->back_part_count, 14);
  // chain order 0, 7, 1, 8 ... 6, 13: each segment hangs on the one before
  const int order[14] = {0, 7, 1, 8, 2, 9, 3, 10, 4, 11, 5, 12, 6, 13};
  for (int i = 0; i < 14; ++i) {
    const EnemyPart* p = enemy_rig::Back(head, order[i]);
    EXPECT_EQ(p->frame, i == 13 ? 2 : i % 2) << i;
    EXPECT_EQ(p->parent, i == 0 ? nullptr : enemy_rig::Back(head, order[i - 1])) << i;
    EXPECT_EQ(p->collision_mode, p->frame == 0 ? 0 : 2) << i;
    EXPECT_EQ(p->contact_damage, 0);
  }
  Run(head);
  EXPECT_EQ(g_boss_hp, 13000);
}

TEST_F(Stage207Boss, MissingPartRemovesTheHead) {
  for (int i = 0; i < ENEMY_PART_POOL_SIZE - 5; ++i) g_enemy_parts[i].state = 2;
  Enemy* head = SpawnHead();
  Run(head);
  EXPECT_EQ(head->state, ENEMY_STATE_FREE);
  EXPECT_EQ(head->is_boss, 0);
}

// The next leap column from the current one and the player's aim x, with
// the "or" choices taken by one rand() % 3.
TEST_F(Stage207Boss, LeapColumnsFollowThePlayer) {
  struct Case {
    int from;
    double px;
    int first, second;  // second when rand() % 3 == 0; equal = no draw
  } cases[] = {
      {20, 700, 32, 44}, {8, 700, 32, 32},   {8, 600, 20, 32},   {32, 1408, 44, 56},
      {32, 1409, 56, 56}, {44, 1408, 32, 20}, {56, 1407, 32, 32}, {56, 1408, 44, 32},
  };
  for (const Case& c : cases) {
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
      SetUp();
      Enemy* head = SpawnHead();
      Run(head);
      g_player.x = c.px - g_player.hit_offset_x[2];
      head->phase = 0;
      head->timer_a = c.from;
      GameSrand(seed);
      int expect = c.first;
      if (c.first != c.second) {
        GameSrand(seed);
        expect = GameRand() % 3 == 0 ? c.second : c.first;
        GameSrand(seed);
      }
      Run(head);
      EXPECT_EQ(head->timer_a, expect) << c.from << " " << c.px << " seed " << seed;
      EXPECT_EQ(head->scratch_real[0], expect * 32.0);
      EXPECT_EQ(head->phase, 1);
      EXPECT_EQ(head->x, c.from * 32.0);
      EXPECT_EQ(head->y, 672.0);
    }
  }
}

// Leap after leap: each one starts at the column where the one before took
// the head under, and the head faces the way it flies. (Were the start
// column left at the first leap's, the head would come up a column or more
// away from where it sank, facing back the way it came.)
TEST_F(Stage207Boss, EachLeapStartsWhereTheLastOneSankAndFacesItsFlight) {
  for (double px : {300.0, 1200.0, 1800.0}) {
    for (unsigned seed : {1u, 2u, 3u}) {
      SCOPED_TRACE(px);
      SCOPED_TRACE(seed);
      SetUp();
      Enemy* head = SpawnHead();
      Run(head);
      g_player.x = px - g_player.hit_offset_x[2];
      head->phase = 0;
      GameSrand(seed);
      int leaps = 0;
      double sank_x = head->x;
      for (int f = 0; f < 4000 && leaps < 5; ++f) {
        const int phase = head->phase;
        Run(head);
        if (phase == 0) {
          ASSERT_EQ(head->phase, 1);
          ++leaps;
          if (leaps > 1) {
            EXPECT_NEAR(head->x, sank_x, 16.0) << "leap " << leaps;
          }
        }
        if (phase == 1 && head->phase == 1 && head->vx != 0.0) {
          EXPECT_EQ(head->facing == 3, head->vx > 0.0) << "leap " << leaps;
        }
        if (phase == 1 && head->phase != 1) {
          sank_x = head->x;
          head->phase = 0;  // another leap, never a rise
        }
      }
      EXPECT_EQ(leaps, 5);
    }
  }
}

TEST_F(Stage207Boss, LeapSpeedScalesWithDifficulty) {
  struct Case {
    int difficulty;
    double speed;
  } cases[] = {{DIFFICULTY_INSANE, 4.0}, {DIFFICULTY_EASY, 3.0}};
  for (const Case& c : cases) {
    SetUp();
    g_difficulty = (short)c.difficulty;
    Enemy* head = SpawnHead();
    Run(head);
    g_player.x = 600;  // from column 8: 20 on two draws in three
    head->phase = 0;
    head->timer_a = 8;
    unsigned seed = 1;
    for (;; ++seed) {  // a seed whose first draw picks 20
      GameSrand(seed);
      if (GameRand() % 3 != 0) break;
    }
    GameSrand(seed);
    Run(head);
    EXPECT_EQ(head->scratch_real[1], 96.0);
    EXPECT_DOUBLE_EQ(head->scratch_real[2], c.speed);
    EXPECT_DOUBLE_EQ(head->scratch_real[3], c.speed / 32);
  }
}

// A whole leap: the head rises out of the liquid, arcs to the next column,
// spits small shots that stay within 64 steps of draw angle - 256 and sinks;
// the chain follows its path.
TEST_F(Stage207Boss, LeapShotsStayInTheirArc) {
  for (double px : {100.0, 1000.0, 1900.0}) {
    SetUp();
    Enemy* head = SpawnHead();
    Run(head);
    head->phase = 0;
    head->anim_timer = 0;
    head->timer_a = 32;
    g_player.x = 1200;
    Run(head);  // planned: from 32 toward 44 or 56
    g_player.x = px;
    int shots = 0;
    for (int f = 0; f < 600 && head->phase == 1; ++f) {
      const short draw = head->draw_angle;
      Run(head);
      for (EnemyBullet& b : g_enemy_bullets) {
        if (b.state == 1 && b.kind == BULLET_KIND_SMALL) {
          const int centre = WrapAngle((short)(draw - 256));
          int off = b.move_angle - centre;
          off = ((off % 1024) + 1024 + 512) % 1024 - 512;
          EXPECT_LE(std::abs(off), 64) << px;
          b.state = 0;
          ++shots;
        }
      }
    }
    EXPECT_GT(shots, 0) << px;
    EXPECT_NE(head->phase, 1) << "the leap ends below the view";
    EXPECT_GT(head->y, 504.0);
  }
}

TEST_F(Stage207Boss, RiseHoversAndLobsOneBomb) {
  Enemy* head = SpawnHead();
  Run(head);
  head->phase = 2;
  head->anim_timer = 3;  // left over from a leap
  g_player.x = 700;
  GameSrand(1);
  const int col = GameRand() % 2 == 1 ? 32 : 20;
  GameSrand(1);
  Run(head);
  EXPECT_EQ(head->phase, 3);
  EXPECT_EQ(head->timer_a, col);
  EXPECT_EQ(head->x, col * 32.0);
  EXPECT_EQ(head->anim_timer, 0);
  const int pace = head->timer_c;
  int bombs = 0, hover = 0;
  for (int f = 0; f < 800 && head->phase == 3; ++f) {
    Run(head);
    if (head->anim_timer == 1) ++hover;
    // the chain hangs straight under the head during a rise
    EXPECT_EQ(enemy_rig::Back(head, 7)->y, head->y + 72);
    for (EnemyBullet& b : g_enemy_bullets)
      if (b.state == 1 && b.kind == BULLET_KIND_STAGE_A) {
        ++bombs;
        EXPECT_EQ(b.move_angle, head->facing != 0 ? 64 : 448);
        b.state = 0;
      }
  }
  EXPECT_EQ(bombs, 1);
  EXPECT_EQ(hover, ScaleByDifficulty(pace * 2, 2) + 1);
  EXPECT_GE(head->y, 672.0);
}

// One sub-step a frame: the frame a sub-step hands on to the next still
// moves by the old one, and the new one starts in the next frame.
TEST_F(Stage207Boss, LeapAndRiseRunOneSubStepAFrame) {
  const double g = (double)0.16f;
  const double k = (9 + g_difficulty) / 12.0;
  const double v = 4.0 * k;  // a leap from column 20 to 32: D 96, V 4k, A V / 32
  const int hover = ScaleByDifficulty(44 * 2, 2);
  struct Case {
    const char* name;
    int16_t phase, sub;
    double y, vx, vy;
    int timer_b;
    int16_t want_sub;
    double want_vx, want_vy;  // after the frame that hands on
    int want_timer_b;
    double next_vx, next_vy;  // after the frame after it
  };
  const Case cases[] = {
      // out of the liquid: no sideways speed yet, and no gravity
      {"leap rises out", 1, 0, 416.0, 0.0, -8.0 * k, 0, 1, 0.0, -8.0 * k, 0, v / 32,
       Approach(-8.0 * k, g * k, 0.0)},
      // at full speed: gravity once in that frame
      {"leap at full speed", 1, 1, 300.0, v - v / 64, -3.0, 0, 2, v, Approach(-3.0, g * k, 0.0), 0,
       v, Approach(Approach(-3.0, g * k, 0.0), g * k, 0.0)},
      // the rise stops: the hover counts from the next frame
      {"rise stops", 3, 0, 500.0, 0.0, -0.1, 0, 1, 0.0, 0.0, 0, 0.0, 0.0},
      // the hover ends: the fall starts in the next frame
      {"hover ends", 3, 1, 500.0, 0.0, 0.0, hover, 2, 0.0, 0.0, hover + 1, 0.0, g},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Enemy* head = SpawnHead();
    Run(head);
    head->phase = c.phase;
    head->anim_timer = c.sub;
    head->x = 640.0;
    head->y = c.y;
    head->vx = c.vx;
    head->vy = c.vy;
    head->timer_b = c.timer_b;
    head->timer_c = 44;
    head->scratch_real[0] = 1024.0;
    head->scratch_real[1] = 96.0;
    head->scratch_real[2] = v;
    head->scratch_real[3] = v / 32;
    Run(head);
    EXPECT_EQ(head->anim_timer, c.want_sub);
    EXPECT_DOUBLE_EQ(head->vx, c.want_vx);
    EXPECT_DOUBLE_EQ(head->vy, c.want_vy);
    if (c.phase == 3) {
      EXPECT_EQ(head->timer_b, c.want_timer_b);
    }
    Run(head);
    EXPECT_DOUBLE_EQ(head->vx, c.next_vx);
    EXPECT_DOUBLE_EQ(head->vy, c.next_vy);
    if (c.phase == 3 && c.sub == 0) {
      EXPECT_EQ(head->timer_b, 1);
    }
  }
}

// The set-up frame of a bullet only sets it up: the bomb and the runner move
// from their second frame on, the pillar counts its pictures from there. A
// bomb that bursts starts vanishing in the frame after.
TEST_F(Stage207Boss, BulletsOnlySetUpInTheirFirstFrame) {
  EnemyBullet* bomb = SpawnEnemyBullet(BULLET_KIND_STAGE_A, 1, 1, 0, 0, 600, 500, 4.8, 64, 256, 0);
  ASSERT_NE(bomb, nullptr);
  EnemyBullet* runner = SpawnEnemyBullet(BULLET_KIND_STAGE_B, 0, 1, 0, 0, 300, 631, 4.8, 0, 256, 0);
  ASSERT_NE(runner, nullptr);
  EnemyBullet* pillar = SpawnEnemyBullet(BULLET_KIND_STAGE_C, 0, 0, 0, 0, 400, 600, 0, 0, 256, 0);
  ASSERT_NE(pillar, nullptr);
  RunBullets();
  EXPECT_EQ(bomb->state, BULLET_STATE_FLYING);
  EXPECT_EQ(bomb->x, 600.0);
  EXPECT_EQ(bomb->y, 500.0);
  EXPECT_EQ(runner->state, BULLET_STATE_FLYING);
  EXPECT_EQ(runner->x, 300.0);
  EXPECT_EQ(pillar->frame, 0);
  RunBullets();
  EXPECT_GT(bomb->x, 600.0);
  EXPECT_GT(runner->x, 300.0);
  // a bomb at rest on its second still frame bursts; it vanishes from the next
  bomb->param = 1;
  bomb->vx = bomb->vy = 0.0;
  bomb->accel = bomb->x;
  bomb->limit = bomb->y;
  bomb->frame = 5;
  RunBullets();
  EXPECT_EQ(bomb->state, BULLET_STATE_VANISHING);
  EXPECT_EQ(bomb->frame, 5);
  RunBullets();
  EXPECT_GE(bomb->frame, 8);
}

TEST_F(Stage207Boss, FireBombBurstsIntoRunnersAndAPillar) {
  // falls onto the floor (y 640), comes to rest and bursts
  EnemyBullet* bomb = SpawnEnemyBullet(BULLET_KIND_STAGE_A, 1, 1, 0, 0, 600, 500, 0.0, 0, 256, 0);
  ASSERT_NE(bomb, nullptr);
  int frames = 0;
  while (bomb->state == BULLET_STATE_NEW || bomb->state == BULLET_STATE_FLYING) {
    RunBullets();
    ASSERT_LT(++frames, 300);
  }
  EXPECT_EQ(bomb->param, 2);
  int runners = 0, pillars = 0;
  for (const EnemyBullet& b : g_enemy_bullets) {
    if (b.state == 0) continue;
    if (b.kind == BULLET_KIND_STAGE_B) {
      ++runners;
      EXPECT_DOUBLE_EQ(std::fabs(b.vx), 4.8);
    }
    pillars += b.kind == BULLET_KIND_STAGE_C;
  }
  EXPECT_EQ(runners, 2);
  EXPECT_EQ(pillars, 1);
  // the runners keep to the floor and leave a pillar every 4 frames
  RunBullets(17);
  EXPECT_GE(enemy_rig::LiveBullets(BULLET_KIND_STAGE_C), 1 + 2 * 3);
  for (const EnemyBullet& b : g_enemy_bullets)
    if (b.state != 0 && b.kind == BULLET_KIND_STAGE_B) {
      EXPECT_EQ(b.harmful, 0);
      EXPECT_EQ(b.param, 1);
      EXPECT_NEAR(b.y, 640 - 8, 1.0);
    }
}

TEST_F(Stage207Boss, RunnerThatDropsOffALedgeAndLandsIsRemoved) {
  auto rows = ArenaRows();
  for (int c = 0; c < 20; ++c) rows[16][c] = '#';  // a ledge at y 512 up to x 640
  enemy_rig::Start(rows, 2000, 608);
  g_stage_code = 207;
  EnemyBullet* r = SpawnEnemyBullet(BULLET_KIND_STAGE_B, 0, 1, 0, 0, 560, 503, 4.8, 0, 256, 0);
  ASSERT_NE(r, nullptr);
  int frames = 0;
  while (r->state != 0 && frames < 200) {
    RunBullets();
    ++frames;
  }
  EXPECT_EQ(r->state, 0);
  EXPECT_EQ(r->param_c, 1);
  EXPECT_GT(r->x, 640.0);
  EXPECT_LT(frames, 60);
}

TEST_F(Stage207Boss, PillarHurtsOnlyInItsMiddleCellsAndLoopsUntilOld) {
  EnemyBullet* p = SpawnEnemyBullet(BULLET_KIND_STAGE_C, 0, 0, 0, 0, 400, 600, 0, 0, 256, 0);
  ASSERT_NE(p, nullptr);
  RunBullets();
  EXPECT_EQ(p->y, 622.0);
  EXPECT_EQ(p->frame, 0);
  int frames = 1, first_harmful_age = -1;
  while (p->state != 0) {
    const int age = p->age;
    RunBullets();
    ++frames;
    if (p->state == 0) break;
    EXPECT_EQ(p->harmful, p->frame >= 3 && p->frame <= 8) << p->frame;
    if (p->harmful && first_harmful_age < 0) first_harmful_age = age;
    if (p->age <= 160) {
      EXPECT_LE(p->frame, 8);
    }
    ASSERT_LT(frames, 400);
  }
  EXPECT_GT(frames, 160);
  // a picture every third frame of age from its set-up: cell 3 at age 9
  EXPECT_EQ(first_harmful_age, 9);
}

TEST_F(Stage207Boss, DeathSinksRemovesTheChainAndDrops) {
  Enemy* head = SpawnHead(1000, 300);
  Run(head);
  head->phase = -1;
  head->state = ENEMY_STATE_KILLED;
  Run(head, 2);  // the parts are told on the first frame, gone on the second
  EXPECT_EQ(LiveParts(), 0);
  int frames = 0;
  while (head->state != ENEMY_STATE_FREE && frames < 400) {
    Run(head);
    ++frames;
  }
  EXPECT_EQ(head->state, ENEMY_STATE_FREE);
  EXPECT_EQ(g_sounds.requests[SE_BOSS_DEATH], 1);
  EXPECT_EQ(g_sounds.music_request, 0);
  EXPECT_EQ(g_camera.shake_duration, 64);
  EXPECT_EQ(g_boss_counter, 1);
  bool dropped = false;
  for (const Item& it : g_items)
    if (it.state != 0) {
      dropped = true;
      EXPECT_NEAR(it.y, 352.0, 64.0);
    }
  EXPECT_TRUE(dropped);
}

// The head breaking the liquid surface makes one splash; not before frame
// 200 of the room, and not when nothing crossed.
TEST_F(Stage207Boss, HeadCrossingTheSurfaceSplashes) {
  Enemy* liquid = SpawnEnemy(64 + 20, 0, 900, 464, 0, -1, -1, 0, 0);
  ASSERT_NE(liquid, nullptr);
  g_stage_map.liquid_enemy = liquid->slot;
  Enemy* head = SpawnHead(1000, 600);
  Run(head);
  auto splashes = [] {
    int n = 0;
    for (const Effect& fx : g_effects) n += fx.state != 0 && fx.kind == EFFECT_SPLASH;
    return n;
  };
  struct Case {
    int frame;
    double from, to;
    int expect;
  } cases[] = {{150, 560, 400, 0}, {300, 560, 400, 1}, {300, 560, 540, 0}, {300, 380, 430, 1}};
  for (const Case& c : cases) {
    for (Effect& fx : g_effects) fx.state = 0;
    g_frame_count = c.frame;
    head->phase = -1;
    head->anim_timer = 0;
    g_stage_reals[1] = c.from;  // the head's y of the previous frame
    head->y = c.to;
    Run(head);
    EXPECT_EQ(splashes(), c.expect) << c.frame << " " << c.from << " " << c.to;
  }
}

TEST_F(Stage207Boss, PlatformLowersThenReturnsAfterTheBoss) {
  Enemy* platform = SpawnEnemy(PLATFORM_CODE, 0, 500, 400, 0, -1, -1, 0, 0);
  g_boss_counter = 2;
  Run(platform);
  EXPECT_EQ(platform->late_type, LATE_UPDATE_PLATFORM);
  Run(platform, 129);
  EXPECT_EQ(platform->y, 400.0);
  Run(platform, 125);
  EXPECT_EQ(platform->y, 496.0);
  EXPECT_EQ(platform->phase, 2);
  Run(platform, 50);
  EXPECT_EQ(platform->y, 496.0);
  g_boss_counter = 1;
  Run(platform, 70);
  EXPECT_EQ(platform->y, 400.0);
  EXPECT_EQ(platform->vy, 0.0);
}

}  // namespace
