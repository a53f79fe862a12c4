// Bitmap-font text and the message window's typewriter.
#include "core/text.h"

#include <cstdio>
#include <cstring>

#include "core/globals.h"
#include "core/images.h"
#include "core/input.h"
#include "core/sound.h"
#include "frontend/options.h"
#include "platform/kit.h"

MessageWindow g_message;

int MapFontChar(unsigned char c) {
  if (c >= 128) return -1;
  if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
  if (c >= 91 && c <= 96) return 91;
  if (c >= 17 && c <= 90) return c;
  return -1;
}

namespace {

void DrawGlyph(const int* font, unsigned char c, int cx, int cy) {
  int cell = MapFontChar(c);
  if (cell < 0) return;  // a skipped character still takes its place
  DrawImageRotated(cx, cy, 1.0, 0.0, font[cell], 1, 0);
}

void DrawDigits(const int* font, int value, int x, int y, int last, int advance, int half_w,
                int half_h) {
  if (value < 0) value = 0;  // the fonts have no sign: a negative count shows 0
  int d = 0;
  for (int v = value; v >= 10; v /= 10) d++;
  for (int i = 0; i <= last && i <= d; i++) {
    int digit = value % 10;
    value /= 10;
    DrawImageRotated(x + advance * (last - i) + half_w, y + half_h, 1.0, 0.0,
                     font['0' + digit], 1, 0);
  }
}

int ShotHold() { return GetButtonHold(g_settings.pad_button[CONTROL_SHOT]); }
int JumpHold() { return GetButtonHold(g_settings.pad_button[CONTROL_JUMP]); }

}  // namespace

void DrawLargeText(int x, const char* text, int highlight, int y) {
  if (text == nullptr) return;
  const int* font = highlight == 1 ? g_images.font : g_images.font_dim;
  for (int i = 0; text[i] != '\0'; i++) {
    DrawGlyph(font, (unsigned char)text[i], x + 16 * i + 8, y + 10);
  }
}

void DrawLargeNumber(int value, int x, int y, int last, int highlight) {
  const int* font = highlight == 1 ? g_images.font : g_images.font_dim;
  DrawDigits(font, value, x, y, last, 16, 8, 10);
}

void DrawSmallText(int x, int y, const char* text) {
  if (text == nullptr) return;
  for (int i = 0; text[i] != '\0'; i++) {
    DrawGlyph(g_images.font_small, (unsigned char)text[i], x + 11 * i + 5, y + 8);
  }
}

void DrawSmallNumber(int value, int x, int y, int last) {
  DrawDigits(g_images.font_small, value, x, y, last, 11, 5, 8);
}

void ResetMessageWindow() { memset(&g_message, 0, sizeof g_message); }

void OpenMessage(int n) {
  MessageWindow& m = g_message;
  char path[64];
  const char* lang = g_settings.japanese == 1 ? "jp" : "en";
  int first = 0, take = MESSAGE_LINES;
  m.item_text = 0;
  if (n < 100) {
    snprintf(path, sizeof path, "data/txt/%s/stage%03d/msg%02d.txt", lang, (int)g_stage_code, n);
  } else {
    snprintf(path, sizeof path, "data/txt/%s/item.txt", lang);
    first = 4 * n - 399;
    take = 4;
    m.item_text = 1;
  }
  m.total_chars = 0;
  m.shown_chars = 0;
  m.tick = 0;
  m.active = 1;
  g_paused = 0;
  memset(m.lines, 0, sizeof m.lines);

  int count = 0;
  int h = OpenLineReader(path, 0);
  if (h != 0) {
    char scratch[MESSAGE_LINE_BYTES + 1];
    bool more = true;
    for (int i = 0; i < first && more; i++) {
      if (ReadNextLine(scratch, sizeof scratch, h) == -1) more = false;
    }
    while (more && count < take) {
      char* line = m.lines[count];
      int len = ReadNextLine(line, MESSAGE_LINE_BYTES + 1, h);
      if (len <= 0) {
        line[0] = '\0';
        break;  // the end of the file or an empty line ends the text
      }
      if (m.item_text == 1 && len == 2 && (unsigned char)line[0] == 0x81 &&
          (unsigned char)line[1] == 0x40) {
        line[0] = line[1] = '\0';
        break;  // a full-width space alone ends an item
      }
      count++;
    }
    CloseLineReader(h);
  }
  m.total_chars = count * MESSAGE_LINE_BYTES;
}

// One typing step per frame: a single-byte character every 2 frames, a
// double-byte one every 4, one more step at each line end, then 64 steps
// of waiting before a press can close the window.
void StepMessageTypewriter() {
  MessageWindow& m = g_message;
  if (g_settings.se_volume != 0) {
    static const int kLooping[] = {SE_BOOST, SE_W1_DRILL, SE_W7_LIGHTNING};
    for (int id : kLooping) {
      if (IsSoundEffectPlaying(id)) StopSoundPlayback(g_sounds.effects[id]);
    }
  }
  int end = m.total_chars + 64;
  if (m.shown_chars < end) {
    m.tick++;
    int p = m.shown_chars < m.total_chars ? m.shown_chars : m.total_chars;
    if (p < 0) p = 0;
    int line = p / MESSAGE_LINE_BYTES;
    int column = p % MESSAGE_LINE_BYTES;
    // a line past the 64 read counts as empty, like the one after the last
    const char* text = line < MESSAGE_LINES ? m.lines[line] : "";
    int len = (int)strnlen(text, MESSAGE_LINE_BYTES);
    if (column > len) {
      int next = (line + 1) * MESSAGE_LINE_BYTES;
      m.shown_chars = next < end ? next : end;
      m.tick = 0;
      return;
    }
    bool wide = GetCharByteLength((unsigned char)text[column]) == 2 && text[column] != '\0';
    if (wide) {
      if (m.tick >= 4) {
        m.shown_chars += 2;
        m.tick = 0;
      }
    } else if (m.tick >= 2) {
      m.shown_chars += 1;
      m.tick = 0;
    }
    if (ShotHold() >= 1) {
      m.shown_chars += wide ? 4 : 2;
      m.tick = 0;
    }
    if (JumpHold() == 1) m.shown_chars = end;
    return;
  }
  // only a press after the end was reached closes the window
  int shot = ShotHold(), jump = JumpHold();
  if (shot == 1 || jump == 1) {
    if (shot == 1) g_fire_enabled = 0;
    m.item_text = 0;
    m.active = 0;
    m.shown_chars = 0;
  }
}
