// Sounds of the sample data set: short tones as WAV files and short
// looping music as Ogg Vorbis, both deterministic.
#pragma once

#include <cstdint>
#include <vector>

// 16-bit mono PCM WAV file bytes.
std::vector<unsigned char> EncodeWav(const std::vector<int16_t>& samples, int rate);
// Ogg Vorbis file bytes (mono, quality q -0.1..1), empty on failure.
std::vector<unsigned char> EncodeOggVorbis(const std::vector<int16_t>& samples, int rate, float q);
// A tone of ms milliseconds at hz with a short attack and a decay.
std::vector<int16_t> MakeTone(int rate, int ms, double hz, double hz_end, bool noisy);
