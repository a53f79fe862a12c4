/*
 * Tests item drops and pickups with the player standing in a flat room. DropPickups adds weight to
 * an accumulator in g_progress and spawns one item per 150 points into the g_items pool. SpawnItem
 * places an item directly. Each UpdateItems call ages, attracts, collects and frees items.
 * Collection applies effects to g_progress and g_player, and a held item also opens a message
 * through an entry in g_enemies. PlayerRig and ResetWorld reset this shared state between cases.
 */
#include <gtest/gtest.h>

#include "core/globals.h"
#include "platform/crt.h"
#include "player/pickups.h"
#include "player/player.h"
#include "player/weapons.h"
#include "support/player_rig.h"
#include "world/pools.h"
#include "world/progress.h"

namespace {

// Player standing at (200, 224); items far away unless a test moves them.
void Room(PlayerRig* rig) {
  rig->Start(FlatRoomRows(), 200, 224);
  // Fixing the game's random seed makes each test start from the same random sequence.
  GameSrand(1);
}

int LiveItems() {
  int n = 0;
  for (const Item& it : g_items) n += it.state != 0;
  return n;
}

TEST(Pickups, AccumulatorDropsEveryFifthKillAndEveryEighthDropIsLarge) {
  PlayerRig rig;
  Room(&rig);
  g_progress.drop_progress = 0;
  g_progress.drop_count = 0;
  g_progress.drop_bonus = 45;
  // Weight 30 while the bonus is 30 or more: 150 per five kills.
  for (int kill = 1; kill <= 5; ++kill) {
    // The first argument scales the weight, so 1 gives 30 and 32 gives 960. The items appear at
    // (600, 100), away from the player.
    DropPickups(1, 0, 0, 600, 100);
    EXPECT_EQ(LiveItems(), kill == 5 ? 1 : 0) << kill;
  }
  // One drop lowers the bonus by one, from 45 to 44.
  EXPECT_EQ(g_progress.drop_bonus, 44);
  for (int kill = 0; kill < 35; ++kill) DropPickups(1, 0, 0, 600, 100);
  // Forty kills of 30 give 1200, which is eight drops of 150. The eighth drop is large, and
  // drop_count wraps back to 0.
  ASSERT_EQ(LiveItems(), 8);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(g_items[i].kind, ITEM_KIND_LIFE_SMALL);
  EXPECT_EQ(g_items[7].kind, ITEM_KIND_LIFE_LARGE);
  EXPECT_EQ(g_progress.drop_count, 0);

  // A boss: 32 x 30 = 960 gives six drops, leaves 60, resets the bonus.
  ResetWorld();
  g_progress.drop_progress = 0;
  g_progress.drop_bonus = 3;
  DropPickups(32, 128, 1, 600, 100);
  EXPECT_EQ(LiveItems(), 6);
  EXPECT_EQ(g_progress.drop_progress, 60);
  EXPECT_EQ(g_progress.drop_bonus, 45);

  // A full pool stops the drops but the bonus still falls.
  for (Item& it : g_items) it.state = ITEM_STATE_ACTIVE;
  g_progress.drop_progress = 140;
  g_progress.drop_bonus = 45;
  // 140 plus 30 gives 170, which passes 150, but with no free slot nothing is taken off the
  // accumulator.
  DropPickups(1, 0, 0, 600, 100);
  EXPECT_EQ(g_progress.drop_progress, 170);
  EXPECT_EQ(g_progress.drop_bonus, 45);  // nothing dropped: the bonus stays
}

TEST(Pickups, SmallLifeIsDroppedAttractedAndCollected) {
  PlayerRig rig;
  Room(&rig);
  g_progress.hp = 50;
  g_progress.max_hp = 200;
  g_progress.drop_progress = 149;
  g_progress.drop_bonus = 30;
  g_progress.drop_count = 0;
  // 149 plus 30 gives 179, which yields one small life at (250, 200). That is 50 pixels right of
  // and 24 above the player, so it has to travel within 120 updates to be collected.
  DropPickups(1, 0, 0, 250, 200);
  ASSERT_EQ(g_items[0].state, ITEM_STATE_NEW);
  int collected_at = -1;
  for (int n = 1; n <= 120 && collected_at < 0; ++n) {
    UpdateItems();
    if (g_items[0].phase == ITEM_PHASE_VANISHING) collected_at = n;
  }
  ASSERT_GT(collected_at, 0);
  // Collection raises hp from 50 to 80 and sets the flash to 255.
  EXPECT_EQ(g_progress.hp, 80);
  EXPECT_EQ(g_player.hp_flash, 255);
  EXPECT_EQ(g_progress.items_collected, 0);  // life is not counted
  for (int n = 0; n < 12; ++n) UpdateItems();
  EXPECT_EQ(g_items[0].state, ITEM_STATE_FREE);
  // Twelve more updates play out the vanishing phase and free the slot, and g_item_end returns to
  // 0.
  EXPECT_EQ(g_item_end, 0);
}

TEST(Pickups, LifeRechargesADrainedWeaponAndMakesItReady) {
  PlayerRig rig;
  Room(&rig);
  const int w = 2;
  g_progress.weapon_level[w] = 0;
  const short cap = GetWeaponCapacity(w);
  // The cast binds before the division, so the charge starts at minus half the capacity. At a
  // twentieth per pickup, ten pickups bring it to 0 and the eleventh makes it positive. That sets
  // weapon 2's ready counter, at index w - 2, to 192.
  g_progress.weapon_charge[w] = (short)-cap / 2;
  g_progress.weapon = 0;
  g_player.selected_weapon = 0;
  int ready_after = -1;
  for (int n = 1; n <= 20 && ready_after < 0; ++n) {
    // Spawned 24 pixels above the player, each item is collected within the 12 updates that
    // follow.
    SpawnItem(200, 200, nullptr, 0, ITEM_KIND_LIFE_SMALL);
    for (int f = 0; f < 12; ++f) UpdateItems();
    if (g_player.weapon_ready_frames[w - 2] == 192) ready_after = n;
  }
  // Each small pickup adds a twentieth of the capacity.
  EXPECT_EQ(ready_after, 11);
  EXPECT_GT(g_progress.weapon_charge[w], 0);
  EXPECT_GT(g_progress.weapon_bonus_frames[0], 0);  // current weapon 0 gets the bonus
}

// The life bonus goes to the weapon in hand (Progress.weapon), also while
// another one is selected and the switch has not happened yet.
TEST(Pickups, LifeBonusGoesToTheWeaponInHand) {
  struct Case {
    int kind, in_hand, selected;
    bool full;        // the weapon in hand has its whole charge
    short before;     // its bonus frames before
    short after;      // its bonus frames after
  } cases[] = {
      {ITEM_KIND_LIFE_LARGE, 3, 0, true, 0, 480},   {ITEM_KIND_LIFE_LARGE, 3, 0, false, 0, 0},
      {ITEM_KIND_LIFE_LARGE, 0, 3, false, 0, 480},  {ITEM_KIND_LIFE_SMALL, 1, 3, false, 100, 340},
      {ITEM_KIND_LIFE_SMALL, 4, 2, true, 300, 480}, {ITEM_KIND_LIFE_SMALL, 4, 4, true, 0, 240},
  };
  for (const Case& c : cases) {
    // The trace packs in_hand, selected and full as digits, so 301 means in hand 3, selected 0 and
    // full.
    SCOPED_TRACE(c.in_hand * 100 + c.selected * 10 + c.full);
    PlayerRig rig;
    Room(&rig);
    for (int w = 0; w < 8; ++w) {
      g_progress.weapon_level[w] = 1;
      g_progress.weapon_charge[w] = GetWeaponCapacity(w);
      g_progress.weapon_bonus_frames[w] = 0;
    }
    if (!c.full) g_progress.weapon_charge[c.in_hand] = 0;
    g_progress.weapon_bonus_frames[c.in_hand] = c.before;
    g_progress.weapon = (short)c.in_hand;
    g_player.selected_weapon = (short)c.selected;
    SpawnItem(200, 200, nullptr, 0, c.kind);
    for (int f = 0; f < 12; ++f) UpdateItems();
    for (int w = 0; w < 8; ++w)
      EXPECT_EQ(g_progress.weapon_bonus_frames[w], w == c.in_hand ? c.after : 0) << "weapon " << w;
  }
}

TEST(Pickups, PlacedItemsGiveTheirEffectAndRefuseUnknownKinds) {
  PlayerRig rig;
  Room(&rig);
  // Kinds 20 and -1 are refused with a return of 0 and take no slot. A fourth argument of 1 spawns
  // a held item.
  EXPECT_EQ(SpawnItem(0, 0, nullptr, 1, 20), 0);
  EXPECT_EQ(SpawnItem(0, 0, nullptr, 1, -1), 0);
  EXPECT_EQ(LiveItems(), 0);
  g_progress.keys = 1;
  g_progress.upgrade_points = 0;
  const int items_before = g_progress.items_collected;
  ASSERT_EQ(SpawnItem(200, 210, nullptr, 1, ITEM_KIND_KEY), 1);
  ASSERT_EQ(SpawnItem(200, 210, nullptr, 1, ITEM_KIND_POINTS_5), 1);
  for (int f = 0; f < 15; ++f) UpdateItems();
  EXPECT_EQ(g_progress.keys, 2);
  EXPECT_EQ(g_progress.upgrade_points, 5);
  // Held items count toward items_collected, unlike life pickups.
  EXPECT_EQ(g_progress.items_collected, items_before + 2);
  // Held items never expire and are never attracted.
  ResetWorld();
  SpawnItem(600, 100, nullptr, 1, ITEM_KIND_POINTS_1);
  for (int f = 0; f < 1000; ++f) UpdateItems();
  EXPECT_EQ(g_items[0].state, ITEM_STATE_ACTIVE);
  EXPECT_EQ(g_items[0].x, 600);
}

TEST(Pickups, HeldItemOpensTheMessageOfItsStateAfterCollection) {
  struct Case {
    short kind;
    char glasses, glasses_2;
    short keys;
    int message;
  } cases[] = {
      {ITEM_KIND_GLASSES, 0, 0, 0, 103},   {ITEM_KIND_GLASSES, 0, 1, 0, 114},
      {ITEM_KIND_GLASSES_2, 1, 0, 0, 117}, {ITEM_KIND_KEY, 0, 0, 0, 112},
      {ITEM_KIND_KEY, 0, 0, 1, 120},       {ITEM_KIND_KEY, 0, 0, 2, 121},
      {ITEM_KIND_KEY, 0, 0, 3, 121},       {ITEM_KIND_ROLLING, 0, 0, 0, 116},
  };
  for (const Case& c : cases) {
    PlayerRig rig;
    Room(&rig);
    g_progress.has_glasses = c.glasses;
    g_progress.has_glasses_2 = c.glasses_2;
    // keys is set before collection, so key counts of 0, 1, and 2 or more open messages 112, 120
    // and 121.
    g_progress.keys = c.keys;
    ASSERT_EQ(SpawnItem(200, 210, nullptr, 1, c.kind), 1);
    for (int f = 0; f < 4; ++f) UpdateItems();
    int signs = 0, message = -1;
    for (const Enemy& e : g_enemies) {
      // Counts live enemies of kind 15 and takes the frame of the last one as the opened message.
      if (e.state == 0 || e.kind != 15) continue;
      ++signs;
      message = e.frame;
    }
    EXPECT_EQ(signs, 1) << c.kind;
    EXPECT_EQ(message, c.message) << c.kind << " keys " << c.keys;
  }
}

TEST(Pickups, DroppedLifeExpiresAtAge896) {
  PlayerRig rig;
  Room(&rig);
  SpawnItem(800, 40, nullptr, 0, ITEM_KIND_LIFE_SMALL);
  // Update 897 is the first past age 896, so the item must be vanishing by then; ten more updates
  // free its slot.
  for (int f = 0; f < 897; ++f) UpdateItems();
  EXPECT_EQ(g_items[0].phase, ITEM_PHASE_VANISHING);
  for (int f = 0; f < 10; ++f) UpdateItems();
  EXPECT_EQ(g_items[0].state, ITEM_STATE_FREE);
}

}  // namespace
