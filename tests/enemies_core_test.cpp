// The enemy frame: band pass, body contact, shots against enemies and parts,
// waking and sleeping, map cells, the boss counter and the part system.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/balance.h"
#include "core/globals.h"
#include "core/images.h"
#include "core/input.h"
#include "core/sound.h"
#include "enemies/enemy_parts.h"
#include "enemies/enemy_system.h"
#include "frontend/options.h"
#include "platform/crt.h"
#include "platform/hooks_draw.h"
#include "platform/kit.h"
#include "player/player.h"
#include "support/headless_rig.h"
#include "support/player_rig.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/records.h"
#include "world/stage_map.h"

namespace {

// Kind 37 has no routine outside stages 419 and 523: the tests drive the
// record by hand.
constexpr int kInertCode = ENEMY_CODES_PER_BAND + 37;

// Counts the live effects of one kind: each live match adds 1 to n. The tests use it to check how
// many hit or puff effects a single pass left behind.
int CountEffects(int kind) {
  int n = 0;
  for (const Effect& f : g_effects) n += f.state != 0 && f.kind == kind;
  return n;
}

// Each test starts from a flat room with the player at (100, 224), stage code 0, area 1, normal
// difficulty, boss counter 0, 1000 hit points and no player shots. Tests that loop over cases call
// SetUp again to restore these globals before each case.
class EnemyCore : public ::testing::Test {
 protected:
  PlayerRig rig;

  void SetUp() override {
    // The view shows world x 0..896, y 0..448; the player stands at x 100.
    rig.Start(FlatRoomRows(40), 100, 224);
    g_stage_code = 0;
    g_area = 1;
    g_difficulty = DIFFICULTY_NORMAL;
    g_boss_counter = 0;
    // A round 1000 is the baseline for the contact-damage cases. For example, contact 30 must
    // leave 970.
    g_progress.hp = 1000;
    ResetPlayerShots();
  }

  // An active enemy of band 1 with one body circle of radius 16.
  Enemy* Inert(double x, double y, int hp = 100) {
    // Map cell -1, -1 ties the enemy to no map cell. Kind 37 runs no routine of its own here, so
    // its state, hit points and body circle are all set by hand just below.
    Enemy* e = SpawnEnemy(kInertCode, 0, x, y, 0, -1, -1, 0, 0);
    e->state = ENEMY_STATE_ACTIVE;
    e->hp = e->max_hp = hp;
    e->hit_radius[0] = 16;
    return e;
  }

  // Builds a kind-37 part and links it into the owner's front list by hand. separate chooses who
  // takes a shot. With 1, the part loses the hit points itself. With 0, the damage goes to the
  // owner, as the gun and plate test shows.
  EnemyPart* Part(Enemy* owner, int index, double x, double y, int hp, int separate) {
    const int slot = SpawnEnemyPart(owner, (int16_t)index, 37, 0, 0, 0, nullptr, 0);
    owner->front_parts[index] = (int16_t)slot;
    // The count only grows, to cover the highest index used. Adding index 3 after index 0 gives a
    // count of 4, and entries 1 and 2 keep whatever they held.
    if (owner->front_part_count < index + 1) owner->front_part_count = (int16_t)(index + 1);
    EnemyPart* p = &g_enemy_parts[slot];
    p->state = PART_STATE_ACTIVE;
    p->placed = 1;
    p->x = x;
    p->y = y;
    p->hp = hp;
    p->collision_mode = COLLISION_CONTACT_AND_SHOTS;
    p->separate_target = (int16_t)separate;
    p->hit_radius[0] = 12;
    return p;
  }

  // A live shot with one circle at (x, y).
  static void Shot(int s, double x, double y, int power, int pierce, int radius = 4) {
    PlayerShots& ps = g_player_shots;
    // State 2 is a live shot. The piercing and stopping tests read 3 as the shot ending.
    ps.state[s] = 2;
    ps.x[s] = x;
    ps.y[s] = y;
    ps.power[s] = power;
    ps.pierce_mode[s] = (short)pierce;
    ps.hit_radius[s][0] = (short)radius;
    ps.can_hit[s] = 1;
    // Shot slots fall in three groups: slot 0 alone, 1 to 96, and 97 up. The group's end is raised
    // to s + 1 so the pass reaches this slot. For example, s = 1 makes group 1 end at 2 or more.
    const int g = s == 0 ? 0 : s < 97 ? 1 : 2;
    if (ps.group_end[g] < s + 1) ps.group_end[g] = (short)(s + 1);
  }

