// Pickups: life drops of defeated enemies and the items placed by devices.
#pragma once

#include "world/records.h"

enum ItemKind {
  ITEM_KIND_ENERGY_TANK = 0,
  ITEM_KIND_UPGRADE = 1,
  ITEM_KIND_LIFE_TANK = 2,
  ITEM_KIND_GLASSES = 3,
  ITEM_KIND_WEAPON_0 = 4,
  ITEM_KIND_POINTS_1 = 11,
  ITEM_KIND_KEY = 12,
  ITEM_KIND_AREA_MAP = 13,
  ITEM_KIND_LIFE_SMALL = 14,
  ITEM_KIND_ROLLING = 15,
  ITEM_KIND_GLASSES_2 = 16,
  ITEM_KIND_POINTS_3 = 17,
  ITEM_KIND_POINTS_5 = 18,
  ITEM_KIND_LIFE_LARGE = 19,
  ITEM_KIND_COUNT = 20,
};


void DropPickups(int value, int spread, unsigned char boss, double x, double y);
// 1 placed, 0 refused (unknown kind or a full pool).
int SpawnItem(double x, double y, Enemy* holder, unsigned char held, short kind);
int FindFreeItemSlot();
void UpdateItems();
void UpdateItem(int slot);
void DrawItem(int slot);
