// Sound effects and music.
#include "core/sound.h"

#include <cstring>

#include "core/globals.h"
#include "core/end_frame.h"
#include "frontend/options.h"
#include "platform/kit.h"

// The one bank that every function below reads and writes. Static storage starts it all zero, so
// music_set and music_slot read 0 until ResetSoundBank or InitGlobals sets them to -1.
SoundBank g_sounds;

// Entry id is loaded into effect slot id by LoadCommonSounds, so the order must follow SoundId
// 0..43 exactly.
const char* const kCommonSoundPaths[SOUND_COMMON_COUNT] = {
    "data/se/menu/cursor.wav",
    "data/se/menu/ok.wav",
    "data/se/menu/cancel.wav",
    "data/se/jiki/jump.wav",
    "data/se/jiki/vernia.wav",
    "data/se/jiki/vernia_ng.wav",
    "data/se/jiki/change.wav",
    "data/se/jiki/item.wav",
    "data/se/jiki/damage.wav",
    "data/se/jiki/death.wav",
    "data/se/jiki/w1_drill.wav",
    "data/se/jiki/w2_sub.wav",
    "data/se/jiki/w3_machingun.wav",
    "data/se/jiki/w4_shotgun.wav",
    "data/se/jiki/w5_rocket.wav",
    "data/se/jiki/w5_rocket_baku.wav",
    "data/se/jiki/w6_homing.wav",
    "data/se/jiki/w7_lightning.wav",
    "data/se/jiki/w8_disrupter.wav",
    "data/se/jiki/xburst.wav",
    "data/se/hint.wav",
    "data/se/hit.wav",
    "data/se/enemy_death0.wav",
    "data/se/enemy_death1.wav",
    "data/se/enemy_death2.wav",
    "data/se/boss_death.wav",
    "data/se/enemy_shot0.wav",
    "data/se/enemy_shot1.wav",
    "data/se/enemy_shot2.wav",
    "data/se/missile.wav",
    "data/se/gre_launch.wav",
    "data/se/gre_baku.wav",
    "data/se/enemy_charge.wav",
    "data/se/enemy_beam0.wav",
    "data/se/enemy_beam1.wav",
    "data/se/enemy_beam2.wav",
    "data/se/enemy_walk0.wav",
    "data/se/enemy_walk1.wav",
    "data/se/kabehoukai0.wav",
    "data/se/kabehoukai1.wav",
    "data/se/kabehoukai2.wav",
    "data/se/gate_open.wav",
    "data/se/gate_close.wav",
    "data/se/switch.wav",
};

