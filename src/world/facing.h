// Facing of the player and of enemies and parts. Pictures face left; 2 and 3
// are drawn mirrored and mirror the circle x offsets.
#pragma once

enum Facing : short {
  FACING_LEFT = 0,
  FACING_TURN_LEFT = 1,
  FACING_TURN_RIGHT = 2,
  FACING_RIGHT = 3,
};
