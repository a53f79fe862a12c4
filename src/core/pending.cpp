// Do-nothing bodies of the operations declared in pending.h.
#include "core/pending.h"

void ApplyCameraZones() {}
void ResetPlayer(int16_t) {}
void SetMuzzleForWeapon() {}

int EndFrame() { return 1; }
void LoadMenuTexts() {}

// rooms (progress): declared in world/progress.h; weak until its body lands.
#include "world/progress.h"
__attribute__((weak)) int LoadAreaMap(int area) {
  (void)area;
  return 0;
}
