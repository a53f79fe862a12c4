// The real window: frames presented into an X window and read back from a
// capture of the X screen (xwd). Runs only inside tests/ctest/common/xvfb_tests.sh
// (Xvfb, SDL's x11 driver); skipped in the plain test run.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform_draw_util.h"
#include "x_capture.h"

TEST(WindowSmoke, FramesReachTheXScreen) {
  if (!getenv("GLIMSPARK_WINDOW_SMOKE")) GTEST_SKIP() << "runs under tests/ctest/common/xvfb_tests.sh";
  HeadlessOptions o;
  o.headless = false;
  ConfigureHeadless(o);
  ASSERT_EQ(ChangeWindowMode(1), 0);
  ASSERT_EQ(InitPlatform(), 0);
  SetWindowCaption("GLIMSPARK");
  ASSERT_EQ(SetScreenMode(640, 480, 32, 60), 0);
  SetCursorVisible(0);

  // The game's frame: a draw screen with a pattern, presented letterboxed.
  int screen = CreateDrawTargetImage(896, 504, 0);
  SelectDrawTarget(screen);
  DrawRect(0, 0, 448, 504, PackColor(200, 30, 30), 1);
  DrawRect(448, 0, 896, 504, PackColor(30, 30, 200), 1);
  DrawRect(300, 200, 600, 300, PackColor(40, 220, 40), 1);
  for (int frame = 0; frame < 20; ++frame) {
    SelectDrawTarget(DRAW_TARGET_BACK_BUFFER);
    ClearDrawTarget();
    SetSamplingMode(SAMPLING_BILINEAR);
    DrawImageStretched(0, 60, 640, 420, screen, 1);
    SetSamplingMode(SAMPLING_NEAREST);
    ASSERT_EQ(PumpWindowMessages(), 0);
    ASSERT_EQ(PresentBackBuffer(), 0);
    usleep(20000);
  }
  int wx = 0, wy = 0, ww = 0, wh = 0;
  ASSERT_TRUE(GetWindowScreenRect(&wx, &wy, &ww, &wh));
  ASSERT_EQ(ww, 640);
  ASSERT_EQ(wh, 480);
  Capture cap;
  ASSERT_TRUE(CaptureScreen(&cap));
  ASSERT_LE(wx + ww, cap.w);
  ASSERT_LE(wy + wh, cap.h);
  PictureView back;
  ASSERT_TRUE(PeekBackBuffer(&back));
  // The window shows the back buffer pixel for pixel: bars, both halves,
  // the square, and every 7th pixel of the whole picture.
  int checked = 0, equal = 0;
  for (int y = 0; y < 480; y += 7)
    for (int x = 0; x < 640; x += 7) {
      ++checked;
      equal += cap.At(wx + x, wy + y) == (back.At(x, y) & 0xFFFFFF);
    }
  EXPECT_EQ(equal, checked);
  EXPECT_EQ(cap.At(wx + 10, wy + 10), 0u);                     // letterbox bar
  EXPECT_EQ(cap.At(wx + 100, wy + 100), 0xC81E1Eu);            // left half
  EXPECT_EQ(cap.At(wx + 600, wy + 400), 0x1E1EC8u);            // right half
  EXPECT_EQ(cap.At(wx + 320, wy + 240), 0x28DC28u);            // the square

  // A restart of the graphics in the same process opens a working window again.
  ASSERT_EQ(ShutdownPlatform(), 0);
  ASSERT_EQ(InitPlatform(), 0);
  ASSERT_EQ(SetScreenMode(1280, 720, 32, 60), 0);
  ASSERT_EQ(PumpWindowMessages(), 0);
  ASSERT_EQ(PresentBackBuffer(), 0);
  ShutdownPlatform();
  ClearHeadlessConfig();
}
