// mkpack DIR OUT [--version N]: packs the contents of folder DIR into the
// pack file OUT (compressing each file where that makes it smaller).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lib/packwriter.h"
#include "platform/kit_files.h"

int main(int argc, char** argv) {
  const char* dir = nullptr;
  const char* out = nullptr;
  PackOptions options;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--version") == 0 && i + 1 < argc) {
      options.version = atoi(argv[++i]);
    } else if (!dir) {
      dir = argv[i];
    } else if (!out) {
      out = argv[i];
    } else {
      dir = nullptr;
      break;
    }
  }
  if (!dir || !out || options.version < 0 || options.version > 6) {
    fprintf(stderr, "usage: mkpack DIR OUT [--version 0-6]\n");
    return 2;
  }
  PackNode root;
  if (!PackTreeFromFolder(dir, &root)) {
    fprintf(stderr, "mkpack: cannot read %s\n", dir);
    return 1;
  }
  std::vector<unsigned char> image = BuildPack(root, options);
  if (!WriteFileAtomic(out, image.data(), image.size())) {
    fprintf(stderr, "mkpack: cannot write %s\n", out);
    return 1;
  }
  return 0;
}
