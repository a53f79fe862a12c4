// The six small walkers: set-up, attacks with their clocks, the charger's
// dash, the hopper's leap and blast, and the deaths.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/balance.h"
#include "core/globals.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_kinds.h"
#include "enemies/enemy_parts.h"
#include "enemies/enemy_system.h"
#include "enemies/standard_parts.h"
#include "player/player.h"
#include "support/player_rig.h"
#include "world/angle.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/records.h"
#include "world/stage_map.h"

namespace {

int Interval(int v) { return ScaleByDifficulty(v, BALANCE_INTERVAL_0); }

std::vector<const EnemyBullet*> Bullets(int kind) {
  std::vector<const EnemyBullet*> out;
  for (const EnemyBullet& b : g_enemy_bullets)
    if (b.state != 0 && b.kind == kind) out.push_back(&b);
  return out;
}

int LiveEffects() {
  int n = 0;
  for (const Effect& e : g_effects) n += e.state != 0;
  return n;
}

// The floor's top is at y 256 in the rig's flat room.
constexpr double kFloor = 256;

class Walkers : public ::testing::Test {
 protected:
  PlayerRig rig;

  void Room(double px, int difficulty = DIFFICULTY_NORMAL) {
    rig.Start(FlatRoomRows(40), px, 224);
    g_difficulty = (short)difficulty;
    g_force_hardest_balance = 0;
    g_area = 2;
    std::memcpy(g_balance, kDefaultBalance, sizeof g_balance);
  }

  // A walker of the kind in slot 192 + offset, set up by its first frame.
  Enemy* Spawn(int kind, double x, double y, int slot_offset = 0) {
    Enemy* e = SpawnEnemy(64 + kind, 0, x, y, 0, -1, -1, 0, (int16_t)slot_offset);
    Frame(e);
    return e;
  }

  // Standing still facing the given side (the terrain walker does not move it).
  static void Plant(Enemy* e, short facing) {
    e->facing = e->target_facing = facing;
    e->walk_dir = facing == FACING_RIGHT ? 1 : -1;
    e->hold_timer = 30000;
  }

  // One frame as the enemy update runs it: the kind routine, the listed
  // parts, then the age and the attack clock.
  static void Frame(Enemy* e) {
    e->prev_x = e->x;
    e->prev_y = e->y;
    switch (e->kind) {
      case 0: UpdateStandardEnemyKind0(e); break;
      case 1: UpdateStandardEnemyKind1(e); break;
      case 2: UpdateStandardEnemyKind2(e); break;
      case 3: UpdateStandardEnemyKind3(e); break;
      case 5: UpdateStandardEnemyKind5(e); break;
      case 8: UpdateStandardEnemyKind8(e); break;
      default: break;
    }
    for (int i = 0; i < e->front_part_count; ++i) {
      if (e->front_parts[i] < 0) continue;
      EnemyPart* p = &g_enemy_parts[e->front_parts[i]];
      if (p->kind == 0) {
        UpdateStandardPartKind0(p);
      } else if (p->kind == 3) {
        UpdateStandardPartKind3(p);
      } else {
        UpdateFollowerPart(p);
      }
      p->age += 1;
      p->timer += 1;
      if (e->state == 0) p->state = 0;
      if ((p->state == 1 || p->state == 2) && e->state >= 3) p->state = 3;
    }
    e->was_airborne = e->airborne;
    e->age += 1;
    e->awake_timer += 1;
  }

