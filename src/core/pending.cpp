// Do-nothing bodies of the operations declared in pending.h.
#include "core/pending.h"

int ExitAtCell(int, int) { return -1; }
int CheckpointAtCell(int, int) { return -1; }
int DirectionAtCell(int, int, uint8_t) { return 0; }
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