namespace {

// The stage slots 46..52 by stage code (codes sharing a row end with 0).
struct StageSounds {
  // Stage codes that share one row of files. A 0 ends the list early, and k < 4 bounds a row that
  // uses all four codes. Code 0 itself never matches.
  short codes[4];
  // Entry i goes to slot SE_STAGE_0 + i. Entries left out of an initializer are nullptr, and a
  // nullptr leaves that slot empty.
  const char* files[7];
};

// Paths that several rows reuse. ListAllSoundPaths compares by strcmp, so each of them is listed
// once.
const char kLightning[] = "data/se/area1/lightning.wav";
const char kJet[] = "data/se/area1/stage1/jet.wav";
const char kBlade[] = "data/se/area2/stage119/blade.wav";
const char kRail[] = "data/se/area2/stage119/rail.wav";

const StageSounds kStageSounds[] = {
    {{1, 0}, {kLightning, "data/se/area1/stage1/bokan.wav", kJet, "data/se/area1/stage1/don.wav",
              "data/se/area1/stage1/run.wav", nullptr, nullptr}},
    {{3, 0}, {kLightning}},
    {{111, 115, 0}, {"data/se/area2/stage111/saw.wav"}},
    {{119, 0}, {kBlade, kRail}},
    {{120, 0}, {nullptr, kRail}},
    {{307, 0}, {"data/se/area4/stage307/jump.wav", "data/se/area4/stage307/landing.wav"}},
    {{320, 520, 526, 0}, {kBlade}},
    {{504, 0},
     {nullptr, "data/se/area6/stage504/enemy_walk0.wav", "data/se/area6/stage504/catch.wav",
      "data/se/area6/stage504/throw.wav"}},
    {{524, 0}, {kJet}},
};

// One play type covers every track the set loads into music slots 0..2.
struct MusicSetFiles {
  const char* files[3];
  int play_type;
};

// Indexed by MusicSet. Sets 7 and 8 name no file, so loading one frees the current music and
// leaves all three slots empty.
const MusicSetFiles kMusicSets[MUSIC_SET_COUNT] = {
    {{"data/music/titl.ogg", nullptr, nullptr}, SOUND_PLAY_ONCE},
    {{"data/music/bgm1.ogg", "data/music/boss.ogg", "data/se/area1/rain.wav"}, SOUND_PLAY_LOOP},
    {{"data/music/bgm2.ogg", "data/music/boss.ogg", nullptr}, SOUND_PLAY_LOOP},
    {{"data/music/bgm3.ogg", "data/music/boss.ogg", nullptr}, SOUND_PLAY_LOOP},
    {{"data/music/bgm4.ogg", "data/music/boss.ogg", nullptr}, SOUND_PLAY_LOOP},
    {{"data/music/bgm5.ogg", "data/music/boss.ogg", nullptr}, SOUND_PLAY_LOOP},
    {{"data/music/bgm6.ogg", "data/music/boss.ogg", "data/music/lastboss.ogg"}, SOUND_PLAY_LOOP},
    {{nullptr, nullptr, nullptr}, -1},
    {{nullptr, nullptr, nullptr}, -1},
    {{"data/music/ending.ogg", nullptr, nullptr}, SOUND_PLAY_ONCE},
};

// Handle 0 is an empty slot and is never queried. Only a status of exactly 1 counts as playing.
void StopIfPlaying(int handle) {
  if (handle != 0 && IsSoundPlaybackActive(handle) == 1) StopSoundPlayback(handle);
}

// Zeroing the handle makes IsSoundLoaded false, so RequestSound ignores the slot until it is
// loaded again.
void FreeEffectSlot(int id) {
  StopIfPlaying(g_sounds.effects[id]);
  DeleteHandle(g_sounds.effects[id], 0);
  g_sounds.effects[id] = 0;
}

// A nullptr path returns before any free, so the slot keeps whatever it held. This is why the area
// and stage loaders free their slots first.
void LoadEffectSlot(int id, const char* path) {
  if (path == nullptr) return;
  // a slot being reloaded gives its old handle back first
  if (g_sounds.effects[id] != 0) FreeEffectSlot(id);
  int h = LoadSoundFile(path, 3, -1);
  // a file that cannot be read leaves the slot empty (never -1): requests
  // test for 0 and the kit ignores 0
  g_sounds.effects[id] = h > 0 ? h : 0;
}

// The option files may hold any number: a volume is bounded to 0..100 where
// it is applied.
int Percent(int v) { return v < 0 ? 0 : v > 100 ? 100 : v; }

// Maps the 0..100 music option to the mixer's 0..255 range. For example, 50 gives 50*255/100 = 127
// after integer division.
int MusicKitLevel() { return Percent(g_settings.music_volume) * 255 / 100; }

// Setting the modes to -1 stops PlayMusicTrack from starting an empty slot. music_set and
// music_slot are left alone; the callers set them.
void FreeMusicSlots() {
  for (int i = 0; i < 3; i++) {
    StopIfPlaying(g_sounds.music[i]);
    DeleteHandle(g_sounds.music[i], 0);
    g_sounds.music[i] = 0;
    g_sounds.music_play_modes[i] = -1;
  }
}

}  // namespace

// Only areas 3 and 5 have files, and area 5 fills both slots. Every other area and slot gets
// nullptr, so after LoadAreaSounds frees them those slots stay empty.
const char* AreaSoundPath(int area, int slot) {
  if (area == 3 && slot == 0) return "data/se/area3/volcano.wav";
  if (area == 5 && slot == 0) return "data/se/area5/fall.wav";
  if (area == 5 && slot == 1) return "data/se/area5/bubble_slime.wav";
  return nullptr;
}

