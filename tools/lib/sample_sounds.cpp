/*
 * Builds the deterministic sound files of the sample data set. Tones are synthesised from two sine
 * partials and a seeded linear congruential noise source. They are then written either as 16-bit
 * mono PCM WAV bytes or as Ogg Vorbis through libvorbis and libogg. WriteSampleSounds walks the
 * sound path list and reseeds the noise for each path index, so each file's bytes depend only on
 * its slot. It sends .ogg paths to a chord tune per track and every other path to an effect whose
 * pitch follows the slot.
 */
#include "lib/sample_sounds.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstring>
#include <string>

#include "core/sound.h"
#include "lib/sample_files.h"

namespace {

// Writes the low 16 bits little-endian, low byte first; any higher bits of x are dropped.
void Put16(std::vector<unsigned char>* v, uint32_t x) {
  v->push_back(x & 0xFF);
  v->push_back((x >> 8) & 0xFF);
}
// Low half first, giving the little-endian 32-bit order RIFF fields use.
void Put32(std::vector<unsigned char>* v, uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}
// Copies exactly four bytes of t and no terminator, so t must have at least four characters.
void PutTag(std::vector<unsigned char>* v, const char* t) { v->insert(v->end(), t, t + 4); }

// An Ogg page on disk is its header bytes followed at once by its body bytes, both as libogg
// produced them.
void AppendPage(std::vector<unsigned char>* out, const ogg_page& pg) {
  out->insert(out->end(), pg.header, pg.header + pg.header_len);
  out->insert(out->end(), pg.body, pg.body + pg.body_len);
}

const double kPi = 3.14159265358979323846;

// A fixed generator, so every run writes the same bytes.
uint32_t g_noise = 12345;
// One LCG step, then bits 8..23 of the state (0..65535) are mapped to -1.0 up to just under 1.0: 0
// gives -1.0, 32768 gives 0.0.
double Noise() {
  g_noise = g_noise * 1103515245u + 12345u;
  return ((g_noise >> 8) & 0xFFFF) / 32768.0 - 1.0;
}

}  // namespace

// The header is 44 bytes, and the RIFF size counts everything after its own 8 bytes, hence 36 +
// data: 1000 samples give data 2000 and a RIFF size of 2036.
std::vector<unsigned char> EncodeWav(const std::vector<int16_t>& samples, int rate) {
  std::vector<unsigned char> v;
  uint32_t data = (uint32_t)samples.size() * 2;
  PutTag(&v, "RIFF");
  Put32(&v, 36 + data);
  PutTag(&v, "WAVE");
  PutTag(&v, "fmt ");
  // PCM fmt body of 16 bytes: format 1, one channel, byte rate rate*2, block align 2, 16 bits per
  // sample.
  Put32(&v, 16);
  Put16(&v, 1);
  Put16(&v, 1);
  Put32(&v, (uint32_t)rate);
  Put32(&v, (uint32_t)rate * 2);
  Put16(&v, 2);
  Put16(&v, 16);
  PutTag(&v, "data");
  Put32(&v, data);
  // Each sample's two's-complement bits go out little-endian.
  for (int16_t s : samples) Put16(&v, (uint16_t)s);
  return v;
}

// Headers go first onto their own pages, then audio is fed in chunks of at most 1024 samples and
// drained block by block into packets and pages; the result is empty if encoder setup fails.
std::vector<unsigned char> EncodeOggVorbis(const std::vector<int16_t>& samples, int rate, float q) {
  std::vector<unsigned char> out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  // Only vi has been initialised at this point, so only it is cleared before returning empty.
  if (vorbis_encode_init_vbr(&vi, 1, rate, q) != 0) {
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
  ogg_stream_init(&os, 0x474C4D53);  // a fixed serial number keeps the bytes stable
  ogg_packet h, hc, hcode;
  // The three header packets must precede all audio; the flush forces them onto pages of their own
  // before any audio page is produced.
  vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcode);
  ogg_stream_packetin(&os, &h);
  ogg_stream_packetin(&os, &hc);
  ogg_stream_packetin(&os, &hcode);
  ogg_page pg;
  while (ogg_stream_flush(&os, &pg) != 0) AppendPage(&out, pg);

  size_t pos = 0;
  bool eos = false;
  while (!eos) {
    // A pass with n == 0 means all samples were fed; empty input takes this path on the first pass
    // and yields just the headers and a closing page.
    size_t n = samples.size() - pos;
    if (n > 1024) n = 1024;
    if (n == 0) {
      // Writing zero samples tells the encoder the input has ended, so it emits its final blocks
      // and marks the last packet end-of-stream.
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buf = vorbis_analysis_buffer(&vd, (int)n);
      // int16 scaled to the float range the encoder expects; only channel 0 exists because the
      // stream is mono.
      for (size_t i = 0; i < n; i++) buf[0][i] = samples[pos + i] / 32768.0f;
      vorbis_analysis_wrote(&vd, (int)n);
      pos += n;
    }
    // Every complete block is analysed, passed through bitrate management and flushed as packets;
    // pageout only hands back full pages.
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &pg) != 0) {
          AppendPage(&out, pg);
          if (ogg_page_eos(&pg)) eos = true;
        }
      }
    }
    // After the end signal the flush forces out the partial last page, and eos is set regardless
    // so the loop cannot spin.
    if (n == 0) {
      while (ogg_stream_flush(&os, &pg) != 0) {
        AppendPage(&out, pg);
        if (ogg_page_eos(&pg)) eos = true;
      }
      eos = true;
    }
  }
  // Torn down in reverse order of initialisation.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