  static int FramesToFirstShot(Enemy* e, int kind, int limit) {
    for (int f = 1; f <= limit; ++f) {
      Frame(e);
      if (!Bullets(kind).empty()) return f;
    }
    return 0;
  }
};

TEST_F(Walkers, FirstFrameSetsUpBodyCompanionAndFloor) {
  struct Case {
    int kind;
    double size;
    int hp, first_radius, circles, half_width, up, down;
    double drop;
  };
  const Case cases[] = {
      {0, 32, 32, 12, 3, 4, 16, 32, 32}, {1, 48, 96, 18, 3, 4, 24, 48, 48},
      {2, 48, 32, 12, 3, 4, 16, 32, 32}, {3, 48, 96, 18, 3, 4, 24, 48, 48},
      {5, 16, 32, 12, 1, 4, 8, 16, 16},  {8, 32, 32, 12, 3, 4, 16, 32, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Room(600);
    // Its feet (y + down) less than 16 px above its standing height: it snaps down.
    Enemy* e = Spawn(c.kind, 300, kFloor - c.drop - c.down - 10);
    EXPECT_EQ(e->state, ENEMY_STATE_ACTIVE);
    EXPECT_EQ(e->size, c.size);
    EXPECT_EQ(e->hp, c.hp);
    EXPECT_EQ(e->max_hp, c.hp);
    EXPECT_EQ(e->hit_radius[0], c.first_radius);
    EXPECT_EQ(e->hit_radius[c.circles], -1);
    EXPECT_EQ(e->half_width, c.half_width);
    EXPECT_EQ(e->height_up, c.up);
    EXPECT_EQ(e->height_down, c.down);
    EXPECT_EQ(e->y, kFloor - c.drop);
    EXPECT_EQ(e->airborne, 0);
    ASSERT_GE(e->front_part_count, 1);
    ASSERT_GE(e->front_parts[0], 0);
    EXPECT_EQ(g_enemy_parts[e->front_parts[0]].kind, c.kind);
    if (c.kind == 3) {
      ASSERT_EQ(e->front_part_count, 2);
      EXPECT_EQ(g_enemy_parts[e->front_parts[1]].frame, 9);  // the dash glow
    }
    if (c.kind == 5) {
      EXPECT_EQ(e->contact_damage, -1);
      EXPECT_EQ(e->scratch_real[0], 80.0);
    }
    // 20 px: it starts falling instead.
    Enemy* high = Spawn(c.kind, 500, kFloor - c.drop - c.down - 20);
    EXPECT_EQ(high->airborne, 1);
    EXPECT_EQ(high->y, kFloor - c.drop - c.down - 20);
  }
}

TEST_F(Walkers, NoFreePartRecordRemovesTheWalker) {
  Room(600);
  for (EnemyPart& p : g_enemy_parts) p.state = PART_STATE_ACTIVE;
  Enemy* e = Spawn(1, 300, 200);
  EXPECT_EQ(e->state, ENEMY_STATE_FREE);
  for (EnemyPart& p : g_enemy_parts) p.state = PART_STATE_FREE;
}

TEST_F(Walkers, LowGunnersAreClawWalkersOnEasyInTheFirstArea) {
  const struct {
    int difficulty, area, kind, state;
  } cases[] = {{DIFFICULTY_EASY, 1, 0, ENEMY_STATE_NEW},
               {DIFFICULTY_EASY, 2, 2, ENEMY_STATE_ACTIVE},
               {DIFFICULTY_NORMAL, 1, 2, ENEMY_STATE_ACTIVE}};
  for (const auto& c : cases) {
    Room(600, c.difficulty);
    g_area = (short)c.area;
    Enemy* e = SpawnEnemy(64 + 2, 0, 300, 200, 0, -1, -1, 0, 0);
    Frame(e);
    EXPECT_EQ(e->kind, c.kind);
    EXPECT_EQ(e->state, c.state);
    if (c.kind == 0) {
      Frame(e);  // the claw walker sets it up next frame
      EXPECT_EQ(e->state, ENEMY_STATE_ACTIVE);
      EXPECT_EQ(e->size, 32.0);
    }
  }
}

// Clock, raise, aim and shot: the gunner fires 38 frames after its clock
// reaches the threshold (its gun rises over 3 pictures), the low gunner 40
// (4 pictures); one walker in five (slot 194) uses the quick interval.
TEST_F(Walkers, GunnersFireLevelAfterTheirInterval) {
  struct Case {
    int kind, difficulty, slot_offset, interval, after, bullet;
    double muzzle_dy;
  };
  const Case cases[] = {
      {1, DIFFICULTY_NORMAL, 0, 64, 38, BULLET_KIND_STRAIGHT, -4},
      {1, DIFFICULTY_INSANE, 2, 48, 38, BULLET_KIND_STRAIGHT, -4},
      {1, DIFFICULTY_NORMAL, 2, 32, 38, BULLET_KIND_STRAIGHT, -4},
      {2, DIFFICULTY_NORMAL, 0, 48, 40, BULLET_KIND_SMALL, 16},
      {2, DIFFICULTY_INSANE, 2, 32, 40, BULLET_KIND_SMALL, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind * 100 + c.difficulty * 10 + c.slot_offset);
    Room(500, c.difficulty);
    Enemy* e = Spawn(c.kind, 300, 200, c.slot_offset);
    Plant(e, FACING_RIGHT);
    EXPECT_EQ(FramesToFirstShot(e, c.bullet, 600) + 1, Interval(c.interval) + c.after);
    const auto shots = Bullets(c.bullet);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0]->x, e->x + 32);
    EXPECT_EQ(shots[0]->y, e->y + c.muzzle_dy);
    EXPECT_EQ(shots[0]->move_angle, 0);
  }
}

