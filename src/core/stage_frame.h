// One running frame of a room, and the frozen redraw for paused frames.
#pragma once

void RunStageFrame();
void RedrawFrozenStage();
// Drawing is limited to the play view, or to the whole screen while the status
// bar is hidden.
void SetPlayViewClip();

// When set, each step of the stage frame and of the frozen redraw is
// reported here in order, with its range or layer (-1 when it has none).
extern void (*g_stage_step_hook)(const char* step, int a, int b);
