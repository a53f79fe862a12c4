// Declarations of operations whose module has not landed yet. Each entry
// names the module that will own it; when that module lands, it moves the
// declaration into its own header and deletes the entry here and its
// do-nothing body in pending.cpp.
#pragma once

#include <cstdint>

// rooms (camera zones and room rules), run by the camera step.
void ApplyCameraZones();
// player: puts the player into its start state with the given aim.
void ResetPlayer(int16_t aim);
// player weapons: places the muzzle for the current weapon.
void SetMuzzleForWeapon();

// core (end of frame): presents the frame; 0 when the loop must end.
int EndFrame();
// frontend (menu texts): reads the inventory and pause-menu help texts.
void LoadMenuTexts();