// The gunner's clock stands still while the player is behind a wall, more
// than 64 steps off its side's direction, or its muzzle is off screen; it
// resumes where it was when the view clears.
TEST_F(Walkers, GunnerHoldsItsClockUntilItHasAClearShot) {
  const struct {
    const char* what;
    double gunner_x, player_x, player_y;
    bool wall;
  } cases[] = {
      {"wall", 300, 500, 224, true},
      {"player high above", 300, 500, 60, false},
      {"muzzle off screen", 20, 5, 224, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Room(c.player_x);
    g_player.y = c.player_y;
    Enemy* e = Spawn(1, c.gunner_x, 200);
    const bool right = c.player_x > c.gunner_x;
    Plant(e, right ? FACING_RIGHT : FACING_LEFT);
    if (c.wall)
      for (int r = 0; r < 8; ++r) g_stage_map.terrain[r][12] = 1;
    for (int f = 0; f < 300; ++f) Frame(e);
    EXPECT_TRUE(Bullets(BULLET_KIND_STRAIGHT).empty());
    EXPECT_EQ(e->awake_timer, 1);
    if (c.wall) {
      for (int r = 0; r < 8; ++r) g_stage_map.terrain[r][12] = 0;
      EXPECT_EQ(FramesToFirstShot(e, BULLET_KIND_STRAIGHT, 600), Interval(64) + 37);
    }
  }
}

TEST_F(Walkers, ClawHurtsOnlyInTheFrameItsStrikeReachesPicture22) {
  Room(262);  // the claw zone is 38 px ahead of the body
  Enemy* e = Spawn(0, 300, 200);
  Plant(e, FACING_LEFT);
  EnemyPart* claw = &g_enemy_parts[e->front_parts[0]];
  EXPECT_EQ(claw->contact_damage, 90);
  std::vector<int> hurting;
  int recovery_start = 0;
  for (int f = 1; f <= 90; ++f) {
    Frame(e);
    if (claw->collision_mode == COLLISION_CONTACT) {
      hurting.push_back(f);
      EXPECT_EQ(e->frame, 22);
    }
    if (e->timer_a == 2 && recovery_start == 0) recovery_start = f;
  }
  ASSERT_EQ(hurting.size(), 1u);
  ASSERT_GT(recovery_start, hurting[0]);
  // The recovery ignores the player for 65 frames with the clock held.
  Room(262);
  e = Spawn(0, 300, 200);
  Plant(e, FACING_LEFT);
  for (int f = 1; f < recovery_start; ++f) Frame(e);
  const int clock = e->awake_timer;
  for (int f = 0; f < 64; ++f) {
    Frame(e);
    EXPECT_EQ(e->timer_a, 2);
    EXPECT_EQ(e->awake_timer, clock);
  }
  Frame(e);
  EXPECT_EQ(e->timer_a, 0);
}

TEST_F(Walkers, LowGunnerCirclesFollowItsKneelingShot) {
  Room(500);
  Enemy* e = Spawn(2, 300, 200);
  Plant(e, FACING_RIGHT);
  const struct {
    int frame;
    int16_t want[3][3];
  } cases[] = {
      {21, {{11, 0, -1}, {11, 0, 21}, {12, 21, -12}}},
      {22, {{11, 0, -1}, {11, 0, 21}, {12, 21, -12}}},
      {23, {{13, -21, 19}, {11, 0, 21}, {11, 21, 21}}},
      {20, {{12, 0, -12}, {12, 0, 0}, {12, 0, 16}}},
  };
  for (const auto& c : cases) {
    e->phase = 3;
    e->timer_a = 2;  // aiming: the picture holds
    e->anim_timer = 3;
    e->frame = (int16_t)c.frame;
    Frame(e);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(e->hit_radius[i], c.want[i][0]) << c.frame;
      EXPECT_EQ(e->hit_dx[i], c.want[i][1]) << c.frame;
      EXPECT_EQ(e->hit_dy[i], c.want[i][2]) << c.frame;
    }
  }
}

