// Sound effects and music: our own mixer (WAV and Ogg Vorbis).
#pragma once

enum SoundPlayType { SOUND_PLAY_ONCE = 1, SOUND_PLAY_LOOP = 3 };

// WAV or Ogg Vorbis, read through the file layer. voices is accepted and not
// needed: a start always replaces the sound's own voice. -1 on failure.
int LoadSoundFile(const char* path, int voices, int unused);
// SOUND_PLAY_LOOP loops; any other type plays once. from_start 0 resumes
// where the sound was stopped.
int StartSoundPlayback(int sound, int play_type, int from_start);
int StopSoundPlayback(int sound);
// 1 while playing, 0 when silent, -1 for 0 or an invalid handle.
int IsSoundPlaybackActive(int sound);
// level 0-255 (clamped); the gain is (level / 255)^2.
int SetSoundLevel(int level, int sound);
int DeleteAllSoundHandles();
