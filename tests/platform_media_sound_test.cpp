/*
 * Checks the sound mixer: loading WAV and Ogg data from memory or a file, lengths in milliseconds,
 * playback state, the level curve, and mixing into interleaved stereo 16-bit frames with
 * saturation. It also covers handle checks and release, refusal of malformed files, and output
 * through SDL's disk audio driver. Playback advances either by virtual time (GetMilliseconds or
 * AdvanceVirtualTime) or by calling MixSoundFrames directly. Every play and stop lands in the
 * sound log, which each test starts empty.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "media_fixtures.h"
#include "platform/hooks_media.h"
#include "platform/internal.h"
#include "platform/kit.h"

namespace {

// Each test starts from a silent mixer on the virtual clock with no sounds.
class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The mixer is reset before the virtual clock is set to 0, so time in each test is counted
    // from a fresh start.
    SoundShutdown();
    SoundInit(true);
    UseVirtualClock(true);
    SetVirtualTime(0);
    ClearSoundLog();
  }
  void TearDown() override { SoundShutdown(); }
};

// Returns a handle above 0 on success and -1 on failure. The name becomes the path recorded in the
// sound log.
int LoadBytes(const std::vector<unsigned char>& b, const char* name = "test") {
  return LoadSoundFromMemory(name, b.data(), b.size());
}

TEST_F(SoundTest, OnceEndsExactlyAtItsLengthOnTheVirtualClock) {
  int h = LoadBytes(MakeSilentWav(44100, 4410));  // 100 ms
  ASSERT_GT(h, 0);
  EXPECT_EQ(SoundLengthMs(h), 100);
  EXPECT_EQ(IsSoundPlaybackActive(h), 0);
  ASSERT_EQ(StartSoundPlayback(h, SOUND_PLAY_ONCE, 1), 0);
  EXPECT_EQ(IsSoundPlaybackActive(h), 1);
  // Every clock read moves the mixer on by 1 ms.
  for (int i = 0; i < 99; ++i) GetMilliseconds(0);
  EXPECT_EQ(IsSoundPlaybackActive(h), 1);
  GetMilliseconds(0);
  EXPECT_EQ(IsSoundPlaybackActive(h), 0);
  // Starting again plays it from the beginning.
  StartSoundPlayback(h, SOUND_PLAY_ONCE, 1);
  AdvanceVirtualTime(50);
  EXPECT_EQ(IsSoundPlaybackActive(h), 1);
  StartSoundPlayback(h, SOUND_PLAY_ONCE, 1);
  AdvanceVirtualTime(99);
  EXPECT_EQ(IsSoundPlaybackActive(h), 1);
  // Without from_start it goes on from where it was stopped.
  StartSoundPlayback(h, SOUND_PLAY_ONCE, 1);
  AdvanceVirtualTime(60);
  StopSoundPlayback(h);
  AdvanceVirtualTime(500);
  StartSoundPlayback(h, SOUND_PLAY_ONCE, 0);
  AdvanceVirtualTime(39);
  EXPECT_EQ(IsSoundPlaybackActive(h), 1);
  AdvanceVirtualTime(1);
  EXPECT_EQ(IsSoundPlaybackActive(h), 0);
}

TEST_F(SoundTest, WavOfAnotherRateKeepsItsDuration) {
  // The data is 2205 frames at 22050 Hz, so the length comes from the file's own rate: 2205 /
  // 22050 = 100 ms.
  int h = LoadBytes(MakeWav(22050, 1, 2205, [](int, int) { return 0; }));  // 100 ms, mono
  ASSERT_GT(h, 0);
  EXPECT_EQ(SoundLengthMs(h), 100);
}

TEST_F(SoundTest, LoopStaysActiveUntilStopped) {
  // The sound is 441 frames, only 10 ms, yet a loop is still active after 5000 ms.
  int h = LoadBytes(MakeSilentWav(44100, 441));
  ASSERT_GT(h, 0);
  StartSoundPlayback(h, SOUND_PLAY_LOOP, 1);
  AdvanceVirtualTime(5000);
  EXPECT_EQ(IsSoundPlaybackActive(h), 1);
  EXPECT_EQ(ActiveSounds(), std::vector<int>{h});
  EXPECT_EQ(StopSoundPlayback(h), 0);
  EXPECT_EQ(IsSoundPlaybackActive(h), 0);
  EXPECT_TRUE(ActiveSounds().empty());
  // The log holds one start entry, recording type, handle and load name, and one stop entry.
  const auto& log = SoundLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_TRUE(log[0].start);
  EXPECT_EQ(log[0].type, SOUND_PLAY_LOOP);
  EXPECT_EQ(log[0].handle, h);
  EXPECT_EQ(log[0].path, "test");
  EXPECT_FALSE(log[1].start);
}

TEST_F(SoundTest, BadHandlesAreRefused) {
  int h = LoadBytes(MakeSilentWav(44100, 100));
  ASSERT_GT(h, 0);
  // Once deleted, h is as invalid as 0, -1 or an unknown number. Every call must return -1 and
  // none may add a log entry.
  ASSERT_EQ(DeleteHandle(h, 0), 0);  // the kit hands sound handles to the mixer
  for (int bad : {0, -1, h, 12345678}) {
    EXPECT_EQ(IsSoundPlaybackActive(bad), -1) << bad;
    EXPECT_EQ(StartSoundPlayback(bad, SOUND_PLAY_ONCE, 1), -1) << bad;
    EXPECT_EQ(StopSoundPlayback(bad), -1) << bad;
    EXPECT_EQ(SetSoundLevel(255, bad), -1) << bad;
    EXPECT_EQ(SoundDeleteHandle(bad), -1) << bad;
  }
  EXPECT_TRUE(SoundLog().empty());
}

TEST_F(SoundTest, DeleteAllReleasesEveryHandle) {
  int a = LoadBytes(MakeSilentWav(44100, 100));
  int b = LoadBytes(MakeOgg(44100, 1, 4410));
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  EXPECT_NE(a, b);
  // The first sound is left looping so that deleting everything must also release a sound that is
  // still playing.
  StartSoundPlayback(a, SOUND_PLAY_LOOP, 1);
  EXPECT_EQ(LoadedSoundCount(), 2);
  DeleteAllSoundHandles();
  EXPECT_EQ(LoadedSoundCount(), 0);
  EXPECT_EQ(IsSoundPlaybackActive(a), -1);
  EXPECT_EQ(IsSoundPlaybackActive(b), -1);
  // Slots are reused, handles are not.
  int c = LoadBytes(MakeSilentWav(44100, 100));
  EXPECT_NE(c, a);
  EXPECT_NE(c, b);
}

TEST_F(SoundTest, OggLengthComesFromItsHeadersWithoutDecoding) {
  // 22050 frames at 22050 Hz make 1 s. Playback then ends exactly at 1000 ms, with no early or
  // late end.
  std::vector<unsigned char> ogg = MakeOgg(22050, 1, 22050);  // 1 s
  ASSERT_FALSE(ogg.empty());
  int h = LoadBytes(ogg, "music.ogg");
  ASSERT_GT(h, 0);
  EXPECT_EQ(SoundLengthMs(h), 1000);
  StartSoundPlayback(h, SOUND_PLAY_ONCE, 1);
  AdvanceVirtualTime(999);
  EXPECT_EQ(IsSoundPlaybackActive(h), 1);
  AdvanceVirtualTime(1);
  EXPECT_EQ(IsSoundPlaybackActive(h), 0);
}

TEST_F(SoundTest, MixerPlaysPcmAtTheSetLevel) {
  // The frames are stereo, left 1000 and right -2000, 1000 frames long. Output is interleaved, so
  // index 1198 is the left sample of frame 599.
  int h = LoadBytes(MakeWav(44100, 2, 1000, [](int f, int c) { return c == 0 ? 1000 : -2000; }));
  ASSERT_GT(h, 0);
  StartSoundPlayback(h, SOUND_PLAY_ONCE, 1);
  std::vector<short> out(2 * 600);
  MixSoundFrames(out.data(), 600);
  EXPECT_EQ(out[0], 1000);
  EXPECT_EQ(out[1], -2000);
  EXPECT_EQ(out[1198], 1000);
  // Level: 0 silent, 255 unchanged, in between by the curve.
  struct Case { int level; int left; } cases[] = {{255, 1000}, {0, 0}, {128, (1000 * SoundGainOfLevel(128)) >> 16}};
  for (const auto& c : cases) {
    StartSoundPlayback(h, SOUND_PLAY_ONCE, 1);
    SetSoundLevel(c.level, h);
    MixSoundFrames(out.data(), 10);
    EXPECT_EQ(out[0], c.left) << c.level;
  }
  // The level stays at the last value set (128) after the restarts, and the curve rises strictly
  // between 127 and 128.
  EXPECT_EQ(SoundLevelOf(h), 128);
  EXPECT_GT(SoundGainOfLevel(128), SoundGainOfLevel(127));
  // Runs out: 1000 frames, then silence and inactive.
  StartSoundPlayback(h, SOUND_PLAY_ONCE, 1);
  SetSoundLevel(255, h);
  MixSoundFrames(out.data(), 600);
  MixSoundFrames(out.data(), 600);
  EXPECT_EQ(out[2 * 399], 1000);
  EXPECT_EQ(out[2 * 400], 0);
  EXPECT_EQ(IsSoundPlaybackActive(h), 0);
}

TEST_F(SoundTest, TwoSoundsAddAndSaturate) {
  // Two mono sounds of 30000 add up to 60000. The sum is clamped to 32767 on the left channel
  // instead of wrapping.
  int a = LoadBytes(MakeWav(44100, 1, 100, [](int, int) { return 30000; }));
  int b = LoadBytes(MakeWav(44100, 1, 100, [](int, int) { return 30000; }));
  StartSoundPlayback(a, SOUND_PLAY_ONCE, 1);
  StartSoundPlayback(b, SOUND_PLAY_ONCE, 1);
  short out[2];
  MixSoundFrames(out, 1);
  EXPECT_EQ(out[0], 32767);
}

TEST_F(SoundTest, MixerStreamsOggOnceAndLooped) {
  // The loop keeps mixing 1024-frame buffers while the sound plays, up to 100 buffers.
  int h = LoadBytes(MakeOgg(44100, 2, 44100));
  ASSERT_GT(h, 0);
  StartSoundPlayback(h, SOUND_PLAY_ONCE, 1);
  std::vector<short> out(2 * 1024);
  long long frames = 0, loud = 0;
  for (int i = 0; i < 100 && IsSoundPlaybackActive(h) == 1; ++i) {
    MixSoundFrames(out.data(), 1024);
    for (short v : out) loud += v > 1000 || v < -1000;
    frames += 1024;
  }
  EXPECT_EQ(IsSoundPlaybackActive(h), 0);
  // One second of sound: about 44 buffers, and not silent.
  EXPECT_GE(frames, 44100);
  EXPECT_LE(frames, 44100 + 2048);
  // This counts samples beyond ±1000, showing the Ogg data was really decoded rather than played
  // as silence.
  EXPECT_GT(loud, 10000);
  // As a loop, the sound is still active after 100 buffers (about 2.3 s).
  StartSoundPlayback(h, SOUND_PLAY_LOOP, 1);
  for (int i = 0; i < 100; ++i) MixSoundFrames(out.data(), 1024);
  EXPECT_EQ(IsSoundPlaybackActive(h), 1);
}

TEST_F(SoundTest, BadFilesFailCleanly) {
  std::vector<unsigned char> wav = MakeSilentWav(44100, 1000);
  std::vector<unsigned char> ogg = MakeOgg(22050, 1, 2000);
  // Every case must return -1 and leave no sound loaded. The cases cover empty input, noise, a WAV
  // cut to 20 bytes, an Ogg with only its magic, an Ogg cut to 200 bytes inside its headers, and a
  // headerless WAV padded to 200 bytes.
  struct Case { const char* name; std::vector<unsigned char> bytes; } cases[] = {
      {"empty", {}},
      {"garbage", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"wav header only", std::vector<unsigned char>(wav.begin(), wav.begin() + 20)},
      {"ogg magic only", {'O', 'g', 'g', 'S', 0, 0}},
      {"ogg cut in its headers", std::vector<unsigned char>(ogg.begin(), ogg.begin() + 200)},
      // No RIFF header and a data chunk claiming 4 GB: found by the fuzzer.
      {"headerless wav", [] {
         std::vector<unsigned char> b = {'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                                         1, 0, 1, 0, 0x22, 0x56, 0, 0, 0x44, 0xAC, 0, 0, 2, 0,
                                         16, 0, 'd', 'a', 't', 'a', 0x64, 0xFF, 0xFF, 0xFF};
         b.resize(200, 0xFF);
         return b;
       }()},
  };
  for (const auto& c : cases) EXPECT_EQ(LoadBytes(c.bytes), -1) << c.name;
  EXPECT_EQ(LoadedSoundCount(), 0);
  // A missing file and a null path both give -1.
  EXPECT_EQ(LoadSoundFile("no/such/file.wav", 3, -1), -1);
  EXPECT_EQ(LoadSoundFile(nullptr, 3, -1), -1);
}

TEST_F(SoundTest, ChunkSizesBeyondTheFileAreCutToIt) {
  // A data chunk claiming 3.5 GB with 400 bytes there: the bytes there are play.
  std::vector<unsigned char> wav = MakeSilentWav(44100, 100);
  // The same oversized value is written into the RIFF size at offset 4 and the data size at offset
  // 40. The 100 frames really present (400 bytes) run out well within 200 mixed frames.
  const unsigned char huge[4] = {0x00, 0x01, 0x00, 0xD4};
  memcpy(&wav[40], huge, 4);
  memcpy(&wav[4], huge, 4);
  int h = LoadBytes(wav);
  ASSERT_GT(h, 0);
  std::vector<short> out(2 * 200);
  StartSoundPlayback(h, SOUND_PLAY_ONCE, 1);
  MixSoundFrames(out.data(), 200);
  EXPECT_EQ(IsSoundPlaybackActive(h), 0);
}

TEST_F(SoundTest, LoadsFromAFile) {
  // mkdtemp fills in the trailing X characters in place, giving a fresh directory for this run.
  char dir[] = "/tmp/glimspark_sound_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string path = std::string(dir) + "/a.wav";
  std::vector<unsigned char> wav = MakeSilentWav(44100, 441);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), wav.size());
  // 441 frames at 44100 Hz give a length of 10 ms. The log records the full path given to the
  // loader.
  int h = LoadSoundFile(path.c_str(), 3, -1);
  EXPECT_GT(h, 0);
  EXPECT_EQ(SoundLengthMs(h), 10);
  StartSoundPlayback(h, SOUND_PLAY_ONCE, 1);
  ASSERT_FALSE(SoundLog().empty());
  EXPECT_EQ(SoundLog()[0].path, path);
  unlink(path.c_str());
  rmdir(dir);
}

// The device path: SDL's disk audio driver writes what our callback mixed.
TEST(SoundDevice, DiskDriverReceivesThePlayedSamples) {
  char dir[] = "/tmp/glimspark_disk_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string out = std::string(dir) + "/out.raw";
  // These variables must be set before SoundInit(false) so SDL opens the disk driver writing into
  // out, with no delay. The real clock is used here.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);
  SoundShutdown();
  UseVirtualClock(false);
  SoundInit(false);
  // If the driver cannot open, the test cleans up its directory and is skipped rather than failed.
  if (!SoundDeviceOpen()) {
    SoundShutdown();
    rmdir(dir);
    GTEST_SKIP() << "SDL's disk audio driver is not available";
  }
  // A ramp no silence or mixing accident could produce.
  auto ramp = [](int f, int c) { return c == 0 ? 100 + f : -(100 + f); };
  int h = LoadBytes(MakeWav(44100, 2, 3000, ramp));
  ASSERT_GT(h, 0);
  StartSoundPlayback(h, SOUND_PLAY_ONCE, 1);
  // The test waits up to 500 × 10 ms, that is 5 s, for the 3000 frames to play.
  for (int i = 0; i < 500 && IsSoundPlaybackActive(h) == 1; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(IsSoundPlaybackActive(h), 0);
  // The sound is shut down before reading so the output file is complete. The variables are unset
  // so later tests do not inherit the disk driver.
  SoundShutdown();
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
  unsetenv("SDL_DISKAUDIODELAY");
  std::ifstream in(out, std::ios::binary);
  std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<short> s(raw.size() / 2);
  memcpy(s.data(), raw.data(), s.size() * 2);
  size_t at = 0;
  while (at + 1 < s.size() && !(s[at] == 100 && s[at + 1] == -100)) at += 2;
  // The whole ramp must fit after the match: at + 6000 must not exceed the sample count.
  ASSERT_LT(at + 2 * 3000, s.size() + 1) << "the ramp is not in the output";
  // Every frame must match exactly, so the device path may neither scale nor resample at level 255
  // and 44100 Hz.
  for (int f = 0; f < 3000; ++f) {
    ASSERT_EQ(s[at + 2 * f], 100 + f) << f;
    ASSERT_EQ(s[at + 2 * f + 1], -(100 + f)) << f;
  }
  unlink(out.c_str());
  rmdir(dir);
}

}  // namespace
