// Visual effects: spawning, the per-layer update/cull/draw pass, the shared
// animators and the handler of every effect kind.
#include "world/effects.h"

#include <cassert>
#include <cmath>

#include "core/globals.h"
#include "core/images.h"
#include "core/input.h"
#include "platform/crt.h"
#include "platform/kit.h"
#include "player/player.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/pools.h"
#include "world/stage_map.h"
#include "world/sweep.h"

namespace {

// The falling step shared by effects (single-precision values widened).
const double kFallStep = (double)0.16f;
const double kFallLimit = (double)6.4f;
// Light gravity of the plain animator and the heavier fall of a few kinds.
// The limit is the same widened 6.4 as the falling step above.
const double kLightFall = (double)0.02f;
const double kHeavyFall = (double)0.04f;

// The direction is masked with ANGLE_STEPS - 1, so any int, negative or past a full turn, indexes
// inside the tables; the mask wraps this way only when ANGLE_STEPS is a power of two.
inline double CosDir(int d) { return g_cos_table[d & (ANGLE_STEPS - 1)]; }
inline double SinDir(int d) { return g_sin_table[d & (ANGLE_STEPS - 1)]; }

// Freeing only changes the state; every other field keeps its value until InitEffectSlot and
// SpawnEffect overwrite some of them on reuse.
void Free(Effect& e) { e.state = EFFECT_STATE_FREE; }

// The first call of a handler: looks and margins, then active.
void Begin(Effect& e, short blend, short alpha, short draw_margin, short keep_margin) {
  e.blend = blend;
  e.alpha = alpha;
  e.draw_margin = draw_margin;
  e.keep_margin = keep_margin;
  // UpdateEffectLayer culls and draws only ACTIVE effects, so a handler that never calls Begin
  // leaves its effect in its slot, undrawn and never culled.
  e.state = EFFECT_STATE_ACTIVE;
}

// frame + 1 every n, freed at count; no motion. 1 when freed.
int StepFrames(Effect& e, int n, int count) {
  // Example with n = 3 and count = 8 from frame 0: age is 1 on the first call, so frame rises at
  // ages 3, 6, ... 24 and the effect is freed on its 24th update.
  if (e.age % n == 0) e.frame += 1;
  // The test is on the absolute cell, so an effect that starts at a later cell must pass its first
  // cell plus its length as count (see HandleDoubleJump and HandleSplash).
  if (e.frame >= count) {
    Free(e);
    return 1;
  }
  return 0;
}

short DirectionOf(double vx, double vy) {
  // A zero vx is replaced by a tiny positive value so the division stays defined when the motion
  // is purely vertical.
  const double dx = vx == 0.0 ? 0.0001 : vx;
  // The raw atan result covers only half a turn, so the signs of dx and vy are passed on to
  // FixAtanQuadrant with it.
  const short raw = TruncToShortWrap(atan(vy / dx) * ANGLE_STEPS_PER_RADIAN);
  return FixAtanQuadrant(dx, vy, raw);
}

// Moves a bouncing piece toward its target; blocked frees it, a touched
// surface keeps half the speed along the mirrored direction.
void BounceMove(Effect& e, int box, double tx, double ty) {
  short d = DirectionOf(e.vx, e.vy);
  // d goes in as the current heading and may come back changed; the target is where the current
  // velocity would carry the piece.
  const short r =
      MoveWithCollision(&e.x, &e.y, &d, box, box, box, 1, COLLIDE_MIRROR, tx, ty, 33);
  if (r == TERRAIN_HIT_BLOCKED) {
    Free(e);
    return;
  }
  if (r != TERRAIN_HIT_NONE) {
    // Speed halves on each touch: a velocity of (3, 4) has speed 5 and leaves the surface at 2.5
    // along the returned direction.
    const double s = 0.5 * sqrt(e.vx * e.vx + e.vy * e.vy);
    e.vx = s * CosDir(d);
    e.vy = s * SinDir(d);
  }
}

// --- kind handlers ---------------------------------------------------------

void HandleExplosion(int slot) {
  Effect& e = g_effects[slot];
  if (e.state == EFFECT_STATE_NEW) {
    switch (e.kind) {
      // XL draws translucent at full alpha; the other sizes keep the alpha they were spawned with
      // (255 from InitEffectSlot unless the caller changed it).
      case EFFECT_EXPLOSION_XL: Begin(e, DRAW_BLEND_TRANSLUCENT, 255, 100, 200); break;
      case EFFECT_EXPLOSION_L: Begin(e, DRAW_BLEND_NORMAL, e.alpha, 64, 128); break;
      case EFFECT_EXPLOSION_M: Begin(e, DRAW_BLEND_NORMAL, e.alpha, 40, 80); break;
      default: Begin(e, DRAW_BLEND_NORMAL, e.alpha, 16, 32); break;
    }
  }
  // With 12 cells, an XL or L puff lasts 60 updates, M lasts 48 and S lasts 36.
  static const int kPace[4] = {5, 5, 4, 3};
  AnimateEffect(slot, kPace[e.kind & 3], 12);
}

void HandleBossFlash(int slot) {
  Effect& e = g_effects[slot];
  if (e.state == EFFECT_STATE_NEW) {
    Begin(e, DRAW_BLEND_ADD, 255, 640, -1);
    e.frame = 0;
    e.scale = 0.1;
  }
  // aux starts at 0 from SpawnEffect and grows by 0.005 each update, so the growth speeds up:
  // after n updates the scale is 0.1 + 0.005·n(n+1)/2, which is 1.15 at n = 20 and 1.255 at n =
  // 21.
  e.aux += 0.005;
  e.scale += e.aux;
  // Fading starts on the 21st update; from 255 at 3 per update, alpha reaches 0 after 85 more
  // updates, when the flash is freed.
  if (e.scale > 1.2) {
    e.alpha -= 3;
    if (e.alpha <= 0) Free(e);
  }
}

void HandleDebris(int slot) {
  Effect& e = g_effects[slot];
  if (e.state == EFFECT_STATE_NEW) {
    // Every debris size starts translucent at full alpha, which AnimateBouncingDebris later fades;
    // only the large size gets wider margins.
    if (e.kind == EFFECT_DEBRIS_L) Begin(e, DRAW_BLEND_TRANSLUCENT, 255, 19, 38);
    else Begin(e, DRAW_BLEND_TRANSLUCENT, 255, 12, 24);
    e.frame = 0;
  }
  AnimateBouncingDebris(slot);
}

void HandleShellCasing(int slot) {
  Effect& e = g_effects[slot];
  if (e.state == EFFECT_STATE_NEW) {
    // The caller picks the casing by its first frame (0..3).
    int f = e.frame;
    if (f < 0 || f > 3) f = 0;
    // The margin grows with the casing: a first frame of 3 gives a draw margin of 10 and a keep
    // margin of 20.
    const short margin = (short)(4 + 2 * f);
    Begin(e, DRAW_BLEND_NORMAL, e.alpha, margin, (short)(2 * margin));
    // k is 10..14, so both components are scaled by the same factor of 1.0..1.4 and the heading is
    // kept.
    const int k = GameRand() % 5 + 10;
    e.vx = e.vx * k / 10;
    e.vy = e.vy * k / 10;
    // The sign of vx picks the starting draw angle and a spin of -8 or +8 per update, which
    // AnimateShellCasing applies; with vx at 0 the casing keeps its spawn draw angle and
    // direction.
    if (e.vx > 0) {
      e.draw_angle = 896;
      e.direction = -8;
    } else if (e.vx < 0) {
      e.draw_angle = 640;
      e.direction = 8;
    }
  }
  AnimateShellCasing(slot);
}

void HandlePlayerFlash(int slot) {
  Effect& e = g_effects[slot];
  if (e.state == EFFECT_STATE_NEW) {
    Begin(e, DRAW_BLEND_ADD, 255, 96, 192);
    e.draw_angle = (short)(GameRand() % 1024);
  }
  // The drift step runs before the position is overwritten, so the flash stays on the player and
  // its velocity has no lasting effect; with pace 4 and 4 cells it lasts 16 updates.
  AnimateEffectDrift(slot, 4, 4);
  e.x = g_player.x;
  e.y = g_player.y;
}

void HandleWallBlast(int slot) {
  Effect& e = g_effects[slot];
  if (e.state == EFFECT_STATE_NEW) {
    // All three sizes draw translucent at alpha 192 and last 72 updates (6 × 12).
    if (e.kind == EFFECT_WALL_BLAST_L) Begin(e, DRAW_BLEND_TRANSLUCENT, 192, 128, 256);
    else if (e.kind == EFFECT_WALL_BLAST_M) Begin(e, DRAW_BLEND_TRANSLUCENT, 192, 64, 128);
    else Begin(e, DRAW_BLEND_TRANSLUCENT, 192, 32, 64);
  }
  AnimateEffect(slot, 6, 12);
}

void HandleFragment(int slot) {
  Effect& e = g_effects[slot];
  if (e.state == EFFECT_STATE_NEW) {
    if (e.kind == EFFECT_FRAGMENT_L) Begin(e, DRAW_BLEND_TRANSLUCENT, 255, 48, 96);
    else if (e.kind == EFFECT_FRAGMENT_M) Begin(e, DRAW_BLEND_TRANSLUCENT, 255, 32, 64);
    else Begin(e, DRAW_BLEND_TRANSLUCENT, 255, 24, 48);
    e.frame = 0;
    e.phase = 0;
  }
  // Fragments share the debris animator: six looping cells, a fade after age 16, and bounces.
  AnimateBouncingDebris(slot);
}

void HandleFadingIcon(int slot) {
  Effect& e = g_effects[slot];
  if (e.state == EFFECT_STATE_NEW) {
    Begin(e, DRAW_BLEND_TRANSLUCENT, 128, 16, 32);
    // The cell to show arrives in draw_angle at spawn; it is moved to frame so the picture draws
    // unrotated.
    e.frame = e.draw_angle;
    e.draw_angle = 0;
  }
  // The cell and the position stay fixed while alpha drops 12 per update: 128 falls to 8 after 10
  // updates and below zero on the 11th, when the icon is freed.
  e.alpha -= 12;
  if (e.alpha <= 0) {
    e.alpha = 0;
    Free(e);
  }
}

void HandlePlayerFlare(int slot) {
  Effect& e = g_effects[slot];
  if (e.state == EFFECT_STATE_NEW) {
    Begin(e, DRAW_BLEND_ADD, 128, 192, 384);
    e.draw_angle = (short)(GameRand() % 1024);
  }
  // Lasts 24 updates (3 × 8) and moves with its spawn velocity plus the camera's auto-scroll.
  AnimateEffectDrift(slot, 3, 8);
}

void HandlePlayerAura(int slot) {
  Effect& e = g_effects[slot];
  if (e.state == EFFECT_STATE_NEW) {
    // When g_input_mode is nonzero the aura is freed before Begin, so it is never drawn.
    if (g_input_mode != 0) {
      Free(e);
      return;
    }
    Begin(e, DRAW_BLEND_NORMAL, e.alpha, 20, 40);
    // Counts down from cell 7, one cell every other update starting at age 2: cell 7 shows for one
    // update, cells 6..0 for two each, and the aura is freed on its 16th update.
    e.frame = 7;
    e.draw_angle = 0;
  }
  e.x = g_player.x;
  e.y = g_player.y;
  if (e.age % 2 == 0) e.frame -= 1;
  if (e.frame < 0) Free(e);
}

void HandleSmoke(int slot) {
  Effect& e = g_effects[slot];
  if (e.state == EFFECT_STATE_NEW) {
    if (e.kind == EFFECT_SMOKE_M) Begin(e, DRAW_BLEND_NORMAL, e.alpha, 32, 64);
    else Begin(e, DRAW_BLEND_NORMAL, e.alpha, 24, 48);
  }
  // Medium smoke lasts 30 updates (5 × 6) and small smoke 24 updates (4 × 6).
  if (e.kind == EFFECT_SMOKE_M) AnimateEffectDrift(slot, 5, 6);
  else AnimateEffectDrift(slot, 4, 6);
}

void HandleDoubleJump(int slot) {
  Effect& e = g_effects[slot];
  if (e.state == EFFECT_STATE_NEW) {
    Begin(e, DRAW_BLEND_NORMAL, e.alpha, 64, 128);
    // The spawn direction does two jobs: SpawnEffect already used it to set vx and vy, and here it
    // becomes the first cell, with phase keeping it as the base of the end count.
    e.frame = e.direction;
    e.phase = e.direction;
  }
  // Six cells from the start, one every 3 updates: a start of 2 ends when frame reaches 8, on the
  // 18th update, and the move is skipped on that last update.
  if (StepFrames(e, 3, e.phase + 6)) return;
  e.x += e.vx;
  e.y += e.vy;
}

void HandleRubble(int slot) {
  Effect& e = g_effects[slot];
  if (e.state == EFFECT_STATE_NEW) {
    // Removed as soon as it leaves the view: what a slot unused since the
    // room start holds, made explicit so a reused slot behaves the same.
    Begin(e, DRAW_BLEND_TRANSLUCENT, 255, e.draw_margin, 0);
  }
  AnimateRubble(slot);
}

void HandleItemSparkle(int slot) {
  Effect& e = g_effects[slot];
  if (e.state == EFFECT_STATE_NEW) Begin(e, DRAW_BLEND_NORMAL, e.alpha, 16, 32);
  // Lasts 27 updates (3 × 9), moving through AnimateEffect with its spawn velocity and the light
  // fall.
  AnimateEffect(slot, 3, 9);
}

void HandleMissileSmoke(int slot) {
  Effect& e = g_effects[slot];
  if (e.state == EFFECT_STATE_NEW) {
    Begin(e, DRAW_BLEND_NORMAL, e.alpha, 24, 48);
    // The spawn direction is a mode value here: it has already set vx and vy in SpawnEffect, and
    // is then saved in phase and cleared.
    e.phase = e.direction;
    e.direction = 0;
  }
  // Mode 1 drifts with the camera scroll; any other value plays the plain eight-cell animation.
  // Both last 24 updates.
  if (e.phase == 1) AnimateEffectDrift(slot, 4, 6);
  else AnimateEffectEightFrames(slot);
}

void HandleSpark(int slot) {
  Effect& e = g_effects[slot];
  if (e.state == EFFECT_STATE_NEW) {
    // The spawn draw angle becomes direction before Begin; large sparks then draw at a random
    // angle and the others upright.
    e.direction = e.draw_angle;
    if (e.kind == EFFECT_SPARK_LARGE) {
      Begin(e, DRAW_BLEND_NORMAL, e.alpha, 128, 256);
      e.draw_angle = (short)(GameRand() % 1024);
      // Only a large spark starts a camera shake: 4 frames, with the frame count reset to 0 even
      // if a shake is already running.
      g_camera.shake_on = 1;
      g_camera.shake_frames = 0;
      g_camera.shake_duration = 4;
    } else {
      Begin(e, DRAW_BLEND_NORMAL, e.alpha, 24, 48);
      e.draw_angle = 0;
    }
  }
  // Six cells and no motion: a large spark lasts 30 updates, an armor spark 12 and a hit spark 24.
  const int pace = e.kind == EFFECT_SPARK_LARGE ? 5 : (e.kind == EFFECT_SPARK_ARMOR ? 2 : 4);
  StepFrames(e, pace, 6);
}

// Area 5 look of kinds 30..32: a still animation.
void StillAnimation(Effect& e, short draw_margin, short keep_margin, int pace, int count) {
  if (e.state == EFFECT_STATE_NEW) {
    Begin(e, DRAW_BLEND_NORMAL, e.alpha, draw_margin, keep_margin);
    e.draw_angle = 0;
  }
  StepFrames(e, pace, count);
}

void HandleArea(int slot) {
  Effect& e = g_effects[slot];
  // Only kind A in area 3 moves: it plays 24 updates (3 × 8), and the heavy fall is added to vy on
  // top of the light fall that AnimateEffect already applied.
  if (g_area == 3 && e.kind == EFFECT_AREA_A) {
    if (e.state == EFFECT_STATE_NEW) Begin(e, DRAW_BLEND_TRANSLUCENT, 128, 16, 32);
    AnimateEffect(slot, 3, 8);
    e.vy += kHeavyFall;
    return;
  }
  // In area 5 each kind plays eight still cells over 24 updates, with margins that shrink from A
  // to C.
  if (g_area == 5) {
    if (e.kind == EFFECT_AREA_A) StillAnimation(e, 48, 192, 3, 8);
    else if (e.kind == EFFECT_AREA_B) StillAnimation(e, 32, 128, 3, 8);
    else StillAnimation(e, 16, 64, 3, 8);
  }
  // Elsewhere the effect waits in its slot until the room ends.
}

void HandleSplash(int slot) {
  Effect& e = g_effects[slot];
  // Outside areas 3 and 5 a splash stays NEW, so it is never begun, drawn or culled.
  if (g_area != 3 && g_area != 5) return;
  if (e.state == EFFECT_STATE_NEW) {
    Begin(e, DRAW_BLEND_NORMAL, e.alpha, 64, 128);
    // The first cell comes in through draw_angle, phase holds the end cell six past it, and aux
    // holds the spawn y less 16.
    e.frame = e.draw_angle;
    e.draw_angle = 0;
    e.phase = (short)(e.frame + 6);
    e.aux = e.y - 16;
  }
  if (g_area == 5) {
    AnimateEffect(slot, 5, e.phase);
    return;
  }
  AnimateEffect(slot, 3, e.phase);
  // In area 3, each update sets y to the y of the enemy at g_stage_map.liquid_enemy plus aux; an
  // index outside the enemy pool frees the splash instead.
  const int liquid = g_stage_map.liquid_enemy;
  if (liquid < 0 || liquid >= ENEMY_POOL_SIZE) {
    Free(e);
    return;
  }
  e.y = g_enemies[liquid].y + e.aux;
}

void HandleStage(int slot) {
  Effect& e = g_effects[slot];
  const int code = g_stage_code;
  // The behaviour depends on g_stage_code. For code 1, kind A falls (8 cells at pace 5, with the
  // heavy fall added). Codes 412 and 417 for either kind, and 406 for kind A, play still. Code 523
  // with kind A plays six additive cells at alpha 128. Any other pairing stays NEW and is never
  // drawn.
  if (e.kind == EFFECT_STAGE_A && code == 1) {
    if (e.state == EFFECT_STATE_NEW) Begin(e, DRAW_BLEND_NORMAL, e.alpha, 8, 16);
    AnimateEffect(slot, 5, 8);
    e.vy += kHeavyFall;
  } else if (code == 412 || code == 417 || (e.kind == EFFECT_STAGE_A && code == 406)) {
    StillAnimation(e, 32, 128, 3, 6);
  } else if (e.kind == EFFECT_STAGE_A && code == 523) {
    if (e.state == EFFECT_STATE_NEW) {
      Begin(e, DRAW_BLEND_ADD, 128, 64, 256);
      e.draw_angle = 0;
    }
    StepFrames(e, 5, 6);
  }
}

}  // namespace

