// Do-nothing bodies of the operations declared in pending.h.
#include "core/pending.h"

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

void ResetCreditScroll() {}
void ClearWeatherState() {}
int KillPlayer() { return 0; }
int GetWeaponCapacity(int weapon) {
  static const short kCapacity[8] = {0, 0, 280, 220, 180, 140, 120, 100};
  return weapon >= 0 && weapon < 8 ? kCapacity[weapon] : 0;
}
