// Room tables (doors, exits, backgrounds, skies), camera zones and the
// per-room rules run by the camera step.
#pragma once

#include <cstdint>

// Room state shared by the stage routines and the frame: the per-room values
// of the scripted stage objects (-1 and 0.0 at every room start), the
// area-end bands of the front map layer ([0] left end, [1] right end), the
// status bar's energy-low warning (0..192, eased by the player update) and the
// height of the room's liquid surface as its controller enemy last set it.
extern int16_t g_stage_vars[6];
extern double g_stage_reals[6];
extern uint8_t g_area_end_band[2];
extern int16_t g_energy_warning;
extern double g_scene_level;

// Door code by which the player enters room `code`, judged from
// g_previous_stage_code.
int EntryDoorCode(int code);
// Stage code an exit with door code d of the current room leads to.
int ExitDestination(int d);
// Door code by which the player enters the room of stage code `code`
// when coming from previous_code (0 after a death or a loaded save).
int EntryDoorCodeFrom(int code, int previous_code);
// Stage code an exit with door code d of room stage_code leads to; -1 for a
// cell without a door code (d < 0): no exit.
int ExitDestinationFrom(int stage_code, int d);
// Background style 1..6 of a room; area 1 maps 11, 35 and 36 also set the
// background drift.
int BackgroundStyle(int code);
// Style alone, without touching the camera.
int BackgroundStyleOf(int code);
// Sky picture number of a room, -1 for none.
int SkyNumber(int code);

// Each running frame (the camera step): the camera zones of the room, then
// the room's rule (music, camera settings, scripted events).
void ApplyCameraZones();
void UpdateRoomMusic();
void UpdateArea1Music();
void UpdateArea2Music();
void UpdateArea6Music();
void UpdateStage307BottomLimit();
void UpdateStage320Defeat();
