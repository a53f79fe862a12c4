// Sound effects and music with our own mixer.
//
// Every sound is one record with at most one voice: starting a sound stops
// the voice it had and starts again (the game never overlaps two copies of
// one sound), so the "voices" argument of LoadSoundFile is accepted and not
// needed. WAV files are decoded whole at load into 44.1 kHz 16-bit stereo.
// Ogg Vorbis files keep their compressed bytes and are decoded while they
// play, a little ahead of the device.
//
// Two mixers share the records:
//  - the device mixer, in the SDL audio callback (44.1 kHz, 16-bit stereo,
//    1024 frames); every change of the records from the game thread holds
//    the device lock;
//  - the silent mixer, when no device is open (headless runs, or a machine
//    without sound): voices only move on with the clock, by elapsed ms x the
//    clip's rate / 1000, so a clip played once ends exactly its length later.
//    An Ogg clip's length comes from its headers; nothing is decoded.
//
// Volume: SetSoundLevel takes 0..255; the gain is (level / 255)^2, a curve
// close to how loud a level sounds (half the level is about -12 dB), with
// 255 unchanged and 0 silent.
#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/handles.h"
#include "platform/hooks_media.h"
#include "platform/internal.h"
#include "platform/kit_files.h"
#include "platform/kit_sound.h"
#include "platform/media_internal.h"

namespace {

constexpr int MIX_RATE = 44100;
constexpr int MIX_FRAMES = 1024;
// Longest clip we decode whole (a WAV): 10 minutes.
constexpr long long MAX_PCM_FRAMES = 10LL * 60 * MIX_RATE;
// Largest sound file we read at all.
constexpr size_t MAX_FILE_BYTES = 256u << 20;
constexpr size_t MAX_LOG = 1u << 16;

enum SoundKind { KIND_PCM = 0, KIND_OGG = 1 };

struct MemorySource {
  const unsigned char* data = nullptr;
  size_t size = 0;
  size_t pos = 0;
};

struct Sound {
  int handle = 0;
  std::string path;
  int kind = KIND_PCM;
  std::vector<short> pcm;  // KIND_PCM: interleaved stereo at MIX_RATE
  // KIND_OGG
  std::vector<unsigned char> bytes;
  MemorySource source;
  OggVorbis_File vf;
  bool vf_open = false;
  SDL_AudioStream* stream = nullptr;
  bool decoded_to_end = false;
  // Clip length and position in frames at `rate` frames per second.
  long long length = 0;
  int rate = MIX_RATE;
  long long position = 0;
  long long remainder = 0;  // silent mixer: ms x rate not yet turned into frames
  bool playing = false;
  bool loop = false;
  int level = 255;
  int gain = 65536;

