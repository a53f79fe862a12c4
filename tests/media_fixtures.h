// Sound fixtures built in memory: a PCM WAV file and an Ogg Vorbis file.
#pragma once

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

// A 16-bit PCM WAV; sample(frame, channel) gives each value.
template <typename F>
std::vector<unsigned char> MakeWav(int rate, int channels, int frames, F sample) {
  std::vector<unsigned char> w;
  // Both helpers write least significant byte first, the little-endian order WAV uses.
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) w.push_back((v >> (8 * i)) & 255); };
  auto u16 = [&](uint16_t v) { w.push_back(v & 255); w.push_back(v >> 8); };
  // Two bytes for each sample of each channel: 100 stereo frames take 400 bytes.
  uint32_t data_bytes = static_cast<uint32_t>(frames) * channels * 2;
  w.insert(w.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size covers everything after this field: 4 for "WAVE", 24 for the fmt chunk, 8 for
  // the data chunk header, then the samples.
  u32(36 + data_bytes);
  w.insert(w.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  u32(16);
  u16(1);
  u16(static_cast<uint16_t>(channels));
  u32(static_cast<uint32_t>(rate));
  // The byte rate is the rate times the block align of channels * 2, so 44100 Hz stereo gives
  // 176400.
  u32(static_cast<uint32_t>(rate * channels * 2));
  u16(static_cast<uint16_t>(channels * 2));
  u16(16);
  w.insert(w.end(), {'d', 'a', 't', 'a'});
  u32(data_bytes);
  for (int f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c) u16(static_cast<uint16_t>(static_cast<int16_t>(sample(f, c))));
  return w;
}

inline std::vector<unsigned char> MakeSilentWav(int rate, int frames) {
  return MakeWav(rate, 2, frames, [](int, int) { return 0; });
}

// An Ogg Vorbis file of a quiet sine, encoded with libvorbisenc.
inline std::vector<unsigned char> MakeOgg(int rate, int channels, int frames) {
  std::vector<unsigned char> out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  // Quality 0.1 is a low VBR setting; if the encoder refuses the format, an empty vector is
  // returned.
  if (vorbis_encode_init_vbr(&vi, channels, rate, 0.1f) != 0) {
    vorbis_info_clear(&vi);
    return out;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 12345);
  ogg_packet h0, h1, h2;
  // The three header packets must come before any audio, and the flush below puts them on pages of
  // their own.
  vorbis_analysis_headerout(&vd, &vc, &h0, &h1, &h2);
  ogg_stream_packetin(&os, &h0);
  ogg_stream_packetin(&os, &h1);
  ogg_stream_packetin(&os, &h2);
  ogg_page og;
  auto put = [&](const ogg_page& p) {
    out.insert(out.end(), p.header, p.header + p.header_len);
    out.insert(out.end(), p.body, p.body + p.body_len);
  };
  while (ogg_stream_flush(&os, &og)) put(og);
  int done = 0;
  bool eos = false;
  // Up to 1024 frames go in each pass; once all are written, n is 0 and writing zero frames tells
  // the encoder the input has ended.
  while (!eos) {
    int n = frames - done;
    if (n > 1024) n = 1024;
    if (n > 0) {
      float** buf = vorbis_analysis_buffer(&vd, n);
      for (int i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c)
          buf[c][i] = 0.25f * static_cast<float>(std::sin((done + i) * 0.05));
      vorbis_analysis_wrote(&vd, n);
      done += n;
    } else {
      vorbis_analysis_wrote(&vd, 0);
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og)) {
          put(og);
          // The loop ends once a page marked end-of-stream has been written out.
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
    // After the input has ended, a flush forces out packets that pageout kept back, so the
    // end-of-stream page is reached.
    if (n == 0 && !eos) {
      while (ogg_stream_flush(&os, &og)) {
        put(og);
        if (ogg_page_eos(&og)) eos = true;
      }
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}
