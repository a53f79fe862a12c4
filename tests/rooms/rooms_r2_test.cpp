// The generated halls of the flying machine (stages 320 and 520) and the
// descent shaft of stage 323, run through the real stage loop headless with
// scripted pad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "core/balance.h"
#include "core/globals.h"
#include "core/input.h"
#include "core/main_loops.h"
#include "core/stage_frame.h"
#include "core/text.h"
#include "frontend/options.h"
#include "platform/hooks_media.h"
#include "platform/internal.h"
#include "platform/kit.h"
#include "player/player.h"
#include "support/headless_rig.h"
#include "support/room_folder.h"
#include "world/angle.h"
#include "world/pools.h"
#include "world/progress.h"

namespace {

int g_frames = 0;
int g_frame_limit = 0;
std::function<bool()> g_done;
std::function<void()> g_each_frame;

void Watch(const char* step, int, int) {
  const std::string s = step;
  if (s != "sky" && s != "typewriter") return;
  if (s == "sky") {
    ++g_frames;
    if (g_each_frame) g_each_frame();
  }
  if ((g_done && g_done()) || g_frames > g_frame_limit) {
    g_stage_loop_done = 1;
    g_stage_code = 0;
  }
}

int Live(int kind) {
  int n = 0;
  for (const Enemy& e : g_enemies)
    if (e.state != ENEMY_STATE_FREE && e.kind == kind) ++n;
  return n;
}

Enemy* Find(int kind) {
  for (Enemy& e : g_enemies)
    if (e.state != ENEMY_STATE_FREE && e.kind == kind) return &e;
  return nullptr;
}

// Area flags of another area than the current one.
void SetFlagOfArea(int area, int n) {
  const auto keep = g_area;
  g_area = area;
  SetAreaFlag(n);
  g_area = keep;
}
int FlagOfArea(int area, int n) {
  const auto keep = g_area;
  g_area = area;
  const int set = IsAreaFlagSet(n);
  g_area = keep;
  return set;
}

class GeneratedBossRooms : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    ASSERT_TRUE(folder_.Enter("test_rooms_r2", "", &error)) << error;
  }
  static void TearDownTestSuite() { EXPECT_TRUE(folder_.Leave()); }

  void SetUp() override {
    StartHeadlessScreens();
    BuildTrigTables();
    LoadBalance();
    ResetSettings();
    ClearInputState();
    ClearInputScript();
    ApplyInputFrame(0);
    ResetGameLoopState();
    ResetForStageLoad(0);
    g_keep_running = 1;
    g_leave_reason = LEAVE_NONE;
    g_message.active = 0;
    g_input_mode = INPUT_MODE_PAD;
    g_frames = 0;
    g_frame_limit = 900;
    g_done = nullptr;
    g_each_frame = nullptr;
    g_stage_step_hook = Watch;
    start_ = PlatformFrameIndex();
  }
  void TearDown() override {
    g_stage_step_hook = nullptr;
    g_done = nullptr;
    g_each_frame = nullptr;
    ClearInputScript();
    ClearInputState();
  }

  // Enters stage `code` through the door from `previous`.
  void Enter(int code, int previous) {
    g_stage_code = (short)code;
    g_previous_stage_code = (short)previous;
    g_keep_checkpoint = 0;
  }
  void HoldRightAndHop(int from, int to) {
    ScriptHoldPad(start_ + from, start_ + to, BUTTON_RIGHT);
    for (int f = from + 10; f < to; f += 40)
      ScriptHoldPad(start_ + f, start_ + f + 14, g_settings.pad_button[CONTROL_JUMP]);
  }

  static GeneratedRoomFolder folder_;
  int start_ = 0;
};

GeneratedRoomFolder GeneratedBossRooms::folder_;

