// Stage drawing: sky, parallax, chip layers, weather overlay, liquid.
#include "world/stage_draw.h"

#include <cmath>

#include "core/globals.h"
#include "core/images.h"
#include "platform/kit.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/stage_map.h"
#include "world/rooms.h"

int16_t g_weather_level = 0;
int16_t g_storm_sky_scroll = 0;
int16_t g_lightning_flash = 0;

void ClearWeatherState() {
  g_weather_level = 0;
  g_storm_sky_scroll = 0;
  g_lightning_flash = 0;
}

namespace {

// A table picture, or 0 (nothing is drawn) for an index outside the table:
// map values are used as picture indices without conversion.
int Pick(const int* table, int size, int index) {
  if (index < 0 || index >= size) return 0;
  return table[index];
}

// Non-negative remainder; a zero or negative size gives -1.
int WrapIndex(int v, int size) {
  if (size <= 0) return -1;
  int r = v % size;
  return r < 0 ? r + size : r;
}

}  // namespace

// ---------------------------------------------------------------------------
// Sky

void DrawSky() {
  // A negative sky_key means no sky picture is loaded: LoadSky sets it to -1 when the room has no
  // sky, so this room draws no sky, storm, rainbow or flash.
  if (g_images.sky_key < 0) return;
  DrawImage(0, 0, g_images.sky, 1);
  const int w = g_weather_level;
  const int storm_sky = g_images.part_pictures[AREA_SKY_PART_ROW][STORM_SKY_CELL];
  const int storm_mountains = g_images.part_pictures[AREA_SKY_PART_ROW][STORM_MOUNTAINS_CELL];
  const int rainbow = g_images.part_pictures[AREA_SKY_PART_ROW][RAINBOW_CELL];
  // A positive weather level draws the storm sky and mountains over the plain sky, with the level
  // as alpha. A negative level draws the rainbow with alpha -level. Zero draws neither.
  if (w > 0) {
    SelectBlendMode(BLEND_MODE_ALPHA, w);
    const int s = g_storm_sky_scroll;
    // The storm sky is tiled in 448-pixel copies starting at the scroll s (0 down to -448). For s
    // = -100 the copies land at -100, 348 and 796. The first copy is skipped once it is wholly off
    // the left edge, and the third is needed only while s < 0 opens a gap on the right.
    if (s > -448) DrawImage(s, 0, storm_sky, 1);
    DrawImage(s + 448, 0, storm_sky, 1);
    if (s < 0) DrawImage(s + 896, 0, storm_sky, 1);
    DrawImage(0, 256, storm_mountains, 1);
    DrawImage(448, 256, storm_mountains, 1);
    SelectBlendMode(BLEND_MODE_NONE, 100);
  } else if (w < 0) {
    SelectBlendMode(BLEND_MODE_ALPHA, -w);
    DrawImage(320, 0, rainbow, 1);
    SelectBlendMode(BLEND_MODE_NONE, 100);
  }
  // The lightning flash whitens the whole screen, with the flash value as alpha, on top of the sky
  // and weather.
  if (g_lightning_flash > 0) {
    SelectBlendMode(BLEND_MODE_ALPHA, g_lightning_flash);
    DrawRect(0, 0, VIEW_WIDTH, SCREEN_HEIGHT, PackColor(255, 255, 255), 1);
    SelectBlendMode(BLEND_MODE_NONE, 100);
  }
}

// ---------------------------------------------------------------------------
// Parallax layers

