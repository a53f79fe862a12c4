// libFuzzer target: an Ogg Vorbis file from memory, loaded, then streamed by
// the mixer once and looped.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/hooks_media.h"
#include "platform/kit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int h = LoadSoundFromMemory("fuzz.ogg", data, size);
  if (h <= 0) return 0;
  if (SoundLengthMs(h) < 0) __builtin_trap();
  StartSoundPlayback(h, SOUND_PLAY_ONCE, 1);
  std::vector<short> out(2 * 4096);
  for (int i = 0; i < 8 && IsSoundPlaybackActive(h) == 1; ++i) MixSoundFrames(out.data(), 4096);
  StartSoundPlayback(h, SOUND_PLAY_LOOP, 1);
  for (int i = 0; i < 4; ++i) MixSoundFrames(out.data(), 4096);
  DeleteAllSoundHandles();
  return 0;
}
