// One generated sample data set shared by the tests that need real files:
// written on first use into the temporary folder under a name made from the
// tables it follows (under a lock, so parallel test processes and the plain
// and sanitizer runs share one writer), so a change of the tables gets a
// fresh set.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "core/sound.h"
#include "lib/sample_files.h"
#include "lib/sample_pictures.h"

inline std::string SampleTreeFingerprint() {
  std::ostringstream s;
  s << "v7\n";  // raise when the pictures or texts are written differently
  for (const PictureSpec& p : CollectPictureSpecs()) {
    s << p.path << ' ' << p.sheet << ' ' << p.cols << ' ' << p.rows << ' ' << p.cell_w << ' '
      << p.cell_h << '\n';
  }
  const char* paths[128];
  int n = ListAllSoundPaths(paths, 128);
  for (int i = 0; i < n; i++) s << paths[i] << '\n';
  return s.str();
}

inline std::string SampleTree() {
  std::string want = SampleTreeFingerprint();
  char name[64];
  snprintf(name, sizeof name, "glimspark-res-sample-%016zx", std::hash<std::string>()(want));
  std::error_code ec;
  std::string dir = (std::filesystem::temp_directory_path(ec) / name).string();
  std::string lock = dir + ".lock";
  int fd = open(lock.c_str(), O_CREAT | O_RDWR, 0644);
  if (fd >= 0) flock(fd, LOCK_EX);
  std::string have;
  {
    std::ifstream f(dir + "/.stamp", std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    have = ss.str();
  }
  if (have != want) {
    std::filesystem::remove_all(dir, ec);
    bool ok = WriteSamplePictures(dir) && WriteSampleSounds(dir) && WriteSampleTexts(dir) &&
              WriteSampleOptions(dir);
    if (ok) WriteDataText(dir, ".stamp", want);
  }
  if (fd >= 0) {
    flock(fd, LOCK_UN);
    close(fd);
  }
  return dir;
}
