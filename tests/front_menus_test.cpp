// The logo splash, the menu input checks, the YES/NO dialog's picture and
// the help texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/globals.h"
#include "core/images.h"
#include "core/input.h"
#include "core_folder.h"
#include "frontend/options.h"
#include "frontend/screens.h"
#include "lib/image_writer.h"
#include "platform/hooks_draw.h"
#include "platform/hooks_media.h"
#include "platform/internal.h"
#include "platform/kit.h"
#include "player/confirm_dialog.h"

namespace {

// Puts every control back on its default key and pad button and clears scripted and live input, so
// each case starts from the same bindings.
void DefaultControls() {
  for (int f = 0; f < CONTROL_FUNCTION_COUNT; ++f) {
    g_settings.key_code[f] = kDefaultKeyCode[f];
    g_settings.pad_button[f] = kDefaultPadButton[f];
  }
  ClearInputScript();
  ClearInputState();
}

// InitPlatform runs once per process through the static initializer; the draw target is created
// again whenever g_draw_screen is 0.
void StartPlatformOnce() {
  static bool started = [] {
    InitPlatform();
    return true;
  }();
  (void)started;
  if (g_draw_screen == 0) g_draw_screen = CreateDrawTargetImage(VIEW_WIDTH, SCREEN_HEIGHT, 0);
}

// A menu press means a hold counter of exactly 1, so counters 2, 3 or 40 are held, not pressed;
// Escape held reports true at any counter from 1 on.
TEST(MenuInput, PressedMeansACounterOfOne) {
  DefaultControls();
  const int shot = kDefaultPadButton[CONTROL_SHOT];
  const int jump = kDefaultPadButton[CONTROL_JUMP];
  const int reset_key = kDefaultKeyCode[CONTROL_RESET];
  struct Case {
    int key, key_counter, button, button_counter;
    bool ok, cancel, escape, escape_held, reset;
  } cases[] = {
      {KEY_RETURN, 1, -1, 0, true, false, false, false, false},
      {KEY_RETURN, 2, -1, 0, false, false, false, false, false},
      {-1, 0, shot, 1, true, false, false, false, false},
      {-1, 0, shot, 3, false, false, false, false, false},
      {-1, 0, jump, 1, false, true, false, false, false},
      {KEY_ESCAPE, 1, -1, 0, false, false, true, true, false},
      {KEY_ESCAPE, 40, -1, 0, false, false, false, true, false},
      {reset_key, 1, -1, 0, false, false, false, false, true},
      {reset_key, 2, -1, 0, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    ClearInputState();
    if (c.key >= 0) g_input.key_hold[c.key] = c.key_counter;
    if (c.button >= 0) g_input.button_hold[c.button] = c.button_counter;
    SCOPED_TRACE(testing::Message() << c.key << "/" << c.key_counter << " " << c.button << "/"
                                    << c.button_counter);
    EXPECT_EQ(MenuOkPressed(), c.ok);
    EXPECT_EQ(MenuCancelPressed(), c.cancel);
    EXPECT_EQ(MenuEscapePressed(), c.escape);
    EXPECT_EQ(MenuEscapeHeld(), c.escape_held);
    EXPECT_EQ(MenuResetPressed(), c.reset);
  }
  // A reset key configured outside the keyboard never counts.
  g_settings.key_code[CONTROL_RESET] = 300;
  EXPECT_FALSE(MenuResetPressed());
  DefaultControls();
}

class LogoSplash : public testing::Test {
 protected:
  void SetUp() override {
    StartPlatformOnce();
    DefaultControls();
    folder_.MakeDir("data/demo");
  }
  void TearDown() override {
    StopDrawRecording();
    ClearInputScript();
  }
  // Runs the splash with Enter pressed on screen frame ok_frame (-1 none);
  // returns the frames it ran.
  int Run(int ok_frame) {
    // Frames count from the current platform frame; a script that starts and ends on the same
    // frame holds the key for one frame, and ApplyInputFrame loads the first frame's input before
    // the splash starts.
    int start = PlatformFrameIndex();
    if (ok_frame >= 0) ScriptHoldKey(start + ok_frame, start + ok_frame, KEY_RETURN);
    ApplyInputFrame(start);
    EXPECT_EQ(RunLogoSplash(), 1);
    EXPECT_EQ(g_fade_alpha, 255);
    return PlatformFrameIndex() - start;
  }
  ScopedGameFolder folder_;
};

TEST_F(LogoSplash, RunsItsFramesAndSkipsToTheFadeOut) {
  RgbImage logo(100, 60, 0x3366CC);
  auto bytes = EncodeBmp24(logo);
  folder_.Write("data/demo/logo.bmp", std::string(bytes.begin(), bytes.end()));
  int images = LiveImageCount();
  StartDrawRecording(false);
  EXPECT_EQ(Run(-1), 160);
  EXPECT_EQ(LiveImageCount(), images);  // the logo is freed
  // Per frame: the logo centred and unscaled, then the black cover.
  const auto& calls = RecordedDrawCalls();
  std::vector<int> covers;
  for (const DrawCall& c : calls) {
    if (c.op == DRAW_OP_ROTATED) {
      EXPECT_EQ(c.x, 448);
      EXPECT_EQ(c.y, 252);
      EXPECT_EQ(c.scale_x, 1.0);
      EXPECT_EQ(c.angle, 0.0);
    }
    // Only the alpha-blended rectangle, the black cover, is collected, one per frame.
    if (c.op == DRAW_OP_RECT && c.blend == BLEND_MODE_ALPHA) covers.push_back(c.param);
  }
  ASSERT_EQ(covers.size(), 160u);
  // The cover fades as (32 - i) * 8 over frames 0-31, stays 0 up to 128, then rises as (i - 128) *
  // 8 over the last 32 frames.
  EXPECT_EQ(covers[0], 255);  // 32 * 8 capped
  EXPECT_EQ(covers[1], 248);
  EXPECT_EQ(covers[31], 8);
  EXPECT_EQ(covers[32], 0);
  EXPECT_EQ(covers[128], 0);
  EXPECT_EQ(covers[129], 8);
  EXPECT_EQ(covers[159], 248);

  // OK (or Escape) on frame 10 jumps to 128: frames 0-9, then 128-159.
  EXPECT_EQ(Run(10), 42);
  // Frame 127 is the last that can skip: 127 frames, then the 32 of the fade-out.
  EXPECT_EQ(Run(127), 127 + 32);
  EXPECT_EQ(Run(128), 160);  // too late to skip
  // Run scripts only Enter, so the Escape press is scripted here against the current frame before
  // a run with no Enter.
  int start = PlatformFrameIndex();
  ScriptHoldKey(start + 3, start + 3, KEY_ESCAPE);
  EXPECT_EQ(Run(-1), 3 + 32);
}

TEST_F(LogoSplash, MissingLogoStillRunsAndEndFrameOfZeroEndsIt) {
  StartDrawRecording(false);
  EXPECT_EQ(Run(-1), 160);
  // Without logo.bmp nothing rotated is drawn, yet all 160 frames still run.
  for (const DrawCall& c : RecordedDrawCalls()) EXPECT_NE(c.op, DRAW_OP_ROTATED);
  g_restart_graphics = 1;  // EndFrame returns 0, as for a closed window
  EXPECT_EQ(RunLogoSplash(), 0);
  EXPECT_EQ(g_fade_alpha, 255);
  // Cleared so that EndFrame in later tests goes on.
  g_restart_graphics = 0;
}

TEST(ConfirmDialogPicture, QuestionAndCursor) {
  StartPlatformOnce();
  g_images.confirm_dialog = 0;
  struct Case { int overwrite, cursor; } cases[] = {{1, 0}, {0, 1}};
  // The two cases differ in the overwrite flag and the cursor, yet both must open with the same
  // veil.
  for (const Case& c : cases) {
    g_confirm_cursor = (short)c.cursor;
    StartDrawRecording(false);
    DrawConfirmDialog(c.overwrite);
    StopDrawRecording();
    const auto& calls = RecordedDrawCalls();
    ASSERT_FALSE(calls.empty());
    // The veil first: black over the whole screen at alpha 192.
    EXPECT_EQ(calls[0].op, DRAW_OP_RECT);
    EXPECT_EQ(calls[0].blend, BLEND_MODE_ALPHA);
    EXPECT_EQ(calls[0].param, 192);
    EXPECT_EQ(calls[0].x2, VIEW_WIDTH);
    EXPECT_EQ(calls[0].y2, SCREEN_HEIGHT);
  }
  // Restores the cursor to 1 for later tests.
  g_confirm_cursor = 1;
}

TEST(MenuTexts, SevenInventoryGroupsFillSevenEntries) {
  ScopedGameFolder folder;
  folder.MakeDir("data/txt/jp");
  std::string inv;
  for (int e = 0; e < 7; ++e) {
    inv += "heading\r\n";
    for (int l = 0; l < 4; ++l) inv += "j" + std::to_string(e) + std::to_string(l) + "\r\n";
  }
  folder.Write("data/txt/jp/inventory.txt", inv);
  // A line longer than 86 bytes fills its 86 bytes and no more.
  folder.Write("data/txt/jp/PauseMenu.txt", "h\r\n" + std::string(120, 'a') + "\r\n");
  // Japanese on selects the data/txt/jp files written above; it is switched back at the end.
  g_settings.japanese = 1;
  // Filling with 'x' makes any entry the loader leaves untouched visible: entries 7 to 19 must
  // come back empty.
  memset(g_inventory_help, 'x', sizeof g_inventory_help);
  memset(g_pause_help, 'x', sizeof g_pause_help);
  LoadMenuTexts();
  EXPECT_STREQ(g_inventory_help[0][0], "j00");
  EXPECT_STREQ(g_inventory_help[6][3], "j63");
  for (int e = 7; e < 20; ++e)
    for (int l = 0; l < 4; ++l) EXPECT_STREQ(g_inventory_help[e][l], "") << e << " " << l;
  EXPECT_EQ(strlen(g_pause_help[0][0]), 86u);
  g_settings.japanese = 0;
}

}  // namespace
