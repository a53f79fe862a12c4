// The status bar and overlays over the finished play view.
#include "player/status_bar.h"

#include <cmath>
#include <cstring>

#include "core/globals.h"
#include "core/images.h"
#include "core/input.h"
#include "core/text.h"
#include "platform/crt.h"
#include "platform/kit.h"
#include "player/player.h"
#include "player/weapons.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/rooms.h"

// Each line is copied and terminated before drawing, so a stored line needs no terminator of its
// own.
char g_credit_lines[CREDIT_LINES][CREDIT_LINE_BYTES];
short g_credit_line_count = 0;
short g_credit_scroll = 0;

void ResetCreditScroll() {
  g_credit_line_count = 0;
  g_credit_scroll = 0;
}

void DrawBox(int x1, int y1, int x2, int y2, int r, int g, int b, int fill) {
  DrawRect(x1, y1, x2, y2, PackColor(r, g, b), fill);
}

// The blend mode is reset to none afterwards, so later draws are opaque.
void DrawBlendedBox(int x1, int y1, int x2, int y2, int r, int g, int b, int alpha) {
  SelectBlendMode(BLEND_MODE_ALPHA, alpha);
  DrawBox(x1, y1, x2, y2, r, g, b, 1);
  SelectBlendMode(BLEND_MODE_NONE, 0);
}

namespace {

// Keeps a bar at least 1 pixel wide while its value is positive.
int AtLeastOne(int v) { return v < 1 ? 1 : v; }

// The fill's green and blue pulse with the frame count while red stays 255. BossGaugeWidth keeps
// the width within 1..150.
void DrawBossGauge() {
  const int w = BossGaugeWidth(g_boss_hp, g_boss_hp_total);
  DrawBox(95, 429, 245, 441, 47, 47, 71, 1);
  const int v = PulseLevel(g_frame_count, 255);
  DrawBox(95, 429, 95 + w, 441, 255, v, v, 1);
  DrawImage(6, 424, g_images.boss_gauge_frame, 1);
  DrawImage(14, 423, g_images.boss_gauge, 1);
}

// The roll is drawn in 16-bit arithmetic, like the counters it reads.
void DrawCredits() {
  int count = g_credit_line_count;
  if (count > CREDIT_LINES) count = CREDIT_LINES;
  for (int i = 0; i < count; ++i) {
    const short y = (short)(504 + 30 * i - g_credit_scroll);
    if (y >= -9 && y <= 649) {
      char line[CREDIT_LINE_BYTES];
      memcpy(line, g_credit_lines[i], sizeof line);
      line[CREDIT_LINE_BYTES - 1] = '\0';
      DrawLargeText(32, line, 1, y);
    }
    if (i == count - 1 && y <= -10) g_credit_line_count = 0;
  }
  g_credit_scroll = (short)(g_credit_scroll + 1);
}

// Health is drawn at 2 points per pixel and energy at 180 points per 300 pixels. A max_hp of 300
// puts the frame's right edge at 277. Full energy with rolling flashes white every other 4-frame
// step; otherwise the bar is cyan at 15 or more and red below.
void DrawHealthAndEnergy() {
  const Progress& p = g_progress;
  DrawBox(125, 457, 127 + p.max_hp * 300 / 600, 473, 96, 96, 96, 1);
  DrawBox(125, 457, 127 + p.max_hp * 300 / 600, 473, 255, 255, 255, 0);
  if (p.hp > 0) {
    const int f = g_player.hp_flash;
    DrawBox(126, 458, 126 + AtLeastOne(p.hp * 300 / 600), 472, f, 191 + f / 4, f, 1);
  }
  DrawBox(125, 479, 127 + p.max_energy * 300 / 180, 495, 96, 96, 96, 1);
  DrawBox(125, 479, 127 + p.max_energy * 300 / 180, 495, 255, 255, 255, 0);
  if (p.energy > 0) {
    const int e = 126 + AtLeastOne(p.energy * 300 / 180);
    const int even_step = (g_frame_count / 4) % 2 == 0;
    if (p.has_rolling && p.energy >= p.max_energy && even_step)
      DrawBox(126, 480, e, 494, 255, 255, 255, 1);
    else if (p.energy >= 15)
      DrawBox(126, 480, e, 494, 0, 255, 255, 1);
    else
      DrawBox(126, 480, e, 494, 255, 0, 0, 1);
    if (g_energy_warning > 0 && even_step) DrawBlendedBox(126, 480, e, 494, 255, 0, 0, g_energy_warning);
  }
}

// Only weapons with a level of 0 or more get a slot, packed left to right 34 pixels apart. Weapons
// 0 and 1 use frame set 0 and the rest use set 3, and a selected weapon blinks between the set's
// next two frames. When the charge is 0 or below, the bar shows c + cap/2 on a half-capacity
// scale, with the overlay on top.
void DrawWeaponSlots() {
  const Progress& p = g_progress;
  int k = 0;
  for (int w = 0; w < WEAPON_COUNT; ++w) {
    if (p.weapon_level[w] < 0) continue;
    const int x = 450 + 34 * k;
    DrawImage(x, 456, g_images.item_icons[w], 1);
    const int selected = g_player.selected_weapon == w;
    const int blink = (g_frame_count / 3) % 2;
    const int base = w <= 1 ? 0 : 3;
    DrawImage(x - 2, 454, g_images.status_icons[selected ? base + 1 + blink : base], 1);
    if (w >= 2) {
      const int cap = GetWeaponCapacity(w);
      const int c = p.weapon_charge[w];
      const int f = g_player.ammo_flash[w - 2];
      if (c > 0) {
        DrawBox(x, 489, x + AtLeastOne(c * 30 / 280), 495, f, 191 + f / 4, f, 1);
        DrawBox(x, 489, x + cap * 30 / 280, 495, 192, 192, 192, 0);
      } else {
        DrawBox(x, 489, x + (c + cap / 2) * 30 / 140, 495, 255, f, f, 1);
        DrawBox(x, 489, x + (cap / 2) * 30 / 140, 495, 192, 192, 192, 0);
        DrawImage(x, 456, g_images.status_overlay, 1);
      }
      const int ready = g_player.weapon_ready_frames[w - 2];
      if (ready > 0) DrawImage(x - 2, 431, g_images.status_blink_icons[(ready / 3) % 2], 1);
    }
    const int bonus = p.weapon_bonus_frames[w];
    if (bonus > 0)
      DrawBlendedBox(449 + 34 * k, 455, 483 + 34 * k, 497, 0, 255, 0, PulseLevel(bonus, 192));
    ++k;
  }
}

}  // namespace

