// The stage-315 war machine's body and its room: the breakable blocks, the
// boss-room gate and the lift, run through the real enemy frame in a tall
// hand-made room.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "../enemies_standard_rig.h"
#include "core/sound.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_system.h"
#include "enemies/missiles.h"
#include "frontend/options.h"
#include "player/pickups.h"
#include "world/effects.h"
#include "world/terrain.h"
#include "world/rooms.h"

namespace {

constexpr int BODY_CODE = 64 + 30;
constexpr int BLOCK_CODE = 64 * 3 + 31;
constexpr int GATE_CODE = 64 + 32;
constexpr int LIFT_CODE = 64 + 33;

// 60 x 100 cells, open, floor rows at the bottom.
std::vector<std::string> TallRoom() {
  auto rows = enemy_rig::OpenRoom(60, 100);
  rows[98] = rows[99] = std::string(60, '#');
  return rows;
}

class Stage315Room : public ::testing::Test {
 protected:
  void SetUp() override { Start(DIFFICULTY_NORMAL); }
  void Start(int difficulty) {
    enemy_rig::Start(TallRoom(), 400, 1000, difficulty);
    g_stage_code = 315;
    g_area = 4;
    std::memset(g_progress.area_flags, 0, sizeof g_progress.area_flags);
    ResetSoundBank();
    g_settings.se_volume = 100;
    for (int& h : g_sounds.effects) h = 1;
    g_camera.x = -300;
    g_camera.y = -700;
    g_player.riding_enemy = -1;
  }

  static Enemy* Spawn(int code, double x, double y, int cell_x = -1, int cell_y = -1) {
    Enemy* e = SpawnEnemy(code, 0, x, y, 0, cell_x, cell_y, cell_x >= 0, 0);
    EXPECT_NE(e, nullptr);
    return e;
  }
  // The player stays unhurt unless a test says otherwise.
  static void Run(Enemy* e, int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      g_player.invincible_frames = 100;
      g_boss_hp = 0;
      UpdateEnemy(e, e->late_type > 0 ? 1 : 0);
      UpdateEnemyBullets(0, &g_enemy_bullet_ends[0]);
      UpdateEnemyBullets(ENEMY_BULLET_HALF, &g_enemy_bullet_ends[1]);
      UpdateMissiles();
      for (int s = 0; s < SOUND_ID_COUNT; ++s) {
        g_sounds.requests[s] = 0;
        g_sounds.cooldowns[s] = 0;
      }
    }
  }
  static int LiveParts() {
    int n = 0;
    for (const EnemyPart& p : g_enemy_parts) n += p.state != 0;
    return n;
  }
};

TEST_F(Stage315Room, ReturningAfterTheBossHasNoBodyNoGateAndTheLiftComesUp) {
  SetAreaFlag(8);
  Enemy* body = Spawn(BODY_CODE, 1400, 900);
  Run(body);
  EXPECT_EQ(body->state, ENEMY_STATE_FREE);
  EXPECT_EQ(LiveParts(), 0);
  EXPECT_EQ(g_boss_counter, 0);

  g_player.x = 450;  // within 64 px of the gate's place: put on its x
  Enemy* gate = Spawn(GATE_CODE, 400, 900);
  Run(gate);
  EXPECT_EQ(gate->state, ENEMY_STATE_FREE);
  EXPECT_EQ(g_player.x, 400.0);

  Enemy* lift = Spawn(LIFT_CODE, 1000, 3100);
  Run(lift, 2);
  EXPECT_EQ(lift->late_type, LATE_UPDATE_PLATFORM);
  EXPECT_EQ(lift->x, 1016.0);
  Run(lift, 40);
  EXPECT_EQ(lift->phase, 0);
  EXPECT_LE(lift->y, 3008.0);
  Run(lift, 60);  // coasts to a stop and waits
  EXPECT_EQ(lift->speed, 0.0);
  EXPECT_EQ(lift->phase, 0);
  g_player.riding_enemy = lift->slot;
  int frames = 0;
  while (lift->phase != 2 && frames < 2000) {
    Run(lift);
    ++frames;
  }
  EXPECT_EQ(lift->phase, 2);
  EXPECT_LE(lift->y, 608.0);
}

TEST_F(Stage315Room, LiftWaitsForTheBoss) {
  Enemy* lift = Spawn(LIFT_CODE, 1000, 3100);
  Run(lift);
  EXPECT_EQ(lift->frame, 0);  // the set-up frame does not animate it yet
  Run(lift, 99);
  EXPECT_EQ(lift->phase, -1);
  EXPECT_EQ(lift->y, 3100.0);
  EXPECT_EQ(lift->ref_y, 3100.0);
}

