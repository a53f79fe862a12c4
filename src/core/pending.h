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

// core (end of frame): presents the frame; 0 when the loop must end.
int EndFrame();
// frontend (menu texts): reads the inventory and pause-menu help texts.
void LoadMenuTexts();

// player (status bar): the rolling credits' line count and scroll back to 0.
void ResetCreditScroll();
// world (stage drawing): clears the area-1 weather (level, storm scroll, flash).
void ClearWeatherState();
// player: the player dies at once.
int KillPlayer();
// player weapons: charge capacity of weapon 0..7.
int GetWeaponCapacity(int weapon);
