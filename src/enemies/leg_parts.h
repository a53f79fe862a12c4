// Wheels and legs that move with their owner's body: turning wheels, swinging
// legs, stride legs, three-piece jointed legs that plant their feet, stomping
// legs, and the toppling of a dead leg's segments. Each call runs one frame
// of one part; the part routines of particular kinds call them.
#pragma once

#include <cstdint>

struct Enemy;
struct EnemyPart;

// A wheel: turns EnemyPart.swing_angle with the owner's vx while it is on the
// ground (1 + 60 * |vx| / size steps per frame).
void UpdateWheelPart(EnemyPart* part, Enemy* owner, int16_t size, uint8_t unmirrored);
// A wheel whose phase rests for a frame on 0 and 512 when crossing them.
void UpdateRollingWheelPart(uint8_t unmirrored, int16_t size, EnemyPart* part, Enemy* owner);
// A leg pushed forward by reach * cos(phase) and lifted toward 3 * lift_step.
void UpdateSwingLegPart(EnemyPart* part, Enemy* owner, int16_t phase_divisor, double reach,
                        int16_t lift_step);
// One piece of a stride leg by EnemyPart.frame: 2 foot, 1 lower segment,
// other upper segment.
void UpdateStrideLegPart(EnemyPart* part, Enemy* owner, double dying_turn_rate);
// One piece of a jointed leg by EnemyPart.frame: 0/1 upper segments, 2/3 lower
// segments, 4/5 feet (even first leg, odd second). knee_side > 0 stands on
// floors, <= 0 walks on ceilings.
void UpdateJointedLegPart(int16_t stride, EnemyPart* part, Enemy* owner, double clamp,
                          int16_t lift_height, int16_t foot_tilt, int16_t knee_side,
                          double dying_turn_rate);
// One piece of a stomping leg: 2 foot, 1 lower segment, 0 upper segment.
void UpdateStompLegPart(EnemyPart* part, Enemy* owner);
// Turns a dead segment about its pinned far end until it lies at rest.
void ToppleLegSegment(int16_t rest_angle, int length, EnemyPart* part);