  // A beam from (x0, y) to (x1, y).
  static void Beam(int s, double x0, double x1, double y, int power) {
    // The beam is a through-piercing shot with the default radius of 4. Its length is the gap
    // between its ends: 100 to 800 gives 700 until a survivor cuts it.
    Shot(s, x0, y, power, SHOT_PIERCE_THROUGH);
    g_player_shots.beam[s] = 1;
    g_player_shots.beam_end_x[s] = x1;
    g_player_shots.beam_end_y[s] = y;
    g_player_shots.beam_length[s] = x1 - x0;
  }

  // Runs band 1 only, from its first slot to its stored end. The end is passed by pointer so the
  // pass can lower it once the last live slots are freed.
  static void Band1Pass() { UpdateEnemyBand(ENEMY_BAND_FIRST[1], &g_enemy_band_ends[1]); }
};

TEST_F(EnemyCore, BandEndDropsToTheLastLiveSlot) {
  Enemy* a = Inert(400, 100);
  Enemy* b = Inert(500, 100);
  Enemy* c = Inert(600, 100);
  ASSERT_EQ(g_enemy_band_ends[1], c->slot + 1);
  // With all three alive, the end stays one past the highest live slot.
  Band1Pass();
  EXPECT_EQ(g_enemy_band_ends[1], c->slot + 1);
  c->state = ENEMY_STATE_FREE;
  b->state = ENEMY_STATE_FREE;
  Band1Pass();  // their records are freed on the way
  EXPECT_EQ(c->kind, 0);
  EXPECT_EQ(g_enemy_band_ends[1], a->slot + 1);
  a->state = ENEMY_STATE_FREE;
  Band1Pass();
  // With no live slot left, the end falls back to the band's first slot, so the band is empty.
  EXPECT_EQ(g_enemy_band_ends[1], ENEMY_BAND_FIRST[1]);
}

TEST_F(EnemyCore, LateUpdateEnemyIsOnlyDrawnInTheBandPass) {
  Enemy* e = Inert(400, 100);
  e->late_type = LATE_UPDATE_PLATFORM;
  e->hit_flash = 128;
  e->prev_x = 400;
  e->x = 410;
  Band1Pass();
  EXPECT_EQ(e->prev_x, 400.0);  // not run: only the flash and dash mark moved
  EXPECT_EQ(e->age, 0);
  // 128 to 112: the band pass alone takes 16 off the flash.
  EXPECT_EQ(e->hit_flash, 112);
  // A direct UpdateEnemy call runs the late routine. prev_x takes the current x of 410, age steps
  // to 1, and the flash loses another 16.
  UpdateEnemy(e, 1);
  EXPECT_EQ(e->prev_x, 410.0);
  EXPECT_EQ(e->age, 1);
  EXPECT_EQ(e->hit_flash, 96);  // 32 per frame in all
}

TEST_F(EnemyCore, SleepingEnemyIsCountedButNotShotAndWakesOnScreen) {
  Enemy* e = Inert(2000, 200);  // far right of the view
  e->wake_margin_x = 64;
  e->wake_margin_y = -1;
  Shot(1, 2000, 200, 50, SHOT_PIERCE_STOP);
  // The census is zeroed so its rise counts passes. It reads 1 after the first pass and 2 after
  // the second, whether or not the enemy is awake.
  g_enemy_census[37].current = 0;
  Band1Pass();
  EXPECT_EQ(e->awake, 0);
  EXPECT_EQ(e->awake_timer, 0);
  EXPECT_EQ(g_enemy_census[37].current, 1);
  const int age = e->age;
  Band1Pass();
  EXPECT_EQ(e->hp, 100);
  EXPECT_EQ(e->awake_timer, 0);
  EXPECT_EQ(e->age, age + 1);
  EXPECT_EQ(g_enemy_census[37].current, 2);

  g_camera.x = -1500;  // the view now covers x 1500..2396
  // The shot is moved to the origin so it cannot hit the enemy once it wakes.
  g_player_shots.x[1] = g_player_shots.y[1] = 0;
  Band1Pass();
  EXPECT_EQ(e->awake, 1);
  EXPECT_EQ(e->awake_timer, 1);
}

TEST_F(EnemyCore, BodyContactDamage) {
  struct Case {
    int contact;
    int hp_lost;
    int state_after;
  };
  // Positive contact above 1 costs that many hit points. Any negative value kills the enemy on
  // contact, and its size beyond 1 is the damage. So -40 costs 40 and -1 costs nothing, and
  // neither 1 nor -1 hurts.
  const Case cases[] = {
      {30, 30, ENEMY_STATE_ACTIVE},  // hurts
      {1, 0, ENEMY_STATE_ACTIVE},    // too little to hurt
      {-1, 0, ENEMY_STATE_KILLED},   // harmless, but dies on contact
      {-40, 40, ENEMY_STATE_KILLED},
  };
  for (const Case& c : cases) {
    // SetUp runs again so each case starts from 1000 hit points.
    SetUp();
    Enemy* e = Inert(g_player.x, g_player.y);
    e->contact_damage = c.contact;
    Band1Pass();
    EXPECT_EQ(g_progress.hp, 1000 - c.hp_lost) << c.contact;
    EXPECT_EQ(e->state, c.state_after) << c.contact;
  }
  // No contact under scripted input.
  SetUp();
  Enemy* e = Inert(g_player.x, g_player.y);
  e->contact_damage = -1;
  g_input_mode = 1;
  Band1Pass();
  // Even contact -1, which kills in every case above, leaves the enemy active while input is
  // scripted.
  EXPECT_EQ(e->state, ENEMY_STATE_ACTIVE);
}

TEST_F(EnemyCore, BeamPassesAKilledTargetAndStopsAtASurvivor) {
  Enemy* weak = Inert(400, 200, 50);
  Enemy* strong = Inert(600, 200, 500);
  Beam(1, 100, 800, 200, 100);
  Band1Pass();
  EXPECT_EQ(weak->state, ENEMY_STATE_KILLED);
  // The weak target dies on 50 of the beam's 100 power, and the beam goes on. The survivor takes
  // the full 100, so 500 becomes 400.
  EXPECT_EQ(strong->hp, 400);
  // Cut at the entry into the survivor's circle (16 + the beam's 4).
  EXPECT_NEAR(g_player_shots.beam_end_x[1], 580.0, 1e-6);
  // The length is measured again from the start at 100 to the cut at 580.
  EXPECT_NEAR(g_player_shots.beam_length[1], 480.0, 1e-6);

  // An indestructible target always stops the beam.
  SetUp();
  Enemy* wall = Inert(300, 200, -1);
  Beam(1, 100, 800, 200, 100);
  Band1Pass();
  EXPECT_EQ(wall->hp, -1);
  // 300 minus 16 minus 4 gives 280. A -1 target loses nothing and still cuts the beam.
  EXPECT_NEAR(g_player_shots.beam_end_x[1], 280.0, 1e-6);
}

TEST_F(EnemyCore, PiercingShotSpendsThePowerTheTargetKeeps) {
  struct Case {
    int hp;
    int hp_after;
    int power_after;
    int state_after;
  };
  // Power 100 against each case. At 120 the target keeps 20, so 20 power is spent and 80 is left.
  // At 250 it keeps 150, more than the shot has: power drops to 0 and the shot ends (state 3). At
  // 100 and 60 it keeps nothing, so the shot keeps its full 100, and hit points may go below zero
  // (-40).
  const Case cases[] = {
      {120, 20, 80, 2},
      {250, 150, 0, 3},
      {100, 0, 100, 2},
      {60, -40, 100, 2},
      {-1, -1, 100, 2},  // indestructible: nothing spent
  };
  for (const Case& c : cases) {
    SetUp();
    Enemy* e = Inert(400, 200, c.hp);
    Shot(1, 400, 200, 100, SHOT_PIERCE_SPEND);
    Band1Pass();
    EXPECT_EQ(e->hp, c.hp_after) << c.hp;
    EXPECT_EQ(g_player_shots.power[1], c.power_after) << c.hp;
    EXPECT_EQ(g_player_shots.state[1], c.state_after) << c.hp;
  }
}

TEST_F(EnemyCore, StoppingShotEndsOnASurvivorAndAlwaysAsksToEnd) {
  Enemy* e = Inert(400, 200, 500);
  Shot(1, 400, 200, 100, SHOT_PIERCE_STOP);
  Band1Pass();
  EXPECT_EQ(e->hp, 400);
  // A survivor ends a stopping shot at once and adds one effect of kind 29.
  EXPECT_EQ(g_player_shots.state[1], 3);
  EXPECT_EQ(g_player_shots.pending_state[1], 3);
  EXPECT_EQ(CountEffects(29), 1);

  SetUp();
  e = Inert(400, 200, 50);
  Shot(1, 400, 200, 100, SHOT_PIERCE_STOP);
  Band1Pass();
  EXPECT_EQ(e->state, ENEMY_STATE_KILLED);
  // A killed target leaves the shot in state 2 this pass. pending_state still asks for 3, as it
  // does for a survivor.
  EXPECT_EQ(g_player_shots.state[1], 2);
  EXPECT_EQ(g_player_shots.pending_state[1], 3);
}

TEST_F(EnemyCore, RollingDashHitsEachEnemyOnceWhileItsPowerLasts) {
  Enemy* e = Inert(400, 200, 1000);
  Shot(PLAYER_SHOT_DASH_SLOT, 400, 200, 100, SHOT_PIERCE_THROUGH);
  Band1Pass();
  // The dash slot hits for its full 100 power once. The passes after it leave the hit points and
  // the effect count alone.
  EXPECT_EQ(e->hp, 900);
  EXPECT_EQ(CountEffects(27), 1);
  Band1Pass();
  Band1Pass();
  EXPECT_EQ(e->hp, 900);
  EXPECT_EQ(e->hit_flash, 128);  // flashing all the while
  EXPECT_EQ(CountEffects(27), 1);
  // One pass at zero power lets the next powered pass hit again, from 900 down to 800.
  g_player_shots.power[PLAYER_SHOT_DASH_SLOT] = 0;
  Band1Pass();
  g_player_shots.power[PLAYER_SHOT_DASH_SLOT] = 100;
  Band1Pass();
  EXPECT_EQ(e->hp, 800);
}

TEST_F(EnemyCore, OnlyExactlyFullSizeEnemiesAreShot) {
  // 99.9, 100.1 and 200 all miss, so any drawn size other than exactly 100 % turns shots away.
  for (double scale : {99.9, 100.1, 200.0}) {
    SetUp();
    Enemy* e = Inert(400, 200);
    e->scale_pct = scale;
    Shot(1, 400, 200, 10, SHOT_PIERCE_STOP);
    Band1Pass();
    EXPECT_EQ(e->hp, 100) << scale;
  }
}

TEST_F(EnemyCore, BossCounterDropsOncePerFinishedBody) {
  g_boss_counter = 2;
  Enemy* a = Inert(400, 200);
  Enemy* b = Inert(500, 200);
  a->is_boss = b->is_boss = 1;
  Band1Pass();
  EXPECT_EQ(g_boss_counter, 2);
  // A fading boss is counted down by the two passes below. Its is_boss flag is cleared so it
  // cannot be counted twice.
  a->state = ENEMY_STATE_FADING;
  Band1Pass();
  Band1Pass();
  EXPECT_EQ(g_boss_counter, 1);
  EXPECT_EQ(a->is_boss, 0);
  EXPECT_EQ(g_stage_exit, 0);
  // Removed off screen (state 0 from the despawn step) also counts.
  b->from_map = 1;
  b->x = 3000;
  b->wake_margin_x = 0;
  Band1Pass();
  EXPECT_EQ(g_boss_counter, 0);
  // The counter reaching 0 sets g_stage_exit.
  EXPECT_EQ(g_stage_exit, 1);
}

TEST_F(EnemyCore, MapCellIsStampedWhileActiveAndFreedWithTheEnemy) {
  g_difficulty = DIFFICULTY_HARD;
  // The cell given to SpawnEnemy as (12, 3) is indexed [3][12] in the map arrays.
  g_stage_map.spawn_params[3][12] = 20;  // class 0: spawns again
  Enemy* e = SpawnEnemy(kInertCode, 0, 400, 100, 0, 12, 3, 1, 0);
  e->state = ENEMY_STATE_ACTIVE;
  Band1Pass();
  // The respawn timer is stamped from the difficulty: 272 less 80 for each step.
  EXPECT_EQ(g_stage_map.respawn_timers[3][12], 272 - 80 * DIFFICULTY_HARD);
  e->state = ENEMY_STATE_FREE;
  Band1Pass();
  // Freeing the enemy clears the cell's timer back to 0.
  EXPECT_EQ(g_stage_map.respawn_timers[3][12], 0);

  // A cell outside the map is never written.
  Enemy* stray = SpawnEnemy(kInertCode, 0, 400, 100, 0, 5000, -7, 1, 0);
  stray->state = ENEMY_STATE_ACTIVE;
  Band1Pass();
  stray->state = ENEMY_STATE_FREE;
  Band1Pass();
  // The out-of-range cell still lets the record be freed (kind 0) without touching the map.
  EXPECT_EQ(stray->kind, 0);
}

TEST_F(EnemyCore, MapEnemyLeavesOnlyWhenItsVisiblePartsAreOutOfView) {
  Enemy* e = SpawnEnemy(kInertCode, 0, 1200, 200, 0, 1, 1, 1, 0);
  e->state = ENEMY_STATE_ACTIVE;
  EnemyPart* arm = Part(e, 0, 800, 200, 10, 1);  // reaches into the view
  // The body at x 1200 is past the view's right edge at 896. The arm at 800 is inside it, so the
  // enemy stays and the call returns 0.
  EXPECT_EQ(DespawnEnemyIfOffScreen(e), 0);
  arm->frame = -1;  // hidden parts do not hold it
  // Once the arm is hidden, nothing visible is in view: the call returns 1 and frees the enemy.
  EXPECT_EQ(DespawnEnemyIfOffScreen(e), 1);
  EXPECT_EQ(e->state, ENEMY_STATE_FREE);
}

TEST_F(EnemyCore, FreedEnemyFreesItsParts) {
  Enemy* e = Inert(400, 200);
  EnemyPart* p0 = Part(e, 0, 400, 200, 10, 1);
  EnemyPart* p1 = Part(e, 3, 400, 200, 10, 1);
  e->late_slot = 5;
  g_late_update_list[5] = e->slot;
  e->state = ENEMY_STATE_FREE;
  Band1Pass();
  // Both linked parts are freed, the gap index 3 as well as index 0. Their owner pointers are
  // cleared, and the late-update entry goes back to -1.
  EXPECT_EQ(p0->state, PART_STATE_FREE);
  EXPECT_EQ(p0->owner, nullptr);
  EXPECT_EQ(p1->state, PART_STATE_FREE);
  EXPECT_EQ(g_late_update_list[5], -1);
}

TEST_F(EnemyCore, PartsFollowTheirOwnerAndParent) {
  Enemy* e = Inert(400, 200);
  EnemyPart* p = Part(e, 0, 400, 200, 10, 1);
  EnemyPart* child = Part(e, 1, 400, 200, 10, 1);
  child->parent = p;

  // Set active during its owner's first frame: skipped until the owner is active.
  e->state = ENEMY_STATE_NEW;
  // The owner is still in its first frame, so the part is skipped and its age stays 0.
  UpdateEnemy(e, 1);
  EXPECT_EQ(p->age, 0);
  e->state = ENEMY_STATE_ACTIVE;
  UpdateEnemy(e, 1);
  EXPECT_EQ(p->age, 1);

  p->state = PART_STATE_DYING;
  UpdateEnemy(e, 1);
  // A dying parent passes the dying state to its child.
  EXPECT_EQ(child->state, PART_STATE_DYING);
  e->state = ENEMY_STATE_KILLED;
  p->state = PART_STATE_ACTIVE;
  UpdateEnemy(e, 1);
  // A killed owner turns its active parts to dying.
  EXPECT_EQ(p->state, PART_STATE_DYING);
}

TEST_F(EnemyCore, ShotsHitSeparatePartsThemselvesAndOtherPartsThroughTheOwner) {
  Enemy* e = Inert(400, 200, 500);
  e->hit_radius[0] = -1;  // no body circle: only the parts can be hit
  EnemyPart* gun = Part(e, 0, 500, 200, 80, 1);
  EnemyPart* plate = Part(e, 1, 300, 200, 80, 0);
  Shot(1, 500, 200, 30, SHOT_PIERCE_STOP);
  Shot(2, 300, 200, 30, SHOT_PIERCE_STOP);
  Band1Pass();
  // The separate gun takes the 30 itself, 80 to 50. The plate passes its 30 to the owner, 500 to
  // 470. Both stopping shots end.
  EXPECT_EQ(gun->hp, 50);
  EXPECT_EQ(plate->hp, 80);
  EXPECT_EQ(e->hp, 470);
  EXPECT_EQ(g_player_shots.state[1], 3);
  EXPECT_EQ(g_player_shots.state[2], 3);

  // Nor is a part shot while its owner is drawn at another size.
  Shot(1, 500, 200, 30, SHOT_PIERCE_STOP);
  e->scale_pct = 150.0;
  Band1Pass();
  EXPECT_EQ(gun->hp, 50);
}

TEST_F(EnemyCore, RollingDashDamagesAPartOnce) {
  Enemy* e = Inert(400, 200);
  e->hit_radius[0] = -1;
  EnemyPart* p = Part(e, 0, 500, 200, 500, 1);
  Shot(PLAYER_SHOT_DASH_SLOT, 500, 200, 100, SHOT_PIERCE_THROUGH);
  for (int i = 0; i < 3; ++i) Band1Pass();
  // Three passes with the dash cost the part 100 only once, yet its flash is kept at 128.
  EXPECT_EQ(p->hp, 400);
  EXPECT_EQ(p->hit_flash, 128);
}

// Unlike an enemy's, a part's damage has no exit for a hit without power:
// it still plays the hit sound, flashes the part and kills one at 0 hit
// points. The once-only rule of the rolling dash counts only hits with power.
TEST_F(EnemyCore, PartDamageWithoutPowerStillCounts) {
  struct Case {
    int slot, power, hp, hit_mark;
    int hp_after, state_after, dash_after, flash;
    bool sound;
  };
  const int dash = PLAYER_SHOT_DASH_SLOT;
  const Case cases[] = {
      {5, 0, 10, 0, 10, PART_STATE_ACTIVE, 0, 128, true},
      {5, 0, 0, 0, 0, PART_STATE_DYING, 0, 0, true},
      {dash, 0, 10, 0, 10, PART_STATE_ACTIVE, 0, 128, true},
      {dash, 0, 10, 1, 10, PART_STATE_ACTIVE, 1, 128, true},
      {dash, 4, 10, 0, 6, PART_STATE_ACTIVE, 1, 128, true},
      {dash, 4, 10, 1, 10, PART_STATE_ACTIVE, 1, 128, false},  // hurt once already: only the flash
      {5, 4, 4, 0, 0, PART_STATE_DYING, 0, 0, true},
      {5, 4, -1, 0, -1, PART_STATE_ACTIVE, 0, 0, false},  // indestructible
  };
  // The sound volume is set to 50 for these cases and restored at the end, since g_settings
  // outlives the test.
  const short volume = g_settings.se_volume;
  g_settings.se_volume = 50;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "slot " << c.slot << " power " << c.power << " hp " << c.hp
                                      << " hit_mark " << c.hit_mark);
    ResetSoundBank();
    g_sounds.effects[SE_HIT] = 1;
    Enemy* e = Inert(400, 200);
    EnemyPart* p = Part(e, 0, 500, 200, c.hp, 1);
    p->hit_mark = (int16_t)c.hit_mark;
    p->hit_flash = 0;
    DamageEnemyPart(p, c.power, c.slot);
    EXPECT_EQ(p->hp, c.hp_after);
    EXPECT_EQ(p->state, c.state_after);
    EXPECT_EQ(p->hit_mark, c.dash_after);
    EXPECT_EQ(g_sounds.requests[SE_HIT] == 1, c.sound);
    EXPECT_EQ(p->hit_flash, c.flash);
    // The world is reset so the next case gets fresh enemy and part records.
    ResetWorld();
  }
  ResetSoundBank();
  g_settings.se_volume = volume;
}

