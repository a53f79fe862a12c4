// A game folder under the build tree holding the generated room maps, for the
// tests that load real stages.
#pragma once

#include <string>

struct GeneratedRoomFolder {
  // Makes <build>/<tag>_<pid> afresh with every generated map in it and, when
  // data_tree is not empty, a link "data" to that tree's data folder; then
  // enters it. False, with the reason in *error, when that fails.
  bool Enter(const char* tag, const std::string& data_tree, std::string* error);
  // Goes back to the folder it came from and removes this one; false when the
  // way back failed.
  bool Leave();

  std::string old_cwd, dir;
};

// The state a stage load starts from: no pictures or sounds loaded, the music
// volume given, NORMAL, no area loaded yet, no checkpoint kept, no stage
// assets to reuse, and a new game.
void ResetForStageLoad(short music_volume);
