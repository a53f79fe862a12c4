#pragma once

// Runs the whole game: start-up, the outer, game and stage loops, shutdown.
// Returns the process exit status: 0, -1 when the kit fails to start, 1 when
// a room map could not be read.
int GameMain();
// The set-up at the start of every outer-loop pass.
void InitGlobals();
