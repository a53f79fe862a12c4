// The camera step, scrolling, limits, loop wrap, shake and on-screen tests.
#include "world/camera.h"

#include "core/globals.h"
#include "player/player_control.h"
#include "player/weapons.h"
#include "platform/kit.h"
#include "player/player.h"
#include "world/angle.h"
#include "world/map_spawn.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/rooms.h"
#include "world/stage_map.h"
#include "world/terrain.h"
#include "world/wrap_shift.h"

// The single camera shared by all the code here and by the hit tests. x and y are the negated view
// edges, so world position + x (+ shake) gives a screen position.
Camera g_camera;
// Stays -1 until DetectExit finds an exit cell under the player; nothing in this file sets it
// back.
int16_t g_exit_direction = -1;

// Hiding the status bar lets the view use the full screen height. The shake borders and the
// vertical off-screen tests use this; IsOffScreenSidesOrBelow and MoveLimits keep VIEW_HEIGHT.
static int ViewHeight() { return g_status_bar_hidden != 0 ? SCREEN_HEIGHT : VIEW_HEIGHT; }

// ---------------------------------------------------------------------------
// The camera step

static void UpdateFade() {
  // There are three cases, chosen by the exit timer. With no exit (t == 0), alpha is 255 for
  // frames 0..5, then 303 - 8f falls from 255 at f = 6 to 7 at f = 37, and is 0 afterwards. During
  // an exit, timers 1..144 leave alpha alone, and 145..159 ramp it as 255 - 16(160 - t), from 15
  // at t = 145 to 239 at t = 159. Any other timer repeats the opening fade but holds 255 at
  // exactly t = 160.
  const int t = g_stage_exit_timer;
  const int f = g_frame_count;
  if (t == 0) {
    g_fade_alpha = 0;
    if (f < 6)
      g_fade_alpha = 255;
    else if (f <= 37)
      g_fade_alpha = (int16_t)(303 - 8 * f);
  } else if (t >= 1 && t <= 159) {
    if (t >= 145) g_fade_alpha = (int16_t)(255 - 16 * (160 - t));
  } else {
    if (f < 6 || t == 160)
      g_fade_alpha = 255;
    else if (f <= 37)
      g_fade_alpha = (int16_t)(303 - 8 * f);
  }
}

static void DetectExit() {
  // No exit is taken while the death counter is running.
  if (g_player.death_counter != 0) return;
  // Cells are 32 px, so x = 70 gives column 2.
  const int col = TruncToIntSaturated(g_player.x / 32.0);
  const int row = TruncToIntSaturated(g_player.y / 32.0);
  const int dir = ExitAtCell(col, row);
  // A negative direction means the cell holds no exit.
  if (dir < 0) return;
  g_stage_exit = 1;
  // The door code is read only for a cell inside the map; outside it, -1 goes to
  // ExitDestinationFrom.
  int door = -1;
  if (col >= 0 && col < g_stage_map.width && row >= 0 && row < g_stage_map.height)
    door = g_stage_map.door_codes[row][col];
  g_next_stage_code = (int16_t)ExitDestinationFrom(g_stage_code, door);
  g_exit_direction = (int16_t)dir;
  // The timer is only ever raised, so standing on the exit on later frames does not restart a fade
  // already past the start value.
  if (g_stage_exit_timer < STAGE_EXIT_FADE_START) g_stage_exit_timer = STAGE_EXIT_FADE_START;
}

// Moves the limits toward their targets; a limit whose view edge already lies
// strictly between it and its target jumps to that edge.
static void MoveLimits(double left_edge, double top_edge) {
  // Does nothing unless limits_moving is 1; it clears itself once every limit equals its target.
  if (g_camera.limits_moving != 1) return;
  Camera& c = g_camera;
  // Horizontal limits step by 16 px a frame and vertical ones by 4.
  c.limit_left = Approach(c.limit_left, 16.0, c.target_left);
  c.limit_right = Approach(c.limit_right, 16.0, c.target_right);
  c.limit_top = Approach(c.limit_top, 4.0, c.target_top);
  c.limit_bottom = Approach(c.limit_bottom, 4.0, c.target_bottom);
  // These are the current view edges in world px; the bottom one is the top edge plus VIEW_HEIGHT,
  // rebuilt from c.y.
  const double edges[4] = {left_edge, left_edge + VIEW_WIDTH, top_edge, VIEW_HEIGHT - c.y};
  double* limits[4] = {&c.limit_left, &c.limit_right, &c.limit_top, &c.limit_bottom};
  const double targets[4] = {c.target_left, c.target_right, c.target_top, c.target_bottom};
  for (int i = 0; i < 4; ++i) {
    const double lim = *limits[i], tgt = targets[i], e = edges[i];
    // Example: limit_left 0 heading for 640, with the view's left edge at 320, becomes 320 at
    // once, so the limit never trails behind where the view already is.
    if ((lim < e && e < tgt) || (tgt < e && e < lim)) *limits[i] = e;
  }
  // All four limits must equal their targets exactly before moving stops.
  if (c.limit_left == c.target_left && c.limit_right == c.target_right &&
      c.limit_top == c.target_top && c.limit_bottom == c.target_bottom)
    c.limits_moving = 0;
}