TEST_F(Walkers, ChargerHurtsOnlyWhileDashingAndStopsAfterItsLength) {
  Room(700);
  Enemy* e = Spawn(3, 300, 200);
  e->facing = e->target_facing = FACING_RIGHT;
  e->phase = 3;
  e->frame = 21;
  e->walk_dir = 1;
  e->speed = 1.0;
  e->scratch_real[0] = 100.0;  // dash length
  e->scratch_real[1] = 0.0;
  const double dash = (2.0 + 0.1) * (3.2 + 0.3);  // NORMAL
  int dashing = 0;
  while (e->phase == 3 && dashing < 100) {
    Frame(e);
    ++dashing;
    EXPECT_EQ(e->contact_damage, 100);
  }
  EXPECT_EQ(dashing, (int)std::ceil(100.0 / dash));
  EXPECT_EQ(e->phase, 4);
  Frame(e);
  EXPECT_EQ(e->contact_damage, 0);
  EXPECT_EQ(e->vx, 0.0);
  EXPECT_EQ(e->frame, 22);
  for (int f = 0; f < 16; ++f) Frame(e);
  EXPECT_EQ(e->phase, 0);
}

TEST_F(Walkers, ChargerDashEndsAtOnceAgainstAWall) {
  Room(700);
  for (int r = 0; r < 8; ++r) g_stage_map.terrain[r][11] = 1;  // x 352..383
  Enemy* e = Spawn(3, 300, 200);
  e->facing = e->target_facing = FACING_RIGHT;
  e->phase = 3;
  e->frame = 21;
  e->walk_dir = 1;
  e->scratch_real[0] = 1000.0;
  int frames = 0;
  while (e->phase == 3 && frames < 100) {
    Frame(e);
    ++frames;
  }
  EXPECT_LT(frames, 10);
  EXPECT_EQ(e->phase, 4);
  EXPECT_LT(e->scratch_real[1], 100.0);
  EXPECT_LE(e->x, 352.0 - e->half_width);
}

TEST_F(Walkers, ChargerWindsUpTowardTheTargetThenDashes) {
  Room(700);
  Enemy* e = Spawn(3, 300, 200);
  Plant(e, FACING_RIGHT);
  e->phase = 1;
  e->ref_x = 500;
  Frame(e);
  EXPECT_EQ(e->phase, 2);
  EXPECT_EQ(e->scratch_real[0], 200.0 + 192.0);
  Frame(e);
  EXPECT_EQ(e->frame, 20);  // crouched
  for (int f = 0; f < 15; ++f) {
    Frame(e);
    EXPECT_EQ(e->phase, 2);
  }
  Frame(e);
  EXPECT_EQ(e->phase, 3);
  EXPECT_EQ(e->dashing, 1);
}

TEST_F(Walkers, BombHopperLeapsOnlyWhenThePlayerComesWithin80) {
  const struct {
    double previous, player_x;
    bool leaps;
  } cases[] = {{100, 370, true}, {70, 370, false}, {100, 230, false}};
  for (const auto& c : cases) {
    Room(c.player_x);
    Enemy* e = Spawn(5, 300, 240);
    e->facing = e->target_facing = FACING_RIGHT;
    e->walk_dir = 1;
    e->vx = 0;
    e->scratch_real[0] = c.previous;
    Frame(e);
    EXPECT_EQ(e->airborne == 1, c.leaps) << c.previous << " " << c.player_x;
    if (c.leaps) {
      EXPECT_EQ(e->light_gravity, 1);
      EXPECT_DOUBLE_EQ(e->air_vx, (2.4 + 0.4) * 1.5);
      EXPECT_LT(e->vy, -2.0);
    }
    EXPECT_EQ(e->scratch_real[0], std::fabs(e->prev_x - c.player_x));
  }
}

