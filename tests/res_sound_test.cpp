// The sound bank on the silent mixer: request timing, restarts, volumes and
// the music operations.
#include <gtest/gtest.h>

#include <vector>

#include "core/globals.h"
#include "core/sound.h"
#include "core_folder.h"
#include "frontend/options.h"
#include "lib/sample_files.h"
#include "lib/sample_sounds.h"
#include "platform/hooks_media.h"
#include "platform/internal.h"
#include "platform/kit.h"

namespace {

class SoundBankTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SoundShutdown();
    SoundInit(true);
    UseVirtualClock(true);
    SetVirtualTime(0);
    // every path of the tables as a one-second WAV (the music too: the kit
    // tells the formats apart by their first bytes)
    const char* paths[128];
    int n = ListAllSoundPaths(paths, 128);
    for (int i = 0; i < n; i++) {
      ASSERT_TRUE(WriteDataFile(".", paths[i], EncodeWav(MakeTone(8000, 1000, 300 + 10 * i, 300, false), 8000)));
    }
    ResetSoundBank();
    g_settings.se_volume = 80;
    g_settings.music_volume = 60;
    g_area = -1;
    ClearSoundLog();
  }
  void TearDown() override {
    FreeAllSounds();
    SoundShutdown();
  }

  // Starts and stops of one handle in the log, as 'S' and 'T' per frame step.
  static int Count(int handle, bool start) {
    int n = 0;
    for (const SoundLogEntry& e : SoundLog()) {
      if (e.handle == handle && e.start == start) n++;
    }
    return n;
  }

  ScopedGameFolder folder_;
};

TEST_F(SoundBankTest, RequestsEveryFrameSoundAtFrames0And8And16AndRestartInsteadOfOverlapping) {
  LoadCommonSounds();
  int h = g_sounds.effects[SE_BOOST];  // a long sound: still playing when asked again
  ASSERT_GT(h, 0);
  std::vector<int> start_frames;
  for (int frame = 0; frame < 20; frame++) {
    int before = Count(h, true);
    RequestSound(SE_BOOST);
    PlayRequestedSounds();
    if (Count(h, true) > before) start_frames.push_back(frame);
    std::vector<int> active = ActiveSounds();
    EXPECT_LE(std::count(active.begin(), active.end(), h), 1);
    AdvanceVirtualTime(16);
  }
  EXPECT_EQ(start_frames, (std::vector<int>{0, 8, 16}));
  // the replays at frames 8 and 16 stopped the sound that still played
  EXPECT_EQ(Count(h, false), 2);
  EXPECT_EQ(g_sounds.requests[SE_BOOST], 0);
}

TEST_F(SoundBankTest, NothingIsRequestedOrPlayedWithTheEffectsOff) {
  LoadCommonSounds();
  g_settings.se_volume = 0;
  RequestSound(SE_JUMP);
  EXPECT_EQ(g_sounds.requests[SE_JUMP], 0);
  EXPECT_EQ(g_sounds.cooldowns[SE_JUMP], 0);
  g_sounds.requests[SE_OK] = 1;  // a flag raised before the volume went to 0
  PlayRequestedSounds();
  EXPECT_TRUE(SoundLog().empty());
  EXPECT_EQ(g_sounds.requests[SE_OK], 0);
  // an empty slot is never requested
  g_settings.se_volume = 80;
  RequestSound(SE_STAGE_0);
  EXPECT_EQ(g_sounds.requests[SE_STAGE_0], 0);
}

TEST_F(SoundBankTest, EveryLoadedSlotEndsAtTheEffectsVolumeAfterTheLoaders) {
  LoadCommonSounds();
  LoadAreaSounds(5);
  g_area = 5;
  LoadStageSounds(1);
  // the area loader applies again from slot 44 over the stage slots: no compounding
  ApplySoundEffectVolume(SE_AREA_0, 0);
  ApplySoundEffectVolume(SE_AREA_0, 0);
  int loaded = 0;
  for (int id = 0; id < SOUND_ID_COUNT; id++) {
    EXPECT_EQ(g_sounds.effect_volumes[id], 80) << id;
    if (g_sounds.effects[id] != 0) {
      loaded++;
      EXPECT_EQ(SoundLevelOf(g_sounds.effects[id]), 80 * 255 / 100) << id;
    }
  }
  EXPECT_EQ(loaded, 44 + 2 + 5);  // common, both area-5 slots, five stage-1 slots
}

