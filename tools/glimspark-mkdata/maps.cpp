#include "glimspark-mkdata/maps.h"

bool WriteMapData(const std::string& dir) {
  (void)dir;
  return true;
}
