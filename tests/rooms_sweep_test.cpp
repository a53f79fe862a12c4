// Every room of the generated data, started as a new game and played for a
// few hundred frames with the player running both ways, jumping and firing:
// no room may crash, hang, log an error or let a position go non-finite.
// NORMAL and INSANE play every room, EASY the rooms with an easy variant.
// With GLIMSPARK_SWEEP_SNAPS=DIR the room of each run (without the status
// bar) is also written there as BMP, as stageNNN_dD.bmp, on its last frame;
// GLIMSPARK_SWEEP_FRAMES=N plays N frames a run instead.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/balance.h"
#include "core/globals.h"
#include "core/images.h"
#include "core/input.h"
#include "core/main_loops.h"
#include "core/sound.h"
#include "core/text.h"
#include "core/stage_frame.h"
#include "frontend/options.h"
#include "lib/room_recipes.h"
#include "platform/crt.h"
#include "platform/hooks_media.h"
#include "platform/internal.h"
#include "platform/kit.h"
#include "platform/kit_plainfile.h"
#include "player/player.h"
#include "res_sample_tree.h"
#include "support/headless_rig.h"
#include "support/room_folder.h"
#include "world/angle.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/stage_map.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kDefaultFrames = 90;  // the sanitizer build runs each frame many times slower
#else
constexpr int kDefaultFrames = 300;
#endif

// Running frames per run: GLIMSPARK_SWEEP_FRAMES=N asks for a longer sweep.
int SweepFrames() {
  const char* v = getenv("GLIMSPARK_SWEEP_FRAMES");
  const int n = v ? atoi(v) : 0;
  return n > 0 && n <= 100000 ? n : kDefaultFrames;
}
const int kFrames = SweepFrames();
// Frames of a run before it counts as hung (area cards, exits and deaths
// included): a room that keeps loading or never lets go fails instead.
const int kHangFrames = kFrames * 4 + 400;

struct SweepRun {
  int start_frame = 0;
  int frames = 0;  // running frames of the rooms this run entered
  int loads = 0;
  std::string stage;
  std::string fault;
  bool hung = false;
};
SweepRun g_run;

bool Finite(double v) { return std::isfinite(v); }

// The first non-finite position among the player and the live records.
std::string NonFinitePosition() {
  char text[96];
  if (!Finite(g_player.x) || !Finite(g_player.y) || !Finite(g_player.vx) || !Finite(g_player.vy))
    return "the player";
  for (int i = 0; i < ENEMY_POOL_SIZE; ++i) {
    const Enemy& e = g_enemies[i];
    if (e.state != 0 && (!Finite(e.x) || !Finite(e.y))) {
      snprintf(text, sizeof text, "enemy slot %d (kind %d)", i, e.kind);
      return text;
    }
  }
  for (int i = 0; i < ENEMY_BULLET_POOL_SIZE; ++i) {
    const EnemyBullet& b = g_enemy_bullets[i];
    if (b.state != 0 && (!Finite(b.x) || !Finite(b.y))) {
      snprintf(text, sizeof text, "enemy bullet slot %d (kind %d)", i, b.kind);
      return text;
    }
  }
  for (int i = 0; i < MISSILE_POOL_SIZE; ++i) {
    const Missile& m = g_missiles[i];
    if (m.state != 0 && (!Finite(m.x) || !Finite(m.y))) {
      snprintf(text, sizeof text, "missile slot %d (kind %d)", i, m.kind);
      return text;
    }
  }
  return "";
}

void LeaveRun() {
  g_stage_loop_done = 1;
  g_stage_code = 0;
}

void WriteSnapshot() {
  const char* dir = getenv("GLIMSPARK_SWEEP_SNAPS");
  if (!dir || !*dir) return;
  char path[512];
  snprintf(path, sizeof path, "%s/%s.bmp", dir, g_run.stage.c_str());
  SaveDrawScreen(0, 0, VIEW_WIDTH, SCREEN_HEIGHT, path, 0, 0, 0, 0);
}

void Watch(const char* step, int, int) {
  const std::string s = step;
  if (s == "stage_load") ++g_run.loads;
  if (g_stage_code == 0) return;
  if (PlatformFrameIndex() - g_run.start_frame > kHangFrames) {
    g_run.hung = true;
    LeaveRun();
    return;
  }
  // The end of a running frame's room drawing.
  if (s != "camera") return;
  ++g_run.frames;
  std::string bad = NonFinitePosition();
  if (!bad.empty() && g_run.fault.empty())
    g_run.fault = "non-finite position of " + bad + " in stage " + std::to_string(g_stage_code);
  // A live player who is not leaving stays within the room's cells (with a
  // margin for a jump above the top row).
  const double w = g_stage_map.width * 32.0, h = g_stage_map.height * 32.0;
  if (bad.empty() && g_player.death_counter == 0 && g_stage_exit == 0 && g_run.fault.empty() &&
      (g_player.x < -32 || g_player.x > w + 32 || g_player.y < -256 || g_player.y > h + 64)) {
    char text[128];
    snprintf(text, sizeof text, "the player at %.0f,%.0f outside the %.0f x %.0f room %d", g_player.x,
             g_player.y, w, h, g_stage_code);
    g_run.fault = text;
  }
  if (g_run.frames >= kFrames) {
    WriteSnapshot();
    LeaveRun();
  }
}

