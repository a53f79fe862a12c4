// Sound effects and music: the 53 effect slots with their request flags and
// repeat guards, played together at the end of each frame, and the music
// set of up to three tracks.
#pragma once

enum SoundId {
  SE_CURSOR = 0,
  SE_OK = 1,
  SE_CANCEL = 2,
  SE_JUMP = 3,
  SE_BOOST = 4,
  SE_BOOST_FAIL = 5,
  SE_WEAPON_CHANGE = 6,
  SE_ITEM = 7,
  SE_DAMAGE = 8,
  SE_DEATH = 9,
  SE_W1_DRILL = 10,
  SE_W2_SUB = 11,
  SE_W3_MACHINE_GUN = 12,
  SE_W4_SHOTGUN = 13,
  SE_W5_LAUNCH = 14,
  SE_W5_BLAST = 15,
  SE_W6_HOMING = 16,
  SE_W7_LIGHTNING = 17,
  SE_W8_DISRUPTER = 18,
  SE_XBURST = 19,
  SE_HINT = 20,
  SE_HIT = 21,
  SE_ENEMY_DEATH0 = 22,
  SE_ENEMY_DEATH1 = 23,
  SE_ENEMY_DEATH2 = 24,
  SE_BOSS_DEATH = 25,
  SE_ENEMY_SHOT0 = 26,
  SE_ENEMY_SHOT1 = 27,
  SE_ENEMY_SHOT2 = 28,
  SE_MISSILE = 29,
  SE_GRENADE_LAUNCH = 30,
  SE_GRENADE_BLAST = 31,
  SE_ENEMY_CHARGE = 32,
  SE_ENEMY_BEAM0 = 33,
  SE_ENEMY_BEAM1 = 34,
  SE_ENEMY_BEAM2 = 35,
  SE_ENEMY_WALK0 = 36,
  SE_ENEMY_WALK1 = 37,
  SE_WALL_COLLAPSE0 = 38,
  SE_WALL_COLLAPSE1 = 39,
  SE_WALL_COLLAPSE2 = 40,
  SE_GATE_OPEN = 41,
  SE_GATE_CLOSE = 42,
  SE_SWITCH = 43,
  SE_AREA_0 = 44,
  SE_AREA_1 = 45,
  SE_STAGE_0 = 46,
  SE_STAGE_1 = 47,
  SE_STAGE_2 = 48,
  SE_STAGE_3 = 49,
  SE_STAGE_4 = 50,
  SE_STAGE_5 = 51,
  SE_STAGE_6 = 52,
  SOUND_ID_COUNT = 53
};

constexpr int SOUND_COMMON_COUNT = 44;  // ids 0..43 are loaded once per start

enum MusicSet {
  MUSIC_NONE = -1,
  MUSIC_TITLE = 0,
  MUSIC_AREA_1 = 1,
  MUSIC_AREA_2 = 2,
  MUSIC_AREA_3 = 3,
  MUSIC_AREA_4 = 4,
  MUSIC_AREA_5 = 5,
  MUSIC_AREA_6 = 6,
  MUSIC_ENDING = 9,
  MUSIC_SET_COUNT = 10
};

struct SoundBank {
  int effects[SOUND_ID_COUNT];          // kit handle per SoundId, 0 = not loaded
  char requests[SOUND_ID_COUNT];        // 1 = start at the end of the frame
  short cooldowns[SOUND_ID_COUNT];      // repeat guard in frames; a request needs 0
  short effect_volumes[SOUND_ID_COUNT]; // percent, after scaling by the effects volume
  int music[3];                         // handles of the loaded music set, 0 = none
  int music_play_modes[3];              // SoundPlayType per slot, -1 = empty
  short music_set;                      // loaded MusicSet, -1 none
  short music_slot;                     // slot playing, -1 none
  short music_levels[3];                // fade level per slot 0..255
  short fading_slot;                    // the slot a fade may move, -1 none
  int music_request;                    // 0 the area track, 1 the boss track
};

extern SoundBank g_sounds;

// Paths of the fixed slots (ids 0..43) and of the area and stage slots, the
// music sets: read by the loaders and by the data generator.
extern const char* const kCommonSoundPaths[SOUND_COMMON_COUNT];
// Area a (1..6): the files of SE_AREA_0 and SE_AREA_1 (nullptr = empty).
const char* AreaSoundPath(int area, int slot);
// The stage's file for slot SE_STAGE_0 + i (i 0..6), nullptr when empty.
const char* StageSoundPath(int stage_code, int i);
// Music set s (0..9), slot 0..2: the file, nullptr when empty; *play_type
// receives the set's SoundPlayType.
const char* MusicSetPath(int set, int slot, int* play_type);
// Every sound path any table names, for the generator and the audit test.
// Fills up to max entries and returns the count (no duplicates).
int ListAllSoundPaths(const char** out, int max);

// Requests effect id with the usual repeat guard of 8 frames (4 where a
// caller says so): it sounds once at the end of the frame.
void RequestSound(int id, int guard = 8);
// An effect slot holds a loaded sound (a failed or missing load leaves 0).
bool IsSoundLoaded(int id);

// The room start: the room wants its area track again.
void ClearMusicRequest();

void ResetSoundBank();  // all handles 0, music set and slot -1, flags clear
void PlayRequestedSounds();
void LoadCommonSounds();
void LoadAreaSounds(int area);
void LoadStageSounds(int stage_code);
void FreeAreaSounds();
void FreeStageSounds();
void FreeAllSounds();
void ApplySoundEffectVolume(int first, int reset);
void StopAllSoundEffects();
int IsSoundEffectPlaying(int id);

void LoadMusicSet(int set);
void PlayMusicTrack(int slot);
void StopMusic();
void FadeMusicSlot(int slot, int step, int target);
void ResetMusicLevels();
// Sets a slot's level (0..255) and the level the mixer plays it at.
void SetMusicLevel(int slot, int level);
void ApplyMusicVolume();
void FadeOutMusic();
