// Saved data end to end: completions through the real stage loop and GAME END
// screen keeping the best result per difficulty and category across starts,
// and the screenshot button on the GAME END screen.
//
// With GLIMSPARK_SAVES_SNAPS=DIR the GAME END screenshot is also copied
// there as game_end.bmp for a look.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/images.h"
#include "core/input.h"
#include "core/main_loops.h"
#include "core/stage_frame.h"
#include "core/startup.h"
#include "core/text.h"
#include "core_folder.h"
#include "frontend/options.h"
#include "frontend/results.h"
#include "frontend/screens.h"
#include "lib/room_recipes.h"
#include "platform/hooks_draw.h"
#include "platform/hooks_media.h"
#include "platform/images.h"
#include "platform/internal.h"
#include "platform/kit.h"
#include "player/player.h"
#include "res_sample_tree.h"
#include "support/headless_rig.h"
#include "world/angle.h"
#include "world/progress.h"

namespace {

// Called at the start of every running stage frame with its number in the
// current room (1 = first).
std::function<void(int)> g_on_frame;
int g_room_frames = 0;
int g_sky_steps = 0;

void Record(const char* step, int, int) {
  std::string s = step;
  if (s == "stage_load") g_room_frames = 0;
  if (s != "sky") return;
  if (g_on_frame) g_on_frame(++g_room_frames);
  if (++g_sky_steps > 20000) {  // a loop that never leaves fails instead of hanging
    ADD_FAILURE() << "the stage loop does not end";
    g_on_frame = nullptr;
    g_keep_running = 0;
    g_stage_loop_done = 1;
    g_stage_code = 0;
  }
}

struct Completion {
  int difficulty;
  unsigned time;
  short items;
  bool every_room;
  bool event_flag;
};

class SavesE2E : public testing::Test {
 protected:
  void SetUp() override {
    StartHeadlessScreens(true);
    std::string error;
    ASSERT_TRUE(WriteAllMaps(DefaultRecipeDir(), folder_.path(), &error)) << error;
    folder_.MakeDir("Option");
    BuildTrigTables();
    ResetSettings();
    g_settings.screenshot_number = -1;
    g_screenshot_blocked = 0;
    ClearInputState();
    ClearInputScript();
    ApplyInputFrame(0);
    memset(g_results, 0, sizeof g_results);
    g_sky_steps = 0;
    g_stage_step_hook = Record;
  }
  void TearDown() override {
    g_stage_step_hook = nullptr;
    g_on_frame = nullptr;
    ClearInputScript();
    g_settings.screenshot_number = -1;
  }

  // One start of the program up to a completed game: the outer pass reloads
  // the results, a new game runs a room whose exit leads to the end, and OK
  // is pressed on the GAME END screen once its times show. screenshot_at,
  // when not -1, holds the screenshot key for four frames from that many
  // frames after the room's first frame.
  void Complete(const Completion& c, int screenshot_at = -1) {
    memset(g_results, 0x5A, sizeof g_results);  // nothing survives but the files
    LoadResults();
    ResetGameLoopState();
    StartNewGame();
    g_difficulty = static_cast<short>(c.difficulty);
    g_keep_running = 1;
    g_keep_checkpoint = 0;
    g_reuse_stage_assets = 0;
    g_leave_reason = LEAVE_NONE;
    g_message.active = 0;
    g_current_save_slot = 3;
    g_stage_code = 9;
    g_on_frame = [c, screenshot_at](int frame) {
      if (frame != 1) return;
      g_progress.play_time_frames = c.time;
      g_progress.items_collected = c.items;
      if (c.every_room) memset(g_progress.visited, 1, sizeof g_progress.visited);
      if (c.event_flag) g_progress.area_flags[5][0] |= 1u << 7;
      g_next_stage_code = 101;
      g_stage_exit = 1;
      g_stage_exit_timer = 9999;  // the last black frame of the exit
      int now = PlatformFrameIndex();
      for (int k = 1; k <= 4; ++k) ScriptHoldKey(now + 30 * k, now + 30 * k, KEY_RETURN);
      if (screenshot_at >= 0)
        ScriptHoldKey(now + screenshot_at, now + screenshot_at + 3, kDefaultKeyCode[CONTROL_SCREENSHOT]);
    };
    RunStageLoop();
    g_on_frame = nullptr;
    ClearInputScript();
    ApplyInputFrame(PlatformFrameIndex());
    EXPECT_EQ(g_stage_code, 0);
    EXPECT_EQ(g_keep_running, 1);
    EXPECT_EQ(g_current_save_slot, -1) << "the GAME END screen did not run";
  }

