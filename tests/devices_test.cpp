// Map fixtures on a flat test room: key gates, item boxes and stands,
// breakable blocks, moving platforms, message signs and the save terminal's
// part routine. The routines are called directly, one call per frame.
#include <gtest/gtest.h>

#include <cstring>

#include "core/globals.h"
#include "core/input.h"
#include "core/sound.h"
#include "core/text.h"
#include "enemies/enemy_kinds.h"
#include "frontend/options.h"
#include "frontend/screens.h"
#include "platform/crt.h"
#include "player/pickups.h"
#include "player/player.h"
#include "support/player_rig.h"
#include "world/effects.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/stage_map.h"
#include "world/terrain.h"
#include "world/rooms.h"

namespace {

// Flat room: floor top at y 256, the player standing at y 224 (cell row 7).
struct DeviceRoom {
  PlayerRig rig;
  DeviceRoom(double player_x = 100) {
    rig.Start(FlatRoomRows(40), player_x, 224);
    g_area = 1;
    g_stage_code = 5;
    g_progress.area_flags[0][0] = g_progress.area_flags[0][1] = 0;
    g_progress.keys = 0;
    g_input_mode = INPUT_MODE_SCRIPTED;
    memset(g_scripted_buttons, 0, sizeof g_scripted_buttons);
    memset(g_terminal_lit, 0, sizeof g_terminal_lit);
    ResetMessageWindow();
    ResetSoundBank();
    GameSrand(1);
  }
  ~DeviceRoom() { ResetSoundBank(); g_input_mode = INPUT_MODE_PAD; }
};

// Sounds audible to the request guard: volume up and every slot "loaded".
void HearSounds() {
  g_settings.se_volume = 50;
  for (int i = 0; i < SOUND_ID_COUNT; ++i) g_sounds.effects[i] = 1;
}

void ClearRequests() {
  memset(g_sounds.requests, 0, sizeof g_sounds.requests);
  memset(g_sounds.cooldowns, 0, sizeof g_sounds.cooldowns);
}

// Spawns a map-placed fixture in cell (col, row) the way the map spawner does.
Enemy* Place(int code, int variant, int col, int row, int angle = 0) {
  return SpawnEnemy(code, (int16_t)variant, col * 32 + 16, row * 32 + 16, angle, col, row, 0, 0);
}

void PressUp(int hold) { g_scripted_buttons[CONTROL_UP] = (short)hold; }

// The first live enemy of the kind placed on a map cell (scripted signs,
// such as the one a collected item opens, have no cell).
Enemy* FindEnemy(int kind) {
  for (Enemy& e : g_enemies)
    if (e.state != 0 && e.kind == kind && e.cell_x >= 0) return &e;
  return nullptr;
}

// ---------------------------------------------------------------------------

TEST(KeyGate, WithoutKeysItStaysShutAndSilentWithKeysItRisesAndFallsBack) {
  DeviceRoom room(300);
  HearSounds();
  // Gate for one key in cell (9, 7), spawn direction 0: it moves 32 px right.
  Enemy* g = Place(76 + 128, 48, 9, 7);  // code 204: band 3, kind 12
  ASSERT_NE(g, nullptr);
  UpdateMapDevice(g);
  EXPECT_DOUBLE_EQ(g->x, 9 * 32 + 16 + 32);
  EXPECT_DOUBLE_EQ(g->y, 256.0);  // bottom = the floor top
  EXPECT_EQ(g->frame, 0);
  EXPECT_EQ(g->phase, 0);
  g_player.x = g->x - 20;
  for (int i = 0; i < 60; ++i) UpdateMapDevice(g);
  EXPECT_DOUBLE_EQ(g->y, 256.0);
  EXPECT_EQ(g_sounds.requests[SE_GATE_OPEN], 0);

  g_progress.keys = 1;
  g->phase = 0;
  UpdateMapDevice(g);  // shut -> opening, with the sound
  EXPECT_EQ(g->phase, 1);
  EXPECT_EQ(g_sounds.requests[SE_GATE_OPEN], 1);
  UpdateMapDevice(g);  // the speed is set; the move comes with the next frame
  EXPECT_DOUBLE_EQ(g->y, 256.0);
  for (int i = 0; i < 40; ++i) UpdateMapDevice(g);
  EXPECT_NEAR(g->y, 256.0 - 40 * 1.6, 1e-9);
  int frames = 0;
  while (g->phase != 2 && frames < 200) {
    UpdateMapDevice(g);
    ++frames;
  }
  // 128 px at 1.6 px per frame: 80 frames, one more when the sum of the
  // steps stays a hair above the top.
  EXPECT_GE(frames, 40);
  EXPECT_LE(frames, 41);
  EXPECT_DOUBLE_EQ(g->y, 128.0);
  EXPECT_DOUBLE_EQ(g->vy, 0.0);

  ClearRequests();
  g_player.x = 900;  // walks away
  UpdateMapDevice(g);
  EXPECT_EQ(g->phase, 3);
  EXPECT_EQ(g_sounds.requests[SE_GATE_CLOSE], 1);
  frames = 0;
  while (g->phase == 3 && frames < 200) {
    UpdateMapDevice(g);
    ++frames;
  }
  EXPECT_EQ(g->phase, 0);
  EXPECT_DOUBLE_EQ(g->y, 256.0);
  EXPECT_GE(frames, 81);
  EXPECT_LE(frames, 82);
}

TEST(KeyGate, AClosingGateReopensWhenThePlayerComesBackAndOneMetAtStartIsOpen) {
  DeviceRoom room(300);
  HearSounds();
  g_progress.keys = 3;
  Enemy* g = Place(204, 50, 9, 7, 512);  // three keys, direction left: 32 px left
  g_player.x = 9 * 32 + 16 - 32;
  UpdateMapDevice(g);
  EXPECT_EQ(g->phase, 2);
  EXPECT_DOUBLE_EQ(g->y, 128.0);
  EXPECT_EQ(g->frame, 2);

  g_player.x = 900;
  for (int i = 0; i < 10; ++i) UpdateMapDevice(g);
  EXPECT_EQ(g->phase, 3);
  const double part_way = g->y;
  EXPECT_GT(part_way, 128.0);
  g_player.x = 9 * 32 + 16 - 32;
  ClearRequests();
  // It turns round on the frame the player is back, part way down: this
  // frame's step down is already taken, and one more comes with the velocity
  // set before the turn.
  UpdateMapDevice(g);
  EXPECT_EQ(g->phase, 1);
  EXPECT_DOUBLE_EQ(g->heading, 768.0);
  EXPECT_DOUBLE_EQ(g->y, part_way + 1.6);
  EXPECT_EQ(g_sounds.requests[SE_GATE_OPEN], 1);
  UpdateMapDevice(g);
  EXPECT_DOUBLE_EQ(g->y, part_way + 3.2);
  for (int i = 0; i < 200 && g->phase == 1; ++i) UpdateMapDevice(g);
  EXPECT_EQ(g->phase, 2);
  EXPECT_DOUBLE_EQ(g->y, 128.0);
}

// ---------------------------------------------------------------------------

TEST(ItemBox, GivesItsItemOnlyOnThePressFrameAndSetsTheFlagAfterThePlayerLeaves) {
  DeviceRoom room(600);
  g_stage_map.door_codes[7][12] = 41;  // the box's flag
  Enemy* b = Place(76, 12, 12, 7);     // key box
  UpdateMapDevice(b);
  EXPECT_EQ(b->frame, 10);
  EXPECT_EQ(b->state, ENEMY_STATE_ACTIVE);
  ASSERT_EQ(b->front_part_count, 1);  // the hint icon
  EXPECT_EQ(g_enemy_parts[b->front_parts[0]].frame, 4);

  // Out of reach (31 px away) a press does nothing.
  g_player.x = b->x + 31;
  PressUp(1);
  UpdateMapDevice(b);
  EXPECT_EQ(b->phase, 0);
  EXPECT_EQ(g_items[0].state, 0);
  // In reach with up held from before: nothing.
  g_player.x = b->x + 30;
  PressUp(5);
  UpdateMapDevice(b);
  EXPECT_EQ(b->phase, 1);
  EXPECT_EQ(g_items[0].state, 0);
  PressUp(1);
  UpdateMapDevice(b);
  EXPECT_EQ(b->phase, 2);
  EXPECT_EQ(b->frame, 11);
  EXPECT_EQ(g_items[0].state, ITEM_STATE_NEW);
  EXPECT_EQ(g_items[0].kind, ITEM_KIND_KEY);
  EXPECT_DOUBLE_EQ(g_items[0].x, g_player.x);
  EXPECT_EQ(g_enemy_parts[b->front_parts[0]].state, PART_STATE_DYING);
  EXPECT_EQ(IsAreaFlagSet(41), 0);
  for (int i = 0; i < 5; ++i) UpdateMapDevice(b);
  EXPECT_EQ(IsAreaFlagSet(41), 0);  // not while the player stays
  g_player.x = 900;
  UpdateMapDevice(b);
  EXPECT_EQ(IsAreaFlagSet(41), 1);
  EXPECT_EQ(b->timer_a, 1);
  g_player.x = b->x;
  PressUp(1);
  UpdateMapDevice(b);
  EXPECT_EQ(b->phase, 0);

  // The next visit finds it open and empty.
  ResetWorld();
  Enemy* again = Place(76, 12, 12, 7);
  UpdateMapDevice(again);
  EXPECT_EQ(again->frame, 11);
  EXPECT_EQ(again->timer_a, 1);
  EXPECT_EQ(again->front_part_count, 0);
}

TEST(ItemBox, WithNoPartForItsHintIconItStaysAndStillGivesItsKey) {
  DeviceRoom room(600);
  g_stage_map.door_codes[7][12] = 41;
  for (EnemyPart& p : g_enemy_parts) p.state = PART_STATE_ACTIVE;  // no free part
  Enemy* b = Place(76, 12, 12, 7);  // key box
  UpdateMapDevice(b);
  EXPECT_EQ(b->state, ENEMY_STATE_ACTIVE);  // not freed: the key would be lost
  EXPECT_EQ(b->front_part_count, 0);
  EXPECT_EQ(b->timer_a, 0);
  EXPECT_EQ(b->phase, 0);
  g_player.x = b->x;
  PressUp(1);
  UpdateMapDevice(b);
  EXPECT_EQ(b->phase, 2);
  EXPECT_EQ(g_items[0].kind, ITEM_KIND_KEY);
  g_player.x = 900;
  UpdateMapDevice(b);
  EXPECT_EQ(IsAreaFlagSet(41), 1);
  for (EnemyPart& p : g_enemy_parts) p.state = 0;
}

TEST(ItemBox, TierShiftsBoxesAndStandsSideways) {
  struct Case {
    int params, dx;
  } cases[] = {{0, 0}, {1000, 16}, {2000, -16}, {3000, 0}};
  for (const Case& c : cases) {
    DeviceRoom room(900);
    g_stage_map.spawn_params[7][12] = (short)c.params;
    Enemy* b = Place(76, 13, 12, 7);
    UpdateMapDevice(b);
    EXPECT_DOUBLE_EQ(b->x, 12 * 32 + 16 + c.dx) << c.params;
    g_stage_map.spawn_params[7][14] = (short)c.params;
    Enemy* s = Place(76, 0, 14, 7);
    UpdateMapDevice(s);
    EXPECT_DOUBLE_EQ(s->x, 14 * 32 + 16 + c.dx) << c.params;
  }
}

// ---------------------------------------------------------------------------

TEST(ItemStand, HoldsItsItemThenOffersTheSignReadingTheCellAbove) {
  DeviceRoom room(900);
  g_stage_map.door_codes[7][10] = 42;  // flag, picture 42 % 4 + 3 = 5
  g_stage_map.door_codes[6][10] = 3;   // message of the sign above
  Enemy* s = Place(76, ITEM_KIND_LIFE_LARGE, 10, 7);
  UpdateMapDevice(s);
  EXPECT_EQ(s->frame, 5);
  EXPECT_EQ(s->phase, 0);
  EXPECT_EQ(s->anim_timer, -1);
  ASSERT_EQ(g_items[0].state, ITEM_STATE_NEW);
  EXPECT_EQ(g_items[0].kind, ITEM_KIND_LIFE_LARGE);
  EXPECT_EQ(g_items[0].holder, s);
  EXPECT_DOUBLE_EQ(g_items[0].y, 240 - 16 - 8);

  // The player walks into the item: it reports to its stand.
  g_player.x = s->x;
  for (int i = 0; i < 40 && s->phase == 0; ++i) UpdateItems();
  ASSERT_EQ(s->phase, 1);
  UpdateMapDevice(s);
  EXPECT_EQ(IsAreaFlagSet(42), 1);
  EXPECT_EQ(s->phase, 2);
  UpdateMapDevice(s);
  EXPECT_EQ(s->phase, 3);
  Enemy* sign = FindEnemy(ENEMY_KIND_MESSAGE_SIGN);
  ASSERT_NE(sign, nullptr);
  EXPECT_EQ(sign->cell_y, 6);
  UpdateMessageSign(sign);
  EXPECT_EQ(sign->anim_timer, 3);
  EXPECT_EQ(sign->state, ENEMY_STATE_ACTIVE);

  // Back in the room: no item, the sign at once.
  ResetWorld();
  Enemy* again = Place(76, ITEM_KIND_LIFE_LARGE, 10, 7);
  UpdateMapDevice(again);
  EXPECT_EQ(g_items[0].state, 0);
  EXPECT_EQ(again->phase, 2);
  EXPECT_EQ(again->frame, 5);
  UpdateMapDevice(again);
  EXPECT_NE(FindEnemy(ENEMY_KIND_MESSAGE_SIGN), nullptr);
}

TEST(ItemStand, UnknownItemKindsHoldNothingAndPicturesComeFromTheDoorCodes) {
  DeviceRoom room(900);
  Enemy* s = Place(76, 20, 10, 7);
  UpdateMapDevice(s);
  EXPECT_EQ(g_items[0].state, 0);
  EXPECT_EQ(s->phase, 0);
  for (int i = 0; i < 5; ++i) UpdateMapDevice(s);
  EXPECT_EQ(s->phase, 0);
  EXPECT_EQ(FindEnemy(ENEMY_KIND_MESSAGE_SIGN), nullptr);

  // A door code above 100 right of the stand: drawn as part picture 12.
  g_stage_map.door_codes[7][21] = 112;
  Enemy* p = Place(76, 0, 20, 7);
  UpdateMapDevice(p);
  EXPECT_EQ(p->frame, -1);
  ASSERT_EQ(p->front_part_count, 1);
  EXPECT_EQ(g_enemy_parts[p->front_parts[0]].frame, 12);
}

// ---------------------------------------------------------------------------

TEST(BreakableBlock, FillsItsCellUntilShotThenFreesIt) {
  DeviceRoom room(900);
  g_stage_map.terrain[7][10] = 0;
  Enemy* b = Place(13, 0, 10, 7);
  UpdateBreakableBlock(b);
  EXPECT_EQ(GetTerrainCode(10, 7), 1001);
  EXPECT_EQ(b->hp, 128);
  EXPECT_EQ(b->collision_mode, COLLISION_SHOTS);
  EXPECT_EQ(b->hit_radius[4], 16);
  EXPECT_EQ(b->hit_radius[5], -1);
  UpdateBreakableBlock(b);
  EXPECT_EQ(GetTerrainCode(10, 7), 1001);

  HearSounds();
  b->state = ENEMY_STATE_KILLED;
  const unsigned long long draws = GameRandCount();
  const int16_t effects_end = g_effect_layer_ends[EFFECT_LAYER_MIDDLE];
  UpdateBreakableBlock(b);
  EXPECT_EQ(GameRandCount() - draws, 1u);
  EXPECT_EQ(b->state, ENEMY_STATE_FREE);
  EXPECT_EQ(GetTerrainCode(10, 7), 0);
  EXPECT_EQ(g_sounds.requests[SE_WALL_COLLAPSE2], 1);
  EXPECT_GT(g_effect_layer_ends[EFFECT_LAYER_MIDDLE], effects_end);
  EXPECT_EQ(g_effects[256].kind, EFFECT_WALL_BLAST_S);
  EXPECT_EQ(g_items[0].state, 0);  // no pickups from a block
}

TEST(BreakableBlock, BandVariantsSwitchTheirBandAndOthersNothing) {
  DeviceRoom room(900);
  struct Case {
    int variant;
    uint8_t left, right;
  } cases[] = {{14, 1, 0}, {15, 0, 1}, {16, 0, 0}, {300, 0, 0}};
  for (const Case& c : cases) {
    ResetWorld();
    Enemy* b = Place(13, c.variant, 3, 3);
    UpdateBreakableBlock(b);
    EXPECT_EQ(b->state, ENEMY_STATE_FREE) << c.variant;
    EXPECT_EQ(g_area_end_band[0], c.left) << c.variant;
    EXPECT_EQ(g_area_end_band[1], c.right) << c.variant;
    EXPECT_EQ(GetTerrainCode(3, 3), 0);
  }
  // The inert object stays put and leaves the terrain alone.
  Enemy* o = Place(13, 11, 3, 3);
  UpdateBreakableBlock(o);
  EXPECT_EQ(o->state, ENEMY_STATE_ACTIVE);
  EXPECT_DOUBLE_EQ(o->x, 3 * 32 + 32);
  EXPECT_EQ(GetTerrainCode(3, 3), 0);
}

// ---------------------------------------------------------------------------

// A platform in an open room with direction cells; code d gives d x 64.
struct PlatformRoom {
  DeviceRoom room{1200};
  PlatformRoom() {
    for (int r = 0; r < g_stage_map.height; ++r)
      for (int c = 0; c < g_stage_map.width; ++c) g_stage_map.terrain[r][c] = 0;
  }
  Enemy* Spawn(int col, int row, int variant = 0) {
    const short code = g_stage_map.directions[row][col];
    const int angle = code >= 0 && code <= 15 ? code * 64 : 0;
    Enemy* p = Place(14, variant, col, row, angle);
    UpdateMovingPlatform(p);
    return p;
  }
};

TEST(MovingPlatform, DiagonalStartsAreRemovedAndStraightOnesCruise) {
  PlatformRoom room;
  for (int code : {2, 6, 10, 14}) {
    g_stage_map.directions[3][3] = (short)code;
    Enemy* p = room.Spawn(3, 3);
    EXPECT_EQ(p->state, ENEMY_STATE_FREE) << code;
  }
  g_stage_map.directions[3][3] = 0;
  // Cells on the way that repeat its own direction do not stop it.
  g_stage_map.directions[3][6] = 0;
  Enemy* p = room.Spawn(3, 3, 1);
  ASSERT_EQ(p->state, ENEMY_STATE_ACTIVE);
  EXPECT_DOUBLE_EQ(p->speed, 2.0);
  for (int i = 0; i < 60; ++i) {
    UpdateMovingPlatform(p);
    EXPECT_EQ(p->phase, 0);
  }
  EXPECT_DOUBLE_EQ(p->x, 3 * 32 + 16 + 60 * 2.0);
  EXPECT_DOUBLE_EQ(p->ref_x, p->x - 2.0);
}

TEST(MovingPlatform, BrakesToATurningCellsCentreStopsSixteenFramesThenSpeedsUp) {
  PlatformRoom room;
  g_stage_map.directions[3][3] = 0;    // right
  g_stage_map.directions[3][10] = 4;   // down
  Enemy* p = room.Spawn(3, 3);
  const double centre = 10 * 32 + 16;
  int frames = 0;
  while (p->phase == 0 && frames < 400) {
    UpdateMovingPlatform(p);
    ++frames;
    ASSERT_LE(p->x, centre);
  }
  EXPECT_DOUBLE_EQ(p->x, centre);
  EXPECT_EQ(p->phase, 16);
  EXPECT_DOUBLE_EQ(p->heading, 256.0);
  const double y = p->y;
  for (int i = 0; i < 16; ++i) UpdateMovingPlatform(p);
  EXPECT_DOUBLE_EQ(p->y, y);
  EXPECT_DOUBLE_EQ(p->x, centre);
  for (int i = 0; i < 16; ++i) UpdateMovingPlatform(p);
  EXPECT_DOUBLE_EQ(p->speed, 1.6);
  EXPECT_GT(p->y, y);
}

TEST(MovingPlatform, OutsideTheMapEveryCellSaysRight) {
  PlatformRoom room;
  g_stage_map.directions[1][5] = 12;  // up: leaves the map at the top
  Enemy* p = room.Spawn(5, 1);
  int frames = 0;
  while (p->heading != 0.0 && frames < 400) {
    UpdateMovingPlatform(p);
    ++frames;
  }
  EXPECT_DOUBLE_EQ(p->heading, 0.0);
  // Row trunc(y / 32) = -1 first holds for y below -31: the centre -16 of
  // row -1 is reached from there.
  EXPECT_DOUBLE_EQ(p->y, -1 * 32 + 16);
  EXPECT_EQ(p->phase, 16);
}

// ---------------------------------------------------------------------------

TEST(MessageSign, OpensOnlyOnThePressFrameAndAgainAfterWalkingAway) {
  DeviceRoom room(900);
  g_stage_map.door_codes[7][10] = 2;
  Enemy* placed = Place(15, 0, 10, 7);
  UpdateMessageSign(placed);
  EXPECT_EQ(placed->state, ENEMY_STATE_FREE);
  Enemy* stand = FindEnemy(ENEMY_KIND_DEVICE);
  ASSERT_NE(stand, nullptr);
  EXPECT_EQ(stand->frame, -1);
  UpdateMapDevice(stand);  // empty stand: picture 2 % 4 + 3, then the sign
  EXPECT_EQ(stand->frame, 5);
  UpdateMapDevice(stand);
  Enemy* sign = FindEnemy(ENEMY_KIND_MESSAGE_SIGN);
  ASSERT_NE(sign, nullptr);
  EXPECT_EQ(sign->cell_y, 7);
  UpdateMessageSign(sign);
  EXPECT_EQ(sign->anim_timer, 2);
  ASSERT_EQ(sign->front_part_count, 1);

  g_player.x = sign->x + 30;
  PressUp(3);
  UpdateMessageSign(sign);
  EXPECT_EQ(sign->phase, 1);
  EXPECT_EQ(g_message.active, 0);
  PressUp(1);
  UpdateMessageSign(sign);
  EXPECT_EQ(sign->phase, 2);
  EXPECT_EQ(g_message.active, 1);
  ResetMessageWindow();
  PressUp(1);
  for (int i = 0; i < 3; ++i) UpdateMessageSign(sign);
  EXPECT_EQ(g_message.active, 0);  // not while the player stays
  g_player.x = sign->x + 31;
  UpdateMessageSign(sign);
  EXPECT_EQ(sign->phase, 0);
  g_player.x = sign->x;
  UpdateMessageSign(sign);
  EXPECT_EQ(g_message.active, 1);
}

TEST(MessageSign, ScriptedSignShowsItsMessageOnceAndSignsWithoutMessagesGo) {
  DeviceRoom room(900);
  Enemy* s = SpawnEnemy(ENEMY_KIND_MESSAGE_SIGN, 1, 0, 0, 0, -1, -1, 0, 0);
  UpdateMessageSign(s);
  EXPECT_EQ(g_message.active, 0);
  UpdateMessageSign(s);
  EXPECT_EQ(g_message.active, 1);
  EXPECT_EQ(s->state, ENEMY_STATE_ACTIVE);
  UpdateMessageSign(s);
  EXPECT_EQ(s->state, ENEMY_STATE_FREE);

  Enemy* blank = Place(207, 1, 12, 7);  // readable sign on a cell without a door code
  UpdateMessageSign(blank);
  EXPECT_EQ(blank->state, ENEMY_STATE_FREE);
}

// ---------------------------------------------------------------------------

// A save terminal for point 3 in cell (3, 7), both halves and both parts made.
struct TerminalRoom {
  DeviceRoom room{900};
  Enemy* front = nullptr;
  EnemyPart* glow = nullptr;
  EnemyPart* icon = nullptr;
  TerminalRoom() {
    g_stage_map.events[7][3] = 20003;
    Enemy* base = Place(76, 60, 3, 7);
    UpdateMapDevice(base);
    for (Enemy& e : g_enemies)
      if (e.state == ENEMY_STATE_NEW && e.kind == ENEMY_KIND_DEVICE && e.frame == 61) front = &e;
    if (!front) return;
    UpdateMapDevice(front);
    glow = &g_enemy_parts[front->back_parts[0]];
    icon = &g_enemy_parts[front->front_parts[0]];
    UpdateSaveTerminalPart(glow);
    UpdateSaveTerminalPart(icon);
    g_progress.checkpoint_index = 0;
    StoreCheckpoint();
  }
  void Frame() {
    UpdateSaveTerminalPart(glow);
    UpdateSaveTerminalPart(icon);
    glow->age++;
    icon->age++;
  }
};

TEST(SaveTerminal, HalvesAndPartsStandWhereTheyBelong) {
  TerminalRoom t;
  ASSERT_NE(t.front, nullptr);
  EXPECT_DOUBLE_EQ(t.front->x, 3 * 32 + 32);
  EXPECT_DOUBLE_EQ(t.front->y, 7 * 32 + 16 - 32);
  EXPECT_EQ(t.front->frame, 9);
  EXPECT_EQ(t.glow->scratch_int[0], 3);
  EXPECT_EQ(t.glow->brightness, 192);
  EXPECT_DOUBLE_EQ(t.icon->offset_y, -84.0);
}

TEST(SaveTerminal, ArrivingStoresTheCheckpointOnceUnlessTheInputIsLocked) {
  TerminalRoom t;
  ASSERT_NE(t.glow, nullptr);
  g_player.x = t.glow->x + 16;
  g_player.y = 224;  // standing on the floor of the terminal's cell
  t.Frame();
  EXPECT_EQ(g_checkpoint.checkpoint_index, 3);
  EXPECT_EQ(t.front->phase, 1);
  g_progress.checkpoint_index = 0;
  StoreCheckpoint();
  t.Frame();
  EXPECT_EQ(g_checkpoint.checkpoint_index, 0);  // still there: not again
  g_player.x = t.glow->x + 17;
  t.Frame();
  EXPECT_EQ(t.front->phase, 0);
  g_player.x = t.glow->x;
  t.Frame();
  EXPECT_EQ(g_checkpoint.checkpoint_index, 3);  // back again: stored again

  g_player.x = 900;
  t.Frame();
  g_progress.checkpoint_index = 0;
  StoreCheckpoint();
  g_input_mode = INPUT_MODE_LOCKED;
  g_player.x = t.glow->x;
  t.Frame();
  EXPECT_EQ(g_checkpoint.checkpoint_index, 0);
}

TEST(SaveTerminal, StageTwoShowsItsMessageOnTheFirstArrivalOnly) {
  TerminalRoom t;
  ASSERT_NE(t.glow, nullptr);
  g_stage_code = 2;
  g_player.x = t.glow->x;
  t.Frame();
  EXPECT_EQ(IsAreaFlagSet(16), 1);
  int scripted = 0;
  for (const Enemy& e : g_enemies)
    scripted += e.state != 0 && e.kind == ENEMY_KIND_MESSAGE_SIGN && e.cell_x < 0 && e.frame == 0;
  EXPECT_EQ(scripted, 1);
  g_player.x = 900;
  t.Frame();
  g_player.x = t.glow->x;
  t.Frame();
  scripted = 0;
  for (const Enemy& e : g_enemies) scripted += e.state != 0 && e.kind == ENEMY_KIND_MESSAGE_SIGN;
  EXPECT_EQ(scripted, 1);
}

TEST(SaveTerminal, IconGrowsInOnArrivalAndTheGlowFadesAfterASave) {
  TerminalRoom t;
  ASSERT_NE(t.glow, nullptr);
  HearSounds();
  g_input_mode = INPUT_MODE_PAD;
  t.Frame();
  EXPECT_EQ(t.icon->frame, 5);
  g_player.x = t.glow->x;
  t.Frame();  // the glow marks the owner; the icon sees it in the same frame
  EXPECT_EQ(t.icon->frame, 4);
  EXPECT_EQ(g_sounds.requests[SE_HINT], 1);
  EXPECT_DOUBLE_EQ(t.icon->scale_pct, 950.0);
  EXPECT_EQ(t.icon->alpha, 32);
  int frames = 1;
  while (t.icon->scale_pct > 100.0 && frames < 100) {
    t.Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 18);
  EXPECT_EQ(t.icon->alpha, 255);
  g_input_mode = INPUT_MODE_SCRIPTED;
  t.Frame();
  EXPECT_EQ(t.icon->frame, 6);  // hidden while a script drives the player

  // A save lights the glow in the frame the save screen closes (the save
  // screen itself is run by the room test); the next visit clears the flag
  // and the glow fades over 32 frames.
  g_player.x = 900;
  g_terminal_lit[3] = 1;
  UpdateSaveTerminalPart(t.glow);
  EXPECT_EQ(t.glow->alpha, 255);
  g_player.x = t.glow->x;
  frames = 0;
  while (t.glow->alpha > 0 && frames < 100) {
    t.Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 32);
}

TEST(SaveTerminal, IdsOutsideTheRoomsNinePointsDoNothing) {
  DeviceRoom room(900);
  for (short id : {(short)-20001, (short)-1, (short)9, (short)300}) {
    memset(g_terminal_lit, 1, sizeof g_terminal_lit);
    g_progress.checkpoint_index = 5;
    StoreCheckpoint();
    ActivateSaveTerminal(id, 0);
    for (char lit : g_terminal_lit) EXPECT_EQ(lit, 1) << id;
    EXPECT_EQ(g_checkpoint.checkpoint_index, 5) << id;
  }
}

}  // namespace