TEST_F(Stage315Room, FirstFrameBuildsTheRigAndClaimsTheBossCounter) {
  Enemy* body = Spawn(BODY_CODE, 1400, 900);
  Run(body);
  ASSERT_EQ(body->state, ENEMY_STATE_ACTIVE);
  EXPECT_EQ(body->back_part_count, 1);
  EXPECT_EQ(body->front_part_count, 11);
  EXPECT_EQ(LiveParts(), 12);
  EXPECT_EQ(body->is_boss, 1);
  EXPECT_EQ(g_boss_counter, 2);
  EXPECT_EQ(g_sounds.music_request, 1);
  EXPECT_EQ(body->hp, -1);
  EXPECT_EQ(body->timer_b, 192);
  EXPECT_EQ(body->phase, -1);
  const EnemyPart* turret = enemy_rig::Front(body, 3);
  EXPECT_EQ(turret->parent, enemy_rig::Front(body, 2));
  EXPECT_EQ(enemy_rig::Front(body, 10)->parent, enemy_rig::Front(body, 4));
  EXPECT_EQ(enemy_rig::Front(body, 4)->aim_angle, 512.0);
}

// Flies in from the right, slows once past x 964 and picks a spot near the
// player, where it hovers.
TEST_F(Stage315Room, EntryThenHover) {
  Enemy* body = Spawn(BODY_CODE, 1400, 900);
  g_player.x = 300;
  g_player.y = 1000;
  Run(body);
  int frames = 0;
  while (body->phase == -1 && frames < 400) {
    Run(body);
    ++frames;
    if (body->phase == -1) {
      EXPECT_EQ(body->draw_angle, 996);
    }
  }
  ASSERT_EQ(body->phase, 0);
  EXPECT_LT(body->x, 964.0);
  EXPECT_EQ(body->ref_x, 880.0);
  EXPECT_EQ(body->ref_y, 936.0);
  frames = 0;
  while (body->phase != 2 && frames < 400) {
    body->awake_timer = 0;  // no attack in between
    Run(body);
    ++frames;
  }
  ASSERT_EQ(body->phase, 2);
  EXPECT_LE(std::hypot(body->x - 880, body->y - 936), 64.0);
  // a player far right moves the spot, never past 1686
  g_player.x = 1600;
  body->speed = 0;
  Run(body);
  EXPECT_EQ(body->phase, 0);
  Run(body);
  EXPECT_EQ(body->ref_x, 1686.0);
  EXPECT_EQ(body->phase, 1);
  // the hover spot stays inside 160..2880 vertically
  g_player.y = 3300;
  body->phase = 0;
  Run(body);
  EXPECT_EQ(body->ref_y, 2880.0);
}

// The attack tables by difficulty; each attack is ended by clearing its
// part's command flag as soon as it has been handed over.
TEST_F(Stage315Room, AttacksFollowTheTablesOfTheDifficulty) {
  struct Case {
    int difficulty;
    int count;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {DIFFICULTY_EASY, 16, {1, 5, 3, 4, 1, 5, 6, 4, 1, 5, 3, 4, 1, 3, 6, 1}},
      {DIFFICULTY_NORMAL, 16, {1, 5, 3, 4, 1, 5, 5, 6, 1, 5, 3, 4, 1, 3, 5, 1}},
      {DIFFICULTY_HARD,
       46,
       {1, 3, 2, 3, 4, 3, 5, 3, 6, 3, 3, 2, 3, 4, 3, 1, 3, 2, 4, 3, 5, 6, 3,
        1, 2, 3, 4, 1, 5, 6, 1, 2, 3, 4, 1, 5, 2, 6, 1, 2, 3, 4, 1, 3, 5, 1}},
  };
  for (const Case& c : cases) {
    Start(c.difficulty);
    Enemy* body = Spawn(BODY_CODE, 1400, 900);
    Run(body);
    std::vector<int> seen;
    int first_at = -1;
    for (int f = 0; f < 20000 && (int)seen.size() < c.count; ++f) {
      Run(body);
      if (body->timer_a != 0 && body->timer_c == 1) {
        if (first_at < 0) first_at = body->age;
        seen.push_back(body->timer_a);
        const int slot = body->timer_a == 1 ? 2 : body->timer_a == 2 ? 3 : 4;
        enemy_rig::Front(body, slot)->scratch_short = 0;
        body->timer_c = 2;  // seen
      }
      if (body->timer_a == 0) body->timer_c = 0;
    }
    EXPECT_EQ(seen, c.expected) << "difficulty " << c.difficulty;
    EXPECT_GT(first_at, 160);
    EXPECT_EQ(body->timer_b, 192 - c.count);
  }
}

