// Stage 1: the opening scene and its battle. The kind routines themselves
// are declared with the other stage kinds in stage_kinds.h.
#pragma once

#include <cstdint>

struct Enemy;

// Enemy.phase of the transport (enemy kind 31 of stage 1).
enum Stage1TransportPhase : int16_t {
  STAGE1_TRANSPORT_HANGING = 0,
  STAGE1_TRANSPORT_FALLING = 1,
  STAGE1_TRANSPORT_COMPRESSING = 2,
  STAGE1_TRANSPORT_REBOUNDING = 3,
  STAGE1_TRANSPORT_DRIVING = 4,
  STAGE1_TRANSPORT_BRAKING = 5,
  STAGE1_TRANSPORT_ARM_UP = 6,
  STAGE1_TRANSPORT_LAUNCH = 7,
  STAGE1_TRANSPORT_ARM_DOWN = 8,
  STAGE1_TRANSPORT_PARKED = 9,
  STAGE1_TRANSPORT_RESTART = 10,
  STAGE1_TRANSPORT_PARKED_AFTER_RESTART = 11,
};

// States 3-5 of an allied soldier: thrown up and to the left, lands, and
// lies there.
void UpdateStage1SoldierDeath(Enemy* soldier, int16_t airborne_frame, int16_t landed_frame);
