// Loading a room from the generated maps: the grids, the entry checkpoint,
// the camera limits, the music rule of a reload and the failure cases.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/globals.h"
#include "core/images.h"
#include "core/sound.h"
#include "frontend/options.h"
#include "lib/room_recipes.h"
#include "support/room_folder.h"
#include "world/camera.h"
#include "world/progress.h"
#include "world/rooms.h"
#include "world/stage_map.h"

namespace fs = std::filesystem;

namespace {

class StageLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(folder_.Enter("test_stage_load", "", &error)) << error;
    ResetForStageLoad(100);
  }
  void TearDown() override { EXPECT_TRUE(folder_.Leave()); }
  GeneratedRoomFolder folder_;
};

TEST_F(StageLoad, FirstRoom) {
  g_stage_code = 1;
  ASSERT_EQ(LoadStage(), 1);
  EXPECT_EQ(g_stage_map.width, 150);
  EXPECT_EQ(g_progress.checkpoint_index, 0);
  EXPECT_GE(g_stage_map.checkpoint_x[0], 0);
  EXPECT_EQ(g_camera.limit_left, 0);
  EXPECT_EQ(g_camera.limit_right, 150 * 32);
  EXPECT_EQ(g_camera.target_right, 150 * 32);
  EXPECT_EQ(g_camera.limit_bottom, g_stage_map.height * 32);
  EXPECT_EQ(g_stage_map.scrolls_x, 1);
  EXPECT_EQ(g_camera.overlay_on, 1);  // the weather of map 1
  EXPECT_EQ(g_camera.parallax_factor[1], 6);
  EXPECT_EQ(g_camera.overlay_speed_y, 19.2);
  EXPECT_EQ(g_stage_assets_loaded, 1);
  EXPECT_GT(g_stage_map.bg_width, 0);
  // The room's cell on the area grid.
  EXPECT_EQ(g_area_map.room_numbers[g_area_map.room_row * AREA_MAP_WIDTH + g_area_map.room_col], 1);
  // Sky 1 of area 1 was asked for (the picture itself is missing here).
  EXPECT_EQ(g_images.sky_key, 11);
  // Stage 2 has no sky: the old one is let go.
  g_stage_code = 2;
  g_previous_stage_code = 1;
  ASSERT_EQ(LoadStage(), 1);
  EXPECT_EQ(g_images.sky_key, -1);
  EXPECT_EQ(g_images.sky, 0);
  EXPECT_EQ(g_camera.overlay_on, 0);
  EXPECT_EQ(g_progress.checkpoint_index, 0);  // entered by door 1, on the left
}

TEST_F(StageLoad, EntryDoorAndKeptCheckpoint) {
  // Entering stage 13 from area 2's map 16 uses door 23: the point by the pit.
  g_stage_code = 13;
  g_previous_stage_code = 116;
  ASSERT_EQ(LoadStage(), 1);
  int k = g_progress.checkpoint_index;
  int col = (int)g_stage_map.checkpoint_x[k] / 32, row = (int)g_stage_map.checkpoint_y[k] / 32;
  EXPECT_EQ(g_stage_map.door_codes[row][col], 23);
  EXPECT_NE(k, 0);
  // After a death the checkpoint is kept, once.
  g_progress.checkpoint_index = 1;
  g_keep_checkpoint = 1;
  ASSERT_EQ(LoadStage(), 1);
  EXPECT_EQ(g_progress.checkpoint_index, 1);
  EXPECT_EQ(g_keep_checkpoint, 0);
}

TEST_F(StageLoad, MusicOfAReload) {
  g_stage_code = 5;
  ASSERT_EQ(LoadStage(), 1);
  // The same set with a slot selected: untouched.
  g_sounds.music_set = 1;
  g_sounds.music_slot = 0;
  ASSERT_EQ(LoadStage(), 1);
  EXPECT_EQ(g_sounds.music_slot, 0);
  // Without a slot the music stays off until the room's rule starts a track.
  g_sounds.music_slot = -1;
  ASSERT_EQ(LoadStage(), 1);
  EXPECT_EQ(g_sounds.music_slot, -1);
  EXPECT_EQ(g_sounds.fading_slot, -1);
}

TEST_F(StageLoad, FailuresLeaveTheRightState) {
  g_stage_code = 5;
  ASSERT_EQ(LoadStage(), 1);
  int width = g_stage_map.width;
  // A missing background: nothing of the room changes.
  char path[96];
  BackgroundMapPath(1, BackgroundStyleOf(5), path, sizeof(path));
  fs::rename(path, std::string(path) + ".gone");
  g_stage_map.bg_width = 99;
  EXPECT_EQ(LoadStage(), 0);
  EXPECT_EQ(g_stage_map.bg_width, 99);
  EXPECT_EQ(g_stage_map.width, width);
  fs::rename(std::string(path) + ".gone", path);
  // A truncated room map: the background is already replaced.
  RoomMapPath(5, 1, path, sizeof(path));
  fs::resize_file(path, fs::file_size(path) - 1);
  EXPECT_EQ(LoadStage(), 0);
  EXPECT_NE(g_stage_map.bg_width, 99);
  EXPECT_EQ(g_stage_map.width, width);
  // A room map larger than the grids is refused.
  FmfBuilder big = FmfNew(40, 193, 5, 8, 0);
  ASSERT_TRUE(FmfWriteFile(path, big));
  EXPECT_EQ(LoadStage(), 0);
}

}  // namespace

namespace {

// Completion over the six generated area maps: nothing visited, every room
// of one area, and every room of all of them.
TEST_F(StageLoad, CompletionOverTheGeneratedAreaMaps) {
  EXPECT_EQ(GetMapCompletionPercent(0), 0);
  auto visit_area = [](int area) {
    ASSERT_EQ(LoadAreaMap(area), 1);
    for (int r = 0; r < g_area_map.height; r++)
      for (int c = 0; c < g_area_map.width; c++)
        if (g_area_map.pictures[r * AREA_MAP_WIDTH + c] >= 0) g_progress.visited[area - 1][c][r] = 1;
  };
  visit_area(2);
  EXPECT_EQ(GetMapCompletionPercent(0), 16);  // 100 / 6
  for (int area = 1; area <= 6; area++) visit_area(area);
  EXPECT_EQ(GetMapCompletionPercent(0), 100);
  EXPECT_EQ(GetMapCompletionPercent(1), 0);
}

}  // namespace