  ~Sound() {
    if (stream) SDL_FreeAudioStream(stream);
    if (vf_open) ov_clear(&vf);
  }
};

std::vector<std::unique_ptr<Sound>> g_sounds;  // index = the handle's table entry
SDL_AudioDeviceID g_device = 0;
bool g_audio_subsystem = false;
long long g_silent_last_ms = -1;  // real clock, silent mixer without a device
std::vector<SoundLogEntry> g_log;

void Lock() {
  if (g_device) SDL_LockAudioDevice(g_device);
}
void Unlock() {
  if (g_device) SDL_UnlockAudioDevice(g_device);
}

Sound* Find(int handle) {
  int i = HandleIndex(handle, HANDLE_SOUND);
  if (i < 0 || i >= static_cast<int>(g_sounds.size()) || !g_sounds[i]) return nullptr;
  return g_sounds[i].get();
}

void Log(Sound* s, bool start, int type) {
  if (g_log.size() >= MAX_LOG) g_log.erase(g_log.begin(), g_log.begin() + MAX_LOG / 2);
  g_log.push_back(SoundLogEntry{PlatformFrameIndex(), s->handle, s->path, start, type});
}

// ---- Ogg Vorbis over bytes in memory ----
size_t MemRead(void* ptr, size_t size, size_t nmemb, void* src) {
  MemorySource* m = static_cast<MemorySource*>(src);
  if (size == 0 || m->pos >= m->size) return 0;
  size_t n = (m->size - m->pos) / size;
  if (n > nmemb) n = nmemb;
  memcpy(ptr, m->data + m->pos, n * size);
  m->pos += n * size;
  return n;
}
int MemSeek(void* src, ogg_int64_t offset, int whence) {
  MemorySource* m = static_cast<MemorySource*>(src);
  long long base = whence == SEEK_SET ? 0
                   : whence == SEEK_CUR ? static_cast<long long>(m->pos)
                   : whence == SEEK_END ? static_cast<long long>(m->size)
                                        : -1;
  if (base < 0) return -1;
  long long to = base + offset;
  if (to < 0 || to > static_cast<long long>(m->size)) return -1;
  m->pos = static_cast<size_t>(to);
  return 0;
}
long MemTell(void* src) { return static_cast<long>(static_cast<MemorySource*>(src)->pos); }

bool OpenOgg(Sound* s) {
  s->source.data = s->bytes.data();
  s->source.size = s->bytes.size();
  s->source.pos = 0;
  ov_callbacks cb = {MemRead, MemSeek, nullptr, MemTell};
  if (ov_open_callbacks(&s->source, &s->vf, nullptr, 0, cb) != 0) return false;
  s->vf_open = true;
  vorbis_info* info = ov_info(&s->vf, -1);
  if (!info || info->channels < 1 || info->rate < 1 || info->rate > 1000000) return false;
  ogg_int64_t total = ov_pcm_total(&s->vf, -1);
  if (total < 0) return false;
  s->rate = static_cast<int>(info->rate);
  s->length = total;
  s->stream = SDL_NewAudioStream(AUDIO_F32SYS, 2, s->rate, AUDIO_S16SYS, 2, MIX_RATE);
  return s->stream != nullptr;
}

// ---- WAV, decoded whole ----
// Resamples interleaved stereo linearly to MIX_RATE; the length becomes
// frames x MIX_RATE / rate exactly.
std::vector<short> Resample(const std::vector<short>& in, int rate) {
  long long in_frames = static_cast<long long>(in.size() / 2);
  long long out_frames = in_frames * MIX_RATE / rate;
  std::vector<short> out(static_cast<size_t>(out_frames) * 2);
  for (long long i = 0; i < out_frames; ++i) {
    long long num = i * rate;
    long long j = num / MIX_RATE;
    long long frac = num % MIX_RATE;
    long long k = j + 1 < in_frames ? j + 1 : j;
    for (int c = 0; c < 2; ++c) {
      long long a = in[j * 2 + c], b = in[k * 2 + c];
      out[i * 2 + c] = static_cast<short>(a + (b - a) * frac / MIX_RATE);
    }
  }
  return out;
}

// SDL's WAV reader trusts the chunk sizes and allocates what they claim, so a
// few bad bytes could ask for gigabytes: cut every size to the bytes there are.
void ClampWavChunkSizes(std::vector<unsigned char>* bytes) {
  std::vector<unsigned char>& b = *bytes;
  if (b.size() < 12 || memcmp(b.data(), "RIFF", 4) != 0) return;
  auto get = [&](size_t at) {
    return static_cast<size_t>(b[at]) | static_cast<size_t>(b[at + 1]) << 8 |
           static_cast<size_t>(b[at + 2]) << 16 | static_cast<size_t>(b[at + 3]) << 24;
  };
  auto put = [&](size_t at, size_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
  };
  if (get(4) > b.size() - 8) put(4, b.size() - 8);
  size_t pos = 12;
  while (pos + 8 <= b.size()) {
    size_t len = get(pos + 4);
    size_t avail = b.size() - pos - 8;
    if (len > avail) {
      put(pos + 4, avail);
      break;
    }
    pos += 8 + len + (len & 1);
  }
}

bool DecodeWav(Sound* s, const unsigned char* data, size_t size) {
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  if (!rw) return false;
  SDL_AudioSpec spec;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV_RW(rw, 1, &spec, &buf, &len)) return false;
  bool ok = false;
  int frame_bytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
  SDL_AudioStream* conv = nullptr;
  if (frame_bytes > 0 && spec.freq > 0) {
    long long in_frames = len / frame_bytes;
    long long out_frames = in_frames * MIX_RATE / spec.freq + 1;
    // Only the sample format and the channels here; the rate is ours below.
    if (out_frames <= MAX_PCM_FRAMES && in_frames <= MAX_PCM_FRAMES)
      conv = SDL_NewAudioStream(spec.format, spec.channels, spec.freq, AUDIO_S16SYS, 2, spec.freq);
  }
  if (conv) {
    Uint32 whole = static_cast<Uint32>(len / frame_bytes * frame_bytes);
    std::vector<short> pcm;
    if (SDL_AudioStreamPut(conv, buf, static_cast<int>(whole)) == 0 &&
        SDL_AudioStreamFlush(conv) == 0) {
      int avail = SDL_AudioStreamAvailable(conv);
      pcm.resize(static_cast<size_t>(avail) / sizeof(short));
      int got = avail > 0 ? SDL_AudioStreamGet(conv, pcm.data(), avail) : 0;
      if (got >= 0) {
        pcm.resize(static_cast<size_t>(got) / sizeof(short) / 2 * 2);
        s->pcm = spec.freq == MIX_RATE ? std::move(pcm) : Resample(pcm, spec.freq);
        s->length = static_cast<long long>(s->pcm.size() / 2);
        s->rate = MIX_RATE;
        ok = true;
      }
    }
    SDL_FreeAudioStream(conv);
  }
  SDL_FreeWAV(buf);
  return ok;
}

