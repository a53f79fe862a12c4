// Storage of the player record and the shot pool, and their plain resets.
#include "player/player.h"

#include <cstring>

// Each field is reset to its idle value: every hit circle gets radius -1, so a kind that sets only
// some circles leaves the rest at -1. can_hit and muzzle_clear start at 1, scale at 100, parent at
// -1 and the beam ends at SHOT_BEAM_END_NONE. A slot index outside 0..PLAYER_SHOT_SLOTS-1 is
// ignored.
Player g_player;
PlayerShots g_player_shots;

// An index outside 0..2 falls back to point 0. The crouch share grows with the index: crouch 32 at
// point 2 gives 32*2*15/32 = 30, added to hit_offset_y[2] and cut to 16 bits before y is added.
double GetPlayerHitPointY(int i) {
  if (i < 0 || i > 2) i = 0;
  // the offset is a 16-bit value: the crouch share is truncated first
  const short offset = static_cast<short>(g_player.hit_offset_y[i] + (g_player.crouch * i * 15) / 32);
  return g_player.y + offset;
}

void ResetPlayerShot(int s) {
  if (s < 0 || s >= PLAYER_SHOT_SLOTS) return;
  PlayerShots& p = g_player_shots;
  p.state[s] = 0;
  p.pending_state[s] = 0;
  p.kind[s] = 0;
  p.level[s] = 0;
  p.sprite_variant[s] = 0;
  p.x[s] = p.y[s] = 0.0;
  p.direction[s] = 0;
  p.angle[s] = 0;
  p.power[s] = 0;
  p.speed[s] = 0.0;
  p.vx[s] = p.vy[s] = 0.0;
  for (int k = 0; k < PLAYER_SHOT_CIRCLES; ++k) {
    p.hit_radius[s][k] = -1;
    p.hit_along[s][k] = 0.0;
    p.hit_across[s][k] = 0;
  }
  p.cull_margin[s] = 0.0;
  p.size[s] = 0.0;
  p.age[s] = 0;
  p.anim_frame[s] = 0;
  p.blend[s] = 0;
  p.alpha[s] = 0;
  p.scale[s] = 100.0;
  p.pivot_x[s] = p.pivot_y[s] = 0;
  p.flash_pivot_x[s] = p.flash_pivot_y[s] = 0;
  p.param[s] = 0;
  p.counter[s] = 0;
  p.param_real[s] = 0.0;
  p.real_a[s] = p.real_b[s] = p.real_c[s] = 0.0;
  p.can_hit[s] = 1;
  p.muzzle_clear[s] = 1;
  p.spawn_x[s] = p.spawn_y[s] = 0.0;
  p.aim_offset[s] = 0;
  p.flash_frame[s] = 0;
  p.ending_started[s] = 0;
  p.attached[s] = 0;
  p.beam[s] = 0;
  p.beam_length[s] = 0.0;
  p.beam_end_x[s] = p.beam_end_y[s] = SHOT_BEAM_END_NONE;
  p.parent[s] = -1;
  p.hit_point_state[s] = 0;
  p.hit_point_x[s] = p.hit_point_y[s] = 0.0;
  p.pierce_mode[s] = SHOT_PIERCE_STOP;
}

// Clears every slot, then sets the three group_end entries to 0, 1 and 97.
void ResetPlayerShots() {
  for (int s = 0; s < PLAYER_SHOT_SLOTS; ++s) ResetPlayerShot(s);
  g_player_shots.group_end[0] = 0;
  g_player_shots.group_end[1] = 1;
  g_player_shots.group_end[2] = 97;
}