void DrawParallaxLayer(int layer) {
  // The layer indexes the 3-entry tint, parallax and picture tables, so any other value would read
  // past them.
  if (layer < 0 || layer > 2) return;
  const StageMap& m = g_stage_map;
  const int w = g_weather_level;
  if (w > 0) {
    // The storm darkens each layer, the nearer layers less. At w = 255 layer 0 is tinted (175,
    // 155, 135). At w = 128 its red is 255 - 80*128/255 = 255 - 40 = 215.
    static const int kDark[3][3] = {{80, 100, 120}, {55, 75, 95}, {50, 70, 90}};
    SetDrawTint(255 - kDark[layer][0] * w / 255, 255 - kDark[layer][1] * w / 255,
                255 - kDark[layer][2] * w / 255);
  }
  const double px = g_camera.parallax_x[layer], py = g_camera.parallax_y[layer];
  // The visible 64-pixel cells run from the one under the left edge to one past the right edge.
  // For px = -200, c0 = 3, whose x is 3*64 - 200 = -8.
  const int c0 = TruncToIntSaturated(-px / 64), c1 = 1 - TruncToIntSaturated((px - VIEW_WIDTH) / 64);
  const int r0 = TruncToIntSaturated(-py / 64), r1 = 1 - TruncToIntSaturated((py - VIEW_HEIGHT) / 64);
  // Shake moves only where cells are drawn, not which cells are chosen.
  const int ox = TruncToIntSaturated(px + g_camera.shake_x), oy = TruncToIntSaturated(py + g_camera.shake_y);
  // The map size is clamped to the grid bounds, so indices never pass the bg_layers arrays.
  const int bw = m.bg_width < BG_MAX_WIDTH ? m.bg_width : BG_MAX_WIDTH;
  const int bh = m.bg_height < BG_MAX_HEIGHT ? m.bg_height : BG_MAX_HEIGHT;
  for (int r = r0; r < r1; ++r) {
    if (r < 0) continue;
    int row;
    // Wrapping is on by default (ResetRoomGrids) and turned off per axis by the no-wrap attribute
    // chips.
    if (m.wrap_bg_y == 1) {
      row = WrapIndex(r, bh);
      if (row < 0) break;  // an empty background map
    } else {
      if (r >= bh) break;
      row = r;
    }
    const int y = r * 64 + oy;
    for (int c = c0; c < c1; ++c) {
      int col;
      if (m.wrap_bg_x == 1) {
        col = WrapIndex(c, bw);
        if (col < 0) break;
      } else {
        if (c < 0 || c >= bw) break;
        col = c;
      }
      const int x = c * 64 + ox;
      // Cells wholly outside the view are skipped. A column already past the right edge is only
      // skipped, not the end of the row.
      if (x < -64 || x > VIEW_WIDTH) continue;
      // Empty cells hold -1 (ExpandBackgroundMap fills with 0xFF). Values from 256 up fall to
      // picture 0 through Pick.
      const int v = m.bg_layers[layer][row][col];
      if (v >= 0) DrawImage(x, y, Pick(g_images.parallax_chip_pictures[layer], 256, v), 1);
    }
  }
  // The neutral tint is restored only when the storm tint was set, so later drawing is untinted.
  if (w > 0) SetDrawTint(255, 255, 255);
}

// ---------------------------------------------------------------------------
// Chip layers

int AnimatedBackChipIndex(int n, int a) {
  // Step 0 (or less) shows the static chip. For example, n = 123 at a = 1 gives 123 + 5 - 128 = 0,
  // n = 207 at a = 3 gives 94, n = 222 at a = 1 gives 96, n = 0 at a = 1 gives 144, and n = 67 at
  // a = 1 gives 176.
  if (a < 1) return -1;
  // 123..127, 139..143, ..., 203..207: the last five columns of sheet rows 7..12
  if (n >= 123 && n <= 207 && n % 16 >= 11) return n + 5 * a - 128;
  // 222..223, 238..239, 254..255
  if (n >= 222 && n <= 255 && n % 16 >= 14) return n + 5 * a - 131;
  if (n == 131 || n == 132) return n + 5 * a - 38;
  if (n >= 0 && n <= 2) return n + 5 * a + 139;
  if (n == 4 || n == 5) return n + 5 * a + 151;
  if (n == 67 || n == 68) return n + 5 * a + 104;
  return -1;
}

// Paired with n + 16a in DrawMapLayer: chip 192 at step 1 shows picture 208, and at step 2 picture
// 224.
bool IsAnimatedFrontChip(int n) {
  return (n >= 192 && n <= 196) || n == 202 || n == 203 || (n >= 208 && n <= 212) ||
         (n >= 224 && n <= 228) || (n >= 240 && n <= 244);
}