// Indexed by kind, with one entry for each EffectKind value in order; kinds that share a handler
// tell their sizes apart inside it.
const EffectHandler g_effect_handlers[EFFECT_KIND_COUNT] = {
    HandleExplosion,   HandleExplosion,   HandleExplosion,    HandleExplosion,
    HandleBossFlash,   HandleDebris,      HandleDebris,       HandleDebris,
    HandleShellCasing, HandlePlayerFlash, HandleWallBlast,    HandleWallBlast,
    HandleWallBlast,   HandleFragment,    HandleFragment,     HandleFragment,
    HandleFadingIcon,  HandlePlayerFlare, HandlePlayerAura,   HandleSmoke,
    HandleSmoke,       HandleDoubleJump,  HandleRubble,       HandleRubble,
    HandleRubble,      HandleItemSparkle, HandleMissileSmoke, HandleSpark,
    HandleSpark,       HandleSpark,       HandleArea,         HandleArea,
    HandleArea,        HandleSplash,      HandleStage,        HandleStage,
};

int FindFreeEffectSlot(int layer) {
  // Any layer value other than middle or front falls back to the back layer.
  if (layer != EFFECT_LAYER_MIDDLE && layer != EFFECT_LAYER_FRONT) layer = EFFECT_LAYER_BACK;
  for (int i = EFFECT_LAYER_FIRST[layer]; i < EFFECT_LAYER_END[layer]; ++i) {
    if (g_effects[i].state != EFFECT_STATE_FREE) continue;
    // Raising the layer's high-water mark lets the scan in UpdateEffectLayer reach the new slot;
    // this function never lowers the mark.
    if (g_effect_layer_ends[layer] < i + 1) g_effect_layer_ends[layer] = (int16_t)(i + 1);
    return i;
  }
  // Returns -1 when every slot in the layer's range is in use; callers check for it before
  // indexing.
  return -1;
}

