// Small pieces shared by the stage bosses and set pieces.
//
// Per-room variables of the stage routines: g_stage_event_state (short[6],
// -1 at every room start) and g_stage_shared_reals (double[6], 0.0 at every
// room start), both in world/pools.h. Each stage gives the entries its own
// meaning next to its routines.
#pragma once

// The attack-clock threshold of several stage bosses: the base interval
// scaled by difficulty (column 2), shortened on the easier settings. Every
// division truncates toward zero.
int FireThreshold(int base_interval);