static void WrapLoop(double* left_edge, double* top_edge) {
  Camera& c = g_camera;
  const StageMap& m = g_stage_map;
  // Cleared on every call, so wrapped is 1 only on the frame a jump happens.
  c.wrapped = 0;
  const double L0 = *left_edge, T0 = *top_edge;
  // Loop bounds in px, with right and bottom including their last cell: loop_left 2 and loop_right
  // 40 give 64 and 1312.
  const double Lp = m.loop_left * 32.0, Rp = (m.loop_right + 1) * 32.0;
  const double Tp = m.loop_top * 32.0, Bp = (m.loop_bottom + 1) * 32.0;
  // Wrapping waits until the whole view first fits inside the loop, and a negative loop_left keeps
  // it off. Nothing here clears loop_armed again.
  if (c.loop_armed == 0) {
    if (m.loop_left >= 0 && Lp <= L0 && L0 + VIEW_WIDTH <= Rp && Tp <= T0 &&
        T0 + VIEW_HEIGHT <= Bp)
      c.loop_armed = 1;
    else
      return;
  }
  c.wrap_shift_x = 0.0;
  c.wrap_shift_y = 0.0;
  if (Lp > L0) {
    // Passing the left bound shifts by whole cells: with loop 2..40 the shift is (40 - 2 - 27) *
    // 32 = 352 px. The right side uses the same amount negated, and y does the same with 13.
    c.wrap_shift_x = (m.loop_right - m.loop_left - 27) * 32.0;
    c.wrapped = 1;
  } else if (Rp < L0 + VIEW_WIDTH) {
    c.wrap_shift_x = (m.loop_left - m.loop_right + 27) * 32.0;
    c.wrapped = 1;
  }
  if (Tp > T0) {
    c.wrap_shift_y = (m.loop_bottom - m.loop_top - 13) * 32.0;
    c.wrapped = 1;
  } else if (Bp < T0 + VIEW_HEIGHT) {
    c.wrap_shift_y = (m.loop_top - m.loop_bottom + 13) * 32.0;
    c.wrapped = 1;
  }
  // Without a jump nothing below runs, so both shifts stay 0.
  if (c.wrapped != 1) return;
  *left_edge = L0 + c.wrap_shift_x;
  *top_edge = T0 + c.wrap_shift_y;
  // The caller's edges and the camera offset both take the shift, so the spawn scan later in the
  // frame sees the wrapped view.
  c.x = -*left_edge;
  c.y = -*top_edge;
  // The player, shots, enemies, bullets, missiles, effect layers and items all move by the same
  // amount, so their places relative to the view stay as they were.
  g_player.x += c.wrap_shift_x;
  g_player.y += c.wrap_shift_y;
  ShiftPlayerShots(0, g_player_shots.group_end[0]);
  ShiftPlayerShots(1, g_player_shots.group_end[1]);
  ShiftPlayerShots(97, g_player_shots.group_end[2]);
  for (int b = 0; b < ENEMY_BAND_COUNT; ++b) ShiftEnemies(ENEMY_BAND_FIRST[b], g_enemy_band_ends[b]);
  ShiftEnemyBullets(0, g_enemy_bullet_ends[0]);
  ShiftEnemyBullets(128, g_enemy_bullet_ends[1]);
  ShiftMissiles();
  for (int l = 0; l < 3; ++l) ShiftEffectLayer(l);
  ShiftItems();
}

