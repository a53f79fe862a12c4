// Results files and the GAME END screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/globals.h"
#include "core/input.h"
#include "core/text.h"
#include "core_folder.h"
#include "frontend/options.h"
#include "frontend/results.h"
#include "frontend/screens.h"
#include "platform/hooks_draw.h"
#include "platform/hooks_media.h"
#include "platform/internal.h"
#include "platform/kit.h"
#include "support/headless_rig.h"
#include "world/progress.h"

namespace {

TEST(Results, CategoryAndTimeTexts) {
  struct Case {
    int items, map, flag, category;
  } cases[] = {{100, 100, 0, RESULTS_CATEGORY_COMPLETE}, {100, 100, 1, RESULTS_CATEGORY_COMPLETE},
               {100, 99, 1, RESULTS_CATEGORY_EVENT},     {95, 100, 0, RESULTS_CATEGORY_NORMAL},
               {100, 99, 0, RESULTS_CATEGORY_NORMAL}};
  for (const Case& c : cases) EXPECT_EQ(ResultsCategoryOf(c.items, c.map, c.flag), c.category);
  char text[48];
  FormatPlayTime("TOTAL TIME", 223380, text, sizeof text);
  EXPECT_STREQ(text, "TOTAL TIME: 1:02:03");
  FormatPlayTime("BEST TIME", 59, text, sizeof text);
  EXPECT_STREQ(text, "BEST TIME: 0:00:00");
}

TEST(Results, FilesKeepTheBestAndStopAtAMissingOne) {
  ScopedGameFolder folder;
  folder.MakeDir("Option");
  memset(g_results, 0, sizeof g_results);
  SaveResult(RESULTS_CATEGORY_EVENT, 5000, 1, 90, 80);
  EXPECT_EQ(folder.Read("Option/results1.dat"), "0 0 0 5000 90 80 0 0 0\r\n");
  SaveResult(RESULTS_CATEGORY_NORMAL, 1, 7, 1, 1);  // no such difficulty: nothing
  SaveResult(3, 1, 1, 1, 1);                        // no such category
  EXPECT_FALSE(folder.Exists("Option/results7.dat"));
  EXPECT_EQ(folder.Read("Option/results1.dat"), "0 0 0 5000 90 80 0 0 0\r\n");
  // The easier difficulty's missing file was written empty, so the record
  // loads at the next start; higher ones are not needed for that.
  EXPECT_EQ(folder.Read("Option/results0.dat"), "0 0 0 0 0 0 0 0 0\r\n");
  EXPECT_FALSE(folder.Exists("Option/results2.dat"));
  // results0 deleted by hand: NORMAL loads nothing although its file is there.
  ASSERT_EQ(std::remove("Option/results0.dat"), 0);
  LoadResults();
  EXPECT_EQ(g_results[1].entries[1].best_time_frames, 0);
  folder.Write("Option/results0.dat", "1 2 3 4 x 6 7 8 9\r\n");
  LoadResults();
  EXPECT_EQ(g_results[0].entries[1].best_time_frames, 4);
  EXPECT_EQ(g_results[0].entries[1].item_percent, 0);  // the rest of a bad file stays 0
  EXPECT_EQ(g_results[0].entries[2].best_time_frames, 0);
  EXPECT_EQ(g_results[1].entries[1].best_time_frames, 5000);
}

class GameEnd : public testing::Test {
 protected:
  void SetUp() override {
    StartHeadlessScreens();
    SetDefaultControls();
    ClearInputScript();
    ClearInputState();
    folder_.MakeDir("Option");
    memset(g_results, 0, sizeof g_results);
    memset(&g_area_map, 0, sizeof g_area_map);
    memset(&g_progress, 0, sizeof g_progress);
    g_difficulty = 1;
    g_stage_code = 101;
    g_current_save_slot = 4;
    g_progress.play_time_frames = 223380;
    g_progress.items_collected = 60;
    g_progress.area_flags[5][0] = 1u << 7;  // the event ending
  }
  void TearDown() override { ClearInputScript(); }
  // Runs the screen with Enter held on the given frames (counted from the
  // screen's first frame); returns the frames it ran.
  int Run(int first, int last) {
    int start = PlatformFrameIndex();
    if (first >= 0) ScriptHoldKey(start + first, start + last, KEY_RETURN);
    EXPECT_EQ(RunGameEndScreen(), 1);
    return PlatformFrameIndex() - start;
  }
  ScopedGameFolder folder_;
};

TEST_F(GameEnd, OkWaitsSixteenFramesThenEndsEightLater) {
  // Pressed on frame 5 (ignored), then again on frame 30: 8 more frames.
  int start = PlatformFrameIndex();
  ScriptHoldKey(start + 5, start + 5, KEY_RETURN);
  int frames = Run(30, 30);
  EXPECT_GE(frames, 30 + 8);
  EXPECT_LE(frames, 30 + 10);
  EXPECT_EQ(g_stage_code, 0);
  EXPECT_EQ(g_current_save_slot, -1);
  // Map 0 % (no rooms): the event category on NORMAL.
  EXPECT_EQ(g_results[1].entries[RESULTS_CATEGORY_EVENT].best_time_frames, 223380);
  EXPECT_EQ(folder_.Read("Option/results1.dat"), "0 0 0 223380 100 0 0 0 0\r\n");
  // An equal time leaves the file; a faster one replaces time and percentages.
  folder_.Write("Option/results1.dat", "marker");
  g_progress.items_collected = 30;
  Run(40, 40);
  EXPECT_EQ(folder_.Read("Option/results1.dat"), "marker");
  g_progress.play_time_frames = 100000;
  frames = Run(40, 40);
  EXPECT_EQ(folder_.Read("Option/results1.dat"), "0 0 0 100000 50 0 0 0 0\r\n");
  EXPECT_GT(frames, 40);
  EXPECT_LT(frames, 40 + 12);
}

TEST_F(GameEnd, OkCountsFromTheFrameThatBringsTheCounterToSixteen) {
  // Frames 0-14 ignore OK; frame 15 (the last with the heading alone) takes
  // it, like every later frame; the screen then runs 8 more frames.
  struct Case {
    int press, frames;
  } cases[] = {{14, 60 + 1 + 8}, {15, 15 + 1 + 8}, {16, 16 + 1 + 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.press);
    ClearInputScript();
    ClearInputState();
    g_stage_code = 101;
    int start = PlatformFrameIndex();
    ScriptHoldKey(start + 60, start + 60, KEY_RETURN);  // ends a screen that ignored the first press
    EXPECT_EQ(Run(c.press, c.press), c.frames);
  }
}

}  // namespace
