// glimspark-mkdata DIR: writes a complete placeholder data set into DIR.
#include <cstdio>
#include <string>

#include "glimspark-mkdata/maps.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: glimspark-mkdata DIR\n");
    return 2;
  }
  std::string dir = argv[1];
  if (!WriteMapData(dir)) {
    fprintf(stderr, "glimspark-mkdata: cannot write the maps into %s\n", dir.c_str());
    return 1;
  }
  return 0;
}
