// Shared set-up of the title and option page tests: the platform, default
// controls, the menu sounds as silent clips (so requests can be seen in the
// sound log) and a stand-in large font whose glyph draws can be read back as
// texts from the draw recording.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/images.h"
#include "core/input.h"
#include "core/sound.h"
#include "frontend/options.h"
#include "frontend/results.h"
#include "frontend/title.h"
#include "media_fixtures.h"
#include "platform/hooks_draw.h"
#include "platform/hooks_media.h"
#include "platform/internal.h"
#include "platform/kit.h"

namespace title_rig {

struct TextLine {
  int x, y, highlight;
  std::string text;
};

inline int* GlyphHandles() {
  // [0..95] bright cells, [96..191] dim cells
  static int handles[2 * FONT_CELLS] = {};
  return handles;
}

inline void StartPlatformOnce() {
  static bool started = [] {
    InitPlatform();
    return true;
  }();
  (void)started;
  if (g_draw_screen == 0) g_draw_screen = CreateDrawTargetImage(VIEW_WIDTH, SCREEN_HEIGHT, 0);
  int* glyphs = GlyphHandles();
  if (glyphs[0] == 0) {
    for (int i = 0; i < 2 * FONT_CELLS; ++i) glyphs[i] = CreateDrawTargetImage(1, 1, 0);
  }
}

// The menu sounds whose starts the tests look for.
constexpr int kRigSounds[] = {SE_CURSOR, SE_OK, SE_CANCEL, SE_BOSS_DEATH};

inline int LoadRigSound(int id) {
  std::vector<unsigned char> wav = MakeSilentWav(22050, 64);
  std::string name = "rig" + std::to_string(id);
  return LoadSoundFromMemory(name.c_str(), wav.data(), wav.size());
}

// Starts of sound id logged on the given platform frame (-1: any frame).
inline int SoundStarts(int id, int frame = -1) {
  std::string name = "rig" + std::to_string(id);
  int n = 0;
  for (const SoundLogEntry& e : SoundLog()) {
    if (e.start && e.path == name && (frame < 0 || e.frame == frame)) ++n;
  }
  return n;
}

class TitleRig : public testing::Test {
 protected:
  void SetUp() override {
    StartPlatformOnce();
    memset(&g_settings, 0, sizeof g_settings);
    for (int f = 0; f < CONTROL_FUNCTION_COUNT; ++f) {
      g_settings.key_code[f] = kDefaultKeyCode[f];
      g_settings.pad_button[f] = kDefaultPadButton[f];
    }
    g_settings.se_volume = 100;
    g_settings.music_volume = 0;
    g_settings.screen_mode = SCREEN_MODE_1280X720;
    g_settings.windowed = 1;
    ClearInputScript();
    ClearInputState();
    ApplyInputFrame(PlatformFrameIndex());
    memset(g_results, 0, sizeof g_results);
    g_restart_graphics = 0;
    g_reopen_config = 0;
    g_display_cursor_keep = 0;
    g_difficulty = 1;
    g_stage_code = 0;
    g_keep_checkpoint = 0;
    g_previous_stage_code = 7;
    g_current_save_slot = 3;
    g_fade_alpha = 0;
    g_frame_count = 0;
    g_confirm_cursor = 1;
    g_menu_armed = 0;
    g_screenshot_blocked = 0;
    memcpy(saved_font_, g_images.font, sizeof saved_font_);
    memcpy(saved_font_dim_, g_images.font_dim, sizeof saved_font_dim_);
    for (int i = 0; i < FONT_CELLS; ++i) {
      g_images.font[i] = GlyphHandles()[i];
      g_images.font_dim[i] = GlyphHandles()[FONT_CELLS + i];
    }
    memcpy(saved_effects_, g_sounds.effects, sizeof saved_effects_);
    for (int id : kRigSounds) g_sounds.effects[id] = LoadRigSound(id);
    memset(g_sounds.cooldowns, 0, sizeof g_sounds.cooldowns);
    memset(g_sounds.requests, 0, sizeof g_sounds.requests);
    ClearSoundLog();
  }
  void TearDown() override {
    StopDrawRecording();
    ClearInputScript();
    ClearInputState();
    memcpy(g_images.font, saved_font_, sizeof saved_font_);
    memcpy(g_images.font_dim, saved_font_dim_, sizeof saved_font_dim_);
    for (int id : kRigSounds) DeleteHandle(g_sounds.effects[id], 0);
    memcpy(g_sounds.effects, saved_effects_, sizeof saved_effects_);
    g_restart_graphics = 0;
    g_reopen_config = 0;
    g_display_cursor_keep = 0;
  }

  // A title record in a state whose handler runs this frame.
  static TitleScreen PageIn(int state, int cursor) {
    TitleScreen t = {};
    t.state = t.previous_state = static_cast<short>(state);
    t.cursor = static_cast<short>(cursor);
    t.state_frames = 8;
    t.result = 1;
    t.saved_screen_mode = g_settings.screen_mode;
    t.saved_windowed = g_settings.windowed;
    for (int i = 0; i < 2; ++i) t.pictures.left_arrow[i] = t.pictures.right_arrow[i] = -1;
    return t;
  }

  // The texts drawn in the large font since the recording started: runs of
  // glyphs 16 px apart on one line with one highlight.
  static std::vector<TextLine> Texts() {
    std::vector<TextLine> out;
    const int* glyphs = GlyphHandles();
    for (const DrawCall& c : RecordedDrawCalls()) {
      if (c.op != DRAW_OP_ROTATED) continue;
      int index = -1;
      for (int i = 0; i < 2 * FONT_CELLS; ++i) {
        if (glyphs[i] == c.image) index = i;
      }
      if (index < 0) continue;
      int highlight = index < FONT_CELLS ? 1 : 0;
      char ch = static_cast<char>(index % FONT_CELLS);
      int x = c.x - 8, y = c.y - 10;
      if (!out.empty()) {
        TextLine& last = out.back();
        if (last.y == y && last.highlight == highlight &&
            last.x + 16 * static_cast<int>(last.text.size()) == x) {
          last.text += ch;
          continue;
        }
      }
      out.push_back({x, y, highlight, std::string(1, ch)});
    }
    return out;
  }
  // The line that starts with text (nullptr when none).
  static const TextLine* Find(const std::vector<TextLine>& lines, const std::string& text) {
    for (const TextLine& l : lines) {
      if (l.text == text) return &l;
    }
    return nullptr;
  }

 private:
  int saved_font_[FONT_CELLS];
  int saved_font_dim_[FONT_CELLS];
  int saved_effects_[SOUND_ID_COUNT];
};

}  // namespace title_rig
