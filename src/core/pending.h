// Declarations of operations whose module has not landed yet. Each entry
// names the module that will own it; when that module lands, it moves the
// declaration into its own header and deletes the entry here and its
// do-nothing body in pending.cpp.
#pragma once

#include <cstdint>

// player: puts the player into its start state with the given aim.
void ResetPlayer(int16_t aim);
// player weapons: places the muzzle for the current weapon.
void SetMuzzleForWeapon();

// player (status bar): the rolling credits' line count and scroll back to 0.
void ResetCreditScroll();
// player: the player dies at once.
int KillPlayer();
// player weapons: charge capacity of weapon 0..7.
int GetWeaponCapacity(int weapon);

// --- status bar and pause screens (player module) ---
void DrawHud();                    // status bar module (least form in core/hud_min.cpp)
void RunPauseScreenStep();         // pause screens: the step of g_pause_screen

// --- the player, shots and pickups (player module) ---
void UpdatePlayer();               // player module
void DrawPlayer(int mode);         // player module
void DrawDrillOnArm();             // player weapons
void UpdatePlayerShotGroup(int group);  // player weapons
void DrawPlayerShot(int slot);     // player weapons
void DrawWeaponPopup();            // player weapons
void UpdateItems();                // pickups
void DrawItem(int slot);           // pickups

// --- enemies, bullets, missiles, effects (enemy and effect modules) ---
struct Enemy;
void UpdateEnemyBand(int first, int end);  // enemy system
void UpdateEnemy(Enemy* enemy, int late);  // enemy system
void DrawEnemy(int slot);                  // enemy system
void UpdateEnemyBullets(int first, int end);  // enemy bullet system
void DrawEnemyBullet(int slot);            // enemy bullet system
void UpdateMissiles();                     // missile system
void DrawMissile(int slot);                // missile system
void UpdateEffectLayer(int layer);         // visual effects
void DrawEffect(int slot);                 // visual effects
