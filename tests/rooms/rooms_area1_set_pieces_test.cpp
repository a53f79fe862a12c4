// Set pieces of area 1 in the generated world, played through the real stage
// loop: the shaft of breakable floors that the stage-10 boss knocks down.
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
#include "world/rooms.h"

namespace {

using namespace room_play;

class AreaOneSetPieces : public RoomPlayTest {};

// --- stage 10 --------------------------------------------------------------

// The player walks out onto the first floor and stands there while the boss
// knocks the floors down one by one: each falls 384 px with the view and
// shatters, the player drops onto the next floor, and from the last one onto
// the ground, alive and inside the view. (The player's life is topped up
// every frame against the boss's fire; a fall out of the view takes the whole
// of it at once and would still kill.)
TEST_F(AreaOneSetPieces, ThePlayerRidesEveryFloorOfTheStage10ShaftDownAndLandsAlive) {
  Enter(10, 0);
  g_frame_cap = 6000;
  g_full_hp = true;
  static int floors_down, grounded_frames, died_at;
  static double ground_y;
  floors_down = grounded_frames = 0;
  died_at = -1;
  ground_y = 0.0;
  g_each_frame = [] {
    if (g_frames == 2) {
      const int now = PlatformFrameIndex();
      ScriptHoldKey(now + 1, now + 45, 205);  // right, out onto the first floor
    }
    if (g_player.death_counter != 0 && died_at < 0) died_at = g_frames;
    if (g_stage_vars[0] - 1 > floors_down) floors_down = g_stage_vars[0] - 1;
    if (floors_down == 4 && g_player.air_state == AIR_GROUNDED && g_player.death_counter == 0) {
      ++grounded_frames;
      ground_y = g_player.y;
    }
  };
  g_done = [] { return died_at >= 0 || grounded_frames >= 120; };
  RunStageLoop();
  EXPECT_EQ(floors_down, 4);
  EXPECT_EQ(died_at, -1) << "the player died in the shaft";
  EXPECT_EQ(grounded_frames, 120) << "the player never stood on the ground";
  EXPECT_EQ(ground_y + g_player.box_down, 2784.0);
  EXPECT_LE(ground_y + g_player.box_down, g_camera.limit_bottom);
}

}  // namespace
