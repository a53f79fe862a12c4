// Do-nothing bodies of the operations declared in pending.h.
#include "core/pending.h"

void ResetPlayer(int16_t) {}
void SetMuzzleForWeapon() {}

void RunPauseScreenStep() {}

void UpdatePlayer() {}
void DrawPlayer(int) {}
void DrawDrillOnArm() {}
void UpdatePlayerShotGroup(int) {}
void DrawPlayerShot(int) {}
void DrawWeaponPopup() {}
void UpdateItems() {}
void DrawItem(int) {}

void UpdateEnemyBand(int, int) {}
void UpdateEnemy(Enemy*, int) {}
void DrawEnemy(int) {}
void UpdateEnemyBullets(int, int) {}
void DrawEnemyBullet(int) {}
void UpdateMissiles() {}
void DrawMissile(int) {}
void UpdateEffectLayer(int) {}
void DrawEffect(int) {}

void ResetCreditScroll() {}
int KillPlayer() { return 0; }
int GetWeaponCapacity(int weapon) {
  static const short kCapacity[8] = {0, 0, 280, 220, 180, 140, 120, 100};
  return weapon >= 0 && weapon < 8 ? kCapacity[weapon] : 0;
}
