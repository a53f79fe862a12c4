// libFuzzer target: terrain codes as a room or an object may store them
// (any 16-bit value), platforms with any box and list entries, and moves,
// sweeps, beams and hazard queries over them.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "world/angle.h"
#include "world/camera.h"
#include "world/movement.h"
#include "world/pools.h"
#include "world/records.h"
#include "world/stage_map.h"
#include "world/sweep.h"
#include "world/terrain.h"

namespace {

// Reads the input front to back; past its end every byte reads as 0, so a short input still fills
// every field and every query below.
struct Reader {
  const uint8_t* data;
  size_t size;
  size_t pos = 0;
  int Byte() { return pos < size ? data[pos++] : 0; }
  // Little-endian signed 16 bits: bytes 0xFF, 0x7F give 32767, and 0x00, 0x80 give -32768.
  int Short() {
    const int lo = Byte(), hi = Byte();
    return static_cast<int16_t>(lo | (hi << 8));
  }
  // Mostly coordinates around the room; now and then anything at all.
  double Real() {
    // A kind byte of 255 takes the next 8 bytes as raw double bits, which can be NaN, infinite or
    // huge. Any other kind gives Short()/16 plus a sixteenth step from its low 4 bits: kind 3 with
    // Short 32 gives 2 + 3/16 = 2.1875, so values stay within about -2048 to 2048.
    const int kind = Byte();
    if (kind == 255) {
      double v;
      uint8_t b[8];
      for (uint8_t& x : b) x = static_cast<uint8_t>(Byte());
      std::memcpy(&v, b, sizeof v);
      return v;
    }
    return Short() / 16.0 + (kind & 15) / 16.0;
  }
};

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool tables = false;
  if (!tables) {
    BuildTrigTables();
    tables = true;
  }
  Reader in{data, size};
  StageMap& m = g_stage_map;
  // The room is 1 to 16 cells wide and 1 to 12 high. Events are set to -1 and enemy hints to 0 in
  // every cell, so only the terrain codes come from the input.
  m.width = static_cast<short>(1 + in.Byte() % 16);
  m.height = static_cast<short>(1 + in.Byte() % 12);
  for (int r = 0; r < m.height; ++r)
    for (int c = 0; c < m.width; ++c) {
      m.terrain[r][c] = static_cast<short>(in.Short());
      m.events[r][c] = -1;
      m.enemy_hints[r][c] = 0;
    }
  m.liquid_enemy = static_cast<short>(in.Short());
  g_camera = Camera{};

  ResetAllEnemies();
  // The count is any 16-bit value, negative or far past the 4 entries filled below.
  g_late_update_count = static_cast<int16_t>(in.Short());
  for (int i = 0; i < 4; ++i) {
    // A byte under 200 keeps entry i pointing at enemy i; otherwise the entry is any 16-bit
    // number, in range or not.
    g_late_update_list[i] = static_cast<int16_t>(in.Byte() < 200 ? i : in.Short());
    Enemy& e = g_enemies[i];
    e.slot = static_cast<int16_t>(i);
    e.state = ENEMY_STATE_ACTIVE;
    e.late_type = LATE_UPDATE_PLATFORM;
    e.half_width = static_cast<int16_t>(in.Short());
    e.height_up = static_cast<int16_t>(in.Short());
    e.height_down = static_cast<int16_t>(in.Short());
    e.x = in.Real();
    e.y = in.Real();
    e.ref_x = in.Real();
    e.ref_y = in.Real();
    e.vx = in.Real();
  }

  // The rest of the input is a series of queries. Each one reads at least one byte while bytes
  // remain, so the loop ends.
  while (in.pos < in.size) {
    const double x = in.Real(), y = in.Real(), tx = in.Real(), ty = in.Real();
    const int hw = in.Short(), up = in.Short(), down = in.Short();
    switch (in.Byte() % 5) {
      case 0: {
        TerrainSurface s;
        FindFloorBelow(x, y, &s);
        FindCeilingAbove(x, y, &s);
        HazardAtPoint(x, y, 1);
        // The box sizes are reduced modulo 256, which keeps their sign, so negative sizes still
        // reach the query.
        FindHazardInBox(up, 1, x, y, hw % 256, down % 256);
        break;
      }
      case 1: {
        double mx = x, my = y;
        short dir = static_cast<short>(in.Short());
        // Sizes here are taken modulo 64; the direction, flag and mode come from fresh bytes.
        MoveWithCollision(&mx, &my, &dir, hw % 64, up % 64, down % 64, in.Byte() & 1,
                          in.Byte() % 3, tx, ty, in.Real());
        // Only a finite start must give a finite end; a NaN or infinite start carries no such
        // promise.
        if (std::isfinite(x) && std::isfinite(y)) Check(std::isfinite(mx) && std::isfinite(my));
        break;
      }
      case 2: {
        double ex = x, ey = y, len = in.Real();
        TraceBeam(&ex, &ey, 0, &len, in.Real(), in.Real());
        break;
      }
      case 3: {
        double mx = x, my = y, vx = in.Real(), vy = in.Real(), sf = 0, push = 0;
        uint16_t angle = 0;
        uint8_t airborne = static_cast<uint8_t>(in.Byte() & 1), ceiling = 0;
        short ridden = static_cast<short>(in.Short()), wall = 0;
        MoveOnTerrain(&angle, &sf, &mx, &my, &airborne, &ceiling, hw % 64, up % 64, down % 64,
                      &ridden, &wall, &vx, &vy, in.Short() % 3, &push, tx, ty, in.Real());
        // The surface angle must stay below 1024, and the ridden index must be -1 or a slot in the
        // enemy pool.
        Check(angle < 1024);
        Check(ridden >= -1 && ridden < ENEMY_POOL_SIZE);
        break;
      }
      default:
        // Line-of-sight check with an arbitrary first argument, which can be non-finite.
        IsLineToPlayerBlocked(in.Real(), x, y);
        break;
    }
  }
  return 0;
}