TEST_F(Stage315Room, AnAttackCanStartDuringTheEntry) {
  Enemy* body = Spawn(BODY_CODE, 2400, 900);
  Run(body);
  body->age = 200;
  body->awake_timer = 1000;
  Run(body);
  EXPECT_EQ(body->timer_a, 1);
  EXPECT_EQ(enemy_rig::Front(body, 2)->scratch_short, 1);
  EXPECT_EQ(body->phase, -1);
  EXPECT_EQ(body->backoff, 1);
}

// Killed: 120 frames of explosions, then the final blast, the drop no
// farther right than x 512 and the gate's signal.
TEST_F(Stage315Room, DyingSequenceEndsTheFight) {
  Enemy* body = Spawn(BODY_CODE, 1400, 900);
  Run(body, 2);
  body->state = ENEMY_STATE_KILLED;
  g_progress.drop_progress = 0;
  g_progress.drop_bonus = 10;
  Run(body);
  EXPECT_EQ(body->state, ENEMY_STATE_DYING);
  // the dying steps begin in the next frame: the kill frame throws no large
  // explosion (the huge one of the kill makes no medium puffs, a large one six)
  int medium = 0;
  for (const Effect& fx : g_effects) medium += fx.state != 0 && fx.kind == EFFECT_EXPLOSION_M;
  EXPECT_EQ(medium, 0);
  Run(body, 119);
  EXPECT_EQ(body->state, ENEMY_STATE_DYING);
  EXPECT_EQ(g_boss_counter, 2);
  Run(body);
  EXPECT_EQ(body->state, ENEMY_STATE_FREE);
  EXPECT_EQ(g_boss_counter, 1);
  EXPECT_EQ(g_sounds.music_request, 0);
  EXPECT_EQ(g_camera.shake_duration, 64);
  EXPECT_EQ(g_progress.drop_bonus, 45);
  int items = 0;
  for (const Item& it : g_items) {
    if (it.state == 0) continue;
    ++items;
    EXPECT_LE(it.x, 512.0 + 128.0);
  }
  EXPECT_GT(items, 0);
  Run(body);
  EXPECT_EQ(LiveParts(), 0);
}

TEST_F(Stage315Room, BlocksOwnAFlagEachAndFreeTheirCellsWhenBroken) {
  // the second block's flag (10) is set: it leaves its cells free
  SetAreaFlag(10);
  Enemy* a = Spawn(BLOCK_CODE, 10 * 32 + 16, 90 * 32 + 16, 10, 90);
  Run(a);
  Enemy* b = Spawn(BLOCK_CODE, 20 * 32 + 16, 90 * 32 + 16, 20, 90);
  Run(b);
  EXPECT_EQ(a->state, ENEMY_STATE_ACTIVE);
  EXPECT_EQ(a->anim_timer, 9);
  EXPECT_EQ(a->late_type, LATE_UPDATE_BLOCK);
  EXPECT_EQ(a->x, 10 * 32 + 32.0);
  EXPECT_EQ(a->y, 90 * 32 + 32.0);
  for (int dy = 0; dy < 2; ++dy)
    for (int dx = 0; dx < 2; ++dx) {
      EXPECT_EQ(g_stage_map.terrain[90 + dy][10 + dx], 1001);
      EXPECT_EQ(g_stage_map.terrain[90 + dy][20 + dx], 0);
    }
  EXPECT_EQ(b->state, ENEMY_STATE_FREE);
  EXPECT_EQ(g_stage_vars[0], 1);
  a->state = ENEMY_STATE_KILLED;
  Run(a);
  EXPECT_EQ(a->state, ENEMY_STATE_FREE);
  EXPECT_TRUE(IsAreaFlagSet(9));
  for (int dy = 0; dy < 2; ++dy)
    for (int dx = 0; dx < 2; ++dx) EXPECT_EQ(g_stage_map.terrain[90 + dy][10 + dx], 0);
}

TEST_F(Stage315Room, BlocksBeyondTheLastFlagRemoveThemselves) {
  std::vector<Enemy*> blocks;
  for (int i = 0; i < 43; ++i) {
    const int col = i % 20 * 2 + 1;
    const int row = 10 + i / 20 * 3;
    Enemy* e = Spawn(BLOCK_CODE, col * 32 + 16, row * 32 + 16, col, row);
    Run(e);
    blocks.push_back(e);
  }
  EXPECT_EQ(blocks[41]->state, ENEMY_STATE_ACTIVE);
  EXPECT_EQ(blocks[41]->anim_timer, 50);
  EXPECT_EQ(blocks[42]->state, ENEMY_STATE_FREE);
  EXPECT_EQ(g_stage_vars[0], 41);
  EXPECT_EQ(g_stage_map.terrain[16][5], 0);  // the 43rd block's cell
}

}  // namespace
