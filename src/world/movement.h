// One frame of a box-shaped body's move over the terrain and the solid
// platforms: walking, slopes, steps, falling, landing, riding, crushing.
#pragma once

#include <cstdint>

// Contact results of the passes: something below, above, or nothing.
constexpr short CONTACT_BELOW = -1;
constexpr short CONTACT_ABOVE = 1;
// Wall sides: blocked while moving right, blocked while moving left.
constexpr short WALL_RIGHT = -1;
constexpr short WALL_LEFT = 1;

// Moves the body from (x, y) toward the target for one frame. Returns 1 when
// the body was crushed. Outputs marked optional may be null.
//   slope_angle, speed_factor: the surface last snapped to (0 and 1.0 none)
//   airborne: in/out, 1 in the air
//   ceiling_free (optional): 0 when a surface on the side away from gravity
//     stopped the body
//   ridden: in/out, the platform slot stood on, -1 none
//   wall_contact (optional): WALL_RIGHT / WALL_LEFT / 0
//   gravity: > 0 stands on floors, <= 0 on ceilings (0: never carried)
//   push (optional): signed height of the step or platform edge met
//   step_limit: take-off threshold of the walk (the player 3.6, walkers 999)
uint8_t MoveOnTerrain(uint16_t* slope_angle, double* speed_factor, double* x, double* y,
                      uint8_t* airborne, uint8_t* ceiling_free, int half_width, int up, int down,
                      short* ridden, short* wall_contact, double* vx, double* vy, int gravity,
                      double* push, double target_x, double target_y, double step_limit);
