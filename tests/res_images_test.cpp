// The picture sets on the real image store: every listed cell gets a
// handle, unlisted cells stay empty, and freeing gives every handle back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <string>
#include <tuple>

#include "core/globals.h"
#include "core/images.h"
#include "core/sound.h"
#include "core_folder.h"
#include "platform/handles.h"
#include "platform/kit.h"
#include "res_sample_tree.h"

namespace {

using Cell = std::tuple<int, int, int>;  // target, row, cell

std::set<Cell> CellsOf(const ImageList& list) {
  std::set<Cell> out;
  for (int i = 0; i < list.count; i++) {
    const ImageLoad& e = list.entries[i];
    if (e.path == nullptr) continue;
    int n = e.count == 0 ? 1 : e.count;
    for (int k = 0; k < n; k++) out.insert(Cell(e.target, e.row, e.first + k));
  }
  return out;
}

// The cells a stage code's set leaves holding a handle: stage 120 loads the
// sixth cell of its pod sheet into part frame 9 and clears it again.
std::set<Cell> StageCells(int code, const ImageList& list) {
  std::set<Cell> out = CellsOf(list);
  if (code == 120) out.erase(Cell(IMG_PART, 30, 9));
  return out;
}

int Slot(const Cell& c) {
  int size = 0;
  int* row = ImageTargetRow(std::get<0>(c), std::get<1>(c), &size);
  return row[std::get<2>(c)];
}

// Every cell of the given rows of a kind table: listed cells hold a
// handle, the others 0.
void CheckRows(int target, int first_row, int last_row, const std::set<Cell>& listed,
               const std::string& what) {
  for (int r = first_row; r <= last_row; r++) {
    int size = 0;
    int* row = ImageTargetRow(target, r, &size);
    for (int c = 0; c < size; c++) {
      if (listed.count(Cell(target, r, c))) {
        EXPECT_GT(row[c], 0) << what << " target " << target << " row " << r << " cell " << c;
      } else {
        EXPECT_EQ(row[c], 0) << what << " target " << target << " row " << r << " cell " << c;
      }
    }
  }
}

class ImageSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = SampleTree();
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) old_ = cwd;
    ASSERT_EQ(chdir(root_.c_str()), 0);
    ResetImageBank();
    ResetSoundBank();
    g_area = -1;
  }
  void TearDown() override {
    FreeStageImages();
    FreeAreaImages();
    FreeTileSheets();
    FreeStandardImages();
    FreeCommonImages();
    if (!old_.empty()) {
      EXPECT_EQ(chdir(old_.c_str()), 0);
    }
  }
  std::string root_, old_;
};

// The bank back to its empty state, every handle given back.
void ExpectAllFreed(int base) {
  EXPECT_EQ(LiveHandleCount(HANDLE_IMAGE), base);
  ImageBank empty;
  memset(&empty, 0, sizeof empty);
  empty.sky_key = g_images.sky_key;
  empty.tile_set_area = -1;
  EXPECT_EQ(memcmp(&empty, &g_images, sizeof empty), 0);
  EXPECT_EQ(g_area, -1);
  EXPECT_EQ(g_stage_images_loaded, 0);
}

TEST_F(ImageSetTest, CommonAndStandardSetsFillTheirCellsAndGiveThemBack) {
  int base = LiveHandleCount(HANDLE_IMAGE);
  LoadCommonImages();
  LoadStandardImages();
  for (const Cell& c : CellsOf(kPlayerImageList)) EXPECT_GT(Slot(c), 0);
  for (const Cell& c : CellsOf(kCommonImageList)) EXPECT_GT(Slot(c), 0);
  std::set<Cell> standard = CellsOf(kStandardImageList);
  CheckRows(IMG_ENEMY, 0, 15, standard, "standard");
  CheckRows(IMG_PART, 0, 15, standard, "standard");
  CheckRows(IMG_BULLET, 0, 15, standard, "standard");
  CheckRows(IMG_MISSILE, 0, 5, standard, "standard");
  CheckRows(IMG_BEAM, 0, 0, standard, "standard");
  // a code without a list leaves every stage row empty
  LoadStageImages(2);
  EXPECT_EQ(g_stage_images_loaded, 1);
  CheckRows(IMG_ENEMY, 30, 39, {}, "stage 2");
  CheckRows(IMG_BULLET, 20, 25, {}, "stage 2");
  FreeStageImages();
  FreeStandardImages();
  FreeCommonImages();
  ExpectAllFreed(base);
}

class AreaSetTest : public ImageSetTest, public ::testing::WithParamInterface<int> {};