// Front chip of a hidden cell (terrain 16 or 17), drawn in the back pass. Without the matching
// glasses it is drawn at full opacity. With them it pulses translucent: the angle advances 32 of
// 1024 per frame, a 32-frame cycle, and the alpha is b plus b times |cos|.
static void DrawHiddenFrontChip(int chip, int terrain, int x, int y) {
  if (chip < 0 || chip > 255) return;
  const Progress& p = g_progress;
  const bool see = (p.has_glasses && terrain == 17) || (p.has_glasses_2 && terrain == 16);
  if (see) {
    // The alpha base b is 32 only when the second glasses are held and the cell is terrain 17;
    // otherwise it is 96.
    const double b = (p.has_glasses_2 && terrain == 17) ? 32.0 : 96.0;
    const int angle = WrapIndex(32 * g_frame_count, 1024);
    SelectBlendMode(BLEND_MODE_ALPHA, TruncToIntSaturated(b + b * std::fabs(g_cos_table[angle])));
    DrawImage(x, y, g_images.front_chip_pictures[chip], 1);
    SelectBlendMode(BLEND_MODE_NONE, 0);
  } else {
    DrawImage(x, y, g_images.front_chip_pictures[chip], 1);
  }
}

static void DrawAreaEndBands(int col0, int row0) {
  const StageMap& m = g_stage_map;
  const Camera& c = g_camera;
  // When the status bar is hidden, the bands may reach the full screen height.
  const int h = g_status_bar_hidden != 0 ? SCREEN_HEIGHT : VIEW_HEIGHT;
  for (int side = 0; side < 2; ++side) {
    if (g_area_end_band[side] != 1) continue;
    // The left band is looked for only in the first five columns from col0, and the right band in
    // columns col0+24 to col0+28, near the right edge of the 29 drawn columns.
    const int first = side == 0 ? col0 : col0 + 24;
    for (int col = first; col <= first + 4; ++col) {
      // Band pictures sit on map columns 4 and 5 (left) or width-6 and width-5 (right). The column
      // is wrapped so that columns scrolled past the map edge still match.
      const int cc = WrapIndex(col, m.width);
      int picture;
      if (side == 0) {
        if (cc == 4) picture = g_images.enemy_pictures[13][14];
        else if (cc == 5) picture = g_images.enemy_pictures[13][15];
        else continue;
      } else {
        if (cc == m.width - 6) picture = g_images.enemy_pictures[13][12];
        else if (cc == m.width - 5) picture = g_images.enemy_pictures[13][13];
        else continue;
      }
      for (int r = row0; r <= row0 + 14; ++r) {
        if (r < 0) continue;
        const int rr = WrapIndex(r, m.height);
        const int x = TruncToIntSaturated(cc * 32 + 16 + c.x + c.shake_x);
        const int y = TruncToIntSaturated(rr * 32 + 16 + c.y + c.shake_y);
        // 912 is 896 + 16, one half cell past the right edge.
        if (x < -16 || x > 912) continue;
        if (side == 0) {
          if (IsOffScreenY(rr * 32 + 16, 16, 1)) continue;
        } else if (y < -16 || y > h + 16) {
          continue;
        }
        DrawImage(x - 16, y - 16, picture, 1);
      }
    }
  }
}

void DrawMapLayer(int layer) {
  const StageMap& m = g_stage_map;
  const Camera& c = g_camera;
  // The blend mode is reset so chips draw opaque whatever a previous draw left selected.
  SelectBlendMode(BLEND_MODE_NONE, 100);
  // an empty map never reaches a remainder
  if (m.width <= 0 || m.height <= 0 || m.width > MAP_MAX_WIDTH || m.height > MAP_MAX_HEIGHT)
    return;
  // The camera offset is negative when scrolled right or down. For c.x = -100, col0 = -(-100/32) =
  // 3. The 29 columns col0 to col0+28 cover 28 full cells plus one partly shown.
  const int col0 = -(TruncToIntSaturated(c.x) / 32);
  const int row0 = -(TruncToIntSaturated(c.y) / 32);
  const int a = m.chip_anim_frame;
  // Two more rows are drawn when the status bar no longer covers the bottom.
  const int rows = 15 + (g_status_bar_hidden != 0 ? 2 : 0);
  for (int col = col0; col <= col0 + 28; ++col) {
    const int cc = WrapIndex(col, m.width);
    for (int r = row0; r < row0 + rows; ++r) {
      if (r < 0) continue;
      const int rr = WrapIndex(r, m.height);
      const int n = layer == 0 ? m.back_chips[rr][cc] : m.front_chips[rr][cc];
      // -1 marks a cell without a chip (ResetRoomGrids fills with 0xFF), and values past 255 have
      // no picture.
      if (n < 0 || n > 255) continue;
      if (IsOffScreenX(cc * 32 + 16, 16, 1) || IsOffScreenY(rr * 32 + 16, 16, 1)) continue;
      const int x = TruncToIntSaturated(cc * 32 + 16 + c.x + c.shake_x) - 16;
      const int y = TruncToIntSaturated(rr * 32 + 16 + c.y + c.shake_y) - 16;
      const int terrain = m.terrain[rr][cc];
      // Terrain 16 and 17 are the hidden cells set by the attribute chips. Their front chip is
      // drawn once, in the back pass.
      const bool hidden = terrain == 16 || terrain == 17;
      if (layer == 0) {
        const int anim = AnimatedBackChipIndex(n, a);
        // An animated back chip replaces the static one. The continue also skips the hidden front
        // chip for that cell.
        if (anim >= 0) {
          DrawImage(x, y, Pick(g_images.anim_chip_pictures, 256, anim), 1);
          continue;
        }
        DrawImage(x, y, g_images.back_chip_pictures[n], 1);
        if (hidden) DrawHiddenFrontChip(m.front_chips[rr][cc], terrain, x, y);
      } else {
        if (hidden) continue;  // drawn in the back pass
        // A front chip animates in steps of 16. For example, chip 208 at step 2 shows 240.
        const int h = (a >= 1 && IsAnimatedFrontChip(n)) ? n + 16 * a : n;
        DrawImage(x, y, Pick(g_images.front_chip_pictures, 256, h), 1);
      }
    }
  }
  // The area-end bands come after the front chips, so they cover them.
  if (layer == 1) DrawAreaEndBands(col0, row0);
}

