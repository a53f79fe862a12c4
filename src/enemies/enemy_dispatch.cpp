// The enemy and part kind dispatchers: kinds 0-15 are the same everywhere,
// 16-29 are chosen by the area, 30 and up by the stage code.
#include "enemies/enemy_kinds.h"
#include "enemies/enemy_parts.h"
#include "enemies/enemy_system.h"
#include "frontend/screens.h"
#include "core/globals.h"
#include "stages/stage_kinds.h"
#include "world/records.h"

namespace {

typedef void (*EnemyRoutine)(Enemy*);
typedef void (*PartRoutine)(EnemyPart*);

// Enemy kinds 16-29, one column per area 1-6 (null: nothing).
const EnemyRoutine kAreaEnemyKinds[14][6] = {
    // 16
    {UpdateArea1EnemyKind16, UpdateArea2EnemyKind16, UpdateArea3EnemyKind16,
     UpdateArea4EnemyKind16, UpdateArea5EnemyKind16, UpdateArea1EnemyKind16},
    // 17
    {UpdateArea1EnemyKind17, UpdateArea2EnemyKind17, UpdateArea3EnemyKind17,
     UpdateArea4EnemyKind17, UpdateArea3EnemyKind17, UpdateArea6EnemyKind17},
    // 18
    {UpdateArea1EnemyKind18, UpdateArea1EnemyKind18, UpdateArea1EnemyKind18,
     UpdateArea1EnemyKind18, UpdateArea1EnemyKind18, UpdateArea1EnemyKind18},
    // 19
    {UpdateArea1EnemyKind19, UpdateArea2EnemyKind19, UpdateArea1EnemyKind19,
     UpdateArea1EnemyKind19, UpdateArea1EnemyKind19, UpdateArea1EnemyKind19},
    // 20
    {UpdateArea1EnemyKind20, UpdateArea2EnemyKind20, UpdateArea3EnemyKind20,
     UpdateArea1EnemyKind20, UpdateArea5EnemyKind20, UpdateArea6EnemyKind20},
    // 21
    {UpdateArea1EnemyKind21, UpdateArea2EnemyKind21, UpdateArea3EnemyKind21,
     UpdateArea4EnemyKind21, UpdateArea1EnemyKind21, UpdateArea1EnemyKind21},
    // 22
    {UpdateArea1EnemyKind22, UpdateArea2EnemyKind22, nullptr, UpdateArea4EnemyKind22,
     UpdateArea5EnemyKind22, UpdateArea6EnemyKind22},
    // 23
    {UpdateArea1EnemyKind23, nullptr, nullptr, UpdateArea1EnemyKind23, UpdateArea1EnemyKind23,
     UpdateArea1EnemyKind23},
    // 24
    {UpdateArea1EnemyKind24, nullptr, nullptr, UpdateArea4EnemyKind24, UpdateArea5EnemyKind24,
     UpdateArea6EnemyKind24},
    // 25
    {UpdateArea1EnemyKind25, nullptr, nullptr, UpdateArea4EnemyKind25, UpdateArea5EnemyKind25,
     UpdateArea6EnemyKind25},
    // 26
    {nullptr, nullptr, nullptr, UpdateArea4EnemyKind24, UpdateArea5EnemyKind26,
     UpdateArea6EnemyKind26},
    // 27
    {nullptr, nullptr, nullptr, UpdateArea4EnemyKind27, UpdateArea5EnemyKind27,
     UpdateArea6EnemyKind27},
    // 28
    {nullptr, nullptr, nullptr, UpdateArea4EnemyKind28, UpdateArea5EnemyKind28,
     UpdateArea6EnemyKind28},
    // 29
    {UpdateArea1EnemyKind29, nullptr, nullptr, UpdateArea1EnemyKind22, nullptr, nullptr},
};

// Picks the kind-30 routine by stage code alone. Several codes share one routine: 8, 15 and 30 run
// stage 8's, and 302 through 326 run stage 302's. A code with no case leaves the enemy untouched
// every frame, so it keeps whatever state and position it already has.
void RunStageEnemyKind30(Enemy* e) {
  switch (g_stage_code) {
    case 1: UpdateStage1EnemyKind30(e); break;
    case 6: UpdateStage6EnemyKind30(e); break;
    case 8: case 15: case 30: UpdateStage8EnemyKind30(e); break;
    case 10: UpdateStage10EnemyKind30(e); break;
    case 111: UpdateStage111EnemyKind30(e); break;
    case 115: UpdateStage115EnemyKind30(e); break;
    case 119: UpdateStage119EnemyKind30(e); break;
    case 120: UpdateStage120EnemyKind30(e); break;
    case 201: UpdateStage201EnemyKind30(e); break;
    case 205: UpdateStage205EnemyKind30(e); break;
    case 207: UpdateStage207EnemyKind30(e); break;
    case 213: UpdateStage213EnemyKind30(e); break;
    case 302: case 303: case 309: case 313: case 318: case 323: case 326:
      UpdateStage302EnemyKind30(e);
      break;
    case 307: UpdateStage307EnemyKind30(e); break;
    case 315: UpdateStage315EnemyKind30(e); break;
    case 317: UpdateStage317EnemyKind30(e); break;
    case 320: case 520: UpdateStage320EnemyKind30(e); break;
    case 406: UpdateStage406EnemyKind30(e); break;
    case 412: UpdateStage412EnemyKind30(e); break;
    case 417: UpdateStage417EnemyKind30(e); break;
    case 419: UpdateStage419EnemyKind30(e); break;
    case 503: case 525: case 527: UpdateStage503EnemyKind30(e); break;
    case 504: UpdateStage504EnemyKind30(e); break;
    case 508: case 516: UpdateStage508EnemyKind30(e); break;
    case 523: UpdateStage523EnemyKind30(e); break;
    case 524: UpdateStage524EnemyKind30(e); break;
    case 526: UpdateStage526EnemyKind30(e); break;
    case 528: UpdateStage528EnemyKind30(e); break;
    default: break;
  }
}

// Same scheme for kind 31. Stage 6's routine also serves 213 and 412. Stage 111 has no routine of
// its own here and runs the shared boss-room gate on area flag 2 instead.
void RunStageEnemyKind31(Enemy* e) {
  switch (g_stage_code) {
    case 1: UpdateStage1EnemyKind31(e); break;
    case 6: case 213: case 412: UpdateStage6EnemyKind31(e); break;
    case 8: case 15: case 30: UpdateStage8EnemyKind31(e); break;
    case 10: UpdateStage10EnemyKind31(e); break;
    case 111: UpdateBossRoomGate(e, 2); break;
    case 119: UpdateStage119EnemyKind31(e); break;
    case 120: UpdateStage120EnemyKind31(e); break;
    case 205: UpdateStage205EnemyKind31(e); break;
    case 207: UpdateStage207EnemyKind31(e); break;
    case 302: case 303: case 309: case 313: case 318: case 323: case 326:
      UpdateStage302EnemyKind31(e);
      break;
    case 307: UpdateStage307EnemyKind31(e); break;
    case 315: UpdateStage315EnemyKind31(e); break;
    case 317: UpdateStage317EnemyKind31(e); break;
    case 320: UpdateStage320EnemyKind31(e); break;
    case 417: UpdateStage417EnemyKind31(e); break;
    case 419: UpdateStage419EnemyKind31(e); break;
    case 504: UpdateStage504EnemyKind31(e); break;
    case 506: UpdateStage506EnemyKind31(e); break;
    case 508: case 516: UpdateStage508EnemyKind31(e); break;
    case 523: UpdateStage523EnemyKind31(e); break;
    case 524: UpdateStage524EnemyKind31(e); break;
    case 526: UpdateStage526EnemyKind31(e); break;
    default: break;
  }
}

// Kind 32 mixes stage routines with boss-room gates, and each gate case passes the area flag it
// opens on. Stage 1 and stage 8 are handled by the dispatcher itself rather than by a plain call.
void RunStageEnemyKind32(Enemy* e) {
  switch (g_stage_code) {
    case 1:
      // The stage-1 routine runs only while the enemy is still in the new state. In any other
      // state this case does nothing with it.
      if (e->state == ENEMY_STATE_NEW) UpdateStage1EnemyKind32(e);
      break;
    // A kind-32 enemy in stage 8 is freed the first time it is dispatched, before any routine sees
    // it.
    case 8: e->state = ENEMY_STATE_FREE; break;
    case 10: UpdateStage10EnemyKind32(e); break;
    case 119: UpdateStage119EnemyKind32(e); break;
    case 120: UpdateStage120EnemyKind32(e); break;
    case 205: case 214: UpdateStage205EnemyKind32(e); break;
    case 310: case 509: UpdateStage310EnemyKind32(e); break;
    case 315: UpdateStage315EnemyKind32(e); break;
    case 320: UpdateStage320EnemyKind32(e); break;
    case 323: UpdateStage323EnemyKind32(e); break;
    case 419: UpdateStage419EnemyKind32(e); break;
    case 506: UpdateStage506EnemyKind32(e); break;
    case 508: case 516: UpdateStage508EnemyKind32(e); break;
    case 523: UpdateStage523EnemyKind32(e); break;
    case 526: UpdateStage526EnemyKind32(e); break;
    // The boss-room gates, with the area flag each opens on.
    case 6: case 307: UpdateBossRoomGate(e, 2); break;
    case 115: case 213: UpdateBossRoomGate(e, 8); break;
    case 207: case 417: UpdateBossRoomGate(e, 7); break;
    case 406: UpdateBossRoomGate(e, 1); break;
    case 412: UpdateBossRoomGate(e, 4); break;
    case 504: UpdateBossRoomGate(e, 0); break;
    case 520: UpdateBossRoomGate(e, 6); break;
    case 528: UpdateBossRoomGate(e, 10); break;
    default: break;
  }
}

// Kinds 30 to 32 go to the dispatchers above, and 33 to 37 are switched inline by stage code. Any
// other kind, and any stage without a case, falls through and does nothing.
void RunStageEnemyKind(Enemy* e) {
  switch (e->kind) {
    case 30: RunStageEnemyKind30(e); break;
    case 31: RunStageEnemyKind31(e); break;
    case 32: RunStageEnemyKind32(e); break;
    // Stages 508 and 516 share one routine here, as they do for every stage kind.
    case 33:
      switch (g_stage_code) {
        case 1: UpdateStage1EnemyKind33(e); break;
        case 120: UpdateStage120EnemyKind33(e); break;
        case 315: UpdateStage315EnemyKind33(e); break;
        case 320: UpdateStage320EnemyKind33(e); break;
        case 419: UpdateStage419EnemyKind33(e); break;
        case 504: UpdateStage504EnemyKind33(e); break;
        case 508: case 516: UpdateStage508EnemyKind33(e); break;
        case 523: UpdateStage523EnemyKind33(e); break;
        case 526: UpdateStage526EnemyKind33(e); break;
        default: break;
      }
      break;
    case 34:
      switch (g_stage_code) {
        case 1: UpdateStage1EnemyKind34(e); break;
        case 120: UpdateStage120EnemyKind34(e); break;
        case 419: UpdateStage419EnemyKind34(e); break;
        case 508: case 516: UpdateStage508EnemyKind34(e); break;
        case 523: UpdateStage523EnemyKind34(e); break;
        case 526: UpdateStage526EnemyKind34(e); break;
        default: break;
      }
      break;
    case 35:
      switch (g_stage_code) {
        case 1: UpdateStage1EnemyKind35(e); break;
        case 419: UpdateStage419EnemyKind35(e); break;
        case 523: UpdateStage523EnemyKind35(e); break;
        case 526:
          // The dispatcher itself starts this one at double size.
          if (e->state == ENEMY_STATE_NEW) {
            e->scale_pct = 200.0;
            e->state = ENEMY_STATE_ACTIVE;
          } else {
            UpdateStage526EnemyKind35(e);
          }
          break;
        default: break;
      }
      break;
    case 36:
      switch (g_stage_code) {
        case 1: UpdateStage1EnemyKind36(e); break;
        case 419: UpdateStage419EnemyKind36(e); break;
        // Stages 523, 524 and 525 all run stage 523's kind-36 routine.
        case 523: case 524: case 525: UpdateStage523EnemyKind36(e); break;
        default: break;
      }
      break;
    case 37:
      switch (g_stage_code) {
        case 419: UpdateStage419EnemyKind37(e); break;
        // Kind 37 in stage 523 is a boss-room gate, the one gate call in this file with a negative
        // flag.
        case 523: UpdateBossRoomGate(e, -1); break;
        default: break;
      }
      break;
    default: break;
  }
}

// A follower of size n that the dispatcher runs itself.
void RunBuiltInFollower(EnemyPart* p, double n) {
  if (p->state == PART_STATE_NEW) {
    p->state = PART_STATE_ACTIVE;
    p->size = n;
  } else if (p->state == PART_STATE_ACTIVE) {
    PlacePartOnOwner(p);
  }
}

// Part kinds 16-29 by area: a routine, or a built-in follower size, or nothing.
struct AreaPartEntry {
  // Checked first: when it is non-null it runs and built_in is ignored.
  PartRoutine routine;
  // Read only when routine is null; both empty means the part kind does nothing in that area.
  int16_t built_in;  // > 0: a built-in follower of this size
};

// Indexed [kind - 16][area - 1]. Kind 20 in area 6 has no routine and a built-in size of 112, so
// RunPartKind turns it into a follower of size 112. Kind 24 in area 1 is {nullptr, 0} and does
// nothing.
const AreaPartEntry kAreaPartKinds[14][6] = {
    // 16
    {{UpdateArea1PartKind16, 0}, {UpdateArea2PartKind16, 0}, {nullptr, 0}, {nullptr, 0},
     {UpdateArea5PartKind16, 0}, {UpdateArea6PartKind16, 0}},
    // 17
    {{UpdateArea6PartKind17, 0}, {UpdateArea6PartKind17, 0}, {UpdateArea3PartKind17, 0},
     {UpdateArea4PartKind17, 0}, {UpdateArea3PartKind17, 0}, {UpdateArea6PartKind17, 0}},
    // 18
    {{UpdateArea1PartKind18, 0}, {UpdateArea1PartKind18, 0}, {UpdateArea1PartKind18, 0},
     {UpdateArea1PartKind18, 0}, {UpdateArea1PartKind18, 0}, {UpdateArea1PartKind18, 0}},
    // 19
    {{UpdateArea1PartKind19, 0}, {UpdateArea2PartKind19, 0}, {UpdateArea1PartKind19, 0},
     {UpdateArea1PartKind19, 0}, {UpdateArea1PartKind19, 0}, {UpdateArea1PartKind19, 0}},
    // 20
    {{UpdateArea1PartKind20, 0}, {UpdateArea2PartKind20, 0}, {nullptr, 0},
     {UpdateArea1PartKind20, 0}, {UpdateArea5PartKind20, 0}, {nullptr, 112}},
    // 21
    {{nullptr, 24}, {nullptr, 0}, {nullptr, 0}, {UpdateArea4PartKind21, 0}, {nullptr, 24},
     {nullptr, 24}},
    // 22
    {{UpdateArea1PartKind22, 0}, {nullptr, 0}, {nullptr, 0}, {UpdateFixedPart, 0},
     {nullptr, 48}, {nullptr, 48}},
    // 23
    {{UpdateArea1PartKind23, 0}, {nullptr, 0}, {nullptr, 0}, {UpdateArea1PartKind23, 0},
     {UpdateArea1PartKind23, 0}, {UpdateArea1PartKind23, 0}},
    // 24
    {{nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {UpdateArea4PartKind24, 0},
     {UpdateArea5PartKind24, 0}, {nullptr, 0}},
    // 25
    {{UpdateArea1PartKind25, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
     {UpdateFollowerPart, 0}},
    // 26
    {{nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 64}},
    // 27
    {{nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
     {UpdateArea6PartKind27, 0}},
    // 28
    {{nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {UpdateArea4PartKind28, 0}, {nullptr, 0},
     {UpdateArea6PartKind28, 0}},
    // 29
    {{nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 48}, {nullptr, 0}, {nullptr, 0}},
};

// Part kinds 30 to 36 by stage code. Several cases borrow another stage's or another kind's
// routine: kind 32 in stage 120 runs stage 119's kind-31 routine, kind 32 in stage 323 runs stage
// 201's kind-30 routine, kind 33 in stage 119 runs stage 320's kind-31 routine, and kind 35 in
// stage 111 runs its own kind-30 routine.
void RunStagePartKind(EnemyPart* p) {
  switch (p->kind) {
    case 30:
      switch (g_stage_code) {
        case 1: UpdateStage1PartKind30(p); break;
        case 6: UpdateStage6PartKind30(p); break;
        case 10: UpdateStage10PartKind30(p); break;
        case 111: UpdateStage111PartKind30(p); break;
        case 115: UpdateStage115PartKind30(p); break;
        case 119: UpdateStage119PartKind30(p); break;
        case 120: UpdateStage120PartKind30(p); break;
        case 201: UpdateStage201PartKind30(p); break;
        case 207: UpdateStage207PartKind30(p); break;
        case 213: UpdateStage213PartKind30(p); break;
        case 307: UpdateStage307PartKind30(p); break;
        case 315: UpdateStage315PartKind30(p); break;
        case 317: UpdateStage317PartKind30(p); break;
        case 320: case 520: UpdateStage320PartKind30(p); break;
        case 406: UpdateStage406PartKind30(p); break;
        case 412: UpdateStage412PartKind30(p); break;
        case 417: UpdateStage417PartKind30(p); break;
        case 419: UpdateFollowerPart(p); break;
        case 504: UpdateStage504PartKind30(p); break;
        case 508: case 516: UpdateStage508PartKind30(p); break;
        case 523: UpdateStage523PartKind30(p); break;
        case 524: UpdateStage524PartKind30(p); break;
        case 526: UpdateStage526PartKind30(p); break;
        case 528: UpdateStage528PartKind30(p); break;
        default: break;
      }
      break;
    case 31:
      switch (g_stage_code) {
        case 1: UpdateStage1PartKind31(p); break;
        // Built-in followers differ by stage: size 48 in stages 6, 213 and 412, and 64 in 8, 15
        // and 30.
        case 6: case 213: case 412: RunBuiltInFollower(p, 48.0); break;
        case 8: case 15: case 30: RunBuiltInFollower(p, 64.0); break;
        case 10: UpdateStage10PartKind31(p); break;
        case 111: UpdateStage111PartKind31(p); break;
        case 119: UpdateStage119PartKind31(p); break;
        case 120: UpdateStage120PartKind31(p); break;
        case 307: UpdateStage307PartKind31(p); break;
        case 315: UpdateStage315PartKind31(p); break;
        case 320: case 520: UpdateStage320PartKind31(p); break;
        case 417: UpdateStage417PartKind31(p); break;
        // Stage 419 makes kind 31 a size-32 follower, while its kind 30 uses the shared follower
        // routine and its kind 34 the fixed-part routine.
        case 419: RunBuiltInFollower(p, 32.0); break;
        case 504: UpdateStage504PartKind31(p); break;
        case 508: case 516: UpdateStage508PartKind31(p); break;
        case 523: UpdateStage523PartKind31(p); break;
        default: break;
      }
      break;
    case 32:
      switch (g_stage_code) {
        case 1: UpdateFollowerPart(p); break;
        case 111: UpdateStage111PartKind32(p); break;
        case 119: UpdateStage119PartKind32(p); break;
        case 120: UpdateStage119PartKind31(p); break;
        case 213: UpdateStage213PartKind32(p); break;
        case 307: UpdateStage307PartKind32(p); break;
        case 315: UpdateStage315PartKind32(p); break;
        case 323: UpdateStage201PartKind30(p); break;
        case 412: UpdateStage412PartKind32(p); break;
        case 504: UpdateStage504PartKind32(p); break;
        case 508: case 516: UpdateStage508PartKind32(p); break;
        default: break;
      }
      break;
    case 33:
      switch (g_stage_code) {
        case 1: UpdateStage1PartKind33(p); break;
        case 111: UpdateStage111PartKind33(p); break;
        case 119: UpdateStage320PartKind31(p); break;
        case 120: UpdateStage120PartKind33(p); break;
        case 307: UpdateStage307PartKind33(p); break;
        case 315: UpdateStage315PartKind33(p); break;
        case 419: UpdateStage419PartKind33(p); break;
        case 504: UpdateStage504PartKind33(p); break;
        case 508: case 516: UpdateStage508PartKind33(p); break;
        default: break;
      }
      break;
    case 34:
      switch (g_stage_code) {
        case 111: UpdateStage111PartKind34(p); break;
        case 419: UpdateFixedPart(p); break;
        case 504: UpdateStage504PartKind34(p); break;
        case 508: case 516: UpdateStage508PartKind34(p); break;
        case 523: UpdateStage523PartKind34(p); break;
        default: break;
      }
      break;
    case 35:
      switch (g_stage_code) {
        case 111: UpdateStage111PartKind30(p); break;
        // Kind 35 in stage 504 is a built-in follower of size 64.
        case 504: RunBuiltInFollower(p, 64.0); break;
        case 523: UpdateStage523PartKind35(p); break;
        default: break;
      }
      break;
    case 36:
      switch (g_stage_code) {
        case 1: UpdateStage1PartKind36(p); break;
        case 523: UpdateStage523PartKind36(p); break;
        default: break;
      }
      break;
    default: break;
  }
}

}  // namespace

// A null enemy returns at once. Kinds 0 to 15 map to fixed routines in every area and stage. The
// area range reads kAreaEnemyKinds, and kinds from ENEMY_KIND_FIRST_STAGE below ENEMY_KIND_COUNT
// go to the stage dispatcher. Negative kinds and kinds at or above the count fall through and do
// nothing.
void RunEnemyKind(Enemy* e) {
  if (!e) return;
  const int kind = e->kind;
  switch (kind) {
    case 0: UpdateStandardEnemyKind0(e); return;
    case 1: UpdateStandardEnemyKind1(e); return;
    case 2: UpdateStandardEnemyKind2(e); return;
    case 3: UpdateStandardEnemyKind3(e); return;
    case 4: UpdateStandardEnemyKind4(e); return;
    case 5: UpdateStandardEnemyKind5(e); return;
    case 6: UpdateStandardEnemyKind6(e); return;
    case 7: UpdateStandardEnemyKind7(e); return;
    case 8: UpdateStandardEnemyKind8(e); return;
    case 9: UpdateStandardEnemyKind9(e); return;
    case 10: UpdateStandardEnemyKind10(e); return;
    case 11: UpdateStandardEnemyKind11(e); return;
    case 12: UpdateMapDevice(e); return;
    case 13: UpdateBreakableBlock(e); return;
    case 14: UpdateMovingPlatform(e); return;
    case 15: UpdateMessageSign(e); return;
    default: break;
  }
  // Example: kind 24 in area 4 reads row 24 - 16 = 8, column 3, which is UpdateArea4EnemyKind24.
  // Kind 26 in area 4 reaches the same routine through row 10.
  if (kind >= ENEMY_KIND_FIRST_AREA && kind < ENEMY_KIND_FIRST_STAGE) {
    // The area bounds keep the column index g_area - 1 inside 0 to 5. Outside areas 1 to 6, every
    // area-range kind does nothing.
    if (g_area < 1 || g_area > 6) return;
    const EnemyRoutine routine = kAreaEnemyKinds[kind - ENEMY_KIND_FIRST_AREA][g_area - 1];
    // Null entries mean the kind has no behaviour in that area, and the enemy is left untouched.
    if (routine) routine(e);
    return;
  }
  // The stage dispatcher handles only kinds 30 to 37. Any higher kind below the count reaches it
  // and then does nothing.
  if (kind >= ENEMY_KIND_FIRST_STAGE && kind < ENEMY_KIND_COUNT) RunStageEnemyKind(e);
}

// Follows the same three tiers as RunEnemyKind, but with literal bounds: area kinds 16 to 29 and
// stage kinds 30 to 36. A null part returns at once.
void RunPartKind(EnemyPart* p) {
  if (!p) return;
  const int kind = p->kind;
  switch (kind) {
    case 0: UpdateStandardPartKind0(p); return;
    // Kinds 1, 2, 5 and 8 all use the shared follower routine, with no size set by the dispatcher.
    case 1: case 2: case 5: case 8: UpdateFollowerPart(p); return;
    case 3: UpdateStandardPartKind3(p); return;
    // Kinds 4 and 13 return at once. The part is neither updated nor placed on its owner by the
    // dispatcher.
    case 4: case 13: return;
    case 6: UpdateStandardPartKind6(p); return;
    case 7: UpdateStandardPartKind7(p); return;
    case 9: UpdateStandardPartKind9(p); return;
    case 10: UpdateStandardPartKind10(p); return;
    case 11: UpdateStandardPartKind11(p); return;
    case 12: UpdateSaveTerminalPart(p); return;
    // The exhaust and glow kinds are matched in the switch, so they are handled before any range
    // check.
    case PART_KIND_EXHAUST: UpdateExhaustPart(p); return;
    case PART_KIND_GLOW: UpdateGlowPart(p); return;
    default: break;
  }
  // Kind 21 in area 5 reads {nullptr, 24}: with no routine, it runs as a built-in follower of size
  // 24.
  if (kind >= 16 && kind < 30) {
    // The same area guard as for enemies keeps the table column in range. Outside areas 1 to 6,
    // area part kinds do nothing.
    if (g_area < 1 || g_area > 6) return;
    const AreaPartEntry& entry = kAreaPartKinds[kind - 16][g_area - 1];
    if (entry.routine) entry.routine(p);
    else if (entry.built_in > 0) RunBuiltInFollower(p, entry.built_in);
    return;
  }
  // Kinds 37 and above, and negative kinds, fall through untouched.
  if (kind >= 30 && kind <= 36) RunStagePartKind(p);
}