TEST_F(EnemyCore, PlacementOnOwnerMirrorsRotatesAndEases) {
  Enemy* e = Inert(400, 200);
  EnemyPart* p = Part(e, 0, 0, 0, 10, 1);
  p->offset_x = 20;
  p->offset_y = 5;
  e->facing = 0;
  PlacePartOnOwner(p);
  // Facing 0 adds the offset as given: 400 + 20 and 200 + 5.
  EXPECT_DOUBLE_EQ(p->x, 420.0);
  EXPECT_DOUBLE_EQ(p->y, 205.0);
  e->facing = 3;
  PlacePartOnOwner(p);
  EXPECT_DOUBLE_EQ(p->x, 380.0);
  PlacePartOnOwnerUnmirrored(p);
  EXPECT_DOUBLE_EQ(p->x, 420.0);
  e->facing = 0;
  e->draw_angle = 256;  // a quarter turn: along points down
  PlacePartOnOwner(p);
  // A quarter turn rotates the offset (20, 5) to (-5, 20), which gives (395, 220).
  EXPECT_NEAR(p->x, 395.0, 1e-9);
  EXPECT_NEAR(p->y, 220.0, 1e-9);

  e->draw_angle = 0;
  p->age = 5;
  p->x = 400;
  p->y = 205;
  PlacePartOnOwnerEased(p, 4);
  // An ease of 4 covers a quarter of the 20-pixel gap: 400 + 5.
  EXPECT_DOUBLE_EQ(p->x, 405.0);
  for (int16_t n : {1, 0, -3}) {  // 1 lands at once; so do the values that cannot ease
    p->x = 400;
    PlacePartOnOwnerEased(p, n);
    EXPECT_DOUBLE_EQ(p->x, 420.0) << n;
  }
}

