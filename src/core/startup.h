#pragma once

// Runs the whole game: start-up, the outer, game and stage loops, shutdown.
// Returns the process exit status.
int GameMain();
