// Room tables, camera zones and the per-room rules, stepped frame by frame.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/globals.h"
#include "core/sound.h"
#include "frontend/options.h"
#include "lib/sample_sounds.h"
#include "platform/hooks_media.h"
#include "platform/internal.h"
#include "platform/kit.h"
#include "player/player.h"
#include "world/camera.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/rooms.h"
#include "world/stage_map.h"

namespace {

// The two door tables mirror each other: leaving area A by door d reaches
// the destination, and entering area A from the destination uses door d.
TEST(RoomsTables, DoorTablesMirror) {
  struct Row {
    int area, door, destination;
  } rows[] = {
      {1, 14, 101}, {1, 21, 201}, {1, 23, 116}, {1, 27, 331}, {1, 31, 401},
      {2, 0, 13},   {2, 17, 22},  {3, 0, 20},   {4, 0, 26},   {4, 28, 501},
      {5, 0, 30},   {6, 0, 327},
  };
  for (const Row& r : rows) {
    for (int map : {1, 5, 30}) {
      int room = (r.area - 1) * 100 + map;
      EXPECT_EQ(ExitDestinationFrom(room, r.door), r.destination) << room << " door " << r.door;
      EXPECT_EQ(EntryDoorCodeFrom(room, r.destination), r.door) << room << " from " << r.destination;
    }
  }
  // Plain doors lead to the map of their number in the same area.
  EXPECT_EQ(ExitDestinationFrom(203, 5), 205);
  EXPECT_EQ(EntryDoorCodeFrom(205, 203), 3);
  EXPECT_EQ(ExitDestinationFrom(5, 14), 101);  // the door that completes the game
  // Door -1 (a cell without a door code): in area 1 no stage, so the stage
  // after; elsewhere map 99 of the area before.
  EXPECT_EQ(ExitDestinationFrom(5, -1), -1);
  EXPECT_EQ(ExitDestinationFrom(305, -1), 299);
  EXPECT_EQ(ExitDestinationFrom(100, -1), 99);
  // After a death or a loaded save (no previous room) every area uses door 0.
  for (int area = 1; area <= 6; area++) EXPECT_EQ(EntryDoorCodeFrom((area - 1) * 100 + 7, 0), 0) << area;
  g_previous_stage_code = 331;
  EXPECT_EQ(EntryDoorCode(26), 27);
  g_stage_code = 501;
  EXPECT_EQ(ExitDestination(0), 327);
}

TEST(RoomsTables, BackgroundsAndSkies) {
  struct Case {
    int code, style, sky;
  } cases[] = {
      {1, 1, 1},     {4, 2, 2},     {2, 3, -1},   {9, 4, 3},    {10, 5, 3},   {11, 6, 4},
      {101, 3, -1},  {109, 2, 2},   {111, 4, 3},  {112, 5, 3},  {102, 1, 1},  {206, 2, -1},
      {201, 3, -1},  {202, 1, 1},   {300, 1, 1},  {307, 2, -1}, {314, 4, 1},  {315, 5, 1},
      {320, 6, -1},  {301, 3, -1},  {331, 3, -1}, {332, 1, 1},  {401, 3, -1}, {402, 1, 1},
      {403, 2, 1},   {422, 2, 1},   {423, 1, 1},  {503, 3, -1}, {504, 1, 1},  {522, 2, -1},
      {523, 4, -1},  {524, 5, -1},  {700, 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BackgroundStyleOf(c.code), c.style) << c.code;
    EXPECT_EQ(SkyNumber(c.code), c.sky) << c.code;
  }
  g_camera.auto_scroll_x = 0;
  BackgroundStyle(12);
  EXPECT_EQ(g_camera.auto_scroll_x, 0);
  BackgroundStyle(35);
  EXPECT_EQ(g_camera.auto_scroll_x, -1.6);
}

TEST(RoomsTables, ParallaxFactors) {
  struct Case {
    int code;
    double f0, f1, f2;
    int overlay;
  } cases[] = {
      {1, 8, 6, 4, 1},          {3, 8, 6, 4, 1},           {4, 4.5, 3, 1.5, 0},
      {2, 1.25, 1, 1, 0},
      {9, 8, 4, 2, 0},          {102, 8, 4, 2, 0},         {101, 1.25, 1, 1, 0},
      {307, 1.25, 1.125, 1, 0}, {320, 1.25, 1.125, 1, 0},  {301, 1.75, 1.5, 1.25, 0},
      {500, 4, 1, 1, 0},        {503, 1.25, 1, 1, 0},      {524, 1.25, 1, 1, 0},
      {523, 1, 2, 1, 0},        {504, 8, 4, 2, 0},         {401, 1.25, 1, 1, 0},
  };
  for (const Case& c : cases) {
    g_camera.overlay_on = 1;
    EXPECT_EQ(SetRoomParallax(c.code, c.code % 100), c.code / 100 + 1);
    EXPECT_EQ(g_camera.parallax_factor[0], c.f0) << c.code;
    EXPECT_EQ(g_camera.parallax_factor[1], c.f1) << c.code;
    EXPECT_EQ(g_camera.parallax_factor[2], c.f2) << c.code;
    EXPECT_EQ(g_camera.overlay_factor, 1);
    EXPECT_EQ(g_camera.overlay_on, c.overlay) << c.code;
  }
}

TEST(RoomsTables, HasEasyMapAndPaths) {
  struct Case {
    int code, difficulty;
    const char* path;
  } cases[] = {
      {9, 0, "data_noenc/map/easy/area01/map09e.fmf"},
      {9, 1, "data_noenc/map/easy/area01/map09.fmf"},
      {9, 2, "data_noenc/map/hard/area01/map09.fmf"},
      {9, 3, "data_noenc/map/hard/area01/map09.fmf"},
      {8, 0, "data_noenc/map/easy/area01/map08.fmf"},
      {306, 0, "data_noenc/map/easy/area04/map06.fmf"},
      {322, 0, "data_noenc/map/easy/area04/map22.fmf"},
      {323, 0, "data_noenc/map/easy/area04/map23e.fmf"},
      {527, 0, "data_noenc/map/easy/area06/map27e.fmf"},
  };
  for (const Case& c : cases) {
    char path[96];
    RoomMapPath(c.code, c.difficulty, path, sizeof(path));
    EXPECT_STREQ(path, c.path);
  }
  int count = 0;
  for (int area = 1; area <= 6; area++)
    for (int map = 0; map < 100; map++) count += HasEasyMapFor(map, area, 0) + HasEasyMapFor(map, area, 1);
  EXPECT_EQ(count, 13);
}

void ResetRoomState() {
  memset(&g_stage_map.bottom_zones, 0xFF, sizeof(g_stage_map.bottom_zones));
  memset(&g_stage_map.top_zones, 0xFF, sizeof(g_stage_map.top_zones));
  memset(&g_camera, 0, sizeof(g_camera));
  g_area = 3;
  g_stage_code = 205;
  g_frame_count = 5;
  ResetSoundBank();
  g_settings.music_volume = 100;
  for (int i = 0; i < 6; i++) g_stage_vars[i] = -1;
  StartNewGame();
  g_area = 3;
  g_stage_code = 205;
}

TEST(RoomsRules, CameraZoneBoundaries) {
  ResetRoomState();
  g_stage_map.bottom_zones[0] = CameraZone{10, 20, 30};
  struct Case {
    double x;
    bool applies;
  } cases[] = {{320, false}, {321, true}, {640, true}, {641, false}};
  for (const Case& c : cases) {
    g_camera.target_bottom = 100;
    g_camera.limits_moving = 0;
    g_player.x = c.x;
    ApplyCameraZones();
    EXPECT_EQ(g_camera.target_bottom, c.applies ? 960 : 100) << c.x;
    EXPECT_EQ(g_camera.limits_moving, c.applies ? 1 : 0) << c.x;
  }
  // Already at the zone's value: the limits are not set moving.
  g_player.x = 400;
  g_camera.target_bottom = 960;
  g_camera.limits_moving = 0;
  ApplyCameraZones();
  EXPECT_EQ(g_camera.limits_moving, 0);
  // Of two zones over the same column the later wins; top zones likewise.
  g_stage_map.bottom_zones[2] = CameraZone{15, 25, 40};
  g_stage_map.top_zones[1] = CameraZone{0, 16, 2};
  g_player.x = 500;
  ApplyCameraZones();
  EXPECT_EQ(g_camera.target_bottom, 1280);
  EXPECT_EQ(g_camera.target_top, 64);
}

// Steps the room rule of the current stage until pred holds; the number of
// frames it took, or -1.
template <typename Pred>
int StepUntil(Pred pred, int limit = 400) {
  for (int i = 1; i <= limit; i++) {
    g_frame_count++;
    ApplyCameraZones();
    if (pred()) return i;
  }
  return -1;
}

TEST(RoomsRules, BossRequestFadesThenSwitches) {
  ResetRoomState();
  g_frame_count = 0;
  StepUntil([] { return true; });  // the room's first frame starts the stage track
  ASSERT_EQ(g_sounds.music_slot, 0);
  ResetMusicLevels();
  g_sounds.music_request = 1;
  int frames = StepUntil([] { return g_sounds.music_slot == 1; });
  EXPECT_EQ(frames, 64);
  EXPECT_EQ(g_sounds.music_levels[1], 255);
  // The request back to 0 ends in silence.
  g_sounds.music_request = 0;
  frames = StepUntil([] { return g_sounds.music_slot < 0; });
  EXPECT_EQ(frames, 64);
  EXPECT_EQ(StepUntil([] { return g_sounds.music_slot >= 0; }, 100), -1);
}

TEST(RoomsRules, RainOfStage2DependsOnTheEntry) {
  for (int checkpoint : {2, 0}) {
    ResetRoomState();
    g_area = 1;
    g_stage_code = 2;
    g_progress.checkpoint_index = (short)checkpoint;
    g_sounds.music_levels[2] = 200;
    g_frame_count = 0;
    StepUntil([] { return true; });
    EXPECT_EQ(g_sounds.music_slot, 2);
    EXPECT_EQ(g_sounds.music_levels[2], checkpoint == 2 ? 196 : 0) << checkpoint;
    StepUntil([] { return false; }, 10);
    EXPECT_EQ(g_sounds.music_levels[2], checkpoint == 2 ? 156 : 0);
  }
  // Stage 1 brings the rain up from silence; requests are ignored.
  ResetRoomState();
  g_area = 1;
  g_stage_code = 1;
  g_frame_count = 0;
  g_sounds.music_request = 1;
  StepUntil([] { return false; }, 3);
  EXPECT_EQ(g_sounds.music_levels[2], 12);
  EXPECT_EQ(g_sounds.music_slot, 2);
}

// Played on the silent mixer with three loaded tracks, so that the level the
// mixer applies is what is checked.
TEST(RoomsRules, Stage523LeavesTheStageTrackSilent) {
  SoundShutdown();
  SoundInit(true);
  ResetRoomState();
  const std::vector<unsigned char> wav = EncodeWav(MakeTone(8000, 500, 440, 440, false), 8000);
  for (int i = 0; i < 3; i++) {
    g_sounds.music[i] = LoadSoundFromMemory("track", wav.data(), wav.size());
    ASSERT_GT(g_sounds.music[i], 0);
    g_sounds.music_play_modes[i] = SOUND_PLAY_LOOP;
  }
  const int full = SoundLevelOf(g_sounds.music[0]);
  g_area = 6;
  g_stage_code = 523;
  PlayMusicTrack(0);
  ResetMusicLevels();
  int frames = StepUntil([] { return g_sounds.music_slot < 0; });
  EXPECT_EQ(frames, 64);
  EXPECT_EQ(g_sounds.music_levels[0], 0);
  EXPECT_EQ(SoundLevelOf(g_sounds.music[0]), 0);
  EXPECT_EQ(g_sounds.music_levels[1], 255);
  EXPECT_EQ(SoundLevelOf(g_sounds.music[1]), full);
  // The next room of the area starts the stage track: it plays unheard.
  g_stage_code = 522;
  g_frame_count = 0;
  StepUntil([] { return true; });
  EXPECT_EQ(g_sounds.music_slot, 0);
  EXPECT_EQ(IsSoundPlaybackActive(g_sounds.music[0]), 1);
  EXPECT_EQ(SoundLevelOf(g_sounds.music[0]), 0);
  // Once the event runs, a request starts at once with the levels restored.
  g_stage_code = 523;
  StopMusic();
  g_stage_vars[0] = 1;
  g_sounds.music_request = 2;
  StepUntil([] { return true; });
  EXPECT_EQ(g_sounds.music_slot, 2);
  EXPECT_EQ(g_sounds.music_levels[0], 255);
  EXPECT_EQ(SoundLevelOf(g_sounds.music[0]), full);
  FreeAllSounds();
  ResetSoundBank();
  SoundShutdown();
}

TEST(RoomsRules, Stage307BottomLimit) {
  ResetRoomState();
  g_area = 4;
  g_stage_code = 307;
  struct Case {
    double b, limit;
  } cases[] = {{1023, 1024}, {1024, 1024}, {1183, 1183}, {1184, 1184}, {1264, 1344}, {1265, 1344}};
  for (const Case& c : cases) {
    g_player.y = c.b - 96;
    g_camera.limits_moving = 0;
    ApplyCameraZones();
    EXPECT_EQ(g_camera.target_bottom, c.limit) << c.b;
    EXPECT_EQ(g_camera.limits_moving, 1);
  }
}

TEST(RoomsRules, Stage320ScriptedDefeat) {
  for (int hp : {12, 13}) {
    ResetRoomState();
    g_area = 4;
    g_stage_code = 320;
    for (int w = 2; w <= 7; w++) {
      g_progress.weapon_level[w] = 1;
      g_progress.weapon_charge[w] = 33;
      g_progress.weapon_bonus_frames[w] = 9;
    }
    g_progress.weapon_level[5] = -1;  // not owned: untouched
    g_progress.hp = (short)hp;
    g_player.death_counter = 3;  // the death has begun
    g_fade_alpha = 0;
    g_stage_exit = 0;
    g_stage_exit_timer = 0;
    g_next_stage_code = 0;
    int held = 0;
    int frames = StepUntil([&] {
      if (g_stage_exit_timer == -1 && g_player.death_counter == 32) held++;
      return g_stage_exit == 1;
    }, 300);
    if (hp == 13) {
      EXPECT_EQ(frames, -1);
      EXPECT_EQ(g_stage_vars[0], -1);
      EXPECT_EQ(g_progress.weapon_charge[2], 33);
      continue;
    }
    // 126 frames of the death pose (s from 2 to 128), then 32 frames of
    // fade to black; the pose is held until the last one.
    EXPECT_EQ(frames, 158);
    EXPECT_EQ(held, 157);
    EXPECT_EQ(g_fade_alpha, 255);
    EXPECT_EQ(g_next_stage_code, 419);
    EXPECT_EQ(g_stage_exit_timer, 159);
    EXPECT_EQ(g_player.death_counter, 0);
    EXPECT_EQ(IsAreaFlagSet(54), 1);
    const short drained[8] = {0, 0, -140, -110, -90, 33, -60, -50};
    for (int w = 2; w <= 7; w++) {
      EXPECT_EQ(g_progress.weapon_charge[w], drained[w]) << w;
      EXPECT_EQ(g_progress.weapon_bonus_frames[w], w == 5 ? 9 : 0);
    }
    // Afterwards the exit stays set and no checkpoint is restored.
    g_stage_exit = 0;
    StepUntil([] { return false; }, 1);
    EXPECT_EQ(g_stage_exit, 1);
    EXPECT_EQ(g_player.death_counter, 0);
  }
}

}  // namespace
