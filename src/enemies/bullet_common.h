// Small steps shared by the standard and the per-area bullet kinds.
#pragma once

struct EnemyBullet;

// The common set-up: flying, the kind's sound (none when negative), hit
// circle 0 with offsets 0, size and damage; unrotated sets draw angle 0.
void StartBullet(EnemyBullet* bullet, int sound, int radius, double size, int damage,
                 bool unrotated);
void MoveBullet(EnemyBullet* bullet);
// Flight loop: cells 4-7, one step on every even age.
void AnimateFlight(EnemyBullet* bullet);
// Vanish: cells 8-11, one every 3 frames, then free.
void AnimateVanish(EnemyBullet* bullet);
// An arcing grenade: the launch sound, radius 4, off-screen margin 240,
// falling toward 6.4 by (difficulty + 3) x 0.16 / 6 a frame.
void RunLobBullet(EnemyBullet* bullet, int damage);
// Direction of a velocity as GetAngleTo gives it from the origin.
short VelocityAngle(double vx, double vy);
void SetVelocityAlong(EnemyBullet* bullet, double speed, double angle);
// True when the room has a liquid surface and a fall from old_y to new_y
// crosses it from above (old_y < surface <= new_y).
bool FallsThroughLiquid(double old_y, double new_y);
// The splash effect at the surface for a crossing at x.
void SpawnSurfaceSplash(double x);
