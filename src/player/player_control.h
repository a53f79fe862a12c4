// The player's frame, aim, damage and death, drawing, and the range check of
// the run's stored values.
#pragma once

#include <cstdint>

// The walking and boosting constants are single-precision values widened to
// double: the game's arithmetic is reproduced with exactly these.
constexpr double PLAYER_F018 = (double)0.18f;
constexpr double PLAYER_F04 = (double)0.4f;
constexpr double PLAYER_F08 = (double)0.8f;
constexpr double PLAYER_F16 = (double)1.6f;
constexpr double PLAYER_F24 = (double)2.4f;
constexpr double PLAYER_F32 = (double)3.2f;
constexpr double PLAYER_F64 = (double)6.4f;
constexpr double PLAYER_F128 = (double)12.8f;

// Per-room reset; aim 0 faces right, any other value left.
void ResetPlayer(int16_t aim);
void UpdatePlayer();
void UpdateAim();
void UpdateMuzzle();
void UpdateCameraLookAhead();
void RecoverEnergy();
void UpdateDangerLevel();
// Nothing while dead, while invincible unless forced, or for damage below 2.
void DamagePlayer(int quiet, int damage, int forced);
int KillPlayer();
void DrawPlayer(int overlay);
int GetBodyBobX();
int GetBodyBobY();
int GetBodyScreenX();
int GetBodyScreenY();

// Brings the run's values that index tables or count loops into their valid
// ranges (weapon levels, upgrade level, current weapon, charges, keys,
// facing, checkpoint index, ...). Called wherever a stored run is loaded.
struct Progress;
void ClampProgressValues(Progress* progress);