// ---------------------------------------------------------------------------
// Weather overlay and liquid

void DrawWeatherOverlay() {
  const Camera& c = g_camera;
  if (c.overlay_on == 0) return;
  // The overlay uses the weather level as its alpha, so it is invisible at level 0 or below.
  SelectBlendMode(BLEND_MODE_ALPHA, g_weather_level);
  const double ox = c.overlay_x, oy = c.overlay_y;
  // Overlay tiles repeat every 256 pixels, and each picture is drawn 192 pixels up and left of its
  // tile point. The x and y bounds (-192 to 1088 and 640) drop tiles that cannot touch the view.
  const int c0 = TruncToIntSaturated(-ox / 256), c1 = 3 - TruncToIntSaturated((ox - VIEW_WIDTH) / 256);
  const int r0 = TruncToIntSaturated(-oy / 256), r1 = 3 - TruncToIntSaturated((oy - VIEW_HEIGHT) / 256);
  const int sx = TruncToIntSaturated(ox + c.shake_x), sy = TruncToIntSaturated(oy + c.shake_y);
  for (int r = r0; r < r1; ++r) {
    const int y = r * 256 + sy;
    if (y < -192 || y > 640) continue;
    for (int col = c0; col < c1; ++col) {
      const int x = col * 256 + sx;
      if (x < -192 || x > 1088) continue;
      DrawImage(x - 192, y - 192, g_images.rain_overlay, 1);
    }
  }
  SelectBlendMode(BLEND_MODE_NONE, 100);
}

void DrawLiquid() {
  // The liquid is drawn only while the map names an enemy slot in range. That enemy's y is the
  // surface height.
  const int slot = g_stage_map.liquid_enemy;
  if (slot < 0 || slot >= ENEMY_POOL_SIZE) return;
  const Enemy& e = g_enemies[slot];
  const Camera& c = g_camera;
  const int y = TruncToIntSaturated(e.y + c.y + c.shake_y);
  // Everything from the surface down to the bottom of the view is filled, unless the surface is
  // below the view.
  if (y < VIEW_HEIGHT) DrawRect(0, y, VIEW_WIDTH, VIEW_HEIGHT, PackColor(201, 21, 0), 1);
  if (y >= -63 && y <= 511) {
    // The surface strip is aligned to 64-pixel map steps. For c.x = -100, 100 % 64 = 36, so the
    // strip starts at -36. Eight 128-pixel copies cover to s + 1024.
    const int s = -WrapIndex(TruncToIntSaturated(-c.x), 64);
    const int kind = (e.kind >= 0 && e.kind < ENEMY_KIND_ROWS) ? e.kind : 0;
    // The surface cycles four pictures, changing every 8 frames, so a full cycle takes 32 frames.
    // An out-of-range kind uses row 0.
    const int picture = g_images.enemy_pictures[kind][(g_frame_count / 8) % 4];
    for (int i = 0; i < 8; ++i) DrawImageRotated(s + 128 * i, y, 1.0, 0.0, picture, 1, 0);
  }
}