// A player who comes in by either door is shut in by both gates; one who
// stands still (from the right door, once the machine has come into view
// and woken) is reached by its charge: nowhere between the gates is out of
// its reach. In stage 320 the trail leaves 12 hit points and the
// story's defeat takes the player on to stage 419 with the hall's flag set;
// in stage 520 the trail hits in full.
TEST_F(GeneratedBossRooms, TheMachineReachesAPlayerStandingAtEitherDoor) {
  struct Case {
    int code, previous;
  };
  const Case cases[] = {{320, 319}, {320, 321}, {520, 519}, {520, 521}};
  for (const Case& c : cases) {
    SCOPED_TRACE("stage " + std::to_string(c.code) + " from " + std::to_string(c.previous));
    TearDown();
    SetUp();
    Enter(c.code, c.previous);
    static int first_hp, hit_frame, gates_closed, body_seen, stage;
    static double entry_x;
    first_hp = g_progress.hp;
    hit_frame = -1;
    gates_closed = body_seen = 0;
    entry_x = -1;
    stage = c.code;
    if (c.previous > c.code) ScriptHoldPad(start_ + 5, start_ + 600, BUTTON_LEFT);
    g_each_frame = [] {
      if (g_stage_code != stage) return;
      // standing still once the machine has woken (it starts fading out)
      if (const Enemy* b = Find(30); b && b->alpha < 255) ClearInputScript();
      if (entry_x < 0) entry_x = g_player.x;
      int closed = 0;
      for (const Enemy& e : g_enemies)
        if (e.state == ENEMY_STATE_ACTIVE && e.kind == 32 && e.phase == 0) ++closed;
      if (closed > gates_closed) gates_closed = closed;
      if (Live(30) == 1) body_seen = 1;
      if (hit_frame < 0 && g_progress.hp < first_hp) hit_frame = g_frames;
    };
    if (c.code == 320) {
      g_done = [] { return g_stage_code == 419; };
    } else {
      g_done = [] { return hit_frame >= 0; };
    }
    RunStageLoop();
    EXPECT_GT(entry_x, 5 * 32);  // inside the gates
    EXPECT_LT(entry_x, 59 * 32);
    EXPECT_EQ(gates_closed, 2);
    EXPECT_EQ(body_seen, 1);
    ASSERT_GE(hit_frame, 0) << "the charge never reached the player";
    EXPECT_LT(hit_frame, 500);
    if (c.code == 320) {
      EXPECT_EQ(g_progress.hp, 12);
      EXPECT_LT(g_frames, g_frame_limit);  // it ended in stage 419
      EXPECT_EQ(FlagOfArea(4, 54), 1);
    } else {
      EXPECT_LT(g_progress.hp, first_hp - 200);
    }
  }
}

// Once the story's defeat has played, stage 320 holds no machine and no
// gate, shows its sign, and the player walks and hops over the pillars from
// the left door to the right one.
TEST_F(GeneratedBossRooms, TheBeatenHallIsOpenFromDoorToDoor) {
  SetFlagOfArea(4, 54);
  Enter(320, 319);
  HoldRightAndHop(5, 1000);
  static int bodies, gates, signs, pillars, counted;
  bodies = gates = signs = pillars = counted = 0;
  g_each_frame = [] {
    if (g_stage_code != 320 || g_frames != 3) return;
    bodies = Live(30);
    pillars = Live(31);
    gates = Live(32);
    signs = Live(33);
    counted = 1;
  };
  g_done = [] { return g_stage_code == 321; };
  RunStageLoop();
  ASSERT_EQ(counted, 1);
  EXPECT_EQ(bodies, 0);
  EXPECT_EQ(gates, 0);
  EXPECT_EQ(signs, 1);
  EXPECT_EQ(pillars, 2);
  EXPECT_LT(g_frames, g_frame_limit) << "the player never reached the right door";
}

