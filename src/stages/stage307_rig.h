// The list places of the stage-307 walker's weapon parts, which the body
// commands through their scratch_short.
#pragma once

constexpr int STAGE307_GUN = 6;     // front list
constexpr int STAGE307_TURRET = 7;  // front list
constexpr int STAGE307_HATCH = 7;   // back list
