// Every boss body whose parts cannot be had (the part pool is full) is
// removed on its first frame, yet still counts as the boss: the boss counter
// falls to 1, the room's gate opens and sets its flag, and the stage does not
// end by itself. A body that returned before it counted would leave the
// player shut in for good.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../enemies_standard_rig.h"
#include "core/sound.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_system.h"
#include "world/pools.h"
#include "world/progress.h"

namespace {

struct PoolFullCase {
  const char* name;
  int stage;
  int difficulty;
  int body_code;   // spawn code of the body
  int gate_code;   // spawn code of the room's gate, -1 none
  int gate_flag;   // area flag the gate sets on opening, -1 none
  int preset_flag; // area flag set before the room starts, -1 none
  int counter_before;  // the boss counter the body finds
};

// Kind codes in band 1 (64 + kind); the second body of 523 is code 163.
const PoolFullCase kCases[] = {
    {"stage111", 111, DIFFICULTY_NORMAL, 94, 95, 2, -1, 0},
    {"stage115", 115, DIFFICULTY_NORMAL, 94, 96, 8, -1, 0},
    {"stage207", 207, DIFFICULTY_NORMAL, 94, 96, 7, -1, 0},
    {"stage213", 213, DIFFICULTY_NORMAL, 94, 96, 8, -1, 0},
    {"stage307", 307, DIFFICULTY_NORMAL, 94, 96, 2, -1, 0},
    {"stage315", 315, DIFFICULTY_NORMAL, 94, 96, 8, -1, 0},
    {"stage320", 320, DIFFICULTY_NORMAL, 94, -1, -1, -1, 0},
    {"stage520", 520, DIFFICULTY_NORMAL, 94, 96, 6, -1, 0},
    {"stage406", 406, DIFFICULTY_NORMAL, 94, 96, 1, -1, 0},
    {"stage412", 412, DIFFICULTY_NORMAL, 94, 96, 4, -1, 0},
    {"stage417", 417, DIFFICULTY_NORMAL, 94, 96, 7, -1, 0},
    {"stage504", 504, DIFFICULTY_NORMAL, 94, 96, 0, -1, 0},
    {"stage528", 528, DIFFICULTY_NORMAL, 94, 96, 10, -1, 0},
    {"stage523", 523, DIFFICULTY_NORMAL, 94, 96, 10, -1, 0},
    // the extended fight: a freed first body never sends the second
    {"stage523_extended", 523, DIFFICULTY_INSANE, 94, 96, 10, 6, 0},
    // the second body, spawned by the first once it has reached state 5
    {"stage523_second_body", 523, DIFFICULTY_INSANE, 163, 96, 10, 6, 2},
};

void FillPartPool() {
  for (EnemyPart& p : g_enemy_parts) {
    p.state = PART_STATE_ACTIVE;
    p.owner = nullptr;
  }
}

// One stage frame of the enemies: the band pass, then the late pass.
void Frame() {
  g_boss_hp = 0;
  g_frame_count += 1;
  for (Enemy& e : g_enemies)
    if (e.state != ENEMY_STATE_FREE && e.late_type == 0) UpdateEnemy(&e, 0);
  for (Enemy& e : g_enemies)
    if (e.state != ENEMY_STATE_FREE && e.late_type > 0) UpdateEnemy(&e, 1);
  UpdateEnemyBullets(0, &g_enemy_bullet_ends[0]);
  UpdateEnemyBullets(ENEMY_BULLET_HALF, &g_enemy_bullet_ends[1]);
}

TEST(BossPartPoolFull, TheBodyStillCountsAndTheGateOpens) {
  for (const PoolFullCase& c : kCases) {
    SCOPED_TRACE(c.name);
    auto rows = enemy_rig::OpenRoom(64, 40);
    for (int r = 31; r < 40; ++r) rows[r] = std::string(64, '#');
    enemy_rig::Start(rows, 300, 960, c.difficulty);
    g_stage_code = (short)c.stage;
    g_area = (short)(c.stage / 100 + 1);
    std::memset(g_progress.area_flags, 0, sizeof g_progress.area_flags);
    g_progress.checkpoint_index = 0;
    if (c.preset_flag >= 0) SetAreaFlag(c.preset_flag);
    g_camera.x = -600;
    g_camera.y = -520;
    g_stage_exit = 0;
    g_boss_counter = (short)c.counter_before;
    g_frame_count = 0;

    Enemy* gate = nullptr;
    if (c.gate_code >= 0) {
      gate = SpawnEnemy(c.gate_code, 0, 160, 800, 0, -1, -1, 0, 0);
      ASSERT_NE(gate, nullptr);
    }
    Enemy* body = SpawnEnemy(c.body_code, 0, 1100, 900, 0, -1, -1, 0, 0);
    ASSERT_NE(body, nullptr);
    FillPartPool();

    Frame();
    EXPECT_EQ(body->state, ENEMY_STATE_FREE);
    EXPECT_EQ(g_boss_counter, 1);
    for (int f = 0; f < 120; ++f) Frame();
    EXPECT_EQ(g_boss_counter, 1);
    EXPECT_EQ(g_stage_exit, 0);
    if (gate) {
      EXPECT_GE(gate->phase, 1) << "the gate must open";
      if (c.gate_flag >= 0) {
        EXPECT_TRUE(IsAreaFlagSet(c.gate_flag));
      }
    }
    for (EnemyPart& p : g_enemy_parts) p.state = PART_STATE_FREE;
  }
}

}  // namespace
