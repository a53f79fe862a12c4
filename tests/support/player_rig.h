// A room built from rows of cells with the player standing in it, driven
// frame by frame through the pad counters the way the input poll fills them.
#pragma once

#include <string>
#include <vector>

struct PlayerRig {
  // Builds the room (see map_fixture.h), starts a new game, resets the world
  // and puts the player at (x, y) facing right (aim 0) or left.
  void Start(const std::vector<std::string>& rows, double x, double y, bool face_right = true);
  // Holds (true) or releases a ControlFunction from the next frame on.
  void Hold(int function, bool held);
  // One running frame: the input counters advance, the player updates, the
  // three shot groups run, the frame count moves on.
  void Frame();
  void Frames(int n);

 private:
  bool held_[16] = {};
};

// 30 x 14 cells, floor top at row 8 (y 256): a standing player is at y 224.
std::vector<std::string> FlatRoomRows(int width = 30);
