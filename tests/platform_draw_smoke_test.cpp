// The real window: frames presented into an X window and read back from a
// capture of the X screen (xwd). Runs only inside tests/ctest/window_smoke.sh
// (Xvfb, SDL's x11 driver); skipped in the plain test run.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform_draw_util.h"

namespace {

uint32_t Be32(const std::vector<uint8_t>& v, size_t at) {
  return ((uint32_t)v[at] << 24) | (v[at + 1] << 16) | (v[at + 2] << 8) | v[at + 3];
}

// A capture of the root window as 0xRRGGBB pixels.
struct Capture {
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  uint32_t At(int x, int y) const { return px[(size_t)y * w + x]; }
};

bool CaptureScreen(Capture* out) {
  FILE* p = popen("xwd -root -silent", "r");
  if (!p) return false;
  std::vector<uint8_t> f;
  uint8_t buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) f.insert(f.end(), buf, buf + n);
  pclose(p);
  if (f.size() < 100) return false;
  // The header is 25 big-endian words.
  uint32_t header_size = Be32(f, 0), format = Be32(f, 8), w = Be32(f, 16), h = Be32(f, 20);
  uint32_t byte_order = Be32(f, 28), bpp = Be32(f, 44), bpl = Be32(f, 48), ncolors = Be32(f, 76);
  uint32_t red = Be32(f, 56), green = Be32(f, 60), blue = Be32(f, 64);
  size_t data = header_size + (size_t)ncolors * 12;
  if (format != 2 || (bpp != 32 && bpp != 24) || red != 0xFF0000 || green != 0xFF00 || blue != 0xFF ||
      f.size() < data + (size_t)bpl * h) {
    ADD_FAILURE() << "unexpected capture: format " << format << ", " << bpp << " bits, masks " << red
                  << " " << green << " " << blue << ", " << f.size() << " bytes";
    return false;
  }
  out->w = (int)w;
  out->h = (int)h;
  out->px.resize((size_t)w * h);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const uint8_t* q = f.data() + data + (size_t)y * bpl + (bpp / 8) * x;
      uint32_t v;
      if (byte_order == 0)  // least significant byte first
        v = q[0] | (q[1] << 8) | (q[2] << 16);
      else
        v = bpp == 32 ? ((q[1] << 16) | (q[2] << 8) | q[3]) : ((q[0] << 16) | (q[1] << 8) | q[2]);
      out->px[(size_t)y * w + x] = v & 0xFFFFFF;
    }
  return true;
}

}  // namespace

TEST(WindowSmoke, FramesReachTheXScreen) {
  if (!getenv("GLIMSPARK_WINDOW_SMOKE")) GTEST_SKIP() << "runs under tests/ctest/window_smoke.sh";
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
