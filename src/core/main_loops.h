// The game loop (one title visit and one game), the stage loop (one room),
// the frame loop and the area title card.
#pragma once

// One pass of the game loop: reset, logo, title, the stage loop.
void RunGameLoopPass();
// Rooms while g_stage_code > 0.
void RunStageLoop();
// One frame of the frame loop of a room.
void RunFrame();
// The card between rooms of different areas (96 frames).
void ShowAreaTitleCard(int area);
// Deletes the sky picture of the last room (handle 0, key -1).
void FreeSkyPicture();
// The game-loop reset of the frame and pause state.
void ResetGameLoopState();

// 1 once a room map could not be read (the program then ends non-zero).
extern int g_map_load_failed;
