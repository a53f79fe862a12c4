// Shared enemy operations: facing, animation, death, snapping, standoff,
// walk direction, hazards, the late-update list, the terrain walker and the
// surface crawler.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/globals.h"
#include "enemies/enemy_helpers.h"
#include "player/player.h"
#include "support/map_fixture.h"
#include "support/player_rig.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/pools.h"
#include "world/records.h"
#include "world/stage_map.h"

namespace {

class EnemyHelpers : public ::testing::Test {
 protected:
  PlayerRig rig;

  void Room(const std::vector<std::string>& rows, double player_x = 100) {
    rig.Start(rows, player_x, 224);
  }

  // A ground walker with a 16 x 32 box standing on the floor of FlatRoomRows.
  Enemy* Walker(double x, int walk_dir) {
    Enemy* e = SpawnEnemy(128, 0, x, 240, 0, -1, -1, 0, 0);
    e->state = ENEMY_STATE_ACTIVE;
    e->half_width = 8;
    e->height_up = 16;
    e->height_down = 16;
    e->speed = 1.0;
    e->hp = e->max_hp = 10;
    e->walk_dir = (int16_t)walk_dir;
    e->facing = walk_dir < 0 ? FACING_LEFT : FACING_RIGHT;
    return e;
  }

  // One walker frame with the bookkeeping the enemy frame does around it.
  static void Walk(Enemy* e, double jump_speed, double jump_height) {
    WalkEnemyOnTerrain(48, 1, 2.0, 2.0, jump_speed, jump_height, 4.0, e);
    e->was_airborne = e->airborne;
    e->age = NextAge(e->age);
  }
};

TEST_F(EnemyHelpers, FacingFollowsThePlayerAndTurnsEveryThirdFrame) {
  Room(FlatRoomRows());
  struct Case {
    double player_x;
    int walk_dir;
    short facing, facing6;
  } cases[] = {{100, 0, 0, 0}, {500, 0, 3, 5}, {500, -1, 0, 0}, {100, 1, 3, 5}};
  for (const Case& c : cases) {
    g_player.x = c.player_x;
    Enemy* e = Walker(300, c.walk_dir);
    InitFacingTowardPlayer(e);
    EXPECT_EQ(e->facing, c.facing) << c.player_x << " " << c.walk_dir;
    EXPECT_EQ(e->target_facing, c.facing);
    EXPECT_EQ(e->facing6, c.facing6);
  }

  // facing right, the player on the left: one step every third frame, frames 0,1,1,0
  g_player.x = 100;
  Enemy* e = Walker(300, 1);
  e->facing = FACING_RIGHT;
  e->target_facing = -1;
  std::vector<short> facings, frames;
  for (int f = 0; f < 9; ++f) {
    TurnEnemyFacing(e, 1, 0);
    facings.push_back(e->facing);
    frames.push_back(e->frame);
    e->age += 1;
  }
  EXPECT_EQ(facings, (std::vector<short>{2, 2, 2, 1, 1, 1, 0, 0, 0}));
  EXPECT_EQ(frames, (std::vector<short>{1, 1, 1, 1, 1, 1, 0, 0, 0}));
  EXPECT_EQ(IsFacingPlayer(e), 1);

  // the six-step form derives the four-step facing
  e->facing6 = 5;
  e->facing = FACING_RIGHT;
  e->target_facing = -1;
  e->age = 0;
  std::vector<short> derived;
  for (int f = 0; f < 6; ++f) {
    TurnEnemyFacing6(e, 1, 0);
    derived.push_back(e->facing);
    e->age += 3;
  }
  EXPECT_EQ(derived, (std::vector<short>{2, 2, 1, 1, 0, 0}));
}

TEST_F(EnemyHelpers, WalkAnimationStepsWithTheFacingAndWraps) {
  Room(FlatRoomRows());
  Enemy* e = Walker(300, 1);
  e->facing = FACING_RIGHT;
  e->vx = 1;
  e->frame = 0;  // outside 4..7: restarts at 4
  std::vector<short> frames;
  for (int f = 0; f < 8; ++f) {
    AnimateEnemyWalk(e, 2, 4, 7);
    frames.push_back(e->frame);
    e->anim_timer += 1;
  }
  EXPECT_EQ(frames, (std::vector<short>{4, 5, 5, 6, 6, 7, 7, 4}));
  // walking backward (or standing) steps the other way
  e->vx = -1;
  e->anim_timer = 2;
  AnimateEnemyWalk(e, 2, 4, 7);
  EXPECT_EQ(e->frame, 7);
  EXPECT_EQ(e->target_facing, FACING_LEFT);
}

// One state a frame: the kill frame only sets the throw up (the body is
// still where it died), and the fade starts in the frame after the landing.
TEST_F(EnemyHelpers, KnockBackDeathLandsAndFadesOut) {
  Room(FlatRoomRows());
  Enemy* e = Walker(300, 1);
  e->facing = FACING_RIGHT;
  e->center_dy = 4;
  e->state = ENEMY_STATE_KILLED;
  AnimateEnemyDeath(e, 20, 21);
  EXPECT_EQ(e->state, ENEMY_STATE_DYING);
  EXPECT_EQ(e->vx, -1.6);  // thrown backward
  EXPECT_EQ(e->vy, -1.2);
  EXPECT_EQ(e->x, 300);
  EXPECT_EQ(e->y, 244);  // only lowered by its bob
  EXPECT_EQ(e->scratch_real[0], 0.0);
  EXPECT_EQ(e->frame, 20);
  AnimateEnemyDeath(e, 20, 21);  // the throw flies from the next frame on
  EXPECT_NEAR(e->x, 300 - 1.6, 1e-9);
  EXPECT_EQ(e->scratch_real[0], -1.2);
  int frames = 0;
  while (e->state == ENEMY_STATE_DYING && frames < 200) {
    AnimateEnemyDeath(e, 20, 21);
    ++frames;
  }
  ASSERT_EQ(e->state, ENEMY_STATE_FADING);
  EXPECT_EQ(e->frame, 21);
  EXPECT_EQ(e->blend, DRAW_BLEND_TRANSLUCENT);
  EXPECT_EQ(e->alpha, 255);  // the landing frame does not fade yet
  EXPECT_LT(e->x, 300);
  EXPECT_NEAR(e->y, 254, 2.0);  // its point box rests on the floor
  for (int f = 0; f < 15; ++f) AnimateEnemyDeath(e, 20, 21);
  EXPECT_EQ(e->state, ENEMY_STATE_FADING);
  AnimateEnemyDeath(e, 20, 21);  // 16 frames of 16 from 255
  EXPECT_EQ(e->state, ENEMY_STATE_FREE);
}

TEST_F(EnemyHelpers, SnapToFloorAcceptsTheDistancePlusTheHeight) {
  Room(FlatRoomRows());  // floor top at 256
  struct Case {
    double gap;  // floor minus y
    uint8_t airborne_if_far;
    double y_after;
    uint8_t airborne;
    short state;
  } cases[] = {
      {79, 1, 224, 0, ENEMY_STATE_ACTIVE},
      {80, 1, 176, 1, ENEMY_STATE_ACTIVE},
      {80, 0, 176, 0, ENEMY_STATE_FREE},
  };
  for (const Case& c : cases) {
    Enemy* e = Walker(300, 0);
    e->height_down = 32;
    e->y = 256 - c.gap;
    SnapEnemyToFloor(c.airborne_if_far, 16, e);
    EXPECT_EQ(e->y, c.y_after) << c.gap;
    EXPECT_EQ(e->airborne, c.airborne) << c.gap;
    EXPECT_EQ(e->state, c.state) << c.gap;
    e->state = ENEMY_STATE_FREE;
  }
  // a ceiling 40 px above the box's top is taken (32 + the 16 of the height),
  // one 50 px away removes it
  std::vector<std::string> rows = FlatRoomRows();
  rows[2] = std::string(30, '#');  // ceiling at y 96
  BuildMap(rows);
  Enemy* e = Walker(300, 0);
  e->y = 96 + 16 + 40;
  SnapEnemyToCeiling(32, e);
  EXPECT_EQ(e->y, 112);
  e->y = 96 + 16 + 50;
  SnapEnemyToCeiling(32, e);
  EXPECT_EQ(e->state, ENEMY_STATE_FREE);
}

TEST_F(EnemyHelpers, StandoffKeepsTheOldTargetWithin64Px) {
  Room(FlatRoomRows(60));
  g_camera.x = 0;
  g_player.x = 200;
  // right of the player: reference + distance, capped by the view's right edge
  EXPECT_EQ(ChooseStandoffX(400, 0, 150, 200, 32, 0), 350);
  EXPECT_EQ(ChooseStandoffX(400, 300, 150, 200, 32, 0), 300);  // 50 px: old kept
  EXPECT_EQ(ChooseStandoffX(400, 280, 150, 200, 32, 0), 350);  // 70 px: new
  EXPECT_EQ(ChooseStandoffX(600, 0, 900, 200, 32, 0), 864);    // 896 - margin
  g_camera.x = -100;
  EXPECT_EQ(ChooseStandoffX(600, 0, 900, 200, 32, 0), 964);
  g_camera.x = 0;
  // left of the player: reference - distance, not beyond the left edge
  EXPECT_EQ(ChooseStandoffX(100, 500, 150, 200, 32, 0), 50);
  EXPECT_EQ(ChooseStandoffX(100, 500, 300, 200, 32, 0), 32);
  // a side lock keeps an enemy that is already on the near side where it is
  EXPECT_EQ(ChooseStandoffX(300, 0, 150, 200, 32, -1), 300);
  EXPECT_EQ(ChooseStandoffX(100, 500, 150, 200, 32, 1), 100);
}

TEST_F(EnemyHelpers, WalkDirectionRefusesTheBlockedSide) {
  Room(FlatRoomRows());
  Enemy* e = Walker(300, 0);
  EXPECT_EQ(ChooseWalkDirection(e, 0, 310, 16), 0);  // dead zone
  EXPECT_EQ(ChooseWalkDirection(e, 0, 400, 16), 1);
  EXPECT_EQ(ChooseWalkDirection(e, 0, 200, 16), -1);
  e->blocked_dir = 1;
  e->backoff = 10;
  EXPECT_EQ(ChooseWalkDirection(e, 0, 400, 16), 0);
  EXPECT_EQ(e->backoff, 10);
  EXPECT_EQ(ChooseWalkDirection(e, 1, 400, 16), 0);
  EXPECT_EQ(e->backoff, 0);
  EXPECT_EQ(e->blocked_dir, 1);
  EXPECT_EQ(ChooseWalkDirection(e, 0, 200, 16), -1);  // the other way lifts the block
  EXPECT_EQ(e->blocked_dir, 0);
}

TEST_F(EnemyHelpers, HazardsKillOrWearDown) {
  struct Case {
    char cell;
    short state_after;
    int hp_after_8_frames;
  } cases[] = {
      {'-', ENEMY_STATE_KILLED, 50},  // fatal band
      {'=', ENEMY_STATE_ACTIVE, 34},  // barrier: 8 on frames 0 and 4
      {'^', ENEMY_STATE_ACTIVE, 50},  // strips do not count for enemies
  };
  for (const Case& c : cases) {
    std::vector<std::string> rows = FlatRoomRows();
    rows[7][9] = c.cell;
    Room(rows);
    Enemy* e = Walker(9 * 32 + 16, 0);
    e->hp = e->max_hp = 50;
    e->y = 7 * 32 + 24;  // the box's top sample lies in the band
    for (int f = 0; f < 8 && e->state == ENEMY_STATE_ACTIVE; ++f) {
      ApplyHazardsToEnemy(e);
      e->age += 1;
    }
    EXPECT_EQ(e->state, c.state_after) << c.cell;
    EXPECT_EQ(e->hp, c.hp_after_8_frames) << c.cell;
  }
}

TEST_F(EnemyHelpers, LateUpdateListTakesTheFirstFreeEntryAndRefusesWhenFull) {
  Room(FlatRoomRows());
  Enemy* a = Walker(100, 0);
  Enemy* b = Walker(200, 0);
  g_late_update_list[0] = 7;
  AddToLateUpdateList(LATE_UPDATE_PLATFORM, a);
  EXPECT_EQ(a->late_slot, 1);
  EXPECT_EQ(a->late_type, LATE_UPDATE_PLATFORM);
  EXPECT_EQ(g_late_update_list[1], a->slot);
  EXPECT_EQ(g_late_update_count, 2);

  for (int16_t& v : g_late_update_list) v = 5;
  AddToLateUpdateList(LATE_UPDATE_BLOCK, b);
  EXPECT_EQ(b->state, ENEMY_STATE_FREE);
  EXPECT_EQ(b->late_slot, -1);
  for (int16_t v : g_late_update_list) ASSERT_EQ(v, 5);
}

// --- terrain walker ---------------------------------------------------------

TEST_F(EnemyHelpers, WalkerWalksTheFloorAndStopsAtATooHighStep) {
  std::vector<std::string> rows = FlatRoomRows(40);
  rows[7][14] = '#';  // a 32-px step at x 448
  Room(rows);
  Enemy* e = Walker(300, 1);
  int f = 0;
  while (e->blocked_dir == 0 && f < 200) {
    Walk(e, 5.0, 16.0);
    ++f;
    ASSERT_EQ(e->airborne, 0);
    ASSERT_EQ(e->y, 240);
  }
  ASSERT_EQ(e->blocked_dir, 1);
  EXPECT_EQ(e->backoff, 16);
  EXPECT_EQ(e->scratch_table_a[15], 0);
  const double stop_x = e->x;
  EXPECT_LT(stop_x + 48, 448 + 32);  // it stopped one probe short of the step
  // it backs away for 16 frames, then stands
  Walk(e, 5.0, 16.0);
  EXPECT_LT(e->x, stop_x);
  for (int i = 0; i < 20; ++i) Walk(e, 5.0, 16.0);
  EXPECT_EQ(e->walk_dir, 0);
  EXPECT_EQ(e->backoff, 0);
  const double rest_x = e->x;
  Walk(e, 5.0, 16.0);
  EXPECT_EQ(e->x, rest_x);
  // the blocked side is refused until the target lies the other way
  EXPECT_EQ(ChooseWalkDirection(e, 1, 600, 8), 0);
  EXPECT_EQ(ChooseWalkDirection(e, 1, 100, 8), -1);
  EXPECT_EQ(e->blocked_dir, 0);
}

TEST_F(EnemyHelpers, WalkerJumpsAStepWithinItsJumpHeight) {
  std::vector<std::string> rows = FlatRoomRows(40);
  for (int c = 14; c < 40; ++c) rows[7][c] = '#';  // a 32-px rise at x 448
  Room(rows);
  Enemy* e = Walker(300, 1);
  bool jumped = false;
  for (int f = 0; f < 200; ++f) {
    Walk(e, 5.0, 40.0);
    jumped = jumped || e->airborne;
  }
  EXPECT_TRUE(jumped);
  EXPECT_EQ(e->airborne, 0);
  EXPECT_GT(e->x, 460);
  EXPECT_EQ(e->y, 208);  // standing on the upper floor
  EXPECT_EQ(e->blocked_dir, 0);
}

TEST_F(EnemyHelpers, WalkerWithoutJumpsTreatsConditionalHintsAsWalls) {
  // hints on the floor cells at column 14, read while walking right
  struct Case {
    short hint;
    bool stops;
  } cases[] = {{11, true}, {14, true}, {8, true}, {9, false}, {10, false}, {12, false},
               {13, false}, {15, false}, {4, false}};
  for (const Case& c : cases) {
    Room(FlatRoomRows(40));
    g_stage_map.enemy_hints[8][14] = c.hint;
    Enemy* e = Walker(300, 1);
    for (int f = 0; f < 120; ++f) Walk(e, 0.0, 0.0);
    EXPECT_EQ(e->airborne, 0) << c.hint;
    if (c.stops) {
      EXPECT_LT(e->x, 14 * 32) << c.hint;
      EXPECT_EQ(e->walk_dir, 0) << c.hint;
    } else {
      EXPECT_GT(e->x, 15 * 32) << c.hint;
    }
  }
}

TEST_F(EnemyHelpers, WalkerJumpsOnAHintOnlyWhenThePlayerIsAhead) {
  for (double player_x : {800.0, 100.0}) {
    Room(FlatRoomRows(40), player_x);
    g_stage_map.enemy_hints[8][14] = 9;  // jump when the player is ahead
    Enemy* e = Walker(300, 1);
    bool jumped = false;
    for (int f = 0; f < 120; ++f) {
      Walk(e, 4.0, 32.0);
      jumped = jumped || e->airborne;
    }
    EXPECT_EQ(jumped, player_x > 300) << player_x;
  }
}

TEST_F(EnemyHelpers, CrushedWalkerDiesUnlessIndestructible) {
  for (int hp : {10, -1}) {
    Room(FlatRoomRows());
    Enemy* e = Walker(300, 0);
    e->hp = e->max_hp = hp;
    // a platform whose box holds the walker before and after its move
    Enemy* p = SpawnEnemy(192 + 14, 0, 300, 240, 0, -1, -1, 0, 0);
    p->state = ENEMY_STATE_ACTIVE;
    p->half_width = 32;
    p->height_up = 8;
    p->height_down = 8;
    p->ref_x = p->x;
    p->ref_y = p->y;
    AddToLateUpdateList(LATE_UPDATE_PLATFORM, p);
    Walk(e, 0.0, 0.0);
    EXPECT_EQ(e->state, hp < 0 ? ENEMY_STATE_ACTIVE : ENEMY_STATE_KILLED) << hp;
    EXPECT_EQ(e->hp, hp < 0 ? hp : hp - (hp + 1)) << hp;  // max_hp + 1 of damage
  }
}

// --- surface crawler --------------------------------------------------------

// Distance from a point to the outline of the box [x0, x1] x [y0, y1].
double DistanceToOutline(double x, double y, double x0, double y0, double x1, double y1) {
  const double dx = std::max({x0 - x, 0.0, x - x1});
  const double dy = std::max({y0 - y, 0.0, y - y1});
  if (dx > 0 || dy > 0) return std::sqrt(dx * dx + dy * dy);
  return std::min({x - x0, x1 - x, y - y0, y1 - y});
}

// A crawler of speed 2 set on a surface from the cell centre (x, y) runs for
// a number of frames; it must never drop off nor stray more than 2 px from
// the outline of the box (x0, y0)-(x1, y1). Counts its frames per surface
// (index: surface + 2).
struct CrawlRun {
  bool ok = true;
  int surfaces[5] = {};
};
CrawlRun Crawl(short direction, double x, double y, double start_y, int frames, double x0, double y0,
               double x1, double y1) {
  CrawlRun run;
  Enemy* e = SpawnEnemy(128, 0, x, y, direction, -1, -1, 0, 0);
  e->state = ENEMY_STATE_ACTIVE;
  e->speed = 2.0;
  InitSurfaceCrawler(e);
  EXPECT_EQ(e->y, start_y);
  for (int f = 0; f < frames && run.ok; ++f) {
    MoveSurfaceCrawler(2.0, 2.0, 0.1, 0.1, e);
    const double off = DistanceToOutline(e->x, e->y, x0, y0, x1, y1);
    if (e->phase != 0 || off > 2.0) {
      ADD_FAILURE() << direction << " frame " << f << " at " << e->x << "," << e->y << " phase " << e->phase;
      run.ok = false;
    }
    run.surfaces[e->timer_a + 2] += 1;
  }
  return run;
}

TEST_F(EnemyHelpers, SurfaceCrawlerRunsRoundABlock) {
  for (short direction : {960, 576}) {  // on the block's top, right and left
    std::vector<std::string> rows(14, std::string(30, '.'));
    for (int r = 5; r <= 7; ++r) rows[r].replace(10, 3, "###");  // x 320..416, y 160..256
    rows[13] = std::string(30, '#');
    Room(rows);
    const CrawlRun run = Crawl(direction, 11 * 32 + 16, 4 * 32 + 16, 160, 400, 320, 160, 416, 256);
    for (int s : {0, 1, 3, 4}) EXPECT_GT(run.surfaces[s], 0) << direction << " surface " << s - 2;
  }
  // an unknown spawn direction removes it
  Enemy* e = SpawnEnemy(128, 0, 100, 100, 100, -1, -1, 0, 0);
  InitSurfaceCrawler(e);
  EXPECT_EQ(e->state, ENEMY_STATE_FREE);
}

// Inside a hollow the crawler meets inner corners: from a wall onto the
// floor or the ceiling. Which one depends on the side the wall is on as well
// as on the way it travels: going down a wall on its left (travel +1) it
// meets the floor, going up it (travel -1) the ceiling. Choosing by the
// travel alone would send it on through the floor or the ceiling there.
// On its second lap it meets the right wall a pixel deep (its steps are 2 px
// from an odd x), which must not read as an inner corner.
TEST_F(EnemyHelpers, SurfaceCrawlerRunsRoundTheInsideOfAHollow) {
  for (short direction : {960, 576}) {  // on the floor, travelling +1 and -1
    std::vector<std::string> rows(14, std::string(30, '#'));
    for (int r = 3; r <= 9; ++r) rows[r].replace(5, 10, std::string(10, '.'));  // x 160..480, y 96..320
    Room(rows);
    const CrawlRun run = Crawl(direction, 8 * 32 + 16, 9 * 32 + 16, 320, 1200, 160, 96, 480, 320);
    for (int s : {0, 1, 3, 4}) EXPECT_GT(run.surfaces[s], 50) << direction << " surface " << s - 2;
  }
}

}  // namespace
