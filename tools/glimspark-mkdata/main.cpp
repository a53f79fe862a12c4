// glimspark-mkdata DIR: writes a complete placeholder data set into DIR.
#include <cstdio>
#include <string>

#include "glimspark-mkdata/maps.h"
#include "lib/sample_files.h"

// Writes the sample pictures, sounds, texts, option files and maps into the one directory
// argument, in that order, and stops at the first step that fails. It exits with 2 on a wrong
// argument count, 1 on a failed step and 0 on success.
int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: glimspark-mkdata DIR\n");
    return 2;
  }
  std::string dir = argv[1];
  struct Step {
    const char* what;
    bool (*run)(const std::string&);
  };
  const Step steps[] = {
      {"pictures", WriteSamplePictures}, {"sounds", WriteSampleSounds},
      {"texts", WriteSampleTexts},       {"option files", WriteSampleOptions},
      {"maps", WriteMapData},
  };
  for (const Step& s : steps) {
    if (!s.run(dir)) {
      fprintf(stderr, "glimspark-mkdata: cannot write the %s into %s\n", s.what, dir.c_str());
      return 1;
    }
  }
  return 0;
}
