// Swept box collision against platforms and terrain, the line of sight to
// the player and the beam tracer.
#pragma once

// Results of a sweep besides a surface angle 0..1023.
constexpr short TERRAIN_HIT_NONE = -1;
constexpr short TERRAIN_HIT_BLOCKED = 1024;
constexpr short TERRAIN_HIT_WALL = 768;

// Moves the box from (x, y) toward the target in samples at most step px
// apart along the start direction; stops at the first contact. direction
// may be null; a negative one is worked out from the target and stored.
short MoveWithCollision(double* x, double* y, short* direction, int half_width, int up, int down,
                        int ignore_shootable, int response, double target_x, double target_y,
                        double step);
short MoveStep(double* x, double* y, int half_width, int up, int down, short* direction,
               int ignore_shootable, int response, double target_x, double target_y);
short TestBoxAgainstPlatforms(double* target_x, double* target_y, int ignore_shootable,
                              int half_width, int up, int down, int bounce, double x, double y);
short TestBoxAgainstTerrain(int half_width, int up, int down, int bounce, double x, double y,
                            double* target_x, double* target_y);
int DoSegmentsCross(double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                    double y3);
// 1 when terrain or a solid platform lies between (x, y) and the player's
// head circle along the angle.
int IsLineToPlayerBlocked(double angle, double x, double y);
// Extends the beam end along the angle by step until the length is used up,
// a wall stops it or it leaves the view's surroundings; length gets the
// distance reached.
void TraceBeam(double* end_x, double* end_y, int ignore_shootable, double* length, double angle,
               double step);

// Solid platforms: active, awake, touchable platform enemies of the
// late-update list with a box; -1 when entry i is not one. The slot is
// checked against the pool.
int SolidPlatformAt(int list_index);
