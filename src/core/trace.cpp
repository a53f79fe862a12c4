/*
 * Hashes the live state of the game world and writes it to the trace file, one line per stage
 * frame. WorldChecksum runs FNV-1a over the used slots of each object pool, then over the player
 * and progress fields, so two runs agree only if they leave the same objects in the same slots at
 * the same 1/256-px positions. TraceStageFrame needs TraceOpen to have opened the file first;
 * until then it writes nothing.
 */
#include "core/trace.h"

#include <cstdio>
#include <cstring>

#include "core/globals.h"
#include "platform/crt.h"
#include "platform/trace.h"
#include "player/player.h"
#include "world/pools.h"
#include "world/progress.h"

namespace {

struct Hash {
  // The FNV-1a 32-bit offset basis. Each byte is XORed in and then multiplied by the FNV prime,
  // and the product wraps modulo 2^32 because the type is unsigned.
  uint32_t h = 2166136261u;
  void Bytes(const void* p, size_t n) {
    const unsigned char* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) {
      h ^= b[i];
      h *= 16777619u;
    }
  }
  // The eight raw bytes of a long long are hashed, so the checksum depends on the host's byte
  // order as well as the value.
  void Int(long long v) { Bytes(&v, sizeof v); }
  // Positions are hashed in 1/256 px so that -0.0 and 0.0 agree.
  void Real(double v) { Int(TruncToIntSaturated(v * 256.0)); }
};

}  // namespace

uint32_t WorldChecksum() {
  Hash h;
  for (int i = 0; i < ENEMY_POOL_SIZE; ++i) {
    const Enemy& e = g_enemies[i];
    // Free slots are skipped so stale data in them has no effect. The slot index goes in too, so
    // the same object in a different slot gives a different sum.
    if (e.state == 0) continue;
    h.Int(i), h.Int(e.state), h.Int(e.kind), h.Real(e.x), h.Real(e.y), h.Int(e.hp);
  }
  for (int i = 0; i < ENEMY_PART_POOL_SIZE; ++i) {
    const EnemyPart& p = g_enemy_parts[i];
    if (p.state == 0) continue;
    h.Int(i), h.Int(p.state), h.Int(p.kind), h.Real(p.x), h.Real(p.y), h.Int(p.hp);
  }
  for (int i = 0; i < ENEMY_BULLET_POOL_SIZE; ++i) {
    const EnemyBullet& b = g_enemy_bullets[i];
    if (b.state == 0) continue;
    h.Int(i), h.Int(b.state), h.Int(b.kind), h.Real(b.x), h.Real(b.y);
  }
  for (int i = 0; i < MISSILE_POOL_SIZE; ++i) {
    const Missile& m = g_missiles[i];
    if (m.state == 0) continue;
    h.Int(i), h.Int(m.state), h.Int(m.kind), h.Real(m.x), h.Real(m.y), h.Int(m.hp);
  }
  for (int i = 0; i < EFFECT_POOL_SIZE; ++i) {
    const Effect& e = g_effects[i];
    if (e.state == 0) continue;
    h.Int(i), h.Int(e.state), h.Int(e.kind), h.Real(e.x), h.Real(e.y);
  }
  for (int i = 0; i < ITEM_POOL_SIZE; ++i) {
    const Item& it = g_items[i];
    if (it.state == 0) continue;
    h.Int(i), h.Int(it.state), h.Int(it.kind), h.Real(it.x), h.Real(it.y);
  }
  for (int i = 0; i < PLAYER_SHOT_SLOTS; ++i) {
    if (g_player_shots.state[i] == 0) continue;
    h.Int(i), h.Int(g_player_shots.state[i]), h.Int(g_player_shots.kind[i]);
    h.Real(g_player_shots.x[i]), h.Real(g_player_shots.y[i]);
  }
  // The player's velocity, aim and facing are hashed as well as the position printed on the line,
  // so a drift in steering shows up before the position changes.
  h.Real(g_player.x), h.Real(g_player.y), h.Real(g_player.vx), h.Real(g_player.vy);
  h.Int(g_player.aim), h.Int(g_player.facing), h.Int(g_player.death_counter);
  h.Int(g_player.selected_weapon), h.Int(g_progress.hp), h.Int(g_progress.energy);
  return h.h;
}

void TraceOpen() { TraceFileOpen(); }
void TraceClose() { TraceFileClose(); }

void TraceStageFrame() {
  if (!TraceFileIsOpen()) return;
  char line[160];
  // Position is truncated here, while the checksum uses 1/256-px steps. Two lines can show the
  // same x and y but still differ in the last field.
  snprintf(line, sizeof line, "%d %d %d %d %d %d %u", g_frame_count, g_stage_code, g_leave_reason,
           TruncToIntSaturated(g_player.x), TruncToIntSaturated(g_player.y), g_progress.hp, WorldChecksum());
  TraceFileWriteLine(line);
}
