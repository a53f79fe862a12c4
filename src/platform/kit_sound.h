// Sound effects and music: our own mixer (WAV and Ogg Vorbis).
#pragma once

enum SoundPlayType { SOUND_PLAY_ONCE = 1, SOUND_PLAY_LOOP = 3 };

int LoadSoundFile(const char* path, int voices, int unused);
int StartSoundPlayback(int sound, int play_type, int from_start);
int StopSoundPlayback(int sound);
// 1 while playing, 0 when silent, -1 for 0 or an invalid handle.
int IsSoundPlaybackActive(int sound);
// level 0-255
int SetSoundLevel(int level, int sound);
int DeleteAllSoundHandles();
