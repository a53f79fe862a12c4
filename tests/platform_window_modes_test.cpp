// The real window beyond the smoke test: the full-screen desktop mode and the
// keyboard fed by real X key events. Runs only inside
// tests/ctest/common/xvfb_tests.sh (Xvfb at 1280 x 800, SDL's x11 driver; the
// key test also needs the XTest program named by GLIMSPARK_XPRESS); skipped in
// the plain test run.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/kit_input.h"
#include "platform_draw_util.h"
#include "x_capture.h"

namespace {

const uint32_t kRed = 0xC81E1E, kBlue = 0x1E1EC8, kGreen = 0x28DC28;

// Frames of a back buffer of w x h: left half red, right half blue, a green
// square in the middle, edge to edge (the bars around it are the present's).
void PresentPattern(int w, int h, int frames) {
  for (int i = 0; i < frames; ++i) {
    SelectDrawTarget(DRAW_TARGET_BACK_BUFFER);
    ClearDrawTarget();
    DrawRect(0, 0, w / 2, h, PackColor(200, 30, 30), 1);
    DrawRect(w / 2, 0, w, h, PackColor(30, 30, 200), 1);
    DrawRect(w / 2 - h / 6, h / 3, w / 2 + h / 6, 2 * h / 3, PackColor(40, 220, 40), 1);
    ASSERT_EQ(PumpWindowMessages(), 0);
    ASSERT_EQ(PresentBackBuffer(), 0);
    usleep(20000);
  }
}

// First and last column (row) of a capture row (column) that is not black.
void LitSpan(const Capture& cap, bool row, int at, int* first, int* last) {
  int n = row ? cap.w : cap.h;
  *first = -1;
  *last = -1;
  for (int i = 0; i < n; ++i) {
    uint32_t c = row ? cap.At(i, at) : cap.At(at, i);
    if (c == 0) continue;
    if (*first < 0) *first = i;
    *last = i;
  }
}

class WindowModes : public testing::Test {
 protected:
  void SetUp() override {
    if (!getenv("GLIMSPARK_WINDOW_MODES")) GTEST_SKIP() << "runs under tests/ctest/common/xvfb_tests.sh";
    HeadlessOptions o;
    o.headless = false;
    ConfigureHeadless(o);
    ASSERT_EQ(ChangeWindowMode(1), 0);
    ASSERT_EQ(InitPlatform(), 0);
    started_ = true;
  }
  void TearDown() override {
    if (started_) ShutdownPlatform();
    ClearHeadlessConfig();
  }
  bool started_ = false;
};

}  // namespace

TEST_F(WindowModes, FullScreenDesktopLetterboxesThePicture) {
  // The window opens at 640 x 480 and grows with the screen mode: centred
  // again, so all of it is on the X screen.
  ASSERT_EQ(SetScreenMode(1280, 720, 32, 60), 0);
  PresentPattern(1280, 720, 20);
  {
    int wx = -1, wy = -1, ww = 0, wh = 0;
    ASSERT_TRUE(GetWindowScreenRect(&wx, &wy, &ww, &wh));
    EXPECT_EQ(wx * 1000 + wy, 40);
    Capture cap;
    ASSERT_TRUE(CaptureScreen(&cap));
    int first = 0, last = 0;
    LitSpan(cap, false, 100, &first, &last);
    EXPECT_EQ(first, 40);
    EXPECT_EQ(last, 759);
    EXPECT_EQ(cap.At(100, 45), kRed);
    EXPECT_EQ(cap.At(1200, 755), kBlue);
  }

  // Each screen mode over the whole 1280 x 800 X screen, switched while the
  // window runs as the DISPLAY option does: scaled with its shape kept and
  // centred, black bars on the two other sides.
  struct Case {
    int w, h;
  } cases[] = {{640, 480}, {1280, 720}, {1024, 768}, {1280, 800}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    ASSERT_EQ(ChangeWindowMode(0), 0);
    ASSERT_EQ(SetScreenMode(c.w, c.h, 32, 60), 0);
    PresentPattern(c.w, c.h, 20);
    int wx = -1, wy = -1, ww = 0, wh = 0;
    ASSERT_TRUE(GetWindowScreenRect(&wx, &wy, &ww, &wh));
    EXPECT_EQ(wx * 1000 + wy, 0);
    EXPECT_EQ(ww * 1000 + wh, 1280800);
    Capture cap;
    ASSERT_TRUE(CaptureScreen(&cap));
    ASSERT_EQ(cap.w * 1000 + cap.h, 1280800);

    double scale = std::min(1280.0 / c.w, 800.0 / c.h);
    int vw = static_cast<int>(c.w * scale), vh = static_cast<int>(c.h * scale);
    int x0 = (1280 - vw) / 2, y0 = (800 - vh) / 2;
    int first = 0, last = 0;
    LitSpan(cap, true, 400, &first, &last);
    EXPECT_NEAR(first, x0, 1);
    EXPECT_NEAR(last, x0 + vw - 1, 1);
    LitSpan(cap, false, 320, &first, &last);
    EXPECT_NEAR(first, y0, 1);
    EXPECT_NEAR(last, y0 + vh - 1, 1);
    // Inside: the halves and the square keep their colours.
    EXPECT_EQ(cap.At(x0 + vw / 8, 400), kRed);
    EXPECT_EQ(cap.At(x0 + vw - vw / 8, 400), kBlue);
    EXPECT_EQ(cap.At(640, 400), kGreen);
    EXPECT_EQ(cap.At(x0 + vw / 8, y0 + 2), kRed);
    EXPECT_EQ(cap.At(x0 + vw - vw / 8, y0 + vh - 3), kBlue);
  }

  // Back to a window: its own size again, the back buffer pixel for pixel.
  ASSERT_EQ(ChangeWindowMode(1), 0);
  ASSERT_EQ(SetScreenMode(640, 480, 32, 60), 0);
  PresentPattern(640, 480, 20);
  int wx = 0, wy = 0, ww = 0, wh = 0;
  ASSERT_TRUE(GetWindowScreenRect(&wx, &wy, &ww, &wh));
  EXPECT_EQ(ww * 1000 + wh, 640480);
  Capture cap;
  ASSERT_TRUE(CaptureScreen(&cap));
  ASSERT_LE(wx + ww, cap.w);
  ASSERT_LE(wy + wh, cap.h);
  PictureView back;
  ASSERT_TRUE(PeekBackBuffer(&back));
  int checked = 0, equal = 0;
  for (int y = 0; y < 480; y += 7)
    for (int x = 0; x < 640; x += 7) {
      ++checked;
      equal += cap.At(wx + x, wy + y) == (back.At(x, y) & 0xFFFFFF);
    }
  EXPECT_EQ(equal, checked);
}

