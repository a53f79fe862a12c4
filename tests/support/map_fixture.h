// Builds the room grids of g_stage_map from rows of characters, one
// character per 32-px cell, for tests of terrain, movement and anything
// that stands on them.
//
// Default legend:
//   .  0 empty          #  1 solid           P  1001 solid placed at run time
//   a..n  floor slopes 2..15                 A..N  ceiling slopes 18..31
//   ?  17 hidden passage
//   ^ v < >  hazard strips 72 73 74 75
//   = |  barriers 76 77                      - !  fatal bands 78 79
// Extra entries override or extend it.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

struct MapLegendEntry {
  char ch;
  short code;
};

// Clears the terrain, event, door, direction and hint grids, sets the size
// and fills the terrain from the rows (width = the longest row). Rows
// shorter than the width are padded with empty cells. No liquid surface.
void BuildMap(const std::vector<std::string>& rows,
              std::initializer_list<MapLegendEntry> extra = {});

// Code of a legend character (the default legend only); -1 when unknown.
int DefaultLegendCode(char ch);