int AddSound(std::unique_ptr<Sound> s) {
  size_t index = 0;
  while (index < g_sounds.size() && g_sounds[index]) ++index;
  s->handle = NewHandle(HANDLE_SOUND, static_cast<int>(index));
  int h = s->handle;
  Lock();
  if (index == g_sounds.size())
    g_sounds.push_back(std::move(s));
  else
    g_sounds[index] = std::move(s);
  Unlock();
  return h;
}

int LoadBytes(const char* name, std::vector<unsigned char> bytes) {
  if (bytes.empty() || bytes.size() > MAX_FILE_BYTES) return -1;
  std::unique_ptr<Sound> s(new Sound);
  s->path = name ? name : "";
  if (bytes.size() >= 4 && memcmp(bytes.data(), "OggS", 4) == 0) {
    s->kind = KIND_OGG;
    s->bytes = std::move(bytes);
    if (!OpenOgg(s.get())) return -1;
  } else {
    s->kind = KIND_PCM;
    // Only a RIFF/WAVE file is handed to SDL's reader: other layouts it may
    // still take would bypass the size clamp below.
    if (bytes.size() < 12 || memcmp(bytes.data(), "RIFF", 4) != 0 ||
        memcmp(bytes.data() + 8, "WAVE", 4) != 0)
      return -1;
    ClampWavChunkSizes(&bytes);
    if (!DecodeWav(s.get(), bytes.data(), bytes.size())) return -1;
  }
  return AddSound(std::move(s));
}

// Moves every playing voice on by ms of clock time (silent mixer).
void SilentAdvance(long long ms) {
  if (ms <= 0) return;
  for (auto& p : g_sounds) {
    Sound* s = p.get();
    if (!s || !s->playing) continue;
    long long num = ms * s->rate + s->remainder;
    s->position += num / 1000;
    s->remainder = num % 1000;
    if (s->position >= s->length) {
      if (s->loop && s->length > 0) {
        s->position %= s->length;
      } else {
        s->playing = false;
        s->position = s->length;
      }
    }
  }
}

// Without a device and on the real clock, catch up with the time passed.
// A device that went away (a headset unplugged) leaves its voices to the
// silent mixer, so sounds still end and loops can start again.
void SilentCatchUp() {
  if (g_device && SDL_GetAudioDeviceStatus(g_device) == SDL_AUDIO_STOPPED) {
    SDL_CloseAudioDevice(g_device);
    g_device = 0;
    g_silent_last_ms = -1;
    fprintf(stderr, "glimspark: the audio device was lost; sound stays silent\n");
  }
  if (g_device || ClockIsVirtual()) return;
  long long now = ClockNow64();
  if (g_silent_last_ms >= 0) SilentAdvance(now - g_silent_last_ms);
  g_silent_last_ms = now;
}

