// Room tables (doors, exits, backgrounds, skies), camera zones and the
// per-room rules run by the camera step.
#pragma once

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