void InitEffectSlot(int slot) {
  Effect& e = g_effects[slot];
  // Only the fields the handlers rely on are reset here; the rest is set by SpawnEffect or left
  // over from the slot's previous effect, keep_margin among them.
  e.state = EFFECT_STATE_NEW;
  e.age = 0;
  e.frame = 0;
  e.phase = 0;
  e.wall_bounced = 0;
  e.blend = DRAW_BLEND_NORMAL;
  e.alpha = 255;
  e.scale = 1.0;
  e.direction = 0;
}

int SpawnEffect(double x, double y, short draw_angle, double speed, double scale, short layer,
                short kind, short direction) {
  const int slot = FindFreeEffectSlot(layer);
  if (slot < 0) return -1;
  InitEffectSlot(slot);
  Effect& e = g_effects[slot];
  e.burst = 0;
  // A kind of EFFECT_BURST or more is stored with the offset removed and the burst flag set;
  // AnimateEffect then takes speed/32 off each update, so a speed of 4.0 stops after 32 updates.
  if (kind >= EFFECT_BURST) {
    e.burst = 1;
    kind = (short)(kind - EFFECT_BURST);
  }
  e.kind = kind;
  e.x = x;
  e.y = y;
  e.draw_angle = draw_angle;
  e.direction = direction;
  e.speed = speed;
  e.aux = 0.0;
  // direction sets the starting velocity even for kinds that later reuse direction for something
  // else (double jump, missile smoke, sparks).
  e.vx = speed * CosDir(direction);
  e.vy = speed * SinDir(direction);
  e.scale = scale;
  e.speed_decay = e.burst ? speed / 32 : 0.0;
  // This is a provisional draw margin: Begin replaces it on the first handler call, except for
  // rubble, which passes it through unchanged.
  e.draw_margin = 60;
  return slot;
}