// Drifts a scroll and wraps it into (-period, 0].
static double WrapScroll(double v, double period) {
  // Overshoot is dropped rather than carried: with period 512, -512 and -530 both become 0, and
  // 0.5 becomes -511.
  if (v <= -period) return 0.0;
  if (v > 0.0) return 1.0 - period;
  return v;
}

void UpdateCameraAndSpawns() {
  Camera& c = g_camera;
  // These are the view edges at the start of the frame, before any wrap.
  double L0 = -c.x, T0 = -c.y;
  UpdateFade();
  DetectExit();
  // Order matters: the limits move against the old edges, the wrap may then shift those edges, and
  // after that come the zones and the new target position.
  MoveLimits(L0, T0);
  WrapLoop(&L0, &T0);
  ApplyCameraZones();
  // Taken after the wrap, so the wrap's jump is not fed to the parallax as scrolling.
  const double prev_x = c.x, prev_y = c.y;
  c.x = CameraTargetX();
  c.y = CameraTargetY();
  ScrollParallax(prev_x, prev_y);
  // The spawn scan gets the start-of-frame edges, shifted if the loop wrapped.
  RunMapSpawnScan(L0, T0);
  // The overlay drifts by its own speed over its factor and wraps on a period of 256 px per
  // background unit.
  if (c.overlay_on == 1) {
    c.overlay_x += c.overlay_speed_x / c.overlay_factor;
    c.overlay_x = WrapScroll(c.overlay_x, 256.0 * g_stage_map.bg_width);
    c.overlay_y += c.overlay_speed_y / c.overlay_factor;
    c.overlay_y = WrapScroll(c.overlay_y, 256.0 * g_stage_map.bg_height);
  }
  // Automatic drift moves the three layers only on axes whose background wraps, with a period of
  // 64 px per unit.
  if (c.auto_scroll_x != 0.0 || c.auto_scroll_y != 0.0) {
    for (int i = 0; i < 3; ++i) {
      if (g_stage_map.wrap_bg_x == 1) {
        c.parallax_x[i] += c.auto_scroll_x / c.parallax_factor[i];
        c.parallax_x[i] = WrapScroll(c.parallax_x[i], 64.0 * g_stage_map.bg_width);
      }
      if (g_stage_map.wrap_bg_y == 1) {
        c.parallax_y[i] += c.auto_scroll_y / c.parallax_factor[i];
        c.parallax_y[i] = WrapScroll(c.parallax_y[i], 64.0 * g_stage_map.bg_height);
      }
    }
  }
}

double CameraTargetX() {
  const Camera& c = g_camera;
  // A locked camera keeps its position, ignoring both the player and the limits.
  if (c.locked == 1) return c.x;
  // This puts the player at screen x VIEW_WIDTH - look_ahead_x: with look-ahead 384, the player is
  // drawn 384 px left of the right edge.
  const double t = VIEW_WIDTH - g_player.x - c.look_ahead_x;
  if (t > -c.limit_left) return -c.limit_left;  // a room narrower than the view: left wins
  // Otherwise the right edge (left edge + VIEW_WIDTH) may not pass limit_right.
  if (t < VIEW_WIDTH - c.limit_right) return VIEW_WIDTH - c.limit_right;
  return t;
}

double CameraTargetY() {
  const Camera& c = g_camera;
  if (c.locked == 1) return c.y;
  const double t = VIEW_HEIGHT - g_player.y - c.look_ahead_y;
  // The top clamp holds only for a non-negative limit_top; a negative one lets the view rise
  // freely. It is tested first, so it wins over the bottom clamp.
  if (t > -c.limit_top) return c.limit_top >= 0.0 ? -c.limit_top : t;
  const double b = VIEW_HEIGHT - c.limit_bottom;
  // Returns the larger offset, which keeps the bottom edge at or above limit_bottom.
  return t > b ? t : b;
}

void ScrollParallax(double prev_x, double prev_y) {
  Camera& c = g_camera;
  // Layers follow the camera's movement divided by their factor: with factor 2, a 10 px scroll
  // moves the layer 5 px.
  const double dx = c.x - prev_x, dy = c.y - prev_y;
  for (int i = 0; i < 3; ++i) {
    c.parallax_x[i] += dx / c.parallax_factor[i];
    c.parallax_y[i] += dy / c.parallax_factor[i];
  }
  c.overlay_x += dx / c.overlay_factor;
  c.overlay_y += dy / c.overlay_factor;
}

