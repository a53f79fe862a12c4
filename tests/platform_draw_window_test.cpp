// The headless runner: the frame pump and its close rules, snapshots, the
// screenshot file, and a graphics restart in the same process.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/images.h"
#include "platform_draw_util.h"

namespace {

// Reads the whole file as bytes; a missing or unreadable file yields an empty vector, which the
// tests use to mean that no file was written.
std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Assembles a little-endian 32-bit value from four bytes starting at at. The top byte is cast
// before its shift by 24 because a byte of 128 or more promoted to int would overflow the signed
// shift.
uint32_t Le32(const std::vector<uint8_t>& v, size_t at) {
  return v[at] | (v[at + 1] << 8) | (v[at + 2] << 16) | ((uint32_t)v[at + 3] << 24);
}

// The result of mkdir is ignored, so an existing folder is reused and may still hold files from an
// earlier run.
std::string FreshDir(const char* name) {
  std::string dir = std::string(testing::TempDir()) + name;
  mkdir(dir.c_str(), 0755);
  return dir;
}

// Draws a recognisable 896 x 504 frame into a new draw screen, selected.
int DrawFrame(uint32_t colour) {
  int screen = CreateDrawTargetImage(896, 504, 0);
  SelectDrawTarget(screen);
  DrawRect(0, 0, 896, 504, colour, 1);
  DrawRect(10, 20, 30, 40, PackColor(255, 255, 255), 1);
  return screen;
}

// Shuts the platform down and clears the headless options before the base teardown, so the next
// test starts with graphics off.
class DrawWindow : public DrawTest {
 protected:
  void TearDown() override {
    ShutdownPlatform();
    ClearHeadlessConfig();
    DrawTest::TearDown();
  }
};

}  // namespace

TEST_F(DrawWindow, PumpClosesAfterTheFrameLimitAndStaysClosed) {
  HeadlessOptions o;
  o.frames = 3;
  ConfigureHeadless(o);
  ASSERT_EQ(InitPlatform(), 0);
  EXPECT_EQ(SetScreenMode(1280, 720, 32, 60), 0);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(PumpWindowMessages(), 0) << i;
    EXPECT_EQ(FrameIndex(), i);
    EXPECT_EQ(PresentBackBuffer(), 0);
  }
  // After the three allowed frames, every further pump returns -1.
  EXPECT_EQ(PumpWindowMessages(), -1);
  EXPECT_EQ(PumpWindowMessages(), -1);

  // A restart of the graphics in the same process pumps again; a requested
  // close sticks too.
  ASSERT_EQ(ShutdownPlatform(), 0);
  // With frames set to -1, the first pump after the restart returns 0 and FrameIndex starts again
  // at 1.
  o.frames = -1;
  ConfigureHeadless(o);
  ASSERT_EQ(InitPlatform(), 0);
  SetScreenMode(640, 480, 32, 60);
  PictureView v;
  ASSERT_TRUE(PeekBackBuffer(&v));
  // Packs both sizes into one comparison: 640 * 1000 + 480 = 640480.
  EXPECT_EQ(v.w * 1000 + v.h, 640480);
  EXPECT_EQ(PumpWindowMessages(), 0);
  EXPECT_EQ(FrameIndex(), 1);
  RequestClose();
  EXPECT_EQ(PumpWindowMessages(), -1);
  EXPECT_EQ(PumpWindowMessages(), -1);
}