void SpawnEffectAtFrame(short first_frame, double x, double y, double speed, short draw_angle,
                        short kind, short direction) {
  const int slot = SpawnEffect(x, y, draw_angle, speed, 1.0, EFFECT_LAYER_MIDDLE, kind, direction);
  if (slot < 0) return;  // a full layer: nothing to start
  // This works because handlers read frame on their first call; handlers that assign frame in
  // their NEW branch overwrite it.
  g_effects[slot].frame = first_frame;
}

void UpdateEffectLayer(int layer) {
  if (layer != EFFECT_LAYER_MIDDLE && layer != EFFECT_LAYER_FRONT) layer = EFFECT_LAYER_BACK;
  const int first = EFFECT_LAYER_FIRST[layer];
  // entry_end records the mark before any handler runs; if a handler spawns into this layer and
  // raises the mark, the shrink at the end is skipped so the new slot stays reachable.
  const int16_t entry_end = g_effect_layer_ends[layer];
  int last = first;
  // The bound is re-read on each step, so effects spawned during the pass into slots above the
  // current one are updated in this same pass.
  for (int i = first; i < g_effect_layer_ends[layer] && i < EFFECT_LAYER_END[layer]; ++i) {
    Effect& e = g_effects[i];
    if (e.kind < 0) continue;
    // last ends up one past the highest slot whose state is above zero, and becomes the new scan
    // end.
    if (e.state > 0) last = i + 1;
    if (e.kind < EFFECT_KIND_COUNT && e.state >= EFFECT_STATE_NEW) {
      // age wraps below 0x0FFFFFFF, so it never overflows and the modulo tests in the animators
      // see nonnegative values.
      e.age = (e.age + 1) % 0x0FFFFFFF;
      g_effect_handlers[e.kind](i);
    }
    // Culling uses the keep margin and drawing uses the draw margin, so an effect can stay alive
    // while undrawn; a handler that freed its slot skips both.
    if (e.state == EFFECT_STATE_ACTIVE) {
      if (IsOffScreen(e.x, e.y, e.keep_margin, 1)) e.state = EFFECT_STATE_FREE;
      else DrawEffect(i);
    }
  }
  if (g_effect_layer_ends[layer] == entry_end) g_effect_layer_ends[layer] = (int16_t)last;
}