void RespawnAtCheckpoint() {
  Camera& c = g_camera;
  StageMap& m = g_stage_map;
  const int k = g_progress.checkpoint_index;
  // The index comes back from save files: anything outside 0..8 is ignored.
  if (k < 0 || k >= 9 || m.checkpoint_x[k] < 0) return;
  const int col = TruncToIntSaturated(m.checkpoint_x[k]) / 32;
  const int row = TruncToIntSaturated(m.checkpoint_y[k]) / 32;
  double x_offset = 0.0;
  int aim = 0;
  // At a cell whose checkpoint value is 1000 or more, the player is centred in the cell (+16 px)
  // and aims 0 when facing > 1, else 512. Elsewhere the thousands digit of the cell's spawn
  // parameter picks the aim: 2345 gives tier 2 and aim 512.
  if (CheckpointAtCell(col, row) >= 1000) {
    x_offset = 16.0;
    aim = g_player.facing > 1 ? 0 : 512;
  } else {
    int tier = 0;
    if (col >= 0 && col < m.width && row >= 0 && row < m.height)
      tier = m.spawn_params[row][col] / 1000;
    aim = tier == 2 ? 512 : 0;
  }
  // Both resets run before the position is written, so the checkpoint position is what remains.
  ResetPlayer((int16_t)aim);
  ResetWorld();
  g_player.x = m.checkpoint_x[k] + x_offset;
  // Stands the player's box on the cell, so that y + box_down equals checkpoint_y + 16.
  g_player.y = m.checkpoint_y[k] + 16 - g_player.box_down;
  // A zone whose span (first_col * 32, end_col * 32] holds the player sets both target and limit,
  // so nothing is left to move. Later zones win over earlier ones.
  for (int i = 0; i < 4; ++i) {
    const CameraZone& z = m.bottom_zones[i];
    if (z.limit_row >= 0 && z.first_col * 32.0 < g_player.x && g_player.x <= z.end_col * 32.0 &&
        z.limit_row * 32.0 != c.target_bottom) {
      c.target_bottom = z.limit_row * 32.0;
      c.limit_bottom = c.target_bottom;
    }
  }
  for (int i = 0; i < 4; ++i) {
    const CameraZone& z = m.top_zones[i];
    if (z.limit_row >= 0 && z.first_col * 32.0 < g_player.x && g_player.x <= z.end_col * 32.0 &&
        z.limit_row * 32.0 != c.target_top) {
      c.target_top = z.limit_row * 32.0;
      c.limit_top = c.target_top;
    }
  }
  // Look-ahead is 512 when facing > 1, else 384; the camera then goes straight to its target.
  c.look_ahead_y = 192;
  c.look_ahead_x = g_player.facing > 1 ? 512 : 384;
  c.x = CameraTargetX();
  c.y = CameraTargetY();
  // Background scrolls are set from the camera position itself rather than by deltas, so they
  // match the new view.
  for (int i = 0; i < 3; ++i) {
    c.parallax_x[i] = c.x / c.parallax_factor[i];
    c.parallax_y[i] = c.y / c.parallax_factor[i];
  }
  c.overlay_x = c.x / c.overlay_factor;
  c.overlay_y = c.y / c.overlay_factor;
  SetMuzzleForWeapon();
  // The view starts fully faded, and any pending shop request is dropped.
  g_fade_alpha = 255;
  g_open_shop_request = 0;
}

// ---------------------------------------------------------------------------
// Shake

// One shake offset from one draw. The offset is read with a real division:
// trunc(r * 2a / 10000.0 - a), halved toward zero, which keeps it inside
// -a/2 .. a/2 - 1 (-4..3 at a = 8) for every r.
static int ShakeOffset(int a) {
  const int r = GameRand() % 10000;
  const int v = TruncToIntSaturated((double)r * 2 * a / 10000.0 - a);
  // Integer division rounds toward zero, which gives the halving described above.
  return v / 2;
}

