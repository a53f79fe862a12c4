// Small shared operations on one enemy record that the kind routines of the
// standard, area and stage enemies call: facing and turning, walk, idle and
// death animation, gravity, snapping to floors and ceilings, standoff and
// walk direction, hazards, the late-update list, the terrain walker and the
// surface crawler. The kind routine decides when to call them.
#pragma once

#include <cstdint>

struct Enemy;

// --- the player, the difficulty and the clock --------------------------------
// The player is not in its death sequence.
bool PlayerAlive();
// A firing interval in frames, scaled by the difficulty.
int Interval(int frames);
// One enemy in five (slot 4, 9, 14...) attacks more often.
bool QuickSlot(const Enemy* enemy);
// True on frames where the age is a non-zero multiple of the period (the
// caller then restarts the age).
bool PeriodDue(const Enemy* enemy, int period);
// A hit flash fades 16 per frame toward 0.
int16_t FadeFlash(int16_t flash);
double Distance(double x0, double y0, double x1, double y1);

// --- facing and turning ------------------------------------------------------
// Every second frame of its age the enemy's facing steps once toward its
// target facing.
void FacingStep(Enemy* enemy);
// Faces the enemy toward the player unless walk_dir is already -1 or +1.
void InitFacingTowardPlayer(Enemy* enemy);
// 1 when the enemy faces (fully, not mid-turn) the side the player is on.
uint8_t IsFacingPlayer(Enemy* enemy);
void SetTurnTargetTowardPlayer(Enemy* enemy);
void SetTurnTargetAlongMotion(Enemy* enemy);
void SetTurnTargetTowardPlayer6(Enemy* enemy);
void SetTurnTargetAlongMotion6(Enemy* enemy);
// One frame of turning (4-step facing, or the 6-step facing6); sets the frame.
void TurnEnemyFacing(Enemy* enemy, uint8_t toward_player, uint8_t toward_motion);
void TurnEnemyFacing6(Enemy* enemy, uint8_t toward_player, uint8_t toward_motion);
void ResetEnemyTurn(Enemy* enemy);

// --- animation (the kind routine advances Enemy.anim_timer itself) ----------
void AnimateEnemyAirborne(Enemy* enemy);
void AnimateEnemyWalk(Enemy* enemy, int16_t period, int16_t first_frame, int16_t last_frame);
void AnimateEnemyIdle(Enemy* enemy, uint8_t face_player);
// The knock-back death of states 3, 4 and 5: thrown back, lands, fades out.
void AnimateEnemyDeath(Enemy* enemy, int16_t airborne_frame, int16_t landed_frame);

// --- gravity and snapping ---------------------------------------------------
void ApplyEnemyGravity(Enemy* enemy);
void MoveEnemyBallistic(Enemy* enemy);
// Stands the enemy on the floor below when it is near enough; otherwise it
// falls (airborne_if_far 1) or is removed.
void SnapEnemyToFloor(uint8_t airborne_if_far, double distance, Enemy* enemy);
void SnapEnemyToCeiling(double distance, Enemy* enemy);
// Stands the enemy on the floor below it, drop px above the surface. With
// the gap below its box limit px or more it falls (fall) or is refused
// (state 0); returns false then.
bool PlaceBoxOnFloor(Enemy* enemy, double drop, double limit, bool fall);

// --- standoff and walk direction ---------------------------------------------
double ChooseStandoffX(double x, double old_target, double distance, double reference_x,
                       int16_t margin, int16_t side_lock);
// -1, 0 or +1 toward the target x, refusing the side the enemy is blocked on.
int16_t ChooseWalkDirection(Enemy* enemy, uint8_t clear_backoff, double target_x,
                            double dead_zone);

// --- terrain ----------------------------------------------------------------
// probe: look-ahead distance in px; orientation > 0 walks on floors, <= 0 on
// ceilings; jump_speed <= 0 never jumps; jump_height 0 never jumps and stops
// at every ledge; step_limit: highest step walked up without a jump.
void WalkEnemyOnTerrain(int16_t probe, int16_t orientation, double speed, double acceleration,
                        double jump_speed, double jump_height, double step_limit, Enemy* enemy);
// Fatal hazards kill the enemy, barriers hurt it every 4th frame.
void ApplyHazardsToEnemy(Enemy* enemy);
// The crawler that runs around floors, walls and ceilings (spawn direction in
// Enemy.draw_angle).
void InitSurfaceCrawler(Enemy* enemy);
void MoveSurfaceCrawler(double turning_speed, double straight_speed, double turning_acceleration,
                        double straight_acceleration, Enemy* enemy);

// --- late update ------------------------------------------------------------
// Enters a block or platform (LATE_UPDATE_BLOCK / LATE_UPDATE_PLATFORM) into
// g_late_update_list; with the list full the enemy is removed.
void AddToLateUpdateList(int16_t late_type, Enemy* enemy);

// --- wall-mounted bodies that sink into the wall -----------------------------
// Pushes the body out px out of its wall along its direction (Enemy.draw_angle
// 0, 256, 512 or 768) and keeps that place in scratch_real[0..1] and its
// hiding place, 32 px behind the map position, in scratch_real[2..3]; facing
// any other way it stays and hides where it stands.
void PlaceWallMountedBody(Enemy* enemy, double out);
// One frame of rising out of the wall at 2.4 px; once out it can be shot and
// touched again. True on the frame it arrives.
bool RiseOutOfWall(Enemy* enemy);
// Destroyed: the blast (medium for a large body), one pickup drop, and into
// its hiding place (state 4, age 0).
void SinkIntoWall(Enemy* enemy, bool large);