// A total of 0 or less is treated as 10. The product is taken in 64 bits so hp*150 cannot
// overflow. With hp 500 of 1000 the width is 75.
int BossGaugeWidth(int hp, int total) {
  if (total <= 0) total = 10;
  long long w = (long long)hp * 150 / total;
  if (w < 1) w = 1;
  if (w > 150) w = 150;
  return (int)w;
}

// Swings between 0 and peak as count advances.
int PulseLevel(int count, int peak) { return (int)(fabs(CosAt(32.0 * count)) * peak); }

// The bar's contents appear from frame 16 until the stage exit timer reaches 144.
int StatusBarContentsShown() { return g_frame_count >= 16 && g_stage_exit_timer < 144; }

void DrawFpsReadout() {
  DrawSmallText(810, 5, "FPS+");
  DrawSmallNumber(g_fps + 1, 810, 5, 6);
  // Only difficulties 0..4 have a label; other values show the count alone.
  if (g_difficulty >= 0 && g_difficulty < 5) DrawSmallText(822, 18, g_difficulty_labels[g_difficulty]);
}

// p is the number of typed characters, capped at the total. typed is the line holding p, clamped
// to the last stored line, and first keeps at most 16 lines on view. If the text has no complete
// line, last is -1 and typed becomes -1, so nothing is drawn. typed_column is set only while
// typing is unfinished.
void GetMessageWindowView(MessageWindowView* view) {
  const MessageWindow& m = g_message;
  view->first = 0;
  view->typed = -1;
  view->typed_column = -1;
  const int p = m.shown_chars < m.total_chars ? m.shown_chars : m.total_chars;
  if (p <= 0) return;
  const int line_count = m.total_chars / MESSAGE_LINE_BYTES;
  const int last = (line_count < MESSAGE_LINES ? line_count : MESSAGE_LINES) - 1;
  int typed = p / MESSAGE_LINE_BYTES;
  if (typed > last) typed = last;
  view->typed = typed;
  view->first = typed - 15 < 0 ? 0 : typed - 15;
  if (p < m.total_chars) view->typed_column = p % MESSAGE_LINE_BYTES;
}