TEST_F(EnemyCore, MirroringAndTiltFollowTheOwnersSide) {
  Enemy* e = Inert(400, 200);
  EnemyPart* p = Part(e, 0, 400, 200, 10, 1);
  e->facing = 3;
  // A turned angle comes out as 512 minus the angle, wrapped into 0 to 1023. For example, 600
  // gives -88, which wraps to 936. Facing 3 turns 600 but keeps 100, and facing 0 turns 100 and
  // 900 but keeps 600.
  EXPECT_EQ(MirrorAngleForFacing(p, 600), 936);
  EXPECT_EQ(MirrorAngleForFacing(p, 100), 100);
  e->facing = 0;
  EXPECT_EQ(MirrorAngleForFacing(p, 100), 412);
  EXPECT_EQ(MirrorAngleForFacing(p, 900), 636);
  EXPECT_EQ(MirrorAngleForFacing(p, 600), 600);
  p->aim_angle = 100;
  p->draw_angle = 800;
  MirrorPartAngles(p);
  EXPECT_DOUBLE_EQ(p->aim_angle, 412.0);
  // Both angles are turned the same way: 100 to 412, and 800 to -288, which wraps to 736.
  EXPECT_DOUBLE_EQ(p->draw_angle, 736.0);

  p->aim_angle = 1000;
  e->facing = 0;
  TiltOwnerTowardPartAngle(p);
  EXPECT_EQ(e->draw_angle, 1146);  // not wrapped
  e->facing = 3;
  TiltOwnerTowardPartAngle(p);
  EXPECT_EQ(e->draw_angle, 1018);
  p->aim_angle = 512;
  TiltOwnerTowardPartAngle(p);
  EXPECT_EQ(e->draw_angle, 1018);  // level aims leave it
}

