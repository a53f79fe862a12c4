// The pause screens: menu, equipment, upgrade shop (and its event form) and
// the area map, one step per frozen frame.
#pragma once

void RunPauseScreenStep();
// The next selectable weapon from the current one in direction dir (-1, +1):
// weapons with no charge are skipped unless they are the owned 0 or 1.
int NextSelectableWeapon(int current, int dir);
// The area-map scroll kept inside its bounds for a grid of width columns.
int ClampAreaMapScroll(int scroll, int width);
