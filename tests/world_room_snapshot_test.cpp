// Two generated rooms of different areas drawn headless: sky, background
// layers, back and front chips and the weather overlay at the room's start.
// With GLIMSPARK_WORLD_SNAPS=DIR the pictures are also written there as BMP.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "core/globals.h"
#include "core/images.h"
#include "core/sound.h"
#include "frontend/options.h"
#include "lib/room_recipes.h"
#include "platform/hooks_draw.h"
#include "platform/kit.h"
#include "res_sample_tree.h"
#include "support/room_folder.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/stage_draw.h"
#include "world/stage_map.h"

namespace fs = std::filesystem;

namespace {

class RoomSnapshot : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(folder_.Enter("test_room_snapshot", SampleTree(), &error)) << error;
    BuildTrigTables();
    ResetForStageLoad(0);
    target_ = CreateDrawTargetImage(896, 504, 0);
  }
  void TearDown() override {
    DeleteHandle(target_, 0);
    EXPECT_TRUE(folder_.Leave());
  }

  // Loads the room, starts it at its entry checkpoint and draws one frame of
  // the room itself; returns the number of distinct colours in the view.
  int DrawRoom(int stage_code) {
    g_stage_code = (short)stage_code;
    EXPECT_EQ(LoadStage(), 1);
    RespawnAtCheckpoint();
    g_status_bar_hidden = 0;
    g_frame_count = 1;
    UpdateCameraAndSpawns();
    SelectDrawTarget(target_);
    SetDrawClip(0, 0, 896, 448);
    DrawSky();
    for (int l = 0; l < 3; ++l) DrawParallaxLayer(l);
    DrawMapLayer(0);
    DrawMapLayer(1);
    DrawWeatherOverlay();
    DrawLiquid();
    if (const char* snaps = getenv("GLIMSPARK_WORLD_SNAPS")) {
      char path[512];
      snprintf(path, sizeof path, "%s/room%03d.bmp", snaps, stage_code);
      SaveDrawScreen(0, 0, 896, 448, path, 0, 0, 0, 0);
    }
    PictureView view;
    EXPECT_TRUE(PeekImage(target_, &view));
    std::set<uint32_t> colours;
    for (int y = 0; y < 448; y += 2)
      for (int x = 0; x < 896; x += 2) colours.insert(view.At(x, y) & 0xFFFFFFu);
    SelectDrawTarget(DRAW_TARGET_BACK_BUFFER);
    return (int)colours.size();
  }

  GeneratedRoomFolder folder_;
  int target_ = 0;
};

TEST_F(RoomSnapshot, FirstRoomOfAreaOneAndARoomOfAreaThree) {
  for (int code : {1, 201}) {
    const int colours = DrawRoom(code);
    EXPECT_GT(colours, 8) << code;  // sky, background tiles and chips all show
    // the view stands inside the room's limits
    EXPECT_LE(-g_camera.x, g_camera.limit_right - 896 + 0.0) << code;
    EXPECT_GE(-g_camera.x, g_camera.limit_left) << code;
  }
}

}  // namespace