TEST_F(SoundBankTest, StageAndAreaSlotsFollowTheirTables) {
  LoadCommonSounds();
  LoadStageSounds(504);
  EXPECT_EQ(g_sounds.effects[SE_STAGE_0], 0);
  for (int id = SE_STAGE_1; id <= SE_STAGE_3; id++) EXPECT_GT(g_sounds.effects[id], 0) << id;
  EXPECT_EQ(g_sounds.effects[SE_STAGE_4], 0);
  LoadStageSounds(2);  // a stage without sounds empties all seven
  for (int id = SE_STAGE_0; id <= SE_STAGE_6; id++) EXPECT_EQ(g_sounds.effects[id], 0) << id;

  LoadAreaSounds(3);
  g_area = 3;
  EXPECT_GT(g_sounds.effects[SE_AREA_0], 0);
  EXPECT_EQ(g_sounds.effects[SE_AREA_1], 0);
  int volcano = g_sounds.effects[SE_AREA_0];
  StartSoundPlayback(volcano, SOUND_PLAY_LOOP, 1);
  LoadAreaSounds(1);  // the change stops and frees the old area's slots
  EXPECT_EQ(g_sounds.effects[SE_AREA_0], 0);
  EXPECT_NE(IsSoundPlaybackActive(volcano), 1);
}

TEST_F(SoundBankTest, MusicSetAndTrackKeepPlayingWhenAskedAgain) {
  LoadMusicSet(MUSIC_AREA_1);
  ASSERT_GT(g_sounds.music[0], 0);
  EXPECT_GT(g_sounds.music[2], 0);  // the rain ambience is a WAV
  EXPECT_EQ(g_sounds.music_slot, -1);
  PlayMusicTrack(0);
  int h = g_sounds.music[0];
  AdvanceVirtualTime(500);
  ClearSoundLog();
  LoadMusicSet(MUSIC_AREA_1);
  PlayMusicTrack(0);
  EXPECT_TRUE(SoundLog().empty());
  EXPECT_EQ(g_sounds.music[0], h);
  EXPECT_EQ(IsSoundPlaybackActive(h), 1);
  EXPECT_EQ(SoundLevelOf(h), 60 * 255 / 100);

  PlayMusicTrack(1);  // the boss track replaces the area track
  EXPECT_EQ(IsSoundPlaybackActive(h), 0);
  EXPECT_EQ(IsSoundPlaybackActive(g_sounds.music[1]), 1);
  StopMusic();
  EXPECT_EQ(g_sounds.music_slot, -1);
  EXPECT_EQ(IsSoundPlaybackActive(g_sounds.music[1]), 0);

  LoadMusicSet(7);  // an empty set: nothing loaded, nothing to play
  EXPECT_EQ(g_sounds.music[0], 0);
  EXPECT_EQ(g_sounds.music_set, 7);
  PlayMusicTrack(0);
  EXPECT_TRUE(ActiveSounds().empty());
}

TEST_F(SoundBankTest, MusicOffLoadsAndPlaysNothing) {
  g_settings.music_volume = 0;
  LoadMusicSet(MUSIC_AREA_2);
  EXPECT_EQ(g_sounds.music[0], 0);
  EXPECT_EQ(g_sounds.music_set, -1);
  PlayMusicTrack(0);
  EXPECT_EQ(g_sounds.music_slot, -1);
}

TEST_F(SoundBankTest, FadeOutRunsSixtyFourFramesDownToSilence) {
  LoadMusicSet(MUSIC_AREA_2);
  PlayMusicTrack(0);
  int h = g_sounds.music[0];
  // PlayRequestedSounds runs once per faded frame and counts this guard down
  g_sounds.cooldowns[SE_OK] = 100;
  FadeOutMusic();
  EXPECT_EQ(100 - g_sounds.cooldowns[SE_OK], 64);
  EXPECT_EQ(g_sounds.music_levels[0], 0);
  EXPECT_EQ(g_sounds.fading_slot, 0);
  EXPECT_EQ(SoundLevelOf(h), 0);

  // a fade step keeps to its target and scales by the music volume
  ResetMusicLevels();
  g_sounds.fading_slot = 0;
  FadeMusicSlot(0, -100, 128);
  EXPECT_EQ(g_sounds.music_levels[0], 155);
  FadeMusicSlot(0, 100, 128);
  EXPECT_EQ(g_sounds.music_levels[0], 128);
  EXPECT_EQ(SoundLevelOf(h), (60 * 255 / 100) * 128 / 255);
  FadeMusicSlot(1, 4, 0);  // not the fading slot: its level stays
  EXPECT_EQ(g_sounds.music_levels[1], 255);
}

TEST_F(SoundBankTest, EveryTablePathIsListedOnceForTheGenerator) {
  const char* paths[128];
  int n = ListAllSoundPaths(paths, 128);
  // 44 common, 3 area, 13 distinct stage files, 10 music files and the rain
  EXPECT_EQ(n, 44 + 3 + 13 + 11);
  for (int i = 0; i < n; i++) {
    int h = LoadSoundFile(paths[i], 3, -1);
    EXPECT_GT(h, 0) << paths[i];
  }
}

}  // namespace
