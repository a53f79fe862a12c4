// libFuzzer target: a WAV file from memory, loaded, played and mixed.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/hooks_media.h"
#include "platform/kit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Keep this target on the WAV decoder: Ogg data is the other target's.
  if (size >= 4 && data[0] == 'O' && data[1] == 'g' && data[2] == 'g' && data[3] == 'S') return 0;
  int h = LoadSoundFromMemory("fuzz.wav", data, size);
  if (h <= 0) return 0;
  if (SoundLengthMs(h) < 0) __builtin_trap();
  StartSoundPlayback(h, SOUND_PLAY_LOOP, 1);
  SetSoundLevel(200, h);
  std::vector<short> out(2 * 2048);
  MixSoundFrames(out.data(), 2048);
  StartSoundPlayback(h, SOUND_PLAY_ONCE, 1);
  MixSoundFrames(out.data(), 2048);
  DeleteAllSoundHandles();
  return 0;
}
