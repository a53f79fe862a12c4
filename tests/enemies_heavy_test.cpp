#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "enemies/enemy_bullets.h"
#include "enemies/enemy_kinds.h"
#include "enemies/enemy_parts.h"
#include "enemies/missiles.h"
#include "enemies_standard_rig.h"

using namespace enemy_rig;

namespace {

constexpr int kTankCode = 64 + 10;
constexpr int kMechCode = 64 + 11;

void Kind10(Enemy* e) { UpdateStandardEnemyKind10(e); }
void Kind11(Enemy* e) { UpdateStandardEnemyKind11(e); }

// 60 cells wide, floor top at row 12 (y 384).
std::vector<std::string> FloorRoom() {
  std::vector<std::string> rows = OpenRoom(60, 14);
  rows[12] = rows[13] = std::string(60, '#');
  return rows;
}

TEST(StandardHeavy, TankStandsOnTheFloorOrIsRefused) {
  Start(FloorRoom(), 800, 350);
  Enemy* e = SpawnEnemy(kTankCode, 0, 300, 300, 0, -1, -1, 0, 0);
  Step(Kind10, e);
  ASSERT_EQ(e->state, ENEMY_STATE_ACTIVE);
  EXPECT_DOUBLE_EQ(e->y, 384.0 - 116.0);
  EXPECT_EQ(e->facing, 0);  // never mirrored, even with the player on its right
  EXPECT_EQ(e->hp, 1600);
  EXPECT_EQ(e->back_part_count, 9);
  EXPECT_EQ(e->front_part_count, 10);
  EXPECT_EQ(Front(e, 9)->frame, 9);  // the turret
  EXPECT_EQ(Front(e, 2)->parent, Front(e, 1));
  EXPECT_EQ(Back(e, 8)->parent, Back(e, 7));
  EXPECT_EQ(Back(e, 4)->brightness, 192);

  // no floor within reach below it: refused
  std::vector<std::string> deep = OpenRoom(60, 30);
  deep[28] = std::string(60, '#');
  Start(deep, 800, 350);
  e = SpawnEnemy(kTankCode, 0, 300, 100, 0, -1, -1, 0, 0);
  Step(Kind10, e);
  EXPECT_EQ(e->state, ENEMY_STATE_FREE);
}

// Runs one part through the part frame until the predicate or the limit.
template <typename Pred>
int RunPart(Enemy* owner, EnemyPart* p, int limit, Pred done) {
  int frames = 0;
  while (frames < limit && !done()) {
    UpdateEnemyPart(p);
    owner->age += 1;
    ++frames;
  }
  return frames;
}

// A mech body standing in the room; the gun is the front part 3.
Enemy* StartMech(int variant) {
  Start(FloorRoom(), 800, 350);
  Enemy* e = SpawnEnemy(kMechCode, (int16_t)variant, 400, 300, 0, -1, -1, 0, 0);
  Step(Kind11, e);
  return e;
}

TEST(StandardHeavy, MechSetUp) {
  for (int variant : {0, 3}) {
    Enemy* e = StartMech(variant);
    ASSERT_EQ(e->state, ENEMY_STATE_ACTIVE);
    EXPECT_DOUBLE_EQ(e->y, 384.0 - 128.0);
    EXPECT_EQ(e->timer_b, variant);
    ASSERT_EQ(e->front_part_count, 4);
    ASSERT_EQ(e->back_part_count, 3);
    const int v = variant ? 4 : 0;
    EXPECT_EQ(Front(e, 3)->frame, v + 3);  // sweep gun or laser
    EXPECT_EQ(Back(e, 2)->frame, v + 2);   // rear foot
    EXPECT_EQ(Back(e, 2)->parent, Back(e, 1));
    EXPECT_DOUBLE_EQ(Front(e, 3)->offset_x, 47.0);
  }
}

}  // namespace
