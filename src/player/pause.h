// The pause screens: menu, equipment, upgrade shop (and its event form) and
// the area map, one step per frozen frame.
#pragma once

void RunPauseScreenStep();
// The next selectable weapon from the current one in direction dir (-1, +1):
// weapons with no charge are skipped unless they are the owned 0 or 1.
int NextSelectableWeapon(int current, int dir);
// The area-map scroll kept inside its bounds for a grid of width columns.
int ClampAreaMapScroll(int scroll, int width);

// The abilities row of the equipment screen: the first column from column on
// (dir +1 rightward with the wrap past 5, -1 leftward) whose item is held;
// energy, upgrades and health (0..2) are always there.
int NextAbilityColumn(int column, int dir);
// The text entry (0..19) the equipment screen describes for a row and column.
int EquipmentTextEntry(int row, int column);
// Copies a description line (at most 86 bytes are read) into out, with
// " <level>" appended when weapon_level >= 0; never writes past size bytes.
constexpr int EQUIPMENT_LINE_BYTES = 86;
void FormatEquipmentLine(char* out, int size, const char* line, int weapon_level);

void DrawPauseMenu();
void DrawEquipmentScreen();
void DrawUpgradeShop();

// Pictures of the equipment screen and the shop in ImageBank.item_icons
// (icons.bmp cells 0..15, then icons4.bmp): 0..7 the weapons.
enum EquipmentIcon {
  ICON_POINTS = 8,
  ICON_ENERGY = 9,
  ICON_UPGRADE = 10,
  ICON_HEALTH = 11,
  ICON_KEY = 12,
  ICON_GLASSES = 13,
  ICON_GLASSES_2 = 14,
  ICON_ROLLING = 15,
  ICON_ROW_CURSOR = 16,
};