void DrawEffect(int slot) {
  if (slot < 0 || slot >= EFFECT_POOL_SIZE) return;
  const Effect& e = g_effects[slot];
  // Nothing is drawn once the stage exit timer passes 160.
  if (g_stage_exit_timer > 160 || e.state != EFFECT_STATE_ACTIVE) return;
  if (e.kind < 0 || e.kind >= EFFECT_KIND_COUNT) return;
  if (IsOffScreen(e.x, e.y, e.draw_margin, 1)) return;
  int f = e.frame;
  int mirrored = 0;
  // Frames from EFFECT_CELLS up are the same cells drawn mirrored: frame EFFECT_CELLS + 2 shows
  // cell 2 flipped.
  if (f >= EFFECT_CELLS) {
    f -= EFFECT_CELLS;
    mirrored = 1;
  }
  if (f < 0 || f >= EFFECT_CELLS) return;  // a cell the sheet does not have
  // The additive and translucent modes take the effect's alpha and are reset to none after the
  // draw; the normal blend leaves the mode untouched.
  if (e.blend == DRAW_BLEND_ADD) SelectBlendMode(BLEND_MODE_ADD, e.alpha);
  else if (e.blend == DRAW_BLEND_TRANSLUCENT) SelectBlendMode(BLEND_MODE_ALPHA, e.alpha);
  const Camera& c = g_camera;
  DrawImageRotated(TruncToIntSaturated(c.x + e.x + c.shake_x), TruncToIntSaturated(e.y + c.y + c.shake_y), e.scale,
                   ConvertAngleToRadians(e.draw_angle), g_images.effect_pictures[e.kind][f], 1,
                   mirrored);
  if (e.blend == DRAW_BLEND_ADD || e.blend == DRAW_BLEND_TRANSLUCENT)
    SelectBlendMode(BLEND_MODE_NONE, 0);
}

