// Visual effects: the 768-slot pool in three draw layers, the spawners, the
// per-layer pass and the 36-kind handler table.
#pragma once

#include "world/records.h"

enum EffectKind {
  EFFECT_EXPLOSION_XL = 0,
  EFFECT_EXPLOSION_L = 1,
  EFFECT_EXPLOSION_M = 2,
  EFFECT_EXPLOSION_S = 3,
  EFFECT_BOSS_FLASH = 4,
  EFFECT_DEBRIS_L = 5,
  EFFECT_DEBRIS_M = 6,
  EFFECT_DEBRIS_S = 7,
  EFFECT_SHELL_CASING = 8,
  EFFECT_PLAYER_FLASH = 9,
  EFFECT_WALL_BLAST_L = 10,
  EFFECT_WALL_BLAST_M = 11,
  EFFECT_WALL_BLAST_S = 12,
  EFFECT_FRAGMENT_L = 13,
  EFFECT_FRAGMENT_M = 14,
  EFFECT_FRAGMENT_S = 15,
  EFFECT_FADING_ICON = 16,
  EFFECT_PLAYER_FLARE = 17,
  EFFECT_PLAYER_AURA = 18,
  EFFECT_SMOKE_M = 19,
  EFFECT_SMOKE_S = 20,
  EFFECT_DOUBLE_JUMP = 21,
  EFFECT_RUBBLE_L = 22,
  EFFECT_RUBBLE_M = 23,
  EFFECT_RUBBLE_S = 24,
  EFFECT_ITEM_SPARKLE = 25,
  EFFECT_MISSILE_SMOKE = 26,
  EFFECT_SPARK_LARGE = 27,
  EFFECT_SPARK_ARMOR = 28,
  EFFECT_SPARK_HIT = 29,
  EFFECT_AREA_A = 30,
  EFFECT_AREA_B = 31,
  EFFECT_AREA_C = 32,
  EFFECT_SPLASH = 33,
  EFFECT_STAGE_A = 34,
  EFFECT_STAGE_B = 35,
};

// Added to a kind at spawn: burst mode (fly out, stop, pause, drift back).
constexpr short EFFECT_BURST = 100;


typedef void (*EffectHandler)(int slot);
extern const EffectHandler g_effect_handlers[EFFECT_KIND_COUNT];

// The slot of the new effect, or -1 when its layer is full.
int SpawnEffect(double x, double y, short draw_angle, double speed, double scale, short layer,
                short kind, short direction);
// SpawnEffect in the middle layer at scale 1, then starts at the given cell.
void SpawnEffectAtFrame(short first_frame, double x, double y, double speed, short draw_angle,
                        short kind, short direction);
int FindFreeEffectSlot(int layer);
void InitEffectSlot(int slot);
void UpdateEffectLayer(int layer);
void DrawEffect(int slot);

void AnimateEffect(int slot, int n, int count);
void AnimateEffectDrift(int slot, int n, int count);
void AnimateEffectEightFrames(int slot);
void AnimateBouncingDebris(int slot);
void AnimateRubble(int slot);
void AnimateShellCasing(int slot);