namespace {

bool XPress(const std::string& args) {
  std::string cmd = std::string("\"") + getenv("GLIMSPARK_XPRESS") + "\" " + args;
  return system(cmd.c_str()) == 0;
}

// Pumps frames until key code is held (or released); false after 2 s.
bool WaitForKey(int code, bool held) {
  char keys[256];
  for (int i = 0; i < 200; ++i) {
    if (PumpWindowMessages() != 0) return false;
    GetAllKeyStates(keys);
    if ((keys[code] != 0) == held) return true;
    usleep(10000);
  }
  return false;
}

int HeldCount() {
  char keys[256];
  GetAllKeyStates(keys);
  int n = 0;
  for (char k : keys) n += k != 0;
  return n;
}

}  // namespace

TEST_F(WindowModes, KeysFromRealXEvents) {
  const char* xpress = getenv("GLIMSPARK_XPRESS");
  if (!xpress || !*xpress) GTEST_SKIP() << "no XTest key program";
  ASSERT_EQ(SetScreenMode(640, 480, 32, 60), 0);
  PresentPattern(640, 480, 5);
  // Without a window manager the keyboard follows the pointer: put it on the window.
  int wx = 0, wy = 0, ww = 0, wh = 0;
  ASSERT_TRUE(GetWindowScreenRect(&wx, &wy, &ww, &wh));
  ASSERT_TRUE(XPress("move " + std::to_string(wx + ww / 2) + " " + std::to_string(wy + wh / 2)));
  PresentPattern(640, 480, 5);
  EXPECT_EQ(HeldCount(), 0);

  // X keysym names and the kit's key codes they must give.
  struct Case {
    const char* keysym;
    int code;
  } cases[] = {{"Escape", 1},  {"Return", 28}, {"space", 57},    {"Left", 203}, {"Right", 205},
               {"Up", 200},    {"Down", 208},  {"Control_L", 29}, {"a", 30},    {"p", 25},
               {"m", 50},      {"q", 16},      {"KP_1", 79},     {"KP_2", 80},  {"F1", 59}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keysym);
    ASSERT_TRUE(XPress(std::string(c.keysym) + " down"));
    EXPECT_TRUE(WaitForKey(c.code, true));
    EXPECT_EQ(HeldCount(), 1);
    EXPECT_EQ(IsKeyHeld(c.code), 1);
    ASSERT_TRUE(XPress(std::string(c.keysym) + " up"));
    EXPECT_TRUE(WaitForKey(c.code, false));
    EXPECT_EQ(HeldCount(), 0);
  }

  // Two keys at once (running left and jumping), released one by one.
  ASSERT_TRUE(XPress("Left down"));
  ASSERT_TRUE(XPress("KP_2 down"));
  EXPECT_TRUE(WaitForKey(203, true));
  EXPECT_TRUE(WaitForKey(80, true));
  EXPECT_EQ(HeldCount(), 2);
  ASSERT_TRUE(XPress("Left up"));
  EXPECT_TRUE(WaitForKey(203, false));
  EXPECT_EQ(IsKeyHeld(80), 1);
  ASSERT_TRUE(XPress("KP_2 up"));
  EXPECT_TRUE(WaitForKey(80, false));
}