  std::string Read(int difficulty) {
    std::string path = "Option/results" + std::to_string(difficulty) + ".dat";
    return folder_.Read(path.c_str());
  }

  ScopedGameFolder folder_;
};

TEST_F(SavesE2E, BestResultsAreKeptAcrossStartsPerDifficultyAndCategory) {
  // A fresh Option folder: the first NORMAL completion also writes the empty
  // EASY file, without which the next start would load no record at all.
  Complete({1, 200000, 30, false, false});
  // The map percentage of a run that saw only its first room (whatever the
  // generated maps make of it; the same for every such run below).
  int m = g_results[1].entries[RESULTS_CATEGORY_NORMAL].map_percent;
  EXPECT_LT(m, 100);
  auto line = [](std::initializer_list<int> v) {
    std::string s;
    for (int x : v) s += (s.empty() ? "" : " ") + std::to_string(x);
    return s + "\r\n";
  };
  EXPECT_EQ(Read(1), line({200000, 50, m, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Read(0), line({0, 0, 0, 0, 0, 0, 0, 0, 0}));

  // Faster on the next start: replaces the time and the percentages.
  Complete({1, 150000, 45, false, false});
  EXPECT_EQ(Read(1), line({150000, 75, m, 0, 0, 0, 0, 0, 0}));
  LoadResults();
  EXPECT_EQ(g_results[1].entries[RESULTS_CATEGORY_NORMAL].best_time_frames, 150000);

  // Slower, and then exactly as fast: the best stays and the file is not
  // rewritten (the trailing space marks it).
  std::string marked = line({150000, 75, m, 0, 0, 0, 0, 0, 0}) + " ";
  folder_.Write("Option/results1.dat", marked);
  Complete({1, 180000, 60, false, false});
  Complete({1, 150000, 60, false, false});
  EXPECT_EQ(Read(1), marked);

  // Other categories of the same difficulty are kept apart: an event ending
  // that is slower than the NORMAL best still sets its own record, and every
  // room with all 60 items is COMPLETE.
  Complete({1, 190000, 20, false, true});
  Complete({1, 170000, 60, true, false});
  EXPECT_EQ(Read(1), line({150000, 75, m, 190000, 33, m, 170000, 100, 100}));

  // HARD keeps its own file; 60 items there are 95 %, so not COMPLETE.
  Complete({2, 100000, 60, true, false});
  EXPECT_EQ(Read(2), line({100000, 95, 100, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Read(1), line({150000, 75, m, 190000, 33, m, 170000, 100, 100}));

  // A last start sees every record.
  memset(g_results, 0, sizeof g_results);
  LoadResults();
  EXPECT_EQ(g_results[1].entries[RESULTS_CATEGORY_NORMAL].best_time_frames, 150000);
  EXPECT_EQ(g_results[1].entries[RESULTS_CATEGORY_EVENT].best_time_frames, 190000);
  EXPECT_EQ(g_results[1].entries[RESULTS_CATEGORY_COMPLETE].best_time_frames, 170000);
  EXPECT_EQ(g_results[2].entries[RESULTS_CATEGORY_NORMAL].best_time_frames, 100000);
  EXPECT_EQ(g_results[2].entries[RESULTS_CATEGORY_NORMAL].item_percent, 95);
}

// The screenshot button pressed while GAME END shows its times: one picture
// of the screen (held for four frames, still one), numbered from the counter.
TEST_F(SavesE2E, ScreenshotOfTheGameEndScreen) {
  std::string fonts_root = SampleTree();
  ASSERT_EQ(chdir(fonts_root.c_str()), 0);
  ResetImageBank();
  SetImageColorKey(255, 0, 255);
  for (int i = 0; i < kCommonImageList.count; i++) {
    const ImageLoad& e = kCommonImageList.entries[i];
    if (e.target >= IMG_FONT && e.target <= IMG_FONT_MINI) {
      ASSERT_EQ(LoadImageEntry(e), 1) << e.path;
    }
  }
  ASSERT_EQ(chdir(folder_.path().c_str()), 0);
  InitGlobals();  // the difficulty labels
  folder_.MakeDir("ScreenShots");
  g_settings.screenshot_number = 1;

  Complete({1, 223380, 60, false, true}, 20);
  FreeCommonImages();
  EXPECT_EQ(g_settings.screenshot_number, 2);
  EXPECT_FALSE(folder_.Exists("ScreenShots/SS0002.bmp"));
  std::string bmp = folder_.Read("ScreenShots/SS0001.bmp");
  DecodedImage d;
  ASSERT_TRUE(DecodeBmp(reinterpret_cast<const uint8_t*>(bmp.data()), bmp.size(), &d));
  ASSERT_EQ(d.w * 1000 + d.h, 896504);
  if (const char* dir = getenv("GLIMSPARK_SAVES_SNAPS")) {
    std::error_code ec;
    std::filesystem::copy_file("ScreenShots/SS0001.bmp", std::string(dir) + "/game_end.bmp",
                               std::filesystem::copy_options::overwrite_existing, ec);
  }

  // Lit pixels only in the rows of the texts: the frame-rate line and the
  // difficulty label at the top right, GAME END, TOTAL TIME and BEST TIME at
  // the left; the rest of the frame is black.
  auto lit = [&](int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = y1; y < y2; ++y)
      for (int x = x1; x < x2; ++x) n += (d.px[y * 896 + x] & 0xFFFFFF) != 0;
    return n;
  };
  EXPECT_GT(lit(800, 0, 896, 18), 0);
  EXPECT_GT(lit(822, 18, 896, 36), 0);
  EXPECT_GT(lit(40, 136, 400, 156), 0);
  EXPECT_GT(lit(40, 190, 400, 206), 0);
  EXPECT_GT(lit(40, 210, 400, 226), 0);
  EXPECT_EQ(lit(0, 0, 896, 504) - lit(800, 0, 896, 36) - lit(40, 136, 400, 226), 0);
}

}  // namespace

namespace {

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::vector<uint8_t> out;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return out;
  uint8_t buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
  fclose(f);
  return out;
}

uint32_t Le32(const std::vector<uint8_t>& v, size_t at) {
  return v[at] | (v[at + 1] << 8) | (v[at + 2] << 16) | ((uint32_t)v[at + 3] << 24);
}

}  // namespace

// The pictures of a real run (tests/ctest/saves_screenshot): each screenshot
// is a classic 24-bit 896 x 504 BMP equal, pixel for pixel, to the draw
// screen a run without the key snapped in the same frame.
TEST(SavesScreenshotRun, PicturesAreTheFramesOfTheirPress) {
  const char* work = getenv("GLIMSPARK_SAVES_RUN");
  if (!work) GTEST_SKIP() << "runs under tests/ctest/saves_screenshot";
  struct Pair {
    const char* shot;
    const char* frame;
  } pairs[] = {{"/ScreenShots/SS0001.bmp", "/plain/frame_000501.png"},
               {"/ScreenShots/SS0002.bmp", "/plain/frame_000541.png"}};
  for (const Pair& p : pairs) {
    SCOPED_TRACE(p.shot);
    std::vector<uint8_t> bmp = ReadBytes(work + std::string(p.shot));
    std::vector<uint8_t> png = ReadBytes(work + std::string(p.frame));
    ASSERT_EQ(bmp.size(), 54u + 896 * 3 * 504);
    EXPECT_EQ(Le32(bmp, 18), 896u);
    EXPECT_EQ(Le32(bmp, 22), 504u);
    EXPECT_EQ(bmp[28], 24);
    EXPECT_EQ(Le32(bmp, 30), 0u);  // uncompressed
    DecodedImage shot, frame;
    ASSERT_TRUE(DecodeBmp(bmp.data(), bmp.size(), &shot));
    ASSERT_TRUE(DecodePng(png.data(), png.size(), &frame));
    ASSERT_EQ(frame.w * 1000 + frame.h, 896504);
    int differ = 0, lit = 0;
    for (size_t i = 0; i < frame.px.size(); ++i) {
      differ += (shot.px[i] & 0xFFFFFF) != (frame.px[i] & 0xFFFFFF);
      lit += (frame.px[i] & 0xFFFFFF) != 0;
    }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(lit, 896 * 504 / 4);  // a room, not a black frame
  }
}