TEST_F(EnemyCore, ExhaustPuffDrawsOnceAndFlameLoopsWhileClimbing) {
  Enemy* e = Inert(400, 200);
  e->facing = 3;
  EnemyPart* p = Part(e, 0, 400, 200, 10, 1);
  const unsigned long long before = GameRandCount();
  SpawnExhaustPuff(p);
  // The puff draws exactly one random number and adds one effect of kind 8.
  EXPECT_EQ(GameRandCount() - before, 1u);
  EXPECT_EQ(CountEffects(8), 1);

  // A jet flame at 150 %: ignition, then frames 2 and 3 in turn while rising.
  const int slot = SpawnEnemyPart(e, 1, PART_KIND_EXHAUST, 0, 0, 100, nullptr, 150);
  EnemyPart* flame = &g_enemy_parts[slot];
  UpdateExhaustPart(flame);
  EXPECT_EQ(flame->scale_pct, 150.0);
  EXPECT_EQ(flame->frame, -1);
  e->airborne = 1;
  e->vy = -2.0;
  int seen[6] = {};
  for (int i = 0; i < 24; ++i) {
    UpdateExhaustPart(flame);
    if (flame->frame >= 0 && flame->frame < 6) seen[flame->frame] = 1;
    // Age is advanced by hand between calls.
    flame->age += 1;
  }
  EXPECT_TRUE(seen[0] && seen[1] && seen[2] && seen[3]);
  EXPECT_FALSE(seen[4] || seen[5]);
  EXPECT_DOUBLE_EQ(flame->draw_angle, 412.0);  // facing right: 512 - base
  e->airborne = 0;
  for (int i = 0; i < 24; ++i) {
    UpdateExhaustPart(flame);
    flame->age += 1;
  }
  // Once the owner is grounded, the flame goes back to frame -1 within 24 calls.
  EXPECT_EQ(flame->frame, -1);  // died out
}

}  // namespace

