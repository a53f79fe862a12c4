/*
 * Writes the sample maps by handing the default recipe directory and the target directory to
 * WriteAllMaps, and prints its error text on failure.
 */
#include "glimspark-mkdata/maps.h"

#include <cstdio>

#include "lib/room_recipes.h"

bool WriteMapData(const std::string& dir) {
  std::string error;
  if (!WriteAllMaps(DefaultRecipeDir(), dir, &error)) {
    fprintf(stderr, "glimspark-mkdata: %s\n", error.c_str());
    return false;
  }
  return true;
}