// The frequency glides linearly from hz to hz_end, and the accumulated phase keeps the glide
// continuous. A 5 ms attack (110 samples at 22050) is followed by a decay from 1.0 to 0.15. The
// peak stays below 9600 of the int16 range.
std::vector<int16_t> MakeTone(int rate, int ms, double hz, double hz_end, bool noisy) {
  // Integer division truncates: 22050 Hz for 150 ms gives 3307 samples.
  int n = rate * ms / 1000;
  std::vector<int16_t> s((size_t)n);
  double phase = 0;
  int attack = rate / 200;
  for (int i = 0; i < n; i++) {
    double t = (double)i / n;
    double f = hz + (hz_end - hz) * t;
    phase += 2 * kPi * f / rate;
    double v = std::sin(phase) * 0.6 + std::sin(phase * 2) * 0.15;
    if (noisy) v = v * 0.4 + Noise() * 0.5;
    double env = i < attack ? (double)i / attack : 1.0 - t * 0.85;
    s[(size_t)i] = (int16_t)std::lround(v * env * 12000);
  }
  return s;
}

namespace {

// Distinct and recognisable per slot: pitch rises with the slot number.
std::vector<int16_t> EffectFor(const char* path, int index) {
  std::string p = path;
  // Three octaves above 220 Hz: slot 12 gives 440 Hz, slot 35 about 1661 Hz, and slot 36 wraps
  // back to 220 Hz.
  double hz = 220.0 * std::pow(2.0, (index % 36) / 12.0);
  // Paths matching any of these substrings get noise and glide down to half pitch; the rest glide
  // up to 1.25 times.
  bool noisy = p.find("death") != std::string::npos || p.find("baku") != std::string::npos ||
               p.find("kabehoukai") != std::string::npos || p.find("volcano") != std::string::npos ||
               p.find("fall") != std::string::npos || p.find("rain") != std::string::npos ||
               p.find("lightning") != std::string::npos || p.find("bokan") != std::string::npos;
  // 150 ms by default, 600 ms for the listed names, and rain.wav's 2000 ms overrides both.
  int ms = 150;
  if (p.find("vernia.wav") != std::string::npos || p.find("w1_drill") != std::string::npos ||
      p.find("w7_lightning") != std::string::npos || p.find("/area") != std::string::npos) {
    ms = 600;
  }
  if (p.find("rain.wav") != std::string::npos) ms = 2000;
  return MakeTone(22050, ms, hz, hz * (noisy ? 0.5 : 1.25), noisy);
}

// A short looping tune: two bars of a broken chord, one set of notes per track.
std::vector<int16_t> MusicFor(int track) {
  const int rate = 22050;
  // Track picks a root modulo 11. Steps 4..7 are raised 5 semitones, so track 0 step 4 is 12
  // semitones, 392 Hz. Eight 250 ms notes make 2 s.
  static const int kRoots[] = {0, 2, 4, 5, 7, 9, 11, 3, 8, 10, 1};
  static const int kChord[] = {0, 4, 7, 12, 7, 4};
  std::vector<int16_t> s;
  int root = kRoots[track % 11];
  for (int step = 0; step < 8; step++) {
    int semis = root + kChord[step % 6] + (step / 4) * 5;
    double hz = 196.0 * std::pow(2.0, semis / 12.0);
    std::vector<int16_t> note = MakeTone(rate, 250, hz, hz, false);
    s.insert(s.end(), note.begin(), note.end());
  }
  return s;
}

}  // namespace

bool WriteSampleSounds(const std::string& root) {
  const char* paths[128];
  // At most 128 paths are taken, and only the n returned are used.
  int n = ListAllSoundPaths(paths, 128);
  bool ok = true;
  int track = 0;
  for (int i = 0; i < n; i++) {
    std::string p = paths[i];
    // Reseeding per index keeps a file's noise independent of how many draws earlier files made.
    g_noise = 12345u + (uint32_t)i;
    // The suffix test is case-sensitive, so ".OGG" would be encoded as WAV.
    if (p.size() > 4 && p.compare(p.size() - 4, 4, ".ogg") == 0) {
      // track counts only .ogg paths, so tunes are numbered in the order music paths appear;
      // quality 0.0.
      std::vector<unsigned char> ogg = EncodeOggVorbis(MusicFor(track++), 22050, 0.0f);
      // ok sits on the right so later files are still written after a failure; an empty encoding
      // fails without writing anything.
      ok = !ogg.empty() && WriteDataFile(root, p, ogg) && ok;
    } else {
      ok = WriteDataFile(root, p, EncodeWav(EffectFor(paths[i], i), 22050)) && ok;
    }
  }
  return ok;
}