TEST_F(Walkers, BombHopperBlowsUpIntoABlast) {
  Room(600);
  Enemy* e = Spawn(5, 300, 240);
  e->state = ENEMY_STATE_KILLED;
  Frame(e);
  EXPECT_EQ(e->state, ENEMY_STATE_FREE);
  const auto blasts = Bullets(BULLET_KIND_BLAST);
  ASSERT_EQ(blasts.size(), 1u);
  EXPECT_LT(blasts[0]->slot, 128);  // the first half
  EXPECT_EQ(blasts[0]->x, 300.0);
  EXPECT_GT(LiveEffects(), 0);

  // The stage exit's first frame sets it off too.
  Room(600);
  e = Spawn(5, 300, 240);
  g_stage_exit_timer = 1;
  Frame(e);
  EXPECT_EQ(e->state, ENEMY_STATE_KILLED);
  g_stage_exit_timer = 0;
}

TEST_F(Walkers, GrenadierLobsABombOverAWall) {
  Room(500);
  Enemy* e = Spawn(8, 300, 200);
  Plant(e, FACING_RIGHT);
  for (int r = 4; r < 8; ++r) g_stage_map.terrain[r][12] = 1;
  EXPECT_EQ(FramesToFirstShot(e, BULLET_KIND_BOMB, 600) + 1, Interval(80) + 9);
  const auto bombs = Bullets(BULLET_KIND_BOMB);
  ASSERT_EQ(bombs.size(), 1u);
  const double mx = e->x + 16, my = e->y + 4;
  EXPECT_EQ(bombs[0]->x, mx);
  EXPECT_EQ(bombs[0]->y, my);
  EXPECT_EQ(bombs[0]->speed, 7.2);  // not scaled by difficulty
  EXPECT_EQ(bombs[0]->move_angle,
            GetLobAngle(g_player.x, GetPlayerHitPointY(2), mx, my, 0.16, 7.2));
}

TEST_F(Walkers, DeathsExplodeByKind) {
  // The large walkers leave a small explosion with debris, the others a tiny one.
  const struct {
    int kind;
    bool debris;
  } cases[] = {{0, false}, {1, true}, {2, false}, {3, true}, {8, false}};
  for (const auto& c : cases) {
    Room(600);
    Enemy* e = Spawn(c.kind, 300, 200);
    e->state = ENEMY_STATE_KILLED;
    Frame(e);
    EXPECT_GT(LiveEffects(), 0) << c.kind;
    EXPECT_EQ(!Bullets(BULLET_KIND_DEBRIS).empty() || !Bullets(BULLET_KIND_DEBRIS_WALL).empty(),
              c.debris)
        << c.kind;
  }
}

// The whole enemy frame of the band pass: the gunner walks to its standoff
// distance and fires at the player; the hopper runs in and blows up on contact.
TEST_F(Walkers, InTheBandPass) {
  Room(600);
  Enemy* gunner = SpawnEnemy(64 + 1, 0, 200, 200, 0, -1, -1, 0, 0);
  for (int f = 0; f < 400 && Bullets(BULLET_KIND_STRAIGHT).empty(); ++f) {
    UpdateEnemyBand(ENEMY_BAND_FIRST[1], &g_enemy_band_ends[1]);
  }
  const auto shots = Bullets(BULLET_KIND_STRAIGHT);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_GT(shots[0]->vx, 0.0);
  EXPECT_GT(std::fabs(gunner->x - 600), 100.0);
  EXPECT_EQ(gunner->facing, FACING_RIGHT);

  Room(500);
  Enemy* hopper = SpawnEnemy(64 + 5, 0, 300, 240, 0, -1, -1, 0, 0);
  const short hp = g_progress.hp;
  int frames = 0;
  while (hopper->state != ENEMY_STATE_FREE && frames < 300) {
    UpdateEnemyBand(ENEMY_BAND_FIRST[1], &g_enemy_band_ends[1]);
    ++frames;
  }
  EXPECT_LT(frames, 300);
  EXPECT_EQ(Bullets(BULLET_KIND_BLAST).size(), 1u);
  EXPECT_EQ(g_progress.hp, hp);  // the blast hurts, the touch itself does not
}

}  // namespace
