/*
 * Tests EndFrame's frame pacing, its early stop when a graphics restart is pending, and the
 * picture rectangle and window size chosen for each screen mode. The fixture starts headless
 * screens and clears the restart flag, the pending-frame flag and the death counter before each
 * test, with g_frame_ms at 17. Tests set g_last_frame_ms, call EndFrame, then measure how far the
 * stored timestamp moved. Elapsed masks each difference to 31 bits, so a clock that wraps still
 * gives a small positive gap.
 */
#include <gtest/gtest.h>

#include "core/end_frame.h"
#include "core/globals.h"
#include "platform/hooks_media.h"
#include "platform/kit.h"
#include "player/player.h"
#include "support/headless_rig.h"

namespace {

class EndFrameTest : public testing::Test {
 protected:
  void SetUp() override {
    StartHeadlessScreens();
    g_restart_graphics = 0;
    g_frame_ms = 17;
    g_frame_pending = 0;
    g_player.death_counter = 0;
  }
};

// Subtracts and keeps the low 31 bits, so a gap across the wrap stays right: from 0x7FFFFFFA to 11
// the raw difference is -2147483631, which masks to 17.
int Elapsed(int from, int to) { return (to - from) & 0x7FFFFFFF; }

TEST_F(EndFrameTest, FramesAreAtLeast17MsApart) {
  g_last_frame_ms = GetMilliseconds(0);
  int previous = g_last_frame_ms;
  for (int i = 0; i < 5; ++i) {
    // Each call must return 1; the gap is checked both on the stored timestamp and on a fresh
    // clock read, so the wait really took place.
    ASSERT_EQ(EndFrame(), 1);
    EXPECT_GE(Elapsed(previous, g_last_frame_ms), 17);
    EXPECT_GE(Elapsed(previous, GetMilliseconds(0)), 17);
    previous = g_last_frame_ms;
  }
  EXPECT_EQ(g_frame_pending, 1);
  EXPECT_EQ(g_player.death_counter, 0);
}

TEST_F(EndFrameTest, WaitHoldsAcrossTheClockWrap) {
  UseVirtualClock(true);
  // The virtual clock starts 6 ms before 2^31, so the 17 ms wait has to run across the wrap.
  SetVirtualTime((1LL << 31) - 6);
  g_last_frame_ms = GetMilliseconds(0);
  ASSERT_EQ(EndFrame(), 1);
  EXPECT_LT(g_last_frame_ms, 100);  // the clock has wrapped
  EXPECT_GE(Elapsed(0x7FFFFFFA, g_last_frame_ms), 17);
  // The upper bound shows the wait still ends near its 17 ms target once the clock has wrapped.
  EXPECT_LT(Elapsed(0x7FFFFFFA, g_last_frame_ms), 30);  // and no longer wait
  int previous = g_last_frame_ms;
  ASSERT_EQ(EndFrame(), 1);
  EXPECT_GE(Elapsed(previous, g_last_frame_ms), 17);
}

TEST_F(EndFrameTest, FirstFrameStillWaitsAndPreparesThePicture) {
  g_frame_pending = 0;  // as after an outer-loop start
  int before = GetMilliseconds(0);
  g_last_frame_ms = before;
  EXPECT_EQ(EndFrame(), 1);
  EXPECT_GE(Elapsed(before, g_last_frame_ms), 17);
  EXPECT_EQ(g_frame_pending, 1);
}

TEST_F(EndFrameTest, PendingRestartStopsAtOnce) {
  g_restart_graphics = 1;
  g_frame_pending = 1;
  g_last_frame_ms = 12345;
  int fps_frames = g_fps_frames;
  EXPECT_EQ(EndFrame(), 0);
  EXPECT_EQ(g_last_frame_ms, 12345);  // no wait
  EXPECT_EQ(g_fps_frames, fps_frames);
  EXPECT_EQ(g_frame_pending, 1);      // nothing presented
  g_restart_graphics = 0;
}

TEST(PictureRect, ByScreenMode) {
  // The window is 640x480 for mode 0, 1024x768 for mode 1 and 1280x800 for mode 2, each with a
  // 16:9 picture between equal bars: mode 0 gives 640x360 with 60 px bars, (480-360)/2. Modes 3
  // and 4, and the out-of-range -1 and 32767, all give a full 1280x720 picture.
  struct Case { int mode; PictureRect r; int w, h; } cases[] = {
      {0, {0, 60, 640, 420}, 640, 480},     {1, {0, 96, 1024, 672}, 1024, 768},
      {2, {0, 40, 1280, 760}, 1280, 800},   {3, {0, 0, 1280, 720}, 1280, 720},
      {4, {0, 0, 1280, 720}, 1280, 720},    {-1, {0, 0, 1280, 720}, 1280, 720},
      {32767, {0, 0, 1280, 720}, 1280, 720}};
  for (const Case& c : cases) {
    PictureRect r = GetPictureRect(c.mode);
    EXPECT_EQ(r.x1, c.r.x1) << c.mode;
    EXPECT_EQ(r.y1, c.r.y1) << c.mode;
    EXPECT_EQ(r.x2, c.r.x2) << c.mode;
    EXPECT_EQ(r.y2, c.r.y2) << c.mode;
    int w, h;
    GetScreenModeSize(c.mode, &w, &h);
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
    // The picture keeps its 16:9 shape inside the window.
    EXPECT_EQ((r.x2 - r.x1) * 9, (r.y2 - r.y1) * 16) << c.mode;
  }
}

}  // namespace