// --- shared animators ------------------------------------------------------

void AnimateEffect(int slot, int n, int count) {
  Effect& e = g_effects[slot];
  // When StepFrames frees the effect, the motion below is skipped.
  if (StepFrames(e, n, count)) return;
  // The position moves by the previous update's velocity before a burst recomputes it.
  e.x += e.vx;
  e.y += e.vy;
  if (e.burst) {
    // Burst motion follows direction at the current speed. Phase 0 slows by speed_decay until the
    // speed reaches zero; phase then counts a pause, and after phase 24 the speed goes negative by
    // half the decay each update, moving the effect back. Example: speed 4.0 has a decay of 0.125,
    // stops after 32 updates, pauses 24, then loses 0.0625 per update.
    e.vx = e.speed * CosDir(e.direction);
    e.vy = e.speed * SinDir(e.direction);
    if (e.phase == 0) {
      e.speed -= e.speed_decay;
      if (e.speed <= 0.0) {
        e.speed = 0.0;
        e.phase = 1;
        e.speed_decay /= 2;
      }
    } else if (e.phase > 0) {
      e.phase += 1;
      if (e.phase > 24) e.speed -= e.speed_decay;
    }
  }
  // Burst or not, every effect here has vy passed through Approach with the light fall step and
  // the shared limit.
  e.vy = Approach(e.vy, kLightFall, kFallLimit);
}

