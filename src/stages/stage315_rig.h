// The list places of the stage-315 war machine's parts, which the body and
// the parts reach each other through. A weapon part's scratch_short is its
// command flag: the body writes 1, the part steps it on and writes 0 when
// its action is done.
#pragma once

constexpr int STAGE315_CORE = 0;         // back list
constexpr int STAGE315_FRONT_CLAW = 0;   // front list from here on
constexpr int STAGE315_REAR_CLAW = 1;
constexpr int STAGE315_POD = 2;
constexpr int STAGE315_TURRET = 3;
constexpr int STAGE315_ARM_ROOT = 4;
constexpr int STAGE315_CANNON = 5;
constexpr int STAGE315_UPPER_CLAW = 6;
constexpr int STAGE315_LOWER_CLAW = 7;
constexpr int STAGE315_FIST = 10;

// Body phases that the parts read or write.
constexpr int STAGE315_PHASE_CHARGE = 5;
constexpr int STAGE315_PHASE_CANNON_READY = 8;
constexpr int STAGE315_PHASE_SWEEP = 9;
constexpr int STAGE315_PHASE_RETURN = 100;

// The area flag of the beaten boss.
constexpr int STAGE315_BEATEN_FLAG = 8;