void DrawMessageWindow() {
  const MessageWindow& m = g_message;
  if (m.shown_chars <= 0) return;
  const int item = m.item_text == 1;
  SelectBlendMode(BLEND_MODE_ALPHA, 204);
  if (item)
    DrawImage(176, 176, g_images.item_text_window, 1);
  else
    DrawImage(176, 24, g_images.message_window, 1);
  SelectBlendMode(BLEND_MODE_NONE, 0);
  MessageWindowView view;
  GetMessageWindowView(&view);
  const unsigned int white = PackColor(255, 255, 255);
  for (int i = view.first; i <= view.typed; ++i) {
    char text[MESSAGE_LINE_BYTES + 1];
    size_t n = strnlen(m.lines[i], MESSAGE_LINE_BYTES);
    // The line being typed is cut at the typed column. strnlen keeps every copy within one line.
    if (i == view.typed && view.typed_column >= 0 && (size_t)view.typed_column < n) n = view.typed_column;
    memcpy(text, m.lines[i], n);
    text[n] = '\0';
    DrawFontText(220, (item ? 200 : 60) + 20 * (i - view.first), white, text);
  }
  if (!item) {
    DrawSmallText(560, 410, "    OK BUTTON : FAST FORWARD");
    DrawSmallText(560, 430, "CANCEL BUTTON : SKIP");
  }
}

void DrawHud() {
  SetDrawClip(0, 0, VIEW_WIDTH, SCREEN_HEIGHT);
  // Credits are drawn before the exit check, so they stay under the black screen.
  if (g_credit_line_count > 0 && g_message.active == 0) DrawCredits();
  // Past timer 160 the whole view goes black, the timer is pushed to at least 9920, and nothing
  // else is drawn.
  if (g_stage_exit_timer > 160) {
    DrawBox(0, 0, VIEW_WIDTH, SCREEN_HEIGHT, 0, 0, 0, 1);
    if (g_stage_exit_timer < 9920) g_stage_exit_timer = 9920;
    return;
  }
  if (g_boss_hp > 0) DrawBossGauge();
  if (g_fade_alpha > 0) DrawBlendedBox(0, 0, VIEW_WIDTH, SCREEN_HEIGHT, 0, 0, 0, g_fade_alpha);
  DrawMessageWindow();
  if (g_status_bar_hidden == 0) {
    DrawBox(0, 448, 896, 504, 0, 0, 0, 1);
    DrawImage(0, 448, g_images.status_frame, 1);
    if (StatusBarContentsShown()) {
      DrawHealthAndEnergy();
      DrawMinimap();
      DrawWeaponSlots();
    }
  }
  if (g_danger_level > 0)
    DrawBlendedBox(0, 0, 896, g_status_bar_hidden ? 504 : 448, 255, 0, 0, g_danger_level);
  if (g_status_bar_hidden == 0) DrawFpsReadout();
  // Computed for the next call: the bar stays hidden on the first frames and while input is
  // locked.
  g_status_bar_hidden = (g_frame_count > 1 && g_input_mode != INPUT_MODE_LOCKED) ? 0 : 2;
}

// Rows 0..5 price weapons 2..7, row 6 the upgrade level and row 7 max HP. A max_hp of 420 prices
// row 7 at 3. Any other row costs 0.
int ShopRowPrice(int row) {
  const Progress& p = g_progress;
  if (row >= 0 && row <= 5) return p.weapon_level[row + 2] + 1;
  if (row == 6) return p.upgrade_level + 1;
  if (row == 7) return (p.max_hp - 300) / 60 + 1;
  return 0;
}

// Returns 1 only on a purchase. It refuses any other row, too few points, a weapon not owned or
// already at level 5, an upgrade level at 5 and max HP at 600. A weapon purchase refills the
// charge to the capacity of the new level, and max HP raises current HP by the same 60.
int BuyShopRow(int row) {
  Progress& p = g_progress;
  const int price = ShopRowPrice(row);
  if (row < 0 || row > 7 || p.upgrade_points < price) return 0;
  if (row <= 5) {
    const int w = row + 2;
    if (p.weapon_level[w] < 0 || p.weapon_level[w] >= 5) return 0;
    p.weapon_level[w] += 1;
    p.weapon_charge[w] = GetWeaponCapacity(w);
  } else if (row == 6) {
    if (p.upgrade_level >= 5) return 0;
    p.upgrade_level += 1;
  } else {
    if (p.max_hp >= 600) return 0;
    p.max_hp += 60;
    p.hp += 60;
  }
  p.upgrade_points -= price;
  return 1;
}
