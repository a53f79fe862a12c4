// Stage 111 boss: the list slots by which the body addresses its parts.
#pragma once

// back list
constexpr int kStage111RearLeg = 0;
constexpr int kStage111GrenadeArm = 1;
// front list
constexpr int kStage111FrontLeg = 0;
constexpr int kStage111GroundGun = 1;
constexpr int kStage111Saw = 2;
constexpr int kStage111Launcher = 3;
