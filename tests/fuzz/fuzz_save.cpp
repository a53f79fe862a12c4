// The save slot reader over untrusted bytes: it either takes the whole record
// or refuses it, and never reads or writes outside its buffers.
#include <cstddef>
#include <cstdint>

#include "frontend/save_slot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckSaveText(data, size);
  return 0;
}