namespace {

// Drawing: the draw calls of one enemy, recorded without pixels.
class EnemyDraw : public EnemyCore {
 protected:
  // These hold the image handles the tests compare draw calls against.
  int body_ = 0, part_ = 0;

  void SetUp() override {
    EnemyCore::SetUp();
    StartHeadlessScreens();
    // The images are made once per process and reused by every drawing test. SetUp points every
    // cell of kind 37 at them, and TearDown clears those cells again.
    static const int body = CreateDrawTargetImage(16, 16, 1);
    static const int part = CreateDrawTargetImage(8, 8, 1);
    body_ = body;
    part_ = part;
    for (int f = 0; f < ENEMY_CELLS; ++f) {
      g_images.enemy_pictures[37][f] = body_;
      g_images.part_pictures[37][f] = part_;
    }
    // No liquid enemy and no exit timer, since the hiding test shows either one hides the enemy.
    g_stage_map.liquid_enemy = -1;
    g_stage_exit_timer = 0;
  }

  void TearDown() override {
    for (int f = 0; f < ENEMY_CELLS; ++f)
      g_images.enemy_pictures[37][f] = g_images.part_pictures[37][f] = 0;
  }

  // Only the calls made by DrawEnemy are recorded.
  static std::vector<DrawCall> Draw(Enemy* e) {
    StartDrawRecording(false);
    DrawEnemy(e);
    StopDrawRecording();
    return RecordedDrawCalls();
  }
};

TEST_F(EnemyDraw, BackPartsBodyAndFrontPartsInOrder) {
  g_camera.x = -100;
  g_camera.shake_x = 3;
  Enemy* e = Inert(400.7, 200, 100);
  e->center_dy = -10;
  e->facing = 3;
  e->hit_flash = 64;
  EnemyPart* front = Part(e, 0, 420, 200, 10, 1);
  const int slot = SpawnEnemyPart(e, 2, 37, 0, 0, 0, nullptr, 0);
  e->back_parts[2] = (int16_t)slot;
  e->back_part_count = 3;
  EnemyPart* back = &g_enemy_parts[slot];
  back->state = PART_STATE_ACTIVE;
  back->placed = 1;
  back->x = 380;
  back->y = 200;

  const std::vector<DrawCall> calls = Draw(e);
  // Six calls: the back part and its flash, the body and its flash, then the front part and its
  // flash.
  ASSERT_EQ(calls.size(), 6u);
  // Back part, dimmed, then the owner's hit flash over it.
  EXPECT_EQ(calls[0].image, part_);
  EXPECT_EQ(calls[0].tint_r, 192);
  // The screen x is world x plus the camera's -100 plus the shake of 3: 283.
  EXPECT_EQ(calls[0].x, 380 - 100 + 3);
  EXPECT_EQ(calls[1].image, part_);
  EXPECT_EQ(calls[1].blend, BLEND_MODE_ADD);
  EXPECT_EQ(calls[1].param, 64);
  // The body, mirrored, centred on its centre point; then its flash.
  EXPECT_EQ(calls[2].image, body_);
  // 400.7 - 100 + 3 = 303.7 lands on 303. y is 200 plus center_dy -10.
  EXPECT_EQ(calls[2].x, 303);
  EXPECT_EQ(calls[2].y, 190);
  EXPECT_EQ(calls[2].mirror, 1);
  EXPECT_EQ(calls[2].blend, BLEND_MODE_NONE);
  EXPECT_EQ(calls[2].tint_r, 255);
  EXPECT_EQ(calls[3].image, body_);
  EXPECT_EQ(calls[3].blend, BLEND_MODE_ADD);
  EXPECT_EQ(calls[3].param, 64);
  // Front part at full brightness.
  EXPECT_EQ(calls[4].image, part_);
  EXPECT_EQ(calls[4].tint_r, 255);
  EXPECT_EQ(calls[5].blend, BLEND_MODE_ADD);
  EXPECT_EQ(front->brightness, 255);
  // The tint each part was drawn with is kept in its brightness field: 192 behind the body, 255 in
  // front.
  EXPECT_EQ(back->brightness, 192);
}

TEST_F(EnemyDraw, NothingForHiddenEnemies) {
  struct Case {
    const char* what;
    void (*set)(Enemy*);
  };
  const Case cases[] = {
      {"liquid surface", [](Enemy* e) { g_stage_map.liquid_enemy = e->slot; }},
      {"room being left", [](Enemy*) { g_stage_exit_timer = 161; }},
      {"asleep", [](Enemy* e) { e->awake = 0; }},
      {"first frame", [](Enemy* e) { e->state = ENEMY_STATE_NEW; }},
      {"no size", [](Enemy* e) { e->scale_pct = 0.0; }},
  };
  for (const Case& c : cases) {
    // SetUp runs again to undo the previous case's hiding change before the next one.
    SetUp();
    Enemy* e = Inert(400, 200);
    Part(e, 0, 400, 200, 10, 1);
    c.set(e);
    EXPECT_TRUE(Draw(e).empty()) << c.what;
  }
}

TEST_F(EnemyDraw, BlocksDrawFromTheirCornerAndHighFramesBorrowAPartPicture) {
  Enemy* e = Inert(400, 200);
  e->late_type = LATE_UPDATE_BLOCK;
  e->half_width = 16;
  e->height_up = 32;
  e->facing = 3;
  std::vector<DrawCall> calls = Draw(e);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].op, DRAW_OP_IMAGE);
  // A block is drawn from its corner: 400 - 16 half width, and 200 - 32 height.
  EXPECT_EQ(calls[0].x, 384);
  EXPECT_EQ(calls[0].y, 168);

  SetUp();
  e = Inert(400, 200);
  EnemyPart* p = Part(e, 1, 400, 200, 10, 1);
  p->frame = -1;  // the part itself is not drawn
  e->frame = 2 * 16 + 5;  // cell 5 of the picture row of front part 1
  static const int borrowed = CreateDrawTargetImage(4, 4, 1);
  g_images.part_pictures[37][5] = borrowed;
  calls = Draw(e);
  ASSERT_EQ(calls.size(), 1u);
  // 37 is row 2, cell 5, so the borrowed part picture is drawn rotated in place of the body.
  EXPECT_EQ(calls[0].op, DRAW_OP_ROTATED);
  EXPECT_EQ(calls[0].image, borrowed);
  // A frame naming an empty list entry draws no body.
  e->frame = 5 * 16;
  EXPECT_TRUE(Draw(e).empty());
}

}  // namespace