// Stage 323: the player walks from the upper door onto the platform, which
// carries them down the shaft to (576, 3200), flush with the lower floor,
// and walks on out of the right door. Entered again from below, the
// platform waits at the bottom.
TEST_F(GeneratedBossRooms, TheDescentPlatformCarriesThePlayerToTheLowerDoor) {
  for (int difficulty = 0; difficulty <= 1; ++difficulty) {  // EASY has its own map
    SCOPED_TRACE("difficulty " + std::to_string(difficulty));
    TearDown();
    SetUp();
    g_difficulty = (short)difficulty;
    g_frame_limit = 1100;
    Enter(323, 322);
    // Right all the way: onto the platform, against the shaft wall while it
    // goes down, then off along the lower floor.
    ScriptHoldPad(start_ + 5, start_ + 1100, BUTTON_RIGHT);
    static double lowest_ride_y, platform_x, platform_y;
    static int rode;
    lowest_ride_y = 0;
    platform_x = platform_y = 0;
    rode = 0;
    g_each_frame = [] {
      if (g_stage_code != 323) return;
      const Enemy* lift = Find(32);
      if (!lift) return;
      platform_x = lift->x;
      platform_y = lift->y;
      if (g_player.riding_enemy == lift->slot) {
        rode = 1;
        lowest_ride_y = g_player.y;
      }
    };
    g_done = [] { return g_stage_code == 324; };
    RunStageLoop();
    EXPECT_EQ(rode, 1);
    EXPECT_EQ(platform_x, 576.0);
    EXPECT_EQ(platform_y, 3200.0);
    EXPECT_GT(lowest_ride_y, 3100.0);
    EXPECT_EQ(FlagOfArea(4, 53), 1);
    EXPECT_LT(g_frames, g_frame_limit) << "the player never reached the right door";
  }

  // Back in from the lower door: the platform is already down.
  TearDown();
  SetUp();
  SetFlagOfArea(4, 53);
  Enter(323, 324);
  static double entry_y, platform_x, platform_y;
  entry_y = 0;
  g_each_frame = [] {
    const Enemy* lift = Find(32);
    if (lift) {
      platform_x = lift->x;
      platform_y = lift->y;
    }
    entry_y = g_player.y;
  };
  g_done = [] { return g_frames >= 5; };
  platform_x = platform_y = 0;
  RunStageLoop();
  EXPECT_EQ(platform_x, 576.0);
  EXPECT_EQ(platform_y, 3200.0);
  EXPECT_GT(entry_y, 3000.0);
}

// After its second stun the machine climbs into its dive cycle: the three
// dive series (six swoops, four swoops, one swoop and the orb) stay inside
// the hall, and it goes back to its charge cycle afterwards.
TEST_F(GeneratedBossRooms, TheDiveCycleStaysInTheHallAndEnds) {
  g_frame_limit = 1500;
  Enter(520, 519);
  static double min_x, max_x, min_y, max_y;
  static int seen[32], back_to_charges;
  min_x = min_y = 1e9;
  max_x = max_y = -1e9;
  std::memset(seen, 0, sizeof seen);
  back_to_charges = 0;
  g_each_frame = [] {
    Enemy* b = Find(30);
    if (!b) return;
    g_progress.hp = g_progress.max_hp;  // the player outlasts the volleys
    if (g_frames == 150) {  // as the second stun leaves it
      b->phase = 13;
      b->vy = 3.0;
      b->alpha = 255;
    }
    if (g_frames <= 150) return;
    min_x = std::min(min_x, b->x);
    max_x = std::max(max_x, b->x);
    min_y = std::min(min_y, b->y);
    max_y = std::max(max_y, b->y);
    if (b->phase >= 0 && b->phase < 32) seen[b->phase] = 1;
    if (seen[6] && b->phase == 14) back_to_charges = 1;
  };
  g_done = [] { return back_to_charges == 1; };
  RunStageLoop();
  EXPECT_EQ(seen[1] + seen[3] + seen[5] + seen[6], 4);
  EXPECT_EQ(back_to_charges, 1);
  // between the gates (x 160..1888), below the ceiling, and the bob takes
  // it at most a few px into the floor (y 544, 48 px below its centre)
  EXPECT_GE(min_x, 150.0);
  EXPECT_LE(max_x, 1900.0);
  EXPECT_GE(min_y, 48.0);
  EXPECT_LE(max_y, 544.0 - 40);
}

}  // namespace