// A linear scan of kStageSounds. An index outside 0..6 or an unknown code gives nullptr.
const char* StageSoundPath(int stage_code, int i) {
  if (i < 0 || i >= 7) return nullptr;
  for (const StageSounds& s : kStageSounds) {
    for (int k = 0; k < 4 && s.codes[k] != 0; k++) {
      if (s.codes[k] == stage_code) return s.files[i];
    }
  }
  return nullptr;
}

// An out-of-range set or slot reports play type -1 along with the nullptr. play_type may be null.
const char* MusicSetPath(int set, int slot, int* play_type) {
  if (set < 0 || set >= MUSIC_SET_COUNT || slot < 0 || slot >= 3) {
    if (play_type) *play_type = -1;
    return nullptr;
  }
  if (play_type) *play_type = kMusicSets[set].play_type;
  return kMusicSets[set].files[slot];
}

// Collects paths in this order: common, area, stage, music. Each new path is checked by strcmp
// against those already stored. Once max entries are stored, later paths are dropped, so the
// result is never above max, and max 0 gives 0.
int ListAllSoundPaths(const char** out, int max) {
  int n = 0;
  auto add = [&](const char* p) {
    if (p == nullptr) return;
    for (int i = 0; i < n; i++) {
      if (strcmp(out[i], p) == 0) return;
    }
    if (n < max) out[n++] = p;
  };
  for (const char* p : kCommonSoundPaths) add(p);
  // Areas 1..6 are the range AreaSoundPath answers for.
  for (int a = 1; a <= 6; a++) {
    add(AreaSoundPath(a, 0));
    add(AreaSoundPath(a, 1));
  }
  for (const StageSounds& s : kStageSounds) {
    for (const char* p : s.files) add(p);
  }
  for (const MusicSetFiles& m : kMusicSets) {
    for (const char* p : m.files) add(p);
  }
  return n;
}

// A handle above 0 means loaded; a failed load stored 0.
bool IsSoundLoaded(int id) { return id >= 0 && id < SOUND_ID_COUNT && g_sounds.effects[id] > 0; }

// A request is taken only when effects volume is on, the slot is loaded and its cooldown is 0.
// With the default guard of 8, the next request is refused until eight end-of-frame countdowns
// have run.
void RequestSound(int id, int guard) {
  if (id < 0 || id >= SOUND_ID_COUNT) return;
  if (g_settings.se_volume > 0 && IsSoundLoaded(id) && g_sounds.cooldowns[id] == 0) {
    g_sounds.requests[id] = 1;
    g_sounds.cooldowns[id] = (short)guard;
  }
}

// music_request 0 selects the area track.
void ClearMusicRequest() { g_sounds.music_request = 0; }

// The memset zeros every handle and flag. The sentinels are then set back to -1, because 0 is a
// real set (the title) and a real slot.
void ResetSoundBank() {
  memset(&g_sounds, 0, sizeof g_sounds);
  for (int i = 0; i < 3; i++) g_sounds.music_play_modes[i] = -1;
  g_sounds.music_set = -1;
  g_sounds.music_slot = -1;
  g_sounds.fading_slot = -1;
}

// Runs once at the end of each frame. It restarts each requested effect, counts every cooldown
// down by one, and clears all requests, even the ones not played, so nothing carries into the next
// frame.
void PlayRequestedSounds() {
  int volume = g_settings.se_volume;
  for (int id = 0; id < SOUND_ID_COUNT; id++) {
    if (g_sounds.requests[id] == 1 && volume > 0) {
      int h = g_sounds.effects[id];
      // a replay restarts the effect instead of overlapping it
      StopIfPlaying(h);
      StartSoundPlayback(h, SOUND_PLAY_ONCE, 1);
    }
    // Every slot counts down, requested or not, and stops at 0.
    if (g_sounds.cooldowns[id] > 0) g_sounds.cooldowns[id]--;
  }
  memset(g_sounds.requests, 0, sizeof g_sounds.requests);
}

