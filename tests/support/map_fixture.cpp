/*
 * Turns rows of characters into the stage map's terrain grid through a legend, after setting every
 * other per-cell grid to its empty value. DefaultLegendCode gives the built-in codes; BuildMap
 * lets extra entries replace them, with the last matching entry winning. It throws on an oversize
 * map or an unknown character.
 */
#include "support/map_fixture.h"

#include <cstring>
#include <stdexcept>

#include "world/stage_map.h"

int DefaultLegendCode(char ch) {
  // Letters map to consecutive codes: 'c' gives 2 + 2 = 4 and 'C' gives 18 + 2 = 20.
  if (ch >= 'a' && ch <= 'n') return 2 + (ch - 'a');
  if (ch >= 'A' && ch <= 'N') return 18 + (ch - 'A');
  switch (ch) {
    case '.': return 0;
    case '#': return 1;
    case 'P': return 1001;
    case '?': return 17;
    case '^': return 72;
    case 'v': return 73;
    case '<': return 74;
    case '>': return 75;
    case '=': return 76;
    case '|': return 77;
    case '-': return 78;
    case '!': return 79;
    default: return -1;
  }
}

void BuildMap(const std::vector<std::string>& rows, std::initializer_list<MapLegendEntry> extra) {
  StageMap& m = g_stage_map;
  size_t width = 0;
  for (const std::string& r : rows) width = r.size() > width ? r.size() : width;
  // The size check runs before anything is cleared, so an oversize fixture leaves the previous map
  // as it was.
  if (width > MAP_MAX_WIDTH || rows.size() > MAP_MAX_HEIGHT)
    throw std::invalid_argument("map fixture larger than the grids");
  std::memset(m.terrain, 0, sizeof m.terrain);
  for (int r = 0; r < MAP_MAX_HEIGHT; ++r) {
    for (int c = 0; c < MAP_MAX_WIDTH; ++c) {
      m.events[r][c] = -1;
      m.door_codes[r][c] = -1;
      m.directions[r][c] = -1;
      m.enemy_hints[r][c] = 0;
    }
  }
  m.width = static_cast<short>(width);
  m.height = static_cast<short>(rows.size());
  m.liquid_enemy = -1;
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t c = 0; c < rows[r].size(); ++c) {
      const char ch = rows[r][c];
      int code = DefaultLegendCode(ch);
      for (const MapLegendEntry& e : extra)
        if (e.ch == ch) code = e.code;
      if (code < 0) throw std::invalid_argument(std::string("unknown map character ") + ch);
      m.terrain[r][c] = static_cast<short>(code);
    }
  }
}