void UpdateScreenShake() {
  Camera& c = g_camera;
  if (c.shake_on == 1) {
    // The amplitude grows by 2 while below 8, so it settles at 8, or at 9 when an odd leftover
    // from the decay is ramped up.
    if (c.shake_amplitude < 8) c.shake_amplitude += 2;
    const int a = c.shake_amplitude;
    c.shake_x = ShakeOffset(a);  // x draws first
    c.shake_y = ShakeOffset(a);
    c.shake_frames += 1;
    // The shake ends on the first frame the counter exceeds the duration, which zeroes the
    // offsets; shake_frames is not reset here.
    if (c.shake_frames > c.shake_duration) {
      c.shake_on = 0;
      c.shake_x = 0;
      c.shake_y = 0;
    }
  } else if (c.shake_amplitude > 0) {
    // After a shake the amplitude decays by 1 a frame, so a shake started soon after ramps up from
    // the leftover.
    c.shake_amplitude -= 1;
  }
}

void DrawShakeBorders() {
  const Camera& c = g_camera;
  const int h = ViewHeight();
  const unsigned int black = PackColor(0, 0, 0);
  // A positive shake moves the picture right or down, leaving a strip at the left or top to
  // blacken; a negative one leaves it at the right or bottom. For example, shake_x -3 fills
  // VIEW_WIDTH - 3..VIEW_WIDTH.
  if (c.shake_x > 0) DrawRect(0, 0, c.shake_x, h, black, 1);
  if (c.shake_x < 0) DrawRect(VIEW_WIDTH + c.shake_x, 0, VIEW_WIDTH, h, black, 1);
  if (c.shake_y > 0) DrawRect(0, 0, VIEW_WIDTH, c.shake_y, black, 1);
  if (c.shake_y < 0) DrawRect(0, h + c.shake_y, VIEW_WIDTH, h, black, 1);
}

// ---------------------------------------------------------------------------
// On-screen tests

int IsOffScreenX(double x, double margin, double scale) {
  if (margin < 0) return 0;
  // The screen position is the camera offset plus x, divided by the scale, plus the shake, then
  // truncated.
  const int sx = TruncToIntSaturated((g_camera.x + x) / scale + g_camera.shake_x);
  // Both bounds are strict, so a point exactly margin px outside still counts as on screen.
  return (sx < -margin || sx > VIEW_WIDTH + margin) ? 1 : 0;
}

int IsOffScreenY(double y, double margin, double scale) {
  if (margin < 0) return 0;
  const int sy = TruncToIntSaturated((g_camera.y + y) / scale + g_camera.shake_y);
  // The bottom bound follows ViewHeight, so hiding the status bar gives more room.
  return (sy < -margin || sy > ViewHeight() + margin) ? 1 : 0;
}

int IsOffScreen(double x, double y, double margin, double scale) {
  // Stops at the first axis found off screen.
  if (IsOffScreenX(x, margin, scale)) return 1;
  return IsOffScreenY(y, margin, scale);
}

int IsOffScreenXY(double x, double y, double margin_x, double margin_y, double scale) {
  // Each axis uses its own margin, and a negative margin turns off only that axis.
  if (margin_x >= 0 && IsOffScreenX(x, margin_x, scale)) return 1;
  if (margin_y < 0) return 0;
  return IsOffScreenY(y, margin_y, scale);
}

int IsOffScreenSidesOrBelow(double x, double y, double margin) {
  if (margin < 0) return 0;
  // There is no scale here, and only the sides and the bottom are tested. Anything above the view
  // counts as on screen, and the bottom uses VIEW_HEIGHT even with the status bar hidden.
  const int sx = TruncToIntSaturated(g_camera.x + x + g_camera.shake_x);
  if (sx < -margin || sx > VIEW_WIDTH + margin) return 1;
  return TruncToIntSaturated(g_camera.y + y + g_camera.shake_y) > VIEW_HEIGHT + margin ? 1 : 0;
}

void DrawWorldQuad(int image, double x1, double y1, double x2, double y2, double x3, double y3,
                   double x4, double y4) {
  const Camera& c = g_camera;
  // Each corner becomes a screen point through the camera offset and shake, and is truncated
  // separately.
  DrawImageQuad(TruncToIntSaturated(x1 + c.x + c.shake_x), TruncToIntSaturated(y1 + c.y + c.shake_y),
                TruncToIntSaturated(x2 + c.x + c.shake_x), TruncToIntSaturated(y2 + c.y + c.shake_y),
                TruncToIntSaturated(x3 + c.x + c.shake_x), TruncToIntSaturated(y3 + c.y + c.shake_y),
                TruncToIntSaturated(x4 + c.x + c.shake_x), TruncToIntSaturated(y4 + c.y + c.shake_y), image, 1);
}