// Sets the stored percent of ids 0..45 (up to SE_AREA_1) to 100, then applies the effects volume
// from slot 0 across all 53 slots.
void LoadCommonSounds() {
  for (int id = 0; id < SOUND_COMMON_COUNT; id++) LoadEffectSlot(id, kCommonSoundPaths[id]);
  for (int id = 0; id <= SE_AREA_1; id++) g_sounds.effect_volumes[id] = 100;
  ApplySoundEffectVolume(0, 0);
}

// The previous area's two slots are freed only once g_area is 0 or above. Applying from SE_AREA_0
// also rescales stage slots 46..52.
void LoadAreaSounds(int area) {
  if (g_area >= 0) FreeAreaSounds();
  g_sounds.effect_volumes[SE_AREA_0] = 100;
  g_sounds.effect_volumes[SE_AREA_1] = 100;
  LoadEffectSlot(SE_AREA_0, AreaSoundPath(area, 0));
  LoadEffectSlot(SE_AREA_1, AreaSoundPath(area, 1));
  ApplySoundEffectVolume(SE_AREA_0, 0);
}

// Freeing first keeps a stage with fewer files from inheriting the last stage's handles in the
// slots its row leaves null.
void LoadStageSounds(int stage_code) {
  FreeStageSounds();
  for (int i = 0; i < 7; i++) g_sounds.effect_volumes[SE_STAGE_0 + i] = 100;
  for (int i = 0; i < 7; i++) LoadEffectSlot(SE_STAGE_0 + i, StageSoundPath(stage_code, i));
  ApplySoundEffectVolume(SE_STAGE_0, 0);
}

void FreeAreaSounds() {
  FreeEffectSlot(SE_AREA_0);
  FreeEffectSlot(SE_AREA_1);
}

void FreeStageSounds() {
  for (int id = SE_STAGE_0; id <= SE_STAGE_6; id++) FreeEffectSlot(id);
}

// Empties every effect and music slot and resets the music sentinels, then asks the kit to drop
// any remaining sound handles.
void FreeAllSounds() {
  for (int id = 0; id < SOUND_ID_COUNT; id++) FreeEffectSlot(id);
  FreeMusicSlots();
  g_sounds.music_slot = -1;
  g_sounds.music_set = -1;
  DeleteAllSoundHandles();
}

// Every slot from first on gets the effects volume. The stored percentage
// is recomputed from the slot's full 100 % each time, so a second apply (the
// area loader re-applies from slot 44 over the stage slots) never compounds:
// every loaded slot ends at exactly the effects volume.
void ApplySoundEffectVolume(int first, int reset) {
  if (first >= SOUND_ID_COUNT) return;
  if (first < 0) first = 0;
  int volume = Percent(g_settings.se_volume);
  for (int id = first; id < SOUND_ID_COUNT; id++) {
    // 100 * volume / 100 is just the clamped volume. For example, 70 stores 70 and sets the mixer
    // level to 70*255/100 = 178.
    g_sounds.effect_volumes[id] = (short)(100 * volume / 100);
    SetSoundLevel(g_sounds.effect_volumes[id] * 255 / 100, g_sounds.effects[id]);
  }
}

void StopAllSoundEffects() {
  for (int id = 0; id < SOUND_ID_COUNT; id++) StopIfPlaying(g_sounds.effects[id]);
}

// Normalizes the kit's answer to 0 or 1, and treats an unknown id or empty slot as not playing.
int IsSoundEffectPlaying(int id) {
  if (id < 0 || id >= SOUND_ID_COUNT) return 0;
  int h = g_sounds.effects[id];
  if (h == 0) return 0;
  return IsSoundPlaybackActive(h) != 0 ? 1 : 0;
}

// Skipped when music is off, the set is out of range, or the set is already loaded, so reloading
// the same area's set keeps the current tracks. A file that fails to load keeps the 0 handle and
// -1 mode that FreeMusicSlots left.
void LoadMusicSet(int set) {
  if (g_settings.music_volume == 0 || set >= MUSIC_SET_COUNT || set < 0 ||
      set == g_sounds.music_set) {
    return;
  }
  FreeMusicSlots();
  for (int i = 0; i < 3; i++) {
    int type = -1;
    const char* path = MusicSetPath(set, i, &type);
    if (path == nullptr) continue;
    int h = LoadSoundFile(path, 3, -1);
    if (h > 0) {
      g_sounds.music[i] = h;
      g_sounds.music_play_modes[i] = type;
    }
  }
  ResetMusicLevels();
  ApplyMusicVolume();
  g_sounds.music_set = (short)set;
  // -1 lets the next PlayMusicTrack start any slot, slot 0 included.
  g_sounds.music_slot = -1;
}