// The area's tiles and set over the standard set, then the set of every
// stage code of the area; freeing gives back every handle, also those of
// the standard part rows 22 and 23 that the area sets write over.
TEST_P(AreaSetTest, EveryListedCellHasAHandleAndAllComeBackWhenFreed) {
  int area = GetParam();
  int base = LiveHandleCount(HANDLE_IMAGE);
  LoadStandardImages();
  LoadTileSheets(area);
  LoadAreaImages(area);
  EXPECT_EQ(g_area, area);
  EXPECT_EQ(g_images.tile_set_area, area);
  EXPECT_GT(g_images.back_chip_pictures[255], 0);
  EXPECT_GT(g_images.front_chip_pictures[1], 0);
  EXPECT_GT(g_images.parallax_chip_pictures[2][255], 0);
  EXPECT_EQ(g_images.anim_chip_pictures[0] > 0, area == 1);
  EXPECT_EQ(g_images.rain_overlay > 0, area == 1);
  std::set<Cell> listed = CellsOf(kAreaImageLists[area - 1]);
  std::string what = "area " + std::to_string(area);
  CheckRows(IMG_ENEMY, 16, 29, listed, what);
  // the standard jet and dash pictures stay in part rows 22 and 23 where the
  // area set does not write over them
  std::set<Cell> parts = listed;
  for (const Cell& c : CellsOf(kStandardImageList)) {
    if (std::get<0>(c) == IMG_PART && std::get<1>(c) >= 16) parts.insert(c);
  }
  CheckRows(IMG_PART, 16, 29, parts, what);
  CheckRows(IMG_BULLET, 16, 19, listed, what);
  CheckRows(IMG_MISSILE, 6, 7, listed, what);
  CheckRows(IMG_EFFECT, 30, 33, listed, what);
  int stages = 0;
  for (int s = 0; s < kStageImageListCount; s++) {
    for (int k = 0; k < 7 && kStageImageLists[s].codes[k] != 0; k++) {
      int code = kStageImageLists[s].codes[k];
      if (code / 100 + 1 != area) continue;
      LoadStageImages(code);
      stages++;
      std::set<Cell> st = StageCells(code, kStageImageLists[s].list);
      std::string sw = "stage " + std::to_string(code);
      CheckRows(IMG_ENEMY, 30, 39, st, sw);
      CheckRows(IMG_PART, 30, 39, st, sw);
      CheckRows(IMG_BULLET, 20, 25, st, sw);
      CheckRows(IMG_MISSILE, 8, 9, st, sw);
      CheckRows(IMG_EFFECT, 34, 35, st, sw);
      // the area rows stay as the area set left them
      CheckRows(IMG_ENEMY, 16, 29, listed, sw);
    }
  }
  EXPECT_GT(stages, 0);
  FreeStageImages();
  FreeAreaImages();
  FreeTileSheets();
  FreeStandardImages();
  ExpectAllFreed(base);
}

INSTANTIATE_TEST_SUITE_P(Areas, AreaSetTest, ::testing::Range(1, 7));

// Stage 120's invisible follower (part kind 30, frame 9) draws nothing: the
// cell its sheet put there is given back at once, and the sheet's other
// cells stay.
TEST_F(ImageSetTest, Stage120ClearsTheFollowersCellAndGivesItsHandleBack) {
  int base = LiveHandleCount(HANDLE_IMAGE);
  LoadStageImages(120);
  for (int f = 0; f <= 10; ++f) {
    if (f == 9) EXPECT_EQ(g_images.part_pictures[30][f], 0);
    else EXPECT_GT(g_images.part_pictures[30][f], 0) << "frame " << f;
  }
  const ImageList* list = FindStageImageList(120);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(LiveHandleCount(HANDLE_IMAGE), base + (int)StageCells(120, *list).size());
  // the next stage's set is not touched by it
  LoadStageImages(119);
  EXPECT_GT(g_images.part_pictures[30][9], 0);
  FreeStageImages();
  ExpectAllFreed(base);
}

TEST_F(ImageSetTest, TheSameAreaLoadsNothingAndAnotherFreesTheOldTilesAndSky) {
  LoadTileSheets(1);
  LoadAreaImages(1);
  int live = LiveHandleCount(HANDLE_IMAGE);
  int enemy16 = g_images.enemy_pictures[16][0];
  int chip = g_images.back_chip_pictures[1];
  LoadTileSheets(1);
  LoadAreaImages(1);
  EXPECT_EQ(LiveHandleCount(HANDLE_IMAGE), live);
  EXPECT_EQ(g_images.enemy_pictures[16][0], enemy16);
  EXPECT_EQ(g_images.back_chip_pictures[1], chip);
  // area 1 keeps its weather pictures in part row 29
  EXPECT_GT(g_images.part_pictures[AREA_SKY_PART_ROW][RAINBOW_CELL], 0);

  g_images.sky = LoadImageFile("data/map/area01/sky01.bmp", 0);
  g_images.sky_key = 11;
  ASSERT_GT(g_images.sky, 0);
  int sky = g_images.sky;
  LoadTileSheets(2);
  EXPECT_EQ(g_images.sky, 0);
  EXPECT_EQ(g_images.sky_key, 11);  // the room loader decides about the key
  EXPECT_EQ(DrawImage(0, 0, sky, 1), -1);
  EXPECT_EQ(g_images.anim_chip_pictures[3], 0);
  EXPECT_EQ(g_images.rain_overlay, 0);

  LoadAreaImages(2);
  EXPECT_EQ(g_images.part_pictures[AREA_SKY_PART_ROW][RAINBOW_CELL], 0);
  // freeing twice is harmless
  FreeAreaImages();
  FreeAreaImages();
  FreeTileSheets();
  FreeTileSheets();
  EXPECT_EQ(g_images.enemy_pictures[16][0], 0);
}

TEST(ImageSetMissing, MissingFilesLeaveMinusOneInSinglesAndZeroInSheets) {
  ScopedGameFolder empty;
  ResetImageBank();
  int base = LiveHandleCount(HANDLE_IMAGE);
  LoadCommonImages();
  EXPECT_EQ(g_images.player_arm, -1);
  EXPECT_EQ(g_images.status_frame, -1);
  EXPECT_EQ(g_images.font[65], 0);
  EXPECT_EQ(g_images.player_frames[0], 0);
  EXPECT_EQ(DrawImage(0, 0, g_images.status_frame, 1), -1);
  EXPECT_EQ(DrawImage(0, 0, g_images.font[65], 1), -1);
  EXPECT_EQ(LiveHandleCount(HANDLE_IMAGE), base);
  FreeCommonImages();
  EXPECT_EQ(g_images.player_arm, 0);
}

}  // namespace
