// The view: scroll offsets, look-ahead, limits, loop wrap, background
// scrolls, the screen shake and the on-screen tests.
#pragma once

#include <cstdint>

#include "core/globals.h"

constexpr int STAGE_EXIT_FADE_START = 144;

// Screen position = world position + offset + shake.
struct Camera {
  double x;  // minus the view's left edge in world px
  double y;  // minus the view's top edge
  int look_ahead_x;
  int look_ahead_y;
  int look_mode;
  char locked;
  double limit_left;
  double limit_right;
  double limit_top;
  double limit_bottom;
  double target_left;
  double target_right;
  double target_top;
  double target_bottom;
  char limits_moving;
  int shake_on;
  int shake_frames;
  int shake_duration;
  int shake_amplitude;
  int shake_x;
  int shake_y;
  char loop_armed;
  char wrapped;
  double wrap_shift_x;
  double wrap_shift_y;
  double parallax_factor[3];
  double overlay_factor;
  double parallax_x[3];
  double parallax_y[3];
  double overlay_x;
  double overlay_y;
  char overlay_on;
  double overlay_speed_x;
  double overlay_speed_y;
  double auto_scroll_x;
  double auto_scroll_y;
};

extern Camera g_camera;
// Direction of the exit cell being taken, -1 none.
extern int16_t g_exit_direction;

// The camera step, run last in every running stage frame.
void UpdateCameraAndSpawns();
double CameraTargetX();
double CameraTargetY();
void ScrollParallax(double prev_x, double prev_y);
// Places the player at the current checkpoint and sets up the camera.
void RespawnAtCheckpoint();
void UpdateScreenShake();
void DrawShakeBorders();

// A negative margin means never off screen. Every caller passes scale 1.0.
int IsOffScreenX(double x, double margin, double scale);
int IsOffScreenY(double y, double margin, double scale);
int IsOffScreen(double x, double y, double margin, double scale);
int IsOffScreenXY(double x, double y, double margin_x, double margin_y, double scale);
int IsOffScreenSidesOrBelow(double x, double y, double margin);
// A textured quad with its corners in world px (top-left, top-right,
// bottom-right, bottom-left of the picture).
void DrawWorldQuad(int image, double x1, double y1, double x2, double y2, double x3, double y3,
                   double x4, double y4);
