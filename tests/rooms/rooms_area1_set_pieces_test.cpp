// Set pieces of area 1 in the generated world, played through the real stage
// loop: the shaft of breakable floors under the stage-10 boss.
#include <gtest/gtest.h>

#include "core/globals.h"
#include "core/input.h"
#include "core/main_loops.h"
#include "platform/hooks_media.h"
#include "platform/kit.h"
#include "player/player.h"
#include "rooms/room_play_rig.h"
#include "world/camera.h"
#include "world/pools.h"
#include "world/progress.h"

namespace {

using namespace room_play;

class AreaOneSetPieces : public RoomPlayTest {};

// --- stage 10 --------------------------------------------------------------

// The player walks out onto the first floor and rides every floor the boss
// knocks down (here each is knocked down as soon as the player stands on it,
// as the boss's strike does): each falls 384 px with the view, shatters, and
// the player drops onto the next floor, and from the last onto the ground,
// alive, inside the view.
TEST_F(AreaOneSetPieces, ThePlayerRidesEveryFloorOfTheStage10ShaftDownAndLandsAlive) {
  Enter(10, 0);
  g_frame_cap = 3000;
  static int struck, grounded_frames, died_at;
  static double ground_y;
  struck = grounded_frames = 0;
  died_at = -1;
  ground_y = 0.0;
  g_each_frame = [] {
    if (g_frames == 2) {
      const int now = PlatformFrameIndex();
      ScriptHoldKey(now + 1, now + 45, 205);  // right, out onto the first floor
    }
    g_player.invincible_frames = 10;  // the boss's fire does not count here
    if (g_player.death_counter != 0 && died_at < 0) died_at = g_frames;
    const int n = g_stage_event_state[0];
    if (n >= 1 && n <= 4 && g_stage_event_state[n] >= 0) {
      Enemy& floor = g_enemies[g_stage_event_state[n]];
      if (floor.state == ENEMY_STATE_ACTIVE && floor.phase != 1 && g_frames > 60 &&
          g_player.air_state == AIR_GROUNDED &&
          g_player.y + g_player.box_down <= floor.y - floor.height_up + 1) {
        floor.phase = 1;
        ++struck;
      }
    } else if (n == 5 && g_player.air_state == AIR_GROUNDED && g_player.death_counter == 0) {
      ++grounded_frames;
      ground_y = g_player.y;
    }
  };
  g_done = [] { return died_at >= 0 || grounded_frames >= 120; };
  RunStageLoop();
  EXPECT_EQ(struck, 4);
  EXPECT_EQ(died_at, -1) << "the player died in the shaft";
  EXPECT_EQ(grounded_frames, 120) << "the player never stood on the ground";
  EXPECT_EQ(ground_y + g_player.box_down, 2784.0);
  EXPECT_GT(g_progress.hp, 0);
  EXPECT_LE(ground_y + g_player.box_down, g_camera.limit_bottom);
}

}  // namespace
