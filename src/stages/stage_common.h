// Small pieces shared by the stage bosses and set pieces.
//
// Per-room variables of the stage routines: g_stage_vars (short[6],
// -1 at every room start) and g_stage_reals (double[6], 0.0 at every
// room start), both in world/pools.h. Each stage gives the entries its own
// meaning next to its routines.
#pragma once

// The attack-clock threshold of several stage bosses: the base interval
// scaled by difficulty (column 2), shortened on the easier settings. Every
// division truncates toward zero.
int FireThreshold(int base_interval);

struct Enemy;

// The move of a lift, switch or other solid platform before its own logic:
// stores its position in ref_x/ref_y (the riders are carried from there),
// then moves it by speed along its heading.
void MoveLiftAlongHeading(Enemy* lift);
// The braking approach of lifts and moving bodies, the speed for this frame:
// toward the top speed by the acceleration, braking over the last 16 px to
// BrakingSpeed.
double LiftSpeed(double speed, double remaining, double top_speed, double acceleration);
// The braking part alone: remaining x top speed / 16, never below the
// acceleration.
double BrakingSpeed(double remaining, double top_speed, double acceleration);

// On the first frame of an object that must not come back (a beaten boss,
// a finished set piece): when the area flag is already set it frees itself
// (state 0) and the result is true.
bool FreeIfFlagSet(Enemy* e, int area_flag);
// First frame of a solid platform (lift, switch, gate): active, awake
// wherever the view is, not touchable or damageable, its size and body box,
// entered in the late-update list (a full list frees it).
void StartSolidPlatform(Enemy* e, double size, int half_width, int up, int down);
// A boss-room lift, every active frame: stores its position for the riders
// and moves; phase 0 waits 128 frames, phase 1 lowers it at 0.8 px per
// frame to scratch_real[0], phase 2 holds it until the boss counter has
// fallen to 1 and phase 3 raises it at 1.6 px per frame back to
// scratch_real[1], where it holds again. Any other phase stands still.
void RunBossRoomLift(Enemy* lift);

// Shakes the view for the given number of frames, starting over.
void ShakeView(int frames);

// One blast sound of a long explosion sequence: SE_ENEMY_DEATH1, 2, 1, 0 in
// turn, the place in the cycle kept in timer_c.
void ExplosionSound(Enemy* e);
// Starts the looping saw sound (SE_STAGE_0) unless it plays already; stops
// it while it plays.
void StartSawSound();
void StopSawSound();

// The boss life cycle shared by the boss bodies.

// First-frame values of a boss body: its size, active, awake wherever the
// view is, and its hit points (-1 while a core part carries them).
void ActivateBossBody(Enemy* body, double size, int hp);
// The fight starts: the body is the boss, the boss counter 2 (the boss-room
// gate waits for 1) and the boss track is requested.
void StartBossFight(Enemy* body);
// The end of a boss's dying sequence, right after its final blast: the boss
// flash behind it at (x, y), SE_BOSS_DEATH, the view shaken for shake_frames
// (no shake at 0), the stage track requested again and the boss's pickups
// dropped at (drop_x, drop_y).
void EndBossDeath(double x, double y, int shake_frames, double drop_x, double drop_y);
// A boss body that crashes when killed (state 3): SE_ENEMY_DEATH1, the
// body box loses its lower half so the wreck sinks onto the floor, and it
// falls from 4 px lower as it enters its dying steps (state 4).
void KnockDownBossBody(Enemy* body);
// The dying steps (state 4) of a knocked-down heavy body: it brakes and
// falls exploding, burns 64 frames on the ground, then its final huge blast;
// the view may scroll left again.
void CrashBossBody(Enemy* body);
// The large blasts scattered around (x, y) while a boss dies, one on every
// 6th frame of its age.
void ScatterBossBlasts(const Enemy* body, double x, double y);
// A dying boss ends in its final large blast at (x, y): the body is freed and
// EndBossDeath follows with a long shake.
void BlowUpBoss(Enemy* body, double x, double y, double drop_x, double drop_y);
// A boss that drops into its room: phase -2 falls (toward 6.4 by 0.1 a
// frame) until y reaches stop_y, phase -1 brakes by 0.1 a frame to a halt,
// then phase 0. True while it is still dropping in.
bool DropInBoss(Enemy* body, double stop_y);