void AnimateEffectDrift(int slot, int n, int count) {
  Effect& e = g_effects[slot];
  if (StepFrames(e, n, count)) return;
  e.y += e.vy;
  // x also gains the camera's auto-scroll on each update; vy gets no fall here.
  e.x += e.vx + g_camera.auto_scroll_x;
}

void AnimateEffectEightFrames(int slot) {
  Effect& e = g_effects[slot];
  if (StepFrames(e, 3, 8)) return;
  e.x += e.vx;
  e.y += e.vy;
}

void AnimateBouncingDebris(int slot) {
  Effect& e = g_effects[slot];
  // Cells 0..5 loop one step every 4 updates, independent of the fade.
  if (e.age % 4 == 0) {
    e.frame += 1;
    if (e.frame >= 6) e.frame = 0;
  }
  // From age 17, alpha drops by 3 per update; starting from 255, the piece is freed at age 101.
  if (e.age > 16) {
    e.alpha -= 3;
    if (e.alpha <= 0) {
      Free(e);
      return;
    }
  }
  // The target uses vy from before the fall step, so the new vy only counts from the next update.
  const double tx = e.x + e.vx;
  const double ty = e.y + e.vy;
  e.vy = Approach(e.vy, kFallStep, kFallLimit);
  BounceMove(e, 0, tx, ty);
}

