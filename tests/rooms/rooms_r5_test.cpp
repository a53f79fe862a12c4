// The last boss room (stage 523) and the hovering boss's hall (stage 528)
// of the generated world, played through the real stage loop: the lifts
// carry the player up to the fighting floor where the core takes shots, and
// the hovering boss drops into its hall and bursts its fire bomb on the floor.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "core/balance.h"
#include "core/globals.h"
#include "core/input.h"
#include "core/main_loops.h"
#include "core/stage_frame.h"
#include "core/text.h"
#include "core_folder.h"
#include "rooms/room_play_rig.h"
#include "enemies/enemy_helpers.h"
#include "enemies/enemy_parts.h"
#include "frontend/options.h"
#include "lib/room_recipes.h"
#include "platform/hooks_media.h"
#include "platform/internal.h"
#include "platform/kit.h"
#include "player/player.h"
#include "support/headless_rig.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/rooms.h"

namespace {

using namespace room_play;

// The live enemy of the kind in the current stage, or null.
Enemy* Find(int kind) {
  for (Enemy& e : g_enemies)
    if (e.state != ENEMY_STATE_FREE && e.kind == kind) return &e;
  return nullptr;
}

// The body's back part at the list index, or null.
const EnemyPart* BackPart(const Enemy* e, int i) {
  if (!e || i >= e->back_part_count) return nullptr;
  const int slot = e->back_parts[i];
  if (slot < 0 || slot >= ENEMY_PART_POOL_SIZE) return nullptr;
  return &g_enemy_parts[slot];
}

// the fights must not end the run
class BossHalls : public RoomPlayTest {
 protected:
  void SetUp() override {
    RoomPlayTest::SetUp();
    g_full_hp = true;
  }
};

// Walking right from the way in onto the plain lift, which carries the
// player up the shaft to the landing, then left onto the boss lift, which
// carries the player to the fighting floor: the fight starts, and the
// opened core, which hangs over the floor, takes the shots of a player under
// it (lifts, body and core are solid and shootable only outside band 0).
TEST_F(BossHalls, TheLiftsCarryThePlayerToTheLastBossWhoseCoreTakesShots) {
  Enter(523);
  ScriptHoldPad(start_ + 20, start_ + 900, BUTTON_RIGHT);
  static double lowest_after_landing;
  static int fight_frame, shot_from;
  static double fight_floor;
  static bool landed;
  lowest_after_landing = 0;
  fight_frame = -1;
  shot_from = -1;
  landed = false;
  g_each_frame = [] {
    // the plain lift's deck rises from y 1280 to 1024 (the player's y is
    // 32 above the deck); after that the player never sinks below it
    if (!landed && g_player.y <= 1024.0 - 32 + 0.5) {
      landed = true;
      ClearInputScript();  // left, to the boss lift
      const int now = PlatformFrameIndex();
      ScriptHoldPad(now + 1, now + 600, BUTTON_LEFT);
    }
    if (landed && g_player.y > lowest_after_landing) lowest_after_landing = g_player.y;
    if (fight_frame < 0 && g_stage_vars[0] == 1) {
      fight_frame = g_frames;
      fight_floor = g_player.y + g_player.box_down;
    }
  };
  g_done = [] {
    if (fight_frame < 0 || g_frames < fight_frame + 24) return false;
    if (shot_from < 0) {
      // walk right under the core, which hangs over the floor, and fire up
      ClearInputScript();
      const int now = PlatformFrameIndex();
      if (g_player.x < 560 && g_frames < fight_frame + 400) {
        ScriptHoldPad(now + 1, now + 1, BUTTON_RIGHT);
        return false;
      }
      ScriptHoldPad(now + 1, now + 200, BUTTON_UP);
      for (int f = 8; f < 200; f += 6)
        ScriptHoldPad(now + f, now + f, g_settings.pad_button[CONTROL_SHOT]);
      shot_from = g_frames;
    }
    const EnemyPart* core = BackPart(Find(30), 1);
    return core == nullptr || (core->hp > 0 && core->hp < core->max_hp) || g_frames > shot_from + 220;
  };
  RunStageLoop();
  EXPECT_TRUE(landed) << "the plain lift never carried the player up";
  EXPECT_LE(lowest_after_landing, 1024.0 - 32 + 0.5);  // never fell through a lift
  ASSERT_GE(fight_frame, 0) << "the boss lift never delivered the player";
  EXPECT_LE(g_player.y, 544.0);
  const Enemy* body = Find(30);
  ASSERT_NE(body, nullptr);
  const EnemyPart* core = BackPart(body, 1);
  ASSERT_NE(core, nullptr);
  // the frame stands on the fighting floor: its base piece on the floor line,
  // its core hanging just over it
  const EnemyPart* base = BackPart(body, 0);
  ASSERT_NE(base, nullptr);
  EXPECT_DOUBLE_EQ(base->y, fight_floor);
  EXPECT_LT(core->y, fight_floor - 64);
  EXPECT_EQ(core->frame, 5);
  EXPECT_GT(core->hp, 0);
  EXPECT_LT(core->hp, 32000);
}

// The hovering boss drops into view over the hall's floor; its fire bomb
// bursts on the floor line into two runners that leave flames on the floor.
TEST_F(BossHalls, TheHoveringBossDropsInAndItsFireBombBurstsOnTheFloor) {
  Enter(528);
  ScriptHoldPad(start_ + 60, start_ + 110, BUTTON_RIGHT);  // into the hall
  static bool hovering_in_view, gate_closed, forced;
  static double runner_y, flame_y;
  hovering_in_view = gate_closed = forced = false;
  runner_y = flame_y = 0;
  g_each_frame = [] {
    Enemy* body = Find(30);
    const Enemy* gate = Find(32);
    if (gate && gate->phase == 0) gate_closed = true;
    if (!body || body->state != ENEMY_STATE_ACTIVE) return;
    if (body->phase == 0 && !hovering_in_view) {
      const double left = -g_camera.x, top = -g_camera.y;
      hovering_in_view = left < body->x && body->x < left + 896 && top < body->y && body->y < top + 448;
    }
    if (body->phase == 0 && body->anim_timer == -1 && !forced) {
      // a fire bomb attack, as the attack clock would start it
      forced = true;
      body->phase = 1;
      body->anim_timer = 1;
      body->timer_c = 2;
      body->awake_timer = 0;
      // the mounts see the attack start in the frame the clock starts it
      UpdateEnemyPart(&g_enemy_parts[body->front_parts[4]]);
    }
    if (forced) body->awake_timer = 0;  // no other attack meanwhile
    for (const EnemyBullet& b : g_enemy_bullets) {
      if (b.state == 0) continue;
      if (b.kind == 21) runner_y = b.y;
      if (b.kind == 22 && b.state == 2) flame_y = b.y;
    }
  };
  g_done = [] { return flame_y > 0; };
  RunStageLoop();
  EXPECT_TRUE(gate_closed);
  EXPECT_TRUE(hovering_in_view);
  ASSERT_TRUE(forced) << "the body never hovered";
  EXPECT_EQ(runner_y, 984.0);
  EXPECT_GT(flame_y, 984.0);  // standing on the deck (y 992)
  EXPECT_LT(flame_y, 1024.0);
}

}  // namespace
