/*
 * Sets up a throwaway game folder for stage-load tests and puts global state into a known starting
 * shape. Enter records the current folder, rebuilds a per-process folder with the generated maps
 * and an optional data link, and then changes into it. Leave returns to the old folder and deletes
 * the new one, so the two calls go in pairs.
 */
#include "support/room_folder.h"

#include <unistd.h>

#include <filesystem>

#include "core/globals.h"
#include "core/images.h"
#include "core/sound.h"
#include "frontend/options.h"
#include "lib/room_recipes.h"
#include "world/progress.h"
#include "world/stage_map.h"

namespace fs = std::filesystem;

bool GeneratedRoomFolder::Enter(const char* tag, const std::string& data_tree, std::string* error) {
  char cwd[4096];
  if (!getcwd(cwd, sizeof cwd)) {
    *error = "no working folder";
    return false;
  }
  old_cwd = cwd;
  // The process id in the name keeps test processes that run at the same time from sharing a
  // folder.
  dir = std::string(GLIMSPARK_BINARY_DIR) + "/" + tag + "_" + std::to_string(getpid());
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir, ec);
  if (!WriteAllMaps(std::string(GLIMSPARK_SOURCE_DIR) + "/tools/rooms", dir, error)) return false;
  if (!data_tree.empty()) {
    fs::create_directory_symlink(data_tree + "/data", dir + "/data", ec);
    if (ec) {
      *error = "cannot link " + data_tree + "/data: " + ec.message();
      return false;
    }
  }
  if (chdir(dir.c_str()) != 0) {
    *error = "cannot enter " + dir;
    return false;
  }
  return true;
}

bool GeneratedRoomFolder::Leave() {
  // An empty old_cwd means Enter stopped before recording it, and that counts as a successful
  // return.
  bool back = old_cwd.empty() || chdir(old_cwd.c_str()) == 0;
  std::error_code ec;
  if (!dir.empty()) fs::remove_all(dir, ec);
  return back;
}

void ResetForStageLoad(short music_volume) {
  ResetImageBank();
  ResetSoundBank();
  g_settings.music_volume = music_volume;
  g_difficulty = 1;
  g_area = -1;
  g_keep_checkpoint = 0;
  g_reuse_stage_assets = 0;
  g_previous_stage_code = 0;
  StartNewGame();
}
