// Drawing the room around the actors: sky, parallax layers, back and front
// chip layers, weather overlay and liquid.
#pragma once

#include <cstdint>

// Weather of the area-1 sky, driven by that area's scene controller and
// cleared for every room: > 0 storm strength, < 0 rainbow alpha (-value).
extern int16_t g_weather_level;
extern int16_t g_storm_sky_scroll;  // 0 .. -448
extern int16_t g_lightning_flash;   // 0..255
// Clear skies for a new room (the weather level, storm scroll and flash).
void ClearWeatherState();

void DrawSky();
void DrawParallaxLayer(int layer);
// layer 0: back chips (with hidden cells' front chips), 1: front chips and
// the area-end bands.
void DrawMapLayer(int layer);
void DrawWeatherOverlay();
void DrawLiquid();

// Picture of back chip n at animation step a (1..3), or -1 when the chip is
// not animated. Index into ImageBank.anim_chip_pictures.
int AnimatedBackChipIndex(int n, int a);
// Whether front chip n animates (its picture is then n + 16a).
bool IsAnimatedFrontChip(int n);