// Asking for the slot already selected does nothing, so a playing track is not restarted. The slot
// is recorded even when it is empty.
void PlayMusicTrack(int slot) {
  if (g_settings.music_volume == 0 || slot < 0 || slot > 2 || slot == g_sounds.music_slot) return;
  int playing = g_sounds.music_slot;
  // Only a slot that loaded a track is stopped.
  if (playing >= 0 && playing <= 2 && g_sounds.music_play_modes[playing] != -1) {
    StopSoundPlayback(g_sounds.music[playing]);
  }
  if (g_sounds.music_play_modes[slot] != -1) {
    StartSoundPlayback(g_sounds.music[slot], g_sounds.music_play_modes[slot], 1);
  }
  g_sounds.music_slot = (short)slot;
}

// With music off nothing was ever started, so the call returns without clearing the slot.
void StopMusic() {
  if (g_settings.music_volume == 0) return;
  int playing = g_sounds.music_slot;
  if (playing >= 0 && playing <= 2) StopSoundPlayback(g_sounds.music[playing]);
  g_sounds.music_slot = -1;
}

// Level 255 is full. Clearing fading_slot makes FadeMusicSlot only reapply levels until
// FadeOutMusic picks a slot.
void ResetMusicLevels() {
  for (int i = 0; i < 3; i++) {
    g_sounds.music_levels[i] = 255;
    SetSoundLevel(MusicKitLevel(), g_sounds.music[i]);
  }
  g_sounds.fading_slot = -1;
}

// Out-of-range levels are clamped. For example, at music volume 100 a level of 128 plays at
// 255*128/255 = 128.
void SetMusicLevel(int slot, int level) {
  if (slot < 0 || slot > 2) return;
  if (level < 0) level = 0;
  if (level > 255) level = 255;
  g_sounds.music_levels[slot] = (short)level;
  SetSoundLevel(MusicKitLevel() * level / 255, g_sounds.music[slot]);
}

void ApplyMusicVolume() {
  for (int i = 0; i < 3; i++) SetSoundLevel(MusicKitLevel(), g_sounds.music[i]);
}

// Only the fading_slot moves its level; any other slot just has its stored level reapplied. The
// step's sign is ignored and the target is never overshot, so level 250 with step 8 and target 255
// ends at 255.
void FadeMusicSlot(int slot, int step, int target) {
  if (slot < 0 || slot > 2) return;
  if (slot == g_sounds.fading_slot) {
    int level = g_sounds.music_levels[slot];
    int s = step < 0 ? -step : step;
    if (level < target) {
      level += s;
      if (level > target) level = target;
    } else if (level > target) {
      level -= s;
      if (level < target) level = target;
    }
    if (level < 0) level = 0;
    if (level > 255) level = 255;
    g_sounds.music_levels[slot] = (short)level;
  }
  SetSoundLevel(MusicKitLevel() * g_sounds.music_levels[slot] / 255, g_sounds.music[slot]);
}

// Blocks while fading the playing slot by 4 per frame: from 255 that takes 64 frames (255 - 63*4 =
// 3, then 0). The track is not stopped. If EndFrame returns 0, the loop leaves the level where it
// reached.
void FadeOutMusic() {
  int slot = g_sounds.music_slot;
  if (slot < 0 || slot > 2) return;
  g_sounds.fading_slot = (short)slot;
  while (g_sounds.music_levels[slot] > 0) {
    int level = g_sounds.music_levels[slot] - 4;
    if (level < 0) level = 0;
    g_sounds.music_levels[slot] = (short)level;
    SetSoundLevel(MusicKitLevel() * level / 255, g_sounds.music[slot]);
    // Keeps requested effects sounding and cooldowns counting down during the blocking fade.
    PlayRequestedSounds();
    if (EndFrame() == 0) break;
  }
}