void Rewind(Sound* s) {
  s->position = 0;
  s->remainder = 0;
  if (s->kind == KIND_OGG) {
    ov_pcm_seek(&s->vf, 0);
    SDL_AudioStreamClear(s->stream);
    s->decoded_to_end = false;
  }
}

// Decodes more of an Ogg clip into its stream; false when nothing more comes.
bool DecodeMore(Sound* s) {
  float** pcm = nullptr;
  int bitstream = 0;
  for (int attempt = 0; attempt < 4; ++attempt) {
    long n = ov_read_float(&s->vf, &pcm, 1024, &bitstream);
    if (n == OV_HOLE) continue;
    if (n < 0) return false;
    if (n == 0) {
      if (!s->loop) return false;
      // A loop starts again; a clip that gives nothing after a rewind ends.
      if (attempt > 0 || ov_pcm_seek(&s->vf, 0) != 0) return false;
      continue;
    }
    vorbis_info* info = ov_info(&s->vf, bitstream);
    int channels = info ? info->channels : 0;
    if (channels < 1) return false;
    float frames[2048];
    for (long i = 0; i < n; ++i) {
      frames[2 * i] = pcm[0][i];
      frames[2 * i + 1] = pcm[channels > 1 ? 1 : 0][i];
    }
    return SDL_AudioStreamPut(s->stream, frames, static_cast<int>(n * 2 * sizeof(float))) == 0;
  }
  return false;
}

void MixVoice(Sound* s, int* acc, int frames) {
  int done = 0;
  short chunk[MIX_FRAMES * 2];
  while (done < frames && s->playing) {
    int want = frames - done;
    if (want > MIX_FRAMES) want = MIX_FRAMES;
    int got = 0;
    const short* src = nullptr;
    if (s->kind == KIND_PCM) {
      long long left = s->length - s->position;
      if (left <= 0) {
        if (s->loop && s->length > 0) {
          s->position = 0;
          continue;
        }
        s->playing = false;
        break;
      }
      got = static_cast<int>(left < want ? left : want);
      src = s->pcm.data() + s->position * 2;
      s->position += got;
    } else {
      int need = want * 2 * static_cast<int>(sizeof(short));
      while (!s->decoded_to_end && SDL_AudioStreamAvailable(s->stream) < need) {
        if (!DecodeMore(s)) {
          SDL_AudioStreamFlush(s->stream);
          s->decoded_to_end = true;
        }
      }
      int bytes = SDL_AudioStreamGet(s->stream, chunk, need);
      got = bytes > 0 ? bytes / (2 * static_cast<int>(sizeof(short))) : 0;
      src = chunk;
      // Ogg positions count frames of the clip's own rate.
      s->position += static_cast<long long>(got) * s->rate / MIX_RATE;
      if (got == 0) {
        s->playing = false;
        break;
      }
    }
    for (int i = 0; i < got * 2; ++i) acc[(done * 2) + i] += (src[i] * s->gain) >> 16;
    done += got;
  }
}

// Called with the device lock held (or with no device), so one buffer serves.
void MixAll(short* out, int frames) {
  static std::vector<int> acc;
  acc.assign(static_cast<size_t>(frames) * 2, 0);
  for (auto& p : g_sounds)
    if (p && p->playing) MixVoice(p.get(), acc.data(), frames);
  for (size_t i = 0; i < acc.size(); ++i) {
    int v = acc[i];
    out[i] = static_cast<short>(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
  }
}

void AudioCallback(void*, Uint8* stream, int len) {
  MixAll(reinterpret_cast<short*>(stream), len / 4);
}

void DeleteSoundAt(size_t index) {
  std::unique_ptr<Sound> gone;
  Lock();
  gone = std::move(g_sounds[index]);
  Unlock();
  if (gone) ReleaseHandle(gone->handle);
}

}  // namespace