void AnimateRubble(int slot) {
  Effect& e = g_effects[slot];
  // Fading starts at age 112 (16 × 7) and takes 32 updates at 8 alpha each, so rubble is freed at
  // age 143.
  if (e.age / 16 >= 7) {
    e.alpha -= 8;
    if (e.alpha <= 0) {
      Free(e);
      return;
    }
  }
  // Turns 2 steps per update, one way while falling (vy > 0) and the other way otherwise.
  e.draw_angle = WrapAngle((short)(e.draw_angle + (e.vy > 0 ? -2 : 2)));
  e.vy = Approach(e.vy, kFallStep, kFallLimit);
  BounceMove(e, 4, e.x + e.vx, e.y + e.vy);
}

void AnimateShellCasing(int slot) {
  Effect& e = g_effects[slot];
  // The casing is freed before any motion as soon as IsOffScreenSidesOrBelow reports it with
  // margin 8.
  if (IsOffScreenSidesOrBelow(e.x, e.y, 8)) {
    Free(e);
    return;
  }
  e.draw_angle = WrapAngle((short)(e.draw_angle + e.direction));
  e.vy = Approach(e.vy, kFallStep, kFallLimit);
  // unlike debris and rubble, a casing does not pass shootable solids: it
  // lands and bounces on every solid platform
  const short r = MoveWithCollision(&e.x, &e.y, nullptr, 0, 0, 0, 0, COLLIDE_MIRROR,
                                    e.x + e.vx + g_camera.auto_scroll_x, e.y + e.vy, 33);
  if (r == TERRAIN_HIT_BLOCKED) {
    Free(e);
    return;
  }
  // The first wall hit sends the casing back at a quarter of its speed (vx 2 becomes -0.5); a
  // second wall hit frees it.
  if (r == TERRAIN_HIT_WALL) {
    if (e.wall_bounced == 0) {
      e.vx = -e.vx / 4;
      e.wall_bounced = 1;
    } else {
      Free(e);
    }
    return;
  }
  const int landed = r != TERRAIN_HIT_NONE;
  // A hit while rising or at rest stops vertical motion and returns without the hop logic below.
  if (landed && e.vy <= 0) {
    e.vy = 0;
    const double s = SinDir(r);
    if ((s < 0 && e.vx < 0) || (s > 0 && e.vx > 0)) e.vx = -e.vx / 4;
    return;
  }
  // Phase 0 is the first flight: vx eases toward 0, and the first landing turns into one hop
  // upward at 1.9 with the spin reversed.
  if (e.phase == 0) {
    e.vx = Approach(e.vx, kLightFall, 0.0);
    if (landed) {
      const short spin = e.direction;
      e.vx = 0;
      e.vy = -1.9;
      e.phase = 1;
      e.direction = (short)-spin;
      e.draw_angle = spin > 0 ? 64 : 960;
    }
  } else if (landed || e.vy >= 1.9) {
    Free(e);
  }
}
