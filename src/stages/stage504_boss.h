// The stage 504 boss: shared pieces of the body, platform and claw routines
// (stage504_boss.cpp) and of its parts, projectiles and bullets
// (stage504_parts.cpp).
//
// Per-room variables of stage 504:
//   g_stage_vars[0]  the body's enemy slot (claws and platform reach it)
//   g_stage_vars[1]  the platform's enemy slot
//   g_stage_vars[2]  the published phase: the body's phase while it
//                           fights, -9999 once it is killed, -2 from the
//                           platform's first frame, -10000 when the platform
//                           has settled after the boss's death
//   g_stage_vars[3]  live-gun weight 0..12 (1 per small, 3 per large gun)
//   g_stage_vars[4]  throws started so far
//   g_stage_reals[0] x of the left arm's grip point on the platform
//   g_stage_reals[1] y of the grip point
//   g_stage_reals[2] base height of the right hand
//   g_stage_reals[3] the platform's drop target before a throw
//   g_stage_reals[4] the platform's y
#pragma once

struct Enemy;

constexpr int kStage504PublishedKilled = -9999;
constexpr int kStage504PublishedSettled = -10000;

// The body, or none when the slot in g_stage_vars[0] is not a body of
// the room.
Enemy* Stage504Body();
// The platform, or none.
Enemy* Stage504Platform();