// ---- module start and stop ----
int SoundInit(bool headless) {
  g_silent_last_ms = -1;
  if (headless || g_device) return 0;
  // SDL counts subsystem starts; ours is matched by the quit in SoundShutdown.
  if (!g_audio_subsystem) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      fprintf(stderr, "glimspark: no audio (%s); sound stays silent\n", SDL_GetError());
      return 0;
    }
    g_audio_subsystem = true;
  }
  SDL_AudioSpec want;
  SDL_zero(want);
  want.freq = MIX_RATE;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = MIX_FRAMES;
  want.callback = AudioCallback;
  SDL_AudioSpec have;
  g_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!g_device) {
    fprintf(stderr, "glimspark: no audio device (%s); sound stays silent\n", SDL_GetError());
    return 0;
  }
  SDL_PauseAudioDevice(g_device, 0);
  return 0;
}

void SoundShutdown() {
  DeleteAllSoundHandles();
  if (g_device) {
    SDL_CloseAudioDevice(g_device);
    g_device = 0;
  }
  if (g_audio_subsystem) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_audio_subsystem = false;
  }
}

void SoundClockAdvance(int ms) {
  if (!g_device) SilentAdvance(ms);
}

// ---- kit operations ----
int LoadSoundFile(const char* path, int, int) {
  if (!path) return -1;
  std::vector<unsigned char> bytes;
  if (!ReadWholeFile(path, &bytes)) return -1;
  return LoadBytes(path, std::move(bytes));
}

int StartSoundPlayback(int sound, int play_type, int from_start) {
  Sound* s = Find(sound);
  if (!s) return -1;
  SilentCatchUp();
  Lock();
  if (from_start || s->position >= s->length) Rewind(s);
  s->loop = play_type == SOUND_PLAY_LOOP;
  // An empty clip has nothing to play.
  s->playing = s->length > 0;
  Unlock();
  Log(s, true, play_type);
  return 0;
}

int StopSoundPlayback(int sound) {
  Sound* s = Find(sound);
  if (!s) return -1;
  SilentCatchUp();
  Lock();
  s->playing = false;
  Unlock();
  Log(s, false, 0);
  return 0;
}

int IsSoundPlaybackActive(int sound) {
  Sound* s = Find(sound);
  if (!s) return -1;
  SilentCatchUp();
  Lock();
  bool playing = s->playing;
  Unlock();
  return playing ? 1 : 0;
}

int SetSoundLevel(int level, int sound) {
  Sound* s = Find(sound);
  if (!s) return -1;
  if (level < 0) level = 0;
  if (level > 255) level = 255;
  Lock();
  s->level = level;
  s->gain = SoundGainOfLevel(level);
  Unlock();
  return 0;
}

int DeleteAllSoundHandles() {
  for (size_t i = 0; i < g_sounds.size(); ++i)
    if (g_sounds[i]) DeleteSoundAt(i);
  return 0;
}

int SoundDeleteHandle(int handle) {
  int i = HandleIndex(handle, HANDLE_SOUND);
  if (i < 0 || i >= static_cast<int>(g_sounds.size()) || !g_sounds[i]) return -1;
  DeleteSoundAt(static_cast<size_t>(i));
  return 0;
}

// ---- hooks ----
const std::vector<SoundLogEntry>& SoundLog() { return g_log; }
void ClearSoundLog() { g_log.clear(); }

std::vector<int> ActiveSounds() {
  SilentCatchUp();
  std::vector<int> out;
  Lock();
  for (auto& p : g_sounds)
    if (p && p->playing) out.push_back(p->handle);
  Unlock();
  return out;
}

int LoadedSoundCount() {
  int n = 0;
  for (auto& p : g_sounds) n += p != nullptr;
  return n;
}

int SoundLevelOf(int handle) {
  Sound* s = Find(handle);
  return s ? s->level : -1;
}

int LoadSoundFromMemory(const char* name, const unsigned char* data, size_t size) {
  if (!data) return -1;
  return LoadBytes(name, std::vector<unsigned char>(data, data + size));
}

long long SoundLengthMs(int handle) {
  Sound* s = Find(handle);
  return s ? s->length * 1000 / s->rate : -1;
}

void MixSoundFrames(short* out, int frames) {
  if (frames <= 0) return;
  Lock();
  MixAll(out, frames);
  Unlock();
}

bool SoundDeviceOpen() { return g_device != 0; }

int SoundGainOfLevel(int level) {
  if (level <= 0) return 0;
  if (level >= 255) return 65536;
  return static_cast<int>(static_cast<long long>(level) * level * 65536 / (255 * 255));
}