// Runs the player mostly right with short turns back, jumping (the rooms'
// bumps need it), firing and now and then launching a rocket; from frame
// `from` on.
void ScriptPlay(int from) {
  ClearInputScript();
  const int right = kDefaultKeyCode[CONTROL_RIGHT], left = kDefaultKeyCode[CONTROL_LEFT];
  const int jump = kDefaultKeyCode[CONTROL_JUMP], shot = kDefaultKeyCode[CONTROL_SHOT];
  const int rocket = kDefaultKeyCode[CONTROL_ROCKET];
  const int end = from + kHangFrames;
  for (int f = from; f < end; f += 160) {
    ScriptHoldKey(f, f + 129, right);
    ScriptHoldKey(f + 130, f + 159, left);
  }
  for (int f = from + 20; f < end; f += 29) ScriptHoldKey(f, f + 14, jump);
  for (int f = from + 5; f < end; f += 6) ScriptHoldKey(f, f + 2, shot);
  for (int f = from + 45; f < end; f += 90) ScriptHoldKey(f, f + 1, rocket);
}

struct Room {
  int code;
  bool easy_variant;
};

std::vector<Room> RoomsOfArea(int area) {
  std::vector<RoomRecipe> recipes;
  std::string error;
  EXPECT_TRUE(LoadRoomRecipes(DefaultRecipeDir(), false, &recipes, &error)) << error;
  std::vector<Room> rooms;
  for (const RoomRecipe& r : recipes) {
    if (r.area != area) continue;
    const int code = (r.area - 1) * 100 + r.map;
    bool seen = false;
    for (Room& room : rooms) {
      if (room.code != code) continue;
      room.easy_variant = room.easy_variant || r.easy_variant;
      seen = true;
    }
    if (!seen) rooms.push_back({code, r.easy_variant});
  }
  return rooms;
}

// The program's start-up, as far as the rooms need it, in a game folder
// holding the generated maps and the sample data set.
class RoomsSweep : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    StartHeadlessScreens();
    std::string error;
    ASSERT_TRUE(folder_.Enter("test_rooms_sweep", SampleTree(), &error)) << error;
    BuildTrigTables();
    ResetForStageLoad(0);
    ResetSettings();
    g_settings.se_volume = 100;
    SetImageColorKey(255, 0, 255);
    LoadBalance();
    LoadCommonSounds();
    LoadCommonImages();
    LoadStandardImages();
    SetErrorLogEnabled(true);
    ClearErrorLogRecent();
    g_stage_step_hook = Watch;
  }
  void TearDown() override {
    g_stage_step_hook = nullptr;
    ClearInputScript();
    ApplyInputFrame(PlatformFrameIndex());
    ClearInputState();
    g_paused = 0;
    g_message.active = 0;
    g_stage_code = 0;
    if (g_stage_assets_loaded) {
      FreeStageImages();
      FreeStageSounds();
      g_stage_assets_loaded = 0;
    }
    FreeTileSheets();
    FreeSkyPicture();
    FreeAreaImages();
    FreeStandardImages();
    FreeCommonImages();
    FreeAllSounds();
    SelectDrawTarget(DRAW_TARGET_BACK_BUFFER);
    EXPECT_TRUE(folder_.Leave());
  }

  // A new game in the room of `code` on `difficulty`, as the title starts one.
  void Play(int code, int difficulty) {
    char name[32];
    snprintf(name, sizeof name, "stage%03d_d%d", code, difficulty);
    g_run = SweepRun();
    g_run.stage = name;
    g_run.start_frame = PlatformFrameIndex();
    ScriptPlay(g_run.start_frame + 1);
    ResetGameLoopState();
    StartNewGame();
    g_difficulty = (short)difficulty;
    g_stage_code = (short)code;
    // As a save loaded in this room: a death replays the room instead of
    // ending the game (a new game's checkpoint holds no room until the
    // player reaches a save terminal).
    StoreCheckpoint();
    g_keep_running = 1;
    g_keep_checkpoint = 0;
    g_reuse_stage_assets = 0;
    g_leave_reason = LEAVE_NONE;
    g_map_load_failed = 0;
    GameSrand(1);
    RunStageLoop();
    SetDrawClip(0, 0, VIEW_WIDTH, SCREEN_HEIGHT);

    EXPECT_EQ(g_map_load_failed, 0) << name << ": the room map was not read";
    EXPECT_FALSE(g_run.hung) << name << ": no way out after " << kHangFrames << " frames ("
                             << g_run.frames << " running, " << g_run.loads << " loads)";
    // Only the ending room may finish the game before the frames are played.
    if (g_leave_reason != LEAVE_GAME_COMPLETE) {
      EXPECT_GE(g_run.frames, kFrames) << name << ": the run ended early";
    }
    EXPECT_EQ(g_run.fault, "") << name;
    EXPECT_STREQ(ErrorLogRecent(), "") << name;
    ClearErrorLogRecent();
    g_keep_running = 1;
  }

  GeneratedRoomFolder folder_;
};

TEST_P(RoomsSweep, EveryRoomOfTheAreaRuns) {
  const int area = GetParam();
  const std::vector<Room> rooms = RoomsOfArea(area);
  ASSERT_FALSE(rooms.empty());
  for (const Room& room : rooms) {
    Play(room.code, 1);
    Play(room.code, 3);
    if (room.easy_variant) Play(room.code, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Each, RoomsSweep, testing::Range(1, 7),
                         [](const testing::TestParamInfo<int>& info) {
                           return "Area" + std::to_string(info.param);
                         });

}  // namespace