TEST_F(DrawWindow, SnapshotsWriteTheDrawScreenOfTheirFrames) {
  std::string dir = FreshDir("snaps");
  HeadlessOptions o;
  o.snap_dir = dir;
  o.snap_frames = {2, 4};
  ConfigureHeadless(o);
  ASSERT_EQ(InitPlatform(), 0);
  SetScreenMode(1280, 720, 32, 60);
  int screen = DrawFrame(PackColor(1, 2, 3));
  SelectDrawTarget(DRAW_TARGET_BACK_BUFFER);  // the present does not change which picture is snapped
  PumpWindowMessages();
  // Deletes any stale frame 2 file between the first and second pump, so the file read later can
  // only come from this run.
  std::remove((dir + "/frame_000002.png").c_str());
  PumpWindowMessages();
  // The corner is changed after frame 2 and before frame 4, so the two snapshots differ and show
  // each one is taken at its own frame.
  SelectDrawTarget(screen);
  DrawRect(0, 0, 1, 1, PackColor(9, 9, 9), 1);
  PumpWindowMessages();
  PumpWindowMessages();
  std::vector<uint8_t> two = ReadAll(dir + "/frame_000002.png");
  std::vector<uint8_t> four = ReadAll(dir + "/frame_000004.png");
  EXPECT_TRUE(ReadAll(dir + "/frame_000003.png").empty());
  DecodedImage a, b;
  ASSERT_TRUE(DecodePng(two.data(), two.size(), &a));
  ASSERT_TRUE(DecodePng(four.data(), four.size(), &b));
  ASSERT_EQ(a.w * 1000 + a.h, 896504);
  EXPECT_EQ(a.px[0], Argb(1, 2, 3));
  // Index 25 * 896 + 15 is pixel (15, 25), inside the white rectangle from (10, 20) to (30, 40).
  EXPECT_EQ(a.px[25 * 896 + 15], Argb(255, 255, 255));
  EXPECT_EQ(b.px[0], Argb(9, 9, 9));
  PictureView v;
  PeekImage(screen, &v);
  for (int y = 0; y < 504; ++y)
    for (int x = 0; x < 896; ++x) ASSERT_EQ(b.px[y * 896 + x], v.At(x, y)) << x << "," << y;
}

TEST_F(DrawWindow, ScreenshotIsAClassicBmpOfTheCurrentTarget) {
  std::string path = std::string(testing::TempDir()) + "SS0007.bmp";
  int screen = DrawFrame(PackColor(200, 100, 50));
  int copy = CreateDrawTargetImage(896, 504, 0);
  SelectDrawTarget(copy);
  DrawImage(0, 0, screen, 1);
  ASSERT_EQ(SaveDrawScreen(0, 0, 896, 504, path.c_str(), IMAGE_FILE_BMP, 80, 1, -1), 0);
  std::vector<uint8_t> f = ReadAll(path);
  // 54 header bytes + 896 * 504 * 3 = 1354806; a row is 2688 bytes, a multiple of 4, so rows carry
  // no padding.
  ASSERT_EQ(f.size(), 1354806u);
  EXPECT_EQ(f[0], 'B');
  EXPECT_EQ(f[1], 'M');
  EXPECT_EQ(Le32(f, 10), 54u);   // pixel offset
  EXPECT_EQ(Le32(f, 14), 40u);   // header size
  EXPECT_EQ(Le32(f, 18), 896u);
  EXPECT_EQ(Le32(f, 22), 504u);  // bottom-up
  EXPECT_EQ(f[28], 24);          // bits
  EXPECT_EQ(Le32(f, 30), 0u);    // BI_RGB
  DecodedImage d;
  ASSERT_TRUE(DecodeBmp(f.data(), f.size(), &d));
  PictureView v;
  PeekImage(copy, &v);
  for (int y = 0; y < 504; ++y)
    for (int x = 0; x < 896; ++x) ASSERT_EQ(d.px[y * 896 + x], v.At(x, y)) << x << "," << y;

  // A rectangle partly outside is cut to the target; a missing folder or a
  // non-BMP type fails without a file.
  ASSERT_EQ(SaveDrawScreen(880, 500, 1000, 600, path.c_str(), IMAGE_FILE_BMP, 80, 1, -1), 0);
  f = ReadAll(path);
  // The cut rectangle runs from 880 to 896 and from 500 to 504, which is 16 x 4, packed as 16 *
  // 1000 + 4.
  EXPECT_EQ(Le32(f, 18) * 1000 + Le32(f, 22), 16004u);
  std::string nowhere = std::string(testing::TempDir()) + "no_such_folder/SS0001.bmp";
  EXPECT_EQ(SaveDrawScreen(0, 0, 896, 504, nowhere.c_str(), IMAGE_FILE_BMP, 80, 1, -1), -1);
  EXPECT_TRUE(ReadAll(nowhere).empty());
  EXPECT_EQ(SaveDrawScreen(0, 0, 896, 504, path.c_str(), 5, 80, 1, -1), -1);
  // A zero-width rectangle fails.
  EXPECT_EQ(SaveDrawScreen(10, 10, 10, 20, path.c_str(), IMAGE_FILE_BMP, 80, 1, -1), -1);
}
