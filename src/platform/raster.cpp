// The software rasterizer: every picture and draw target is a CPU buffer of
// 32-bit ARGB pixels with straight alpha, and every draw runs here.
//
// Rules (fixed once; the pixel tests pin them):
//  - Destination pixel p covers [p, p+1) and is sampled at its centre p + 0.5.
//    The texel is the floor of the inverse map of that centre.
//  - Colour key: applied by the loaders. After converting to 32 bits, a pixel
//    whose RGB equals the key exactly gets alpha 0 (palette pictures are keyed
//    by colour, never by index). Texels of alpha 0 are never drawn.
//  - transparent = 0 draws every texel as if its alpha were 255.
//  - Blend, per channel, with P = (clamp(param, 0, 255) * texel alpha + 127) / 255
//    and s = (texel * tint + 127) / 255:
//      NONE:  s where alpha > 0 (the parameter is ignored)
//      ALPHA: (s * P + t * (255 - P) + 127) / 255
//      ADD:   min(255, t + (s * P + 127) / 255)
//    Draw targets are opaque: every write stores alpha 255.
//  - DrawRect uses its colour as s with alpha 255 and ignores the tint; the
//    outline is the one-pixel border of the same half-open rectangle.
//  - Rendered text (RasterDrawArgbBuffer) carries coverage in alpha and ignores
//    the tint; in NONE mode it is blended by its coverage (as ALPHA 255).
//  - DrawImageRotated: the centre is the integer (w / 2, h / 2) (truncating),
//    DrawImageRotatedAtPivot uses (cx, cy). With (dx, dy) = centre of the
//    pixel - (x, y): u = (cos*dx + sin*dy) / sx + cx, v = (-sin*dx + cos*dy) / sy + cy.
//    A positive angle turns +x toward +y. Mirror shows texel column w-1-k
//    where column k would be. Angle 0 with scale 1 is an exact blit at
//    (x - cx, y - cy). Scales of magnitude below 1/65536 draw nothing.
//    Along a row the map steps in 32.32 fixed point from an exact row start.
//  - DrawImageQuad: corners go to the texel corners TL (0,0), TR (w,0),
//    BR (w,h), BL (0,h); two affine triangles (TL, TR, BR) and (TL, BR, BL),
//    top-left fill rule, exact integer mapping. Corners beyond +-2^19 draw nothing.
//  - DrawImageStretched, nearest: texel = floor((p + 0.5 - x1) * w / (x2 - x1)),
//    exact in integers. Bilinear: samples at that u - 0.5 (and v - 0.5), the
//    two neighbours clamped to the picture's edges, 8-bit weights; pictures
//    that are not draw targets are interpolated premultiplied, so keyed
//    texels add no colour.
//  - Clip: half-open, intersected with the target; SelectDrawTarget resets
//    it to the whole target. ClearDrawTarget fills the whole target with
//    opaque black regardless of the clip.
#include "platform/raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define RASTER_WIDE 1  // AVX2 kernels, chosen at run time
#define WIDE __attribute__((target("avx2")))
#endif

#include "platform/handles.h"
#include "platform/hooks_draw.h"
#include "platform/internal.h"
#include "platform/kit_draw.h"
#include "platform/kit_sound.h"

namespace {

std::vector<std::unique_ptr<Picture>> g_pictures;  // index from the handle table
std::vector<int> g_free_slots;
Picture g_back_buffer;

struct DrawState {
  int target = DRAW_TARGET_BACK_BUFFER;
  bool clip_set = false;
  int clip[4] = {0, 0, 0, 0};
  int mode = BLEND_MODE_NONE;
  int param = 255;
  int tint[3] = {255, 255, 255};
  int sampling = SAMPLING_NEAREST;
};
DrawState g_state;
int g_last_picture_target = 0;

bool g_key_on = false;
uint32_t g_key_rgb = 0;

bool g_recording = false;
bool g_record_pixels = true;
std::vector<DrawCall> g_record;

// Scratch rows (the widest target or picture row).
std::vector<uint32_t> g_row_a;
uint32_t* ScratchA(size_t n) {
  if (g_row_a.size() < n) g_row_a.resize(n);
  return g_row_a.data();
}

// ---------------------------------------------------------------- targets

struct Target {
  Picture* pic = nullptr;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // effective clip
  uint32_t* Row(int y) { return pic->MutRow(y); }
};

bool CurrentTarget(Target* t) {
  Picture* p = g_state.target == DRAW_TARGET_BACK_BUFFER ? &g_back_buffer : PictureOf(g_state.target);
  if (!p || !p->block || p->w <= 0 || p->h <= 0) return false;
  t->pic = p;
  t->x1 = 0;
  t->y1 = 0;
  t->x2 = p->w;
  t->y2 = p->h;
  if (g_state.clip_set) {
    t->x1 = std::max(t->x1, g_state.clip[0]);
    t->y1 = std::max(t->y1, g_state.clip[1]);
    t->x2 = std::min(t->x2, g_state.clip[2]);
    t->y2 = std::min(t->y2, g_state.clip[3]);
  }
  return t->x1 < t->x2 && t->y1 < t->y2;
}

// ---------------------------------------------------------------- blending

inline uint32_t Div255Lanes(uint32_t x) {
  // exact x / 255 in each 16-bit lane for lane values up to 65534
  return ((x + 0x00010001u + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

struct Blend {
  int mode = BLEND_MODE_NONE;
  int param = 255;
  bool tinted = false;
  int tint[3] = {255, 255, 255};
  bool force_opaque = false;  // transparent = 0
  bool coverage = false;      // text: NONE blends by alpha
};

Blend CurrentBlend(bool transparent, bool use_tint) {
  Blend b;
  b.mode = g_state.mode;
  b.param = g_state.param;
  if (use_tint && (g_state.tint[0] != 255 || g_state.tint[1] != 255 || g_state.tint[2] != 255)) {
    b.tinted = true;
    for (int i = 0; i < 3; ++i) b.tint[i] = g_state.tint[i];
  }
  b.force_opaque = !transparent;
  return b;
}

inline uint32_t Div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }  // exact below 65535

// One pixel, the reference form of the equations (the vector form below
// computes the same values).
inline uint32_t BlendPixel(uint32_t d, uint32_t s, const Blend& b, uint32_t mode) {
  if (b.force_opaque) s |= 0xFF000000u;
  uint32_t a = s >> 24;
  if (a == 0) return d;
  uint32_t sc[3] = {(s >> 16) & 255, (s >> 8) & 255, s & 255};
  if (b.tinted)
    for (int k = 0; k < 3; ++k) sc[k] = Div255(sc[k] * (uint32_t)b.tint[k] + 127);
  uint32_t dc[3] = {(d >> 16) & 255, (d >> 8) & 255, d & 255};
  uint32_t out[3];
  if (mode == BLEND_MODE_NONE) {
    for (int k = 0; k < 3; ++k) out[k] = sc[k];
  } else {
    uint32_t p = Div255((uint32_t)b.param * a + 127);
    for (int k = 0; k < 3; ++k) {
      if (mode == BLEND_MODE_ALPHA)
        out[k] = Div255(sc[k] * p + dc[k] * (255 - p) + 127);
      else
        out[k] = std::min<uint32_t>(255, dc[k] + Div255(sc[k] * p + 127));
    }
  }
  return 0xFF000000u | (out[0] << 16) | (out[1] << 8) | out[2];
}

// The row kernels below are specialised by blend mode, tint and "every
// texel counts as opaque" (transparent = 0, or a span known to hold no keyed
// texel); each computes exactly what BlendPixel computes.
#if defined(__SSE2__)
inline __m128i Div255x8(__m128i x) {  // x / 255 in each 16-bit lane, exact for any lane value
  return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16((short)0x8081)), 7);
}
inline __m128i AlphaLanes(__m128i x) {  // each pixel's alpha in its four lanes
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xFF), 0xFF);
}

struct BlendVec {  // per-draw constants of the vector kernels
  __m128i param;   // the clamped parameter in every 16-bit lane
  __m128i tint;    // (255, r, g, b) per pixel
};

BlendVec MakeBlendVec(const Blend& b, int param) {
  BlendVec k;
  k.param = _mm_set1_epi16((short)param);
  k.tint = _mm_set_epi16(255, (short)b.tint[0], (short)b.tint[1], (short)b.tint[2], 255,
                         (short)b.tint[0], (short)b.tint[1], (short)b.tint[2]);
  return k;
}

inline bool AllKeyed(__m128i s) {
  const __m128i amask = _mm_set1_epi32((int)0xFF000000u);
  return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, amask), _mm_setzero_si128())) == 0xFFFF;
}

// New values of four target pixels d under four texels s.
template <int MODE, bool TINT, bool OPAQUE>
inline __m128i Blend4(__m128i s, __m128i d, const BlendVec& k) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i amask = _mm_set1_epi32((int)0xFF000000u);
  const __m128i c127 = _mm_set1_epi16(127);
  if (OPAQUE) s = _mm_or_si128(s, amask);
  if (MODE == BLEND_MODE_NONE && !TINT) {
    if (OPAQUE) return s;
    __m128i keyed = _mm_cmpeq_epi32(_mm_and_si128(s, amask), zero);
    return _mm_or_si128(_mm_andnot_si128(keyed, _mm_or_si128(s, amask)), _mm_and_si128(keyed, d));
  }
  __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
  if (TINT) {
    slo = Div255x8(_mm_add_epi16(_mm_mullo_epi16(slo, k.tint), c127));
    shi = Div255x8(_mm_add_epi16(_mm_mullo_epi16(shi, k.tint), c127));
  }
  __m128i r;
  if (MODE == BLEND_MODE_NONE) {
    r = _mm_or_si128(_mm_packus_epi16(slo, shi), amask);
  } else {
    __m128i plo = k.param, phi = k.param;  // P is the parameter where alpha is 255
    if (!OPAQUE && _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, amask), amask)) != 0xFFFF) {
      plo = Div255x8(_mm_add_epi16(_mm_mullo_epi16(AlphaLanes(slo), k.param), c127));
      phi = Div255x8(_mm_add_epi16(_mm_mullo_epi16(AlphaLanes(shi), k.param), c127));
    }
    if (MODE == BLEND_MODE_ALPHA) {
      const __m128i c255 = _mm_set1_epi16(255);
      __m128i dlo = _mm_unpacklo_epi8(d, zero), dhi = _mm_unpackhi_epi8(d, zero);
      __m128i lo = _mm_add_epi16(
          _mm_add_epi16(_mm_mullo_epi16(slo, plo), _mm_mullo_epi16(dlo, _mm_sub_epi16(c255, plo))), c127);
      __m128i hi = _mm_add_epi16(
          _mm_add_epi16(_mm_mullo_epi16(shi, phi), _mm_mullo_epi16(dhi, _mm_sub_epi16(c255, phi))), c127);
      r = _mm_or_si128(_mm_packus_epi16(Div255x8(lo), Div255x8(hi)), amask);
    } else {
      __m128i qlo = Div255x8(_mm_add_epi16(_mm_mullo_epi16(slo, plo), c127));
      __m128i qhi = Div255x8(_mm_add_epi16(_mm_mullo_epi16(shi, phi), c127));
      r = _mm_or_si128(_mm_adds_epu8(d, _mm_packus_epi16(qlo, qhi)), amask);
    }
  }
  if (OPAQUE) return r;
  // keyed texels leave the target as it was
  __m128i keyed = _mm_cmpeq_epi32(_mm_and_si128(s, amask), zero);
  return _mm_or_si128(_mm_andnot_si128(keyed, r), _mm_and_si128(keyed, d));
}
#else
struct BlendVec {};
BlendVec MakeBlendVec(const Blend&, int) { return BlendVec(); }
#endif

template <int MODE, bool TINT, bool OPAQUE>
void BlendRowT(uint32_t* __restrict dst, const uint32_t* __restrict src, int n, const Blend& b,
               const BlendVec& k) {
  int i = 0;
#if defined(__SSE2__)
  for (; i + 4 <= n; i += 4) {
    __m128i s = _mm_loadu_si128((const __m128i*)(src + i));
    if (!OPAQUE && AllKeyed(s)) continue;
    __m128i d = MODE == BLEND_MODE_NONE && !TINT && OPAQUE ? s : _mm_loadu_si128((const __m128i*)(dst + i));
    _mm_storeu_si128((__m128i*)(dst + i), Blend4<MODE, TINT, OPAQUE>(s, d, k));
  }
#endif
  for (; i < n; ++i) dst[i] = BlendPixel(dst[i], src[i], b, MODE);
}

struct MappedRun {  // n pixels of row y from column x, the map at the first
  int y, x, n;
  int64_t U, V;
};

// Texels of a row of a turned or scaled draw: texel (U >> 32, V >> 32) for
// pixel i, the map stepping by (dU, dV); a mirrored draw reads column w-1-u
// (row points at column w-1 then).
template <int MODE, bool TINT, bool OPAQUE, bool MIRROR>
void MappedRowT(uint32_t* __restrict dst, const uint32_t* row, ptrdiff_t stride, int64_t U,
                int64_t V, int64_t dU, int64_t dV, int n, const Blend& b, const BlendVec& k) {
  auto fetch = [&]() {
    const ptrdiff_t u = (ptrdiff_t)(U >> 32);
    uint32_t c = row[(ptrdiff_t)(V >> 32) * stride + (MIRROR ? -u : u)];
    U += dU;
    V += dV;
    return c;
  };
  int i = 0;
#if defined(__SSE2__)
  for (; i + 4 <= n; i += 4) {
    uint32_t t0 = fetch();
    uint32_t t1 = fetch();
    uint32_t t2 = fetch();
    uint32_t t3 = fetch();
    __m128i s = _mm_set_epi32((int)t3, (int)t2, (int)t1, (int)t0);
    if (!OPAQUE && AllKeyed(s)) continue;
    __m128i d = MODE == BLEND_MODE_NONE && !TINT && OPAQUE ? s : _mm_loadu_si128((const __m128i*)(dst + i));
    _mm_storeu_si128((__m128i*)(dst + i), Blend4<MODE, TINT, OPAQUE>(s, d, k));
  }
#endif
  for (; i < n; ++i) {
    uint32_t c = fetch();
    dst[i] = BlendPixel(dst[i], c, b, MODE);
  }
}

using BlendRowFn = void (*)(uint32_t*, const uint32_t*, int, const Blend&, const BlendVec&);
// Every run of a turned or scaled draw; target row y starts at tbase + y * tstride.
// window_last: the largest index i for which the eight texels row[i..i+7]
// all lie in the picture's pixel block, or PTRDIFF_MIN where the draw is not
// near enough to the axes for the wide kernel to load eight texels at once.
using MappedRowsFn = void (*)(const MappedRun*, size_t, uint32_t*, ptrdiff_t, const uint32_t*, ptrdiff_t,
                              ptrdiff_t, int64_t, int64_t, const Blend&, const BlendVec&);

template <int MODE, bool TINT, bool OPAQUE, bool MIRROR>
void MappedRowsT(const MappedRun* runs, size_t count, uint32_t* tbase, ptrdiff_t tstride, const uint32_t* row,
                 ptrdiff_t stride, ptrdiff_t, int64_t dU, int64_t dV, const Blend& b, const BlendVec& k) {
  for (size_t i = 0; i < count; ++i) {
    const MappedRun& r = runs[i];
    MappedRowT<MODE, TINT, OPAQUE, MIRROR>(tbase + r.y * tstride + r.x, row, stride, r.U, r.V, dU, dV, r.n, b, k);
  }
}

template <int MODE>
BlendRowFn PickBlendRowNarrow(bool tinted, bool opaque) {
  if (tinted) return opaque ? BlendRowT<MODE, true, true> : BlendRowT<MODE, true, false>;
  return opaque ? BlendRowT<MODE, false, true> : BlendRowT<MODE, false, false>;
}
#if defined(RASTER_WIDE)
// The same kernels eight pixels at a time, for processors with AVX2.
WIDE inline __m256i Div255x16(__m256i x) {
  return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16((short)0x8081)), 7);
}
WIDE inline __m256i AlphaLanes16(__m256i x) {
  return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(x, 0xFF), 0xFF);
}

struct BlendVecWide {
  __m256i param, tint;
};

// The parameter and the tint (alpha lanes 255) of a blend in 16-bit lanes.
WIDE inline BlendVecWide MakeBlendVecWide(const Blend& b) {
  BlendVecWide k;
  k.param = _mm256_set1_epi16((short)b.param);
  k.tint = _mm256_set_epi16(255, (short)b.tint[0], (short)b.tint[1], (short)b.tint[2], 255,
                            (short)b.tint[0], (short)b.tint[1], (short)b.tint[2], 255,
                            (short)b.tint[0], (short)b.tint[1], (short)b.tint[2], 255,
                            (short)b.tint[0], (short)b.tint[1], (short)b.tint[2]);
  return k;
}

template <int MODE, bool TINT, bool OPAQUE>
WIDE __attribute__((always_inline)) inline __m256i Blend8(__m256i s, __m256i d, const BlendVecWide& k) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i amask = _mm256_set1_epi32((int)0xFF000000u);
  const __m256i c127 = _mm256_set1_epi16(127);
  if (OPAQUE) s = _mm256_or_si256(s, amask);
  if (MODE == BLEND_MODE_NONE && !TINT) {
    if (OPAQUE) return s;
    __m256i keyed = _mm256_cmpeq_epi32(_mm256_and_si256(s, amask), zero);
    return _mm256_blendv_epi8(_mm256_or_si256(s, amask), d, keyed);
  }
  __m256i slo = _mm256_unpacklo_epi8(s, zero), shi = _mm256_unpackhi_epi8(s, zero);
  if (TINT) {
    slo = Div255x16(_mm256_add_epi16(_mm256_mullo_epi16(slo, k.tint), c127));
    shi = Div255x16(_mm256_add_epi16(_mm256_mullo_epi16(shi, k.tint), c127));
  }
  __m256i r;
  if (MODE == BLEND_MODE_NONE) {
    r = _mm256_or_si256(_mm256_packus_epi16(slo, shi), amask);
  } else {
    __m256i plo = k.param, phi = k.param;  // P is the parameter where alpha is 255
    if (!OPAQUE && _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(s, amask), amask)) != -1) {
      plo = Div255x16(_mm256_add_epi16(_mm256_mullo_epi16(AlphaLanes16(slo), k.param), c127));
      phi = Div255x16(_mm256_add_epi16(_mm256_mullo_epi16(AlphaLanes16(shi), k.param), c127));
    }
    if (MODE == BLEND_MODE_ALPHA) {
      const __m256i c255 = _mm256_set1_epi16(255);
      __m256i dlo = _mm256_unpacklo_epi8(d, zero), dhi = _mm256_unpackhi_epi8(d, zero);
      __m256i lo = _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(slo, plo),
                                                     _mm256_mullo_epi16(dlo, _mm256_sub_epi16(c255, plo))), c127);
      __m256i hi = _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(shi, phi),
                                                     _mm256_mullo_epi16(dhi, _mm256_sub_epi16(c255, phi))), c127);
      r = _mm256_or_si256(_mm256_packus_epi16(Div255x16(lo), Div255x16(hi)), amask);
    } else {
      __m256i qlo = Div255x16(_mm256_add_epi16(_mm256_mullo_epi16(slo, plo), c127));
      __m256i qhi = Div255x16(_mm256_add_epi16(_mm256_mullo_epi16(shi, phi), c127));
      r = _mm256_or_si256(_mm256_adds_epu8(d, _mm256_packus_epi16(qlo, qhi)), amask);
    }
  }
  if (OPAQUE) return r;
  __m256i keyed = _mm256_cmpeq_epi32(_mm256_and_si256(s, amask), zero);
  return _mm256_blendv_epi8(r, d, keyed);
}

// ADD of untinted texels that all count as opaque: (s * P + 127) / 255 is
// one rounding multiply (s * A + 2^14) >> 15 with a factor A found for each
// P, exact for every s in 0..255 (checked when the table is made).
struct AddFactors {
  short a[256];
  AddFactors() {
    for (int p = 0; p < 256; ++p) {
      const int guess = (p * 65536 + 255) / 510;
      int found = -1;
      for (int d = 0; d <= 64 && found < 0; ++d)
        for (int a : {guess - d, guess + d}) {
          if (a < 0 || a > 32767) continue;
          bool ok = true;
          for (int v = 0; v < 256 && ok; ++v) ok = ((v * a + 16384) >> 15) == (v * p + 127) / 255;
          if (ok) {
            found = a;
            break;
          }
        }
      a[p] = (short)found;  // -1: none (never so for 0..255), the general kernel then
    }
  }
};
const AddFactors& AddFactorTable() {
  static const AddFactors t;
  return t;
}

WIDE inline __m256i AddOpaque8(__m256i s, __m256i d, __m256i factor) {
  const __m256i even = _mm256_set1_epi32(0x00FF00FF);
  const __m256i qe = _mm256_mulhrs_epi16(_mm256_and_si256(s, even), factor);  // blue, red
  const __m256i qo = _mm256_mulhrs_epi16(_mm256_srli_epi16(s, 8), factor);   // green, alpha
  const __m256i q = _mm256_or_si256(qe, _mm256_slli_epi16(qo, 8));
  return _mm256_or_si256(_mm256_adds_epu8(d, q), _mm256_set1_epi32((int)0xFF000000u));
}

// The whole texel parts of eight 32.32 values held as pixels (0 1 4 5) in
// a and (2 3 6 7) in b, in pixel order.
WIDE inline __m256i WholeParts(__m256i a, __m256i b) {
  return _mm256_castps_si256(
      _mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), _MM_SHUFFLE(3, 1, 3, 1)));
}

template <bool MIRROR>
WIDE inline __m256i MappedIndices(__m256i ua, __m256i ub, __m256i va, __m256i vb, __m256i vstride) {
  const __m256i ui = WholeParts(ua, ub);
  const __m256i idx = _mm256_mullo_epi32(WholeParts(va, vb), vstride);
  return MIRROR ? _mm256_sub_epi32(idx, ui) : _mm256_add_epi32(idx, ui);
}

// The eight texels row[idx[k]] (signed indices). Eight plain loads: on the
// processors at hand they are faster than a gather instruction.
WIDE inline __m256i FetchTexels8(const uint32_t* row, __m256i idx) {
  const __m128i lo = _mm256_castsi256_si128(idx), hi = _mm256_extracti128_si256(idx, 1);
  const uint64_t l0 = (uint64_t)_mm_cvtsi128_si64(lo), l1 = (uint64_t)_mm_extract_epi64(lo, 1);
  const uint64_t h0 = (uint64_t)_mm_cvtsi128_si64(hi), h1 = (uint64_t)_mm_extract_epi64(hi, 1);
  return _mm256_setr_epi32((int)row[(int32_t)(uint32_t)l0], (int)row[(int32_t)(uint32_t)(l0 >> 32)],
                           (int)row[(int32_t)(uint32_t)l1], (int)row[(int32_t)(uint32_t)(l1 >> 32)],
                           (int)row[(int32_t)(uint32_t)h0], (int)row[(int32_t)(uint32_t)(h0 >> 32)],
                           (int)row[(int32_t)(uint32_t)h1], (int)row[(int32_t)(uint32_t)(h1 >> 32)]);
}

// The map of pixels (0 1 4 5) in a and (2 3 6 7) in b from its value P at
// pixel 0 and the offsets of those pixels.
WIDE inline void SpreadMap(int64_t P, __m256i oa, __m256i ob, __m256i& a, __m256i& b) {
  const __m256i p = _mm256_set1_epi64x(P);
  a = _mm256_add_epi64(p, oa);
  b = _mm256_add_epi64(p, ob);
}

// Per-draw constants of the wide mapped kernel.
struct MappedWide {
  BlendVecWide k;
  __m256i vfactor;  // ADD of opaque untinted texels: the rounding multiply's factor
  bool quick_add;
};

// Eight texels s blended into dst[0..7].
template <int MODE, bool TINT, bool OPAQUE>
WIDE __attribute__((always_inline)) inline void PutTexels8(__m256i s, uint32_t* dst, const MappedWide& w) {
  const __m256i amask = _mm256_set1_epi32((int)0xFF000000u);
  if (MODE == BLEND_MODE_NONE && !OPAQUE) {
    // NONE writes the texels that are not keyed and reads nothing
    const __m256i keyed = _mm256_cmpeq_epi32(_mm256_and_si256(s, amask), _mm256_setzero_si256());
    const int km = _mm256_movemask_epi8(keyed);
    if (km == -1) return;
    const __m256i r = Blend8<MODE, TINT, true>(s, s, w.k);
    if (km == 0)
      _mm256_storeu_si256((__m256i*)dst, r);
    else
      _mm256_maskstore_epi32((int*)dst, _mm256_xor_si256(keyed, _mm256_set1_epi32(-1)), r);
    return;
  }
  if (!OPAQUE && _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(s, amask), _mm256_setzero_si256())) == -1)
    return;
  // ADD of a black texel leaves the pixel as it is (targets keep alpha 255)
  if (MODE == BLEND_MODE_ADD && _mm256_testz_si256(s, _mm256_set1_epi32(0x00FFFFFF))) return;
  constexpr bool ADD_OPAQUE = MODE == BLEND_MODE_ADD && !TINT && OPAQUE;
  const __m256i d = MODE == BLEND_MODE_NONE && !TINT && OPAQUE ? s : _mm256_loadu_si256((const __m256i*)dst);
  _mm256_storeu_si256((__m256i*)dst, ADD_OPAQUE && w.quick_add ? AddOpaque8(s, d, w.vfactor)
                                                               : Blend8<MODE, TINT, OPAQUE>(s, d, w.k));
}

// Eight texel indices per step: the map of pixels (0 1 4 5) and (2 3 6 7)
// in 64-bit lanes, whose high halves interleave to pixels 0..7. The last
// one to seven pixels of a row take one more step with the lanes past the
// row's end masked off (neither read nor written).
//
// Near the axes (window_last set) eight neighbouring pixels mostly map into
// a run of at most eight texels of one row: one load and a shuffle fetch
// those. When v moves slowly (at most a 64th of a texel a pixel) the pixels
// of a row fall into long stretches that map into one texel row each, found
// once per stretch, and only u is stepped along a stretch.
template <int MODE, bool TINT, bool OPAQUE, bool MIRROR>
WIDE void MappedRowsWide(const MappedRun* runs, size_t count, uint32_t* tbase, ptrdiff_t tstride,
                         const uint32_t* row, ptrdiff_t stride, ptrdiff_t window_last, int64_t dU,
                         int64_t dV, const Blend& b, const BlendVec&) {
  MappedWide w;
  w.k = MakeBlendVecWide(b);
  // the map of pixels 0 1 4 5 and 2 3 6 7 from the map of pixel 0
  const __m256i oua = _mm256_set_epi64x(5 * dU, 4 * dU, dU, 0), oub = _mm256_set_epi64x(7 * dU, 6 * dU, 3 * dU, 2 * dU);
  const __m256i ova = _mm256_set_epi64x(5 * dV, 4 * dV, dV, 0), ovb = _mm256_set_epi64x(7 * dV, 6 * dV, 3 * dV, 2 * dV);
  const __m256i su = _mm256_set1_epi64x(8 * dU), sv = _mm256_set1_epi64x(8 * dV);
  const __m256i vstride = _mm256_set1_epi32((int)stride);
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  constexpr bool ADD_OPAQUE = MODE == BLEND_MODE_ADD && !TINT && OPAQUE;
  const int factor = ADD_OPAQUE && b.param >= 0 && b.param <= 255 ? AddFactorTable().a[b.param] : -1;
  w.quick_add = ADD_OPAQUE && factor >= 0;
  w.vfactor = _mm256_set1_epi16((short)factor);
  const bool near_axis = window_last != PTRDIFF_MIN;
  const int64_t ONE = (int64_t)1 << 32;
  const bool long_stretches = near_axis && dV >= -ONE / 64 && dV <= ONE / 64;
  // texels run left to right along a stretch unless u falls or the draw is
  // mirrored (not both): then the last pixel's texel comes first
  const __m256i first_lane = _mm256_set1_epi32(MIRROR != (dU < 0) ? 7 : 0);
  for (size_t j = 0; j < count; ++j) {
    const MappedRun& r = runs[j];
    uint32_t* __restrict dst = tbase + r.y * tstride + r.x;
    const int n = r.n;
    if (j + 2 < count) {  // the target's rows are far apart: fetch a later row's pixels early
      const MappedRun& q = runs[j + 2];
      const char* p = (const char*)(tbase + q.y * tstride + q.x);
      const char* e = p + (size_t)q.n * 4;
      for (; p < e; p += 64) _mm_prefetch(p, _MM_HINT_T0);
      _mm_prefetch(e - 1, _MM_HINT_T0);
    }
    __m256i ua, ub, va, vb;
    SpreadMap(r.U, oua, oub, ua, ub);
    SpreadMap(r.V, ova, ovb, va, vb);
    int i = 0;
    if (!near_axis) {
      for (; i + 8 <= n; i += 8) {
        const __m256i s = FetchTexels8(row, MappedIndices<MIRROR>(ua, ub, va, vb, vstride));
        ua = _mm256_add_epi64(ua, su);
        ub = _mm256_add_epi64(ub, su);
        va = _mm256_add_epi64(va, sv);
        vb = _mm256_add_epi64(vb, sv);
        PutTexels8<MODE, TINT, OPAQUE>(s, dst + i, w);
      }
    } else if (!long_stretches) {
      for (; i + 8 <= n; i += 8) {
        const __m256i idx = MappedIndices<MIRROR>(ua, ub, va, vb, vstride);
        const int i0 = _mm256_cvtsi256_si32(idx), i7 = _mm256_extract_epi32(idx, 7);
        const int lo = i0 < i7 ? i0 : i7;
        const __m256i s = (unsigned)(i7 - i0 + 7) <= 14u && lo <= window_last
                              ? _mm256_permutevar8x32_epi32(_mm256_loadu_si256((const __m256i*)(row + lo)),
                                                            _mm256_sub_epi32(idx, _mm256_set1_epi32(lo)))
                              : FetchTexels8(row, idx);
        ua = _mm256_add_epi64(ua, su);
        ub = _mm256_add_epi64(ub, su);
        va = _mm256_add_epi64(va, sv);
        vb = _mm256_add_epi64(vb, sv);
        PutTexels8<MODE, TINT, OPAQUE>(s, dst + i, w);
      }
    } else {
      while (i + 8 <= n) {
        // the stretch of pixel i: its texel row and the first pixel past it
        const int64_t vrow = (r.V + i * dV) >> 32;
        int64_t end = n;
        if (dV > 0) end = (vrow * ONE + ONE - r.V + dV - 1) / dV;
        if (dV < 0) end = (r.V - vrow * ONE + 1 - dV - 1) / -dV;
        const int stretch_end = (int)std::min<int64_t>(end, n);
        const int row_off = (int)(vrow * stride);
        for (; i + 8 <= stretch_end; i += 8) {
          // the first texel of the eight is that of the pixel in lane first_lane
          const __m256i ui = WholeParts(ua, ub);
          const __m256i u_first = _mm256_permutevar8x32_epi32(ui, first_lane);
          const int lo = MIRROR ? row_off - _mm256_cvtsi256_si32(u_first) : row_off + _mm256_cvtsi256_si32(u_first);
          __m256i s;
          if (lo <= window_last) {
            s = _mm256_permutevar8x32_epi32(_mm256_loadu_si256((const __m256i*)(row + lo)),
                                            MIRROR ? _mm256_sub_epi32(u_first, ui) : _mm256_sub_epi32(ui, u_first));
          } else {
            const __m256i off = _mm256_set1_epi32(row_off);
            s = FetchTexels8(row, MIRROR ? _mm256_sub_epi32(off, ui) : _mm256_add_epi32(off, ui));
          }
          ua = _mm256_add_epi64(ua, su);
          ub = _mm256_add_epi64(ub, su);
          PutTexels8<MODE, TINT, OPAQUE>(s, dst + i, w);
        }
        if (i + 8 <= n) {  // eight pixels across the step to the next texel row
          SpreadMap(r.V + i * dV, ova, ovb, va, vb);
          const __m256i s = FetchTexels8(row, MappedIndices<MIRROR>(ua, ub, va, vb, vstride));
          ua = _mm256_add_epi64(ua, su);
          ub = _mm256_add_epi64(ub, su);
          PutTexels8<MODE, TINT, OPAQUE>(s, dst + i, w);
          i += 8;
        }
      }
      SpreadMap(r.V + i * dV, ova, ovb, va, vb);
    }
    if (i < n) {
      const __m256i live = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), lanes);
      // masked-off lanes read as keyed texels (alpha 0)
      __m256i s = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), (const int*)row,
                                              MappedIndices<MIRROR>(ua, ub, va, vb, vstride), live, 4);
      const __m256i amask = _mm256_set1_epi32((int)0xFF000000u);
      if (!OPAQUE &&
          _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(s, amask), _mm256_setzero_si256())) == -1)
        continue;
      if (MODE == BLEND_MODE_ADD && _mm256_testz_si256(s, _mm256_set1_epi32(0x00FFFFFF))) continue;
      __m256i d = MODE == BLEND_MODE_NONE && !TINT && OPAQUE ? s : _mm256_maskload_epi32((const int*)(dst + i), live);
      _mm256_maskstore_epi32((int*)(dst + i), live,
                             ADD_OPAQUE && w.quick_add ? AddOpaque8(s, d, w.vfactor) : Blend8<MODE, TINT, OPAQUE>(s, d, w.k));
    }
  }
}

// A row of texels eight at a time; the last one to seven go to the narrow
// kernel.
template <int MODE, bool TINT, bool OPAQUE>
WIDE void BlendRowWide(uint32_t* __restrict dst, const uint32_t* __restrict src, int n, const Blend& b,
                       const BlendVec& narrow) {
  int i = 0;
  if (n >= 8) {
    const BlendVecWide k = MakeBlendVecWide(b);
    const __m256i amask = _mm256_set1_epi32((int)0xFF000000u);
    const __m256i rgb = _mm256_set1_epi32(0x00FFFFFF);
    constexpr bool ADD_OPAQUE = MODE == BLEND_MODE_ADD && !TINT && OPAQUE;
    const int factor = ADD_OPAQUE && b.param >= 0 && b.param <= 255 ? AddFactorTable().a[b.param] : -1;
    const bool quick_add = ADD_OPAQUE && factor >= 0;
    const __m256i vfactor = _mm256_set1_epi16((short)factor);
    for (; i + 8 <= n; i += 8) {
      const __m256i s = _mm256_loadu_si256((const __m256i*)(src + i));
      if (!OPAQUE &&
          _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(s, amask), _mm256_setzero_si256())) == -1)
        continue;
      if (MODE == BLEND_MODE_ADD && _mm256_testz_si256(s, rgb)) continue;  // black adds nothing
      const __m256i d = MODE == BLEND_MODE_NONE && !TINT && OPAQUE ? s : _mm256_loadu_si256((const __m256i*)(dst + i));
      _mm256_storeu_si256((__m256i*)(dst + i),
                          ADD_OPAQUE && quick_add ? AddOpaque8(s, d, vfactor) : Blend8<MODE, TINT, OPAQUE>(s, d, k));
    }
  }
  if (i < n) BlendRowT<MODE, TINT, OPAQUE>(dst + i, src + i, n - i, b, narrow);
}

bool g_wide = __builtin_cpu_supports("avx2");
#endif

template <int MODE>
BlendRowFn PickBlendRowFor(bool tinted, bool opaque) {
#if defined(RASTER_WIDE)
  if (g_wide) {
    if (tinted) return opaque ? BlendRowWide<MODE, true, true> : BlendRowWide<MODE, true, false>;
    return opaque ? BlendRowWide<MODE, false, true> : BlendRowWide<MODE, false, false>;
  }
#endif
  return PickBlendRowNarrow<MODE>(tinted, opaque);
}

bool g_trim_keyed = true;  // turned draws skip the keyed ends of rows

template <int MODE, bool MIRROR>
MappedRowsFn PickMappedRowFor(bool tinted, bool opaque) {
#if defined(RASTER_WIDE)
  if (g_wide) {
    if (tinted)
      return opaque ? MappedRowsWide<MODE, true, true, MIRROR> : MappedRowsWide<MODE, true, false, MIRROR>;
    return opaque ? MappedRowsWide<MODE, false, true, MIRROR> : MappedRowsWide<MODE, false, false, MIRROR>;
  }
#endif
  if (tinted) return opaque ? MappedRowsT<MODE, true, true, MIRROR> : MappedRowsT<MODE, true, false, MIRROR>;
  return opaque ? MappedRowsT<MODE, false, true, MIRROR> : MappedRowsT<MODE, false, false, MIRROR>;
}

// The effective mode and parameter of a blend (text in NONE blends as ALPHA 255).
int EffectiveMode(const Blend& b) { return b.coverage && b.mode == BLEND_MODE_NONE ? BLEND_MODE_ALPHA : b.mode; }
Blend EffectiveBlend(const Blend& b) {
  Blend bb = b;
  bb.mode = EffectiveMode(b);
  if (b.coverage && b.mode == BLEND_MODE_NONE) bb.param = 255;
  return bb;
}

// A row kernel bound to one draw's blend.
struct RowBlender {
  Blend b;
  BlendVec k;
  BlendRowFn row;       // texels as they are
  BlendRowFn row_solid; // a span without keyed texels (or alpha 255 only: see Blit)
  explicit RowBlender(const Blend& blend) {
    b = EffectiveBlend(blend);
    k = MakeBlendVec(b, b.param);
    row = Pick(b.force_opaque);
    row_solid = Pick(true);
  }
  BlendRowFn Pick(bool opaque) const {
    switch (b.mode) {
      case BLEND_MODE_NONE: return PickBlendRowFor<BLEND_MODE_NONE>(b.tinted, opaque);
      case BLEND_MODE_ALPHA: return PickBlendRowFor<BLEND_MODE_ALPHA>(b.tinted, opaque);
      default: return PickBlendRowFor<BLEND_MODE_ADD>(b.tinted, opaque);
    }
  }
  void operator()(uint32_t* dst, const uint32_t* src, int n) const {
    if (n > 0) row(dst, src, n, b, k);
  }
};

MappedRowsFn PickMappedRow(const Blend& b, bool mirror) {
  const bool o = b.force_opaque, t = b.tinted;
  switch (b.mode) {
    case BLEND_MODE_NONE:
      return mirror ? PickMappedRowFor<BLEND_MODE_NONE, true>(t, o) : PickMappedRowFor<BLEND_MODE_NONE, false>(t, o);
    case BLEND_MODE_ALPHA:
      return mirror ? PickMappedRowFor<BLEND_MODE_ALPHA, true>(t, o) : PickMappedRowFor<BLEND_MODE_ALPHA, false>(t, o);
    default:
      return mirror ? PickMappedRowFor<BLEND_MODE_ADD, true>(t, o) : PickMappedRowFor<BLEND_MODE_ADD, false>(t, o);
  }
}

// Blends n source texels over n target pixels.
void BlendRow(uint32_t* __restrict dst, const uint32_t* __restrict src, int n, const Blend& b) {
  const RowBlender blender(b);
  blender(dst, src, n);
}

// ---------------------------------------------------------------- helpers

// n pixels of one colour (std::fill stays one pixel per store here)
#if defined(RASTER_WIDE)
WIDE void FillPixelsWide(uint32_t* p, int n, uint32_t v) {
  const __m256i x = _mm256_set1_epi32((int)v);
  int i = 0;
  for (; i + 32 <= n; i += 32) {
    _mm256_storeu_si256((__m256i*)(p + i), x);
    _mm256_storeu_si256((__m256i*)(p + i + 8), x);
    _mm256_storeu_si256((__m256i*)(p + i + 16), x);
    _mm256_storeu_si256((__m256i*)(p + i + 24), x);
  }
  for (; i + 8 <= n; i += 8) _mm256_storeu_si256((__m256i*)(p + i), x);
  for (; i < n; ++i) p[i] = v;
}
#endif

void FillPixels(uint32_t* p, int n, uint32_t v) {
#if defined(RASTER_WIDE)
  if (g_wide) {
    FillPixelsWide(p, n, v);
    return;
  }
#endif
  int i = 0;
#if defined(__SSE2__)
  const __m128i x = _mm_set1_epi32((int)v);
  for (; i + 8 <= n; i += 8) {
    _mm_storeu_si128((__m128i*)(p + i), x);
    _mm_storeu_si128((__m128i*)(p + i + 4), x);
  }
#endif
  for (; i < n; ++i) p[i] = v;
}

int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
  int64_t q = a / b;
  if ((a % b) != 0 && (a < 0)) --q;
  return q;
}
int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

constexpr double FIX_ONE = 4294967296.0;  // 32.32 fixed point

bool RecordingOnly() { return g_recording && !g_record_pixels; }

DrawCall BaseCall(int op, int image, int transparent) {
  DrawCall c;
  c.op = op;
  c.target = g_state.target;
  c.image = image;
  c.transparent = transparent;
  c.blend = g_state.mode;
  c.param = g_state.param;
  c.tint_r = g_state.tint[0];
  c.tint_g = g_state.tint[1];
  c.tint_b = g_state.tint[2];
  Target t;
  if (CurrentTarget(&t)) {
    c.clip[0] = t.x1;
    c.clip[1] = t.y1;
    c.clip[2] = t.x2;
    c.clip[3] = t.y2;
  }
  return c;
}

#if defined(RASTER_WIDE)
// The blit of most tiles and sprites: NONE, untinted, not mirrored, keyed
// texels left out, pixels [x1, x2) x [y1, y2) of the target. Rows of alpha
// 255 are copied eight pixels at a time; the others go to the row kernels.
WIDE void BlitKeyedWide(Target& t, const Picture& src, int x, int y, int64_t x1, int64_t x2, int64_t y1, int64_t y2,
                        const RowBlender& blender) {
  const int off1 = (int)(x1 - x), off2 = (int)(x2 - x);
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const ptrdiff_t tstride = t.pic->Stride(), sstride = src.Stride();
  uint32_t* trow = t.Row((int)y1) + x1;  // pixel x1 of the row
  const uint32_t* srow = src.Row((int)(y1 - y));
  const RowSpan* sp = src.spans.data() + (y1 - y);
  for (int64_t py = y1; py < y2; ++py, trow += tstride, srow += sstride, ++sp) {
    const int a = std::max(off1, (int)sp->lo), e = std::min(off2, (int)sp->hi);
    if (a >= e) continue;
    const int n = e - a;
    uint32_t* d = trow + (a - off1);
    const uint32_t* s = srow + a;
    if (!(sp->flags & RowSpan::FULL)) {
      ((sp->flags & RowSpan::SOLID) ? blender.row_solid : blender.row)(d, s, n, blender.b, blender.k);
      continue;
    }
    if (n < 8) {
      const __m256i live = _mm256_cmpgt_epi32(_mm256_set1_epi32(n), lanes);
      _mm256_maskstore_epi32((int*)d, live, _mm256_maskload_epi32((const int*)s, live));
      continue;
    }
    for (int i = 0; i + 8 < n; i += 8) _mm256_storeu_si256((__m256i*)(d + i), _mm256_loadu_si256((const __m256i*)(s + i)));
    _mm256_storeu_si256((__m256i*)(d + n - 8), _mm256_loadu_si256((const __m256i*)(s + n - 8)));
  }
}
#endif

// Unscaled blit of a picture with its top-left corner at (x, y).
void Blit(Target& t, const Picture& src, int x, int y, bool mirror, const Blend& b) {
  int64_t x1 = std::max<int64_t>(t.x1, x), x2 = std::min<int64_t>(t.x2, (int64_t)x + src.w);
  int64_t y1 = std::max<int64_t>(t.y1, y), y2 = std::min<int64_t>(t.y2, (int64_t)y + src.h);
  if (x1 >= x2 || y1 >= y2) return;
  const RowBlender blender(b);
  // a span of texels without alpha 0 draws as if opaque in NONE; the other
  // modes need alpha 255 throughout for that
  const uint8_t solid_flag = blender.b.mode == BLEND_MODE_NONE ? RowSpan::SOLID : RowSpan::FULL;
  const bool use_spans = !b.force_opaque && !src.spans.empty();
  const bool all_solid = !b.force_opaque && src.spans.empty();  // a draw target
  const bool plain = blender.b.mode == BLEND_MODE_NONE && !blender.b.tinted;
#if defined(RASTER_WIDE)
  // (a picture with spans is not a draw target, so never the target itself)
  if (g_wide && plain && use_spans && !mirror) {
    BlitKeyedWide(t, src, x, y, x1, x2, y1, y2, blender);
    return;
  }
#endif
  // offsets from x of the pixels to draw
  const int off1 = (int)(x1 - x), off2 = (int)(x2 - x);
  for (int64_t py = y1; py < y2; ++py) {
    const int row = (int)(py - y);
    const uint32_t* srow = src.Row(row);
    int a = off1, e = off2;
    BlendRowFn fn = all_solid ? blender.row_solid : blender.row;
    bool full = src.spans.empty();  // a draw target: alpha 255 everywhere
    if (use_spans) {
      const RowSpan& sp = src.spans[row];
      if (!mirror) {
        a = std::max(a, (int)sp.lo);
        e = std::min(e, (int)sp.hi);
      } else {  // offset k shows texel w-1-k
        a = std::max(a, src.w - (int)sp.hi);
        e = std::min(e, src.w - (int)sp.lo);
      }
      if (a >= e) continue;
      if (sp.flags & solid_flag) fn = blender.row_solid;
      full = (sp.flags & RowSpan::FULL) != 0;
    }
    const int n = e - a;
    uint32_t* drow = t.Row((int)py) + x + a;
    if (plain && full && !mirror) {  // alpha 255 throughout: the texels as they are
      std::memcpy(drow, srow + a, (size_t)n * sizeof(uint32_t));
    } else if (!mirror) {
      fn(drow, srow + a, n, blender.b, blender.k);
    } else {
      uint32_t* tmp = ScratchA(n);
      const uint32_t* s = srow + (src.w - 1 - a);
      for (int i = 0; i < n; ++i) tmp[i] = s[-i];
      fn(drow, tmp, n, blender.b, blender.k);
    }
  }
}

// The inverse map of the rotated draws: u = (m00*dx + m01*dy)/div_x + cx,
// v = (m10*dx + m11*dy)/div_y + cy with (dx, dy) = pixel centre - (ox, oy).
struct InverseMap {
  double ox, oy;
  double m00, m01, m10, m11;
  double div_x, div_y;
  double cx, cy;
};

// floor(v * 2^32 + 0.5) without a library call (|v| stays far below 2^31 here)
inline int64_t ToFixed(double v) {
  const double t = v * FIX_ONE + 0.5;
  int64_t i = (int64_t)t;
  return i - (int64_t)((double)i > t);
}


// The steps j of a row with 0 <= P + j * dP < size, P stepping by dP per
// pixel, as a real interval: every such j lies in [*lo, *hi) after the call
// (the bounds are widened past the rounding of the reciprocal, so the
// interval may hold a few steps more near its ends, never fewer).
struct StepBound {
  int64_t dP = 0, size = 0;
  double inv = 0;  // 1 / dP
  StepBound(int64_t step, int64_t sz) : dP(step), size(sz), inv(step != 0 ? 1.0 / (double)step : 0.0) {}
  __attribute__((always_inline)) void Limit(int64_t P, double* lo, double* hi) const {
    if (dP == 0) {
      if (P < 0 || P >= size) *hi = -1;
      return;
    }
    // |P| and |size - P| stay below 2^53: both convert exactly, and the
    // products are off by a few units in the last place
    const double t0 = (double)(-P) * inv, t1 = (double)(size - P) * inv;
    const double a = t0 < t1 ? t0 : t1, b = t0 < t1 ? t1 : t0;
    const double eps = 1.0 / 1024;
    if (a - eps > *lo) *lo = a - eps;
    if (b + eps < *hi) *hi = b + eps;
  }
};

// Per-draw terms of the row set-up of a turned draw.
struct RowSetup {
  InverseMap m;
  double dx0;                 // pixel centre of column rx1 - ox
  double m00dx0, m10dx0;      // m00 * dx0, m10 * dx0
  double rx, ry, rdu, rdv;    // reciprocals of div_x, div_y, du, dv (0: none)
  double w, h;                // picture size
  int rx1, span;              // first column and width of the box
  int64_t dU, dV, W, H;
  bool trim, cut_sums, cut_diffs;
  int64_t tu0, tv0, ts0, td0;
  StepBound in_u, in_v, box_u, box_v, sums, diffs;
};

// The last part of a row's set-up: steps [jlo, jhi) settled exactly against
// the picture, from the map (U, V) at column rx1 + ka.
__attribute__((always_inline)) inline void FinishRow(const RowSetup& rs, int py, int ka, int64_t U, int64_t V, double jlo, double jhi,
                      std::vector<MappedRun>& jobs) {
  if (!(jlo < jhi)) return;
  auto inside = [&](int64_t j) {  // texel of step j in the picture
    const int64_t u = U + j * rs.dU, v = V + j * rs.dV;
    return u >= 0 && u < rs.W && v >= 0 && v < rs.H;
  };
  // jlo >= 0 and jhi <= kb - ka: ceilings by truncation
  int64_t j1 = (int64_t)jlo, j2 = (int64_t)jhi;
  j1 += (double)j1 < jlo;
  j2 += (double)j2 < jhi;
  while (j1 < j2 && !inside(j1)) ++j1;
  while (j2 > j1 && !inside(j2 - 1)) --j2;
  if (j1 >= j2) return;
  jobs.push_back({py, rs.rx1 + ka + (int)j1, (int)(j2 - j1), U + rs.dU * j1, V + rs.dV * j1});
}

// The set-up of row py.
inline void SetUpRow(const RowSetup& rs, int py, std::vector<MappedRun>& jobs) {
  const InverseMap& m = rs.m;
  double dy = py + 0.5 - m.oy;
  double ua = (rs.m00dx0 + m.m01 * dy) * rs.rx + m.cx;
  double va = (rs.m10dx0 + m.m11 * dy) * rs.ry + m.cy;
  // Conservative span of offsets k (pixel rx1 + k) with 0 <= u < w, 0 <= v < h.
  double lo = 0, hi = rs.span;
  auto limit = [&](double a, double rd, double size) {
    if (rd == 0.0) {
      if (!(a >= -1e-6 && a < size + 1e-6)) hi = lo - 1;
      return;
    }
    double k1 = (0 - a) * rd, k2 = (size - a) * rd;
    lo = std::max(lo, std::min(k1, k2) - 2);
    hi = std::min(hi, std::max(k1, k2) + 2);
  };
  limit(ua, rs.rdu, rs.w);
  limit(va, rs.rdv, rs.h);
  if (!(lo < hi)) return;
  // lo < hi <= span here: floor and ceil by truncation
  int ka = lo > 0 ? (int)lo : 0;
  int kb = (int)hi;
  kb += (double)kb < hi;
  kb = std::min(kb, rs.span);
  if (ka >= kb) return;
  // the map itself starts exactly at the span's first pixel
  double dxa = rs.rx1 + ka + 0.5 - m.ox;
  int64_t U = ToFixed((m.m00 * dxa + m.m01 * dy) / m.div_x + m.cx);
  int64_t V = ToFixed((m.m10 * dxa + m.m11 * dy) / m.div_y + m.cy);
  // The steps whose stepped map falls inside the picture (one run). With
  // the keyed texels left out: the box of the unkeyed texels (it lies
  // inside the picture) and its corners where the texel sums and
  // differences surely fall outside (floor(U) + floor(V) lies in
  // (S - 2, S], floor(U) - floor(V) in (D - 1, D + 1)). These bounds are
  // a little wide; the ends are then settled exactly against the picture.
  double jlo = 0, jhi = kb - ka;
  if (!rs.trim) {
    rs.in_u.Limit(U, &jlo, &jhi);
    rs.in_v.Limit(V, &jlo, &jhi);
  } else {
    rs.box_u.Limit(U - rs.tu0, &jlo, &jhi);
    rs.box_v.Limit(V - rs.tv0, &jlo, &jhi);
    if (rs.cut_sums) rs.sums.Limit(U + V - rs.ts0, &jlo, &jhi);
    if (rs.cut_diffs) rs.diffs.Limit(U - V - rs.td0, &jlo, &jhi);
  }
  FinishRow(rs, py, ka, U, V, jlo, jhi, jobs);
}

#if defined(RASTER_WIDE)
// Four rows of SetUpRow at once: the same operations in the same order on
// doubles, so every value is the same bit for bit. Ties of min and max keep
// the operand the plain form keeps. The 32.32 maps are whole numbers below
// 2^53 in magnitude, held exactly in doubles.
WIDE __attribute__((always_inline)) inline void LimitWide(const StepBound& sb, __m256d P, __m256d& lo, __m256d& hi) {
  if (sb.dP == 0) {
    const __m256d out = _mm256_or_pd(_mm256_cmp_pd(P, _mm256_setzero_pd(), _CMP_LT_OQ),
                                     _mm256_cmp_pd(P, _mm256_set1_pd((double)sb.size), _CMP_GE_OQ));
    hi = _mm256_blendv_pd(hi, _mm256_set1_pd(-1.0), out);
    return;
  }
  const __m256d inv = _mm256_set1_pd(sb.inv), eps = _mm256_set1_pd(1.0 / 1024);
  const __m256d t0 = _mm256_mul_pd(_mm256_sub_pd(_mm256_setzero_pd(), P), inv);
  const __m256d t1 = _mm256_mul_pd(_mm256_sub_pd(_mm256_set1_pd((double)sb.size), P), inv);
  const __m256d a = _mm256_min_pd(t0, t1), b = _mm256_max_pd(t1, t0);
  lo = _mm256_max_pd(_mm256_sub_pd(a, eps), lo);
  hi = _mm256_min_pd(_mm256_add_pd(b, eps), hi);
}

WIDE __attribute__((always_inline)) inline void LimitSpanWide(__m256d a, double rd, double size, __m256d& lo, __m256d& hi) {
  if (rd == 0.0) {
    const __m256d in = _mm256_and_pd(_mm256_cmp_pd(a, _mm256_set1_pd(-1e-6), _CMP_GE_OQ),
                                     _mm256_cmp_pd(a, _mm256_set1_pd(size + 1e-6), _CMP_LT_OQ));
    hi = _mm256_blendv_pd(_mm256_sub_pd(lo, _mm256_set1_pd(1.0)), hi, in);
    return;
  }
  const __m256d vrd = _mm256_set1_pd(rd);
  const __m256d k1 = _mm256_mul_pd(_mm256_sub_pd(_mm256_setzero_pd(), a), vrd);
  const __m256d k2 = _mm256_mul_pd(_mm256_sub_pd(_mm256_set1_pd(size), a), vrd);
  lo = _mm256_max_pd(_mm256_sub_pd(_mm256_min_pd(k2, k1), _mm256_set1_pd(2.0)), lo);
  hi = _mm256_min_pd(_mm256_add_pd(_mm256_max_pd(k2, k1), _mm256_set1_pd(2.0)), hi);
}

WIDE inline __m256d ToFixedWide(__m256d v) {
  return _mm256_floor_pd(_mm256_add_pd(_mm256_mul_pd(v, _mm256_set1_pd(FIX_ONE)), _mm256_set1_pd(0.5)));
}

WIDE void SetUpRowsWide(const RowSetup& rs, int py, std::vector<MappedRun>& jobs) {
  const InverseMap& m = rs.m;
  const __m256d half = _mm256_set1_pd(0.5);
  const __m256d dy = _mm256_sub_pd(_mm256_add_pd(_mm256_setr_pd(py, py + 1, py + 2, py + 3), half),
                                   _mm256_set1_pd(m.oy));
  const __m256d m01 = _mm256_set1_pd(m.m01), m11 = _mm256_set1_pd(m.m11);
  const __m256d cx = _mm256_set1_pd(m.cx), cy = _mm256_set1_pd(m.cy);
  const __m256d ua = _mm256_add_pd(
      _mm256_mul_pd(_mm256_add_pd(_mm256_set1_pd(rs.m00dx0), _mm256_mul_pd(m01, dy)), _mm256_set1_pd(rs.rx)), cx);
  const __m256d va = _mm256_add_pd(
      _mm256_mul_pd(_mm256_add_pd(_mm256_set1_pd(rs.m10dx0), _mm256_mul_pd(m11, dy)), _mm256_set1_pd(rs.ry)), cy);
  __m256d lo = _mm256_setzero_pd(), hi = _mm256_set1_pd((double)rs.span);
  LimitSpanWide(ua, rs.rdu, rs.w, lo, hi);
  LimitSpanWide(va, rs.rdv, rs.h, lo, hi);
  const __m256d live1 = _mm256_cmp_pd(lo, hi, _CMP_LT_OQ);
  if (_mm256_movemask_pd(live1) == 0) return;
  // where lo < hi: 0 <= lo < hi <= span
  const __m256d ka = _mm256_round_pd(lo, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
  const __m256d kb = _mm256_min_pd(_mm256_ceil_pd(hi), _mm256_set1_pd((double)rs.span));
  const __m256d live = _mm256_and_pd(live1, _mm256_cmp_pd(ka, kb, _CMP_LT_OQ));
  const int lanes = _mm256_movemask_pd(live);
  if (lanes == 0) return;
  const __m256d dxa = _mm256_sub_pd(_mm256_add_pd(_mm256_add_pd(_mm256_set1_pd((double)rs.rx1), ka), half),
                                    _mm256_set1_pd(m.ox));
  const __m256d U = ToFixedWide(_mm256_add_pd(
      _mm256_div_pd(_mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(m.m00), dxa), _mm256_mul_pd(m01, dy)),
                    _mm256_set1_pd(m.div_x)),
      cx));
  const __m256d V = ToFixedWide(_mm256_add_pd(
      _mm256_div_pd(_mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(m.m10), dxa), _mm256_mul_pd(m11, dy)),
                    _mm256_set1_pd(m.div_y)),
      cy));
  __m256d jlo = _mm256_setzero_pd(), jhi = _mm256_sub_pd(kb, ka);
  if (!rs.trim) {
    LimitWide(rs.in_u, U, jlo, jhi);
    LimitWide(rs.in_v, V, jlo, jhi);
  } else {
    LimitWide(rs.box_u, _mm256_sub_pd(U, _mm256_set1_pd((double)rs.tu0)), jlo, jhi);
    LimitWide(rs.box_v, _mm256_sub_pd(V, _mm256_set1_pd((double)rs.tv0)), jlo, jhi);
    if (rs.cut_sums) LimitWide(rs.sums, _mm256_sub_pd(_mm256_add_pd(U, V), _mm256_set1_pd((double)rs.ts0)), jlo, jhi);
    if (rs.cut_diffs) LimitWide(rs.diffs, _mm256_sub_pd(_mm256_sub_pd(U, V), _mm256_set1_pd((double)rs.td0)), jlo, jhi);
  }
  alignas(32) double a_ka[4], a_U[4], a_V[4], a_lo[4], a_hi[4];
  _mm256_store_pd(a_ka, ka);
  _mm256_store_pd(a_U, U);
  _mm256_store_pd(a_V, V);
  _mm256_store_pd(a_lo, jlo);
  _mm256_store_pd(a_hi, jhi);
  for (int i = 0; i < 4; ++i)
    if (lanes & (1 << i)) FinishRow(rs, py + i, (int)a_ka[i], (int64_t)a_U[i], (int64_t)a_V[i], a_lo[i], a_hi[i], jobs);
}
#endif

void DrawMapped(Target& t, const Picture& src, const InverseMap& m, double bx1, double by1,
                double bx2, double by2, bool mirror, const Blend& b) {
  if (!(bx1 <= bx2) || !(by1 <= by2)) return;  // NaN too
  double fy1 = std::max<double>(t.y1, std::floor(by1) - 1);
  double fy2 = std::min<double>(t.y2, std::ceil(by2) + 1);
  double fx1 = std::max<double>(t.x1, std::floor(bx1) - 1);
  double fx2 = std::min<double>(t.x2, std::ceil(bx2) + 1);
  if (!(fy1 < fy2) || !(fx1 < fx2)) return;
  int ry1 = (int)fy1, ry2 = (int)fy2, rx1 = (int)fx1, rx2 = (int)fx2;
  const double du = m.m00 / m.div_x, dv = m.m10 / m.div_y;
  const int64_t dU = ToFixed(du), dV = ToFixed(dv);
  const int64_t W = (int64_t)src.w << 32, H = (int64_t)src.h << 32;
  const Blend eb = EffectiveBlend(b);
  const BlendVec k = MakeBlendVec(eb, eb.param);
  // a picture without keyed or translucent texels takes the kernels that
  // read no alpha
  Blend kblend = eb;
  kblend.force_opaque = kblend.force_opaque || src.opaque;
  const MappedRowsFn rows_fn = PickMappedRow(kblend, mirror);
  // Bounds of the texels that change the target, in the map's own columns
  // (u = w-1-c when mirrored): the unkeyed ones for a draw that leaves keyed
  // texels out; for an added draw the lit ones (black adds nothing, and draw
  // targets keep alpha 255), unless it also draws keyed texels.
  const bool trim_shown = g_trim_keyed && !b.force_opaque && !src.spans.empty();
  const bool trim_lit = g_trim_keyed && eb.mode == BLEND_MODE_ADD && !src.target && (!b.force_opaque || src.opaque);
  const bool trim = trim_shown || trim_lit;
  const TexelBounds& tb = trim_lit ? src.lit : src.shown;
  if (trim && tb.c0 > tb.c1) return;  // no texel changes the target
  const int64_t ONE = (int64_t)1 << 32;
  int u0 = tb.c0, u1 = tb.c1;                                 // u range
  int sum0 = tb.s0, sum1 = tb.s1, dif0 = tb.d0, dif1 = tb.d1;  // u + v, u - v
  if (mirror) {  // c = w-1-u: c + v = w-1 - (u - v), c - v = w-1 - (u + v)
    u0 = src.w - 1 - tb.c1, u1 = src.w - 1 - tb.c0;
    sum0 = src.w - 1 - tb.d1, sum1 = src.w - 1 - tb.d0;
    dif0 = src.w - 1 - tb.s1, dif1 = src.w - 1 - tb.s0;
  }
  const int64_t tu0 = u0 * ONE, tuw = (int64_t)(u1 - u0 + 1) * ONE;
  const int64_t tv0 = tb.r0 * ONE, tvh = (int64_t)(tb.r1 - tb.r0 + 1) * ONE;
  const int64_t ts0 = sum0 * ONE, tsw = (int64_t)(sum1 - sum0 + 2) * ONE;
  const int64_t td0 = (dif0 - 1) * ONE + 1, tdw = (int64_t)(dif1 - dif0 + 2) * ONE - 1;
  const double dx0 = rx1 + 0.5 - m.ox;
  // The span of each row is found with reciprocals (with a margin); the map
  // itself starts exactly at the span's first pixel.
  const RowSetup rs{m, dx0, m.m00 * dx0, m.m10 * dx0, 1.0 / m.div_x, 1.0 / m.div_y,
                    std::fabs(du) < 1e-12 ? 0.0 : 1.0 / du, std::fabs(dv) < 1e-12 ? 0.0 : 1.0 / dv,
                    (double)src.w, (double)src.h, rx1, rx2 - rx1, dU, dV, W, H, trim,
                    // the corner cuts pay off only where they cut into the box
                    sum0 > u0 + tb.r0 || sum1 < u1 + tb.r1, dif0 > u0 - tb.r1 || dif1 < u1 - tb.r0,
                    tu0, tv0, ts0, td0,
                    StepBound(dU, W), StepBound(dV, H), StepBound(dU, tuw), StepBound(dV, tvh),
                    StepBound(dU + dV, tsw), StepBound(dU - dV, tdw)};
  static std::vector<MappedRun> jobs;
  jobs.clear();
  int py = ry1;
#if defined(RASTER_WIDE)
  if (g_wide)
    for (; py + 4 <= ry2; py += 4) SetUpRowsWide(rs, py, jobs);
#endif
  for (; py < ry2; ++py) SetUpRow(rs, py, jobs);
  // and last the drawing: the set-up of one row never waits for the
  // drawing of the row before
  const uint32_t* base = src.Row(0);
  const uint32_t* row = mirror ? base + (src.w - 1) : base;
  // Eight pixels span at most eight texels of a row when a pixel step moves
  // at most one texel across and an eighth of one down; rows at least 15
  // texels apart then tell a run within one row from one crossing rows.
  const bool near_axis = src.Stride() >= 15 && dU >= -ONE && dU <= ONE && dV >= -ONE / 8 && dV <= ONE / 8;
  const uint32_t* block_end = src.block->px.data() + src.block->px.size();
  const ptrdiff_t window_last = near_axis ? (block_end - row) - 8 : PTRDIFF_MIN;
  rows_fn(jobs.data(), jobs.size(), t.Row(0), t.pic->Stride(), row, src.Stride(), window_last, dU, dV, kblend, k);
}

int DrawTransformed(int x, int y, int cx, int cy, double sx, double sy, double angle, int image,
                    int transparent, int mirror) {
  Picture* src = PictureOf(image);
  if (!src) return -1;
  Target t;
  if (!CurrentTarget(&t)) return 0;
  Blend b = CurrentBlend(transparent != 0, true);
  if (angle == 0.0 && sx == 1.0 && sy == 1.0) {
    Blit(t, *src, x - cx, y - cy, mirror != 0, b);
    return 0;
  }
  if (!std::isfinite(sx) || !std::isfinite(sy) || !std::isfinite(angle)) return 0;
  if (std::fabs(sx) < 1.0 / 65536 || std::fabs(sy) < 1.0 / 65536) return 0;
  double c = std::cos(angle), s = std::sin(angle);
  InverseMap m{(double)x, (double)y, c, s, -s, c, sx, sy, (double)cx, (double)cy};
  // Forward image of the picture's corners for the bounding box.
  double bx1 = 1e300, by1 = 1e300, bx2 = -1e300, by2 = -1e300;
  const double us[2] = {0.0 - cx, (double)src->w - cx};
  const double vs[2] = {0.0 - cy, (double)src->h - cy};
  for (double a : us)
    for (double bb : vs) {
      double px = x + a * sx * c - bb * sy * s;
      double py = y + a * sx * s + bb * sy * c;
      bx1 = std::min(bx1, px);
      bx2 = std::max(bx2, px);
      by1 = std::min(by1, py);
      by2 = std::max(by2, py);
    }
  DrawMapped(t, *src, m, bx1, by1, bx2, by2, mirror != 0, b);
  return 0;
}

// ---------------------------------------------------------------- quads

struct Vtx {
  int64_t x, y;  // doubled screen coordinates
  int64_t u, v;  // texel corner coordinates
};

void DrawTriangle(Target& t, const Picture& src, Vtx a, Vtx bv, Vtx c, const Blend& blend) {
  int64_t det = (bv.x - a.x) * (c.y - a.y) - (bv.y - a.y) * (c.x - a.x);
  if (det == 0) return;
  if (det < 0) {
    std::swap(bv, c);
    det = -det;
  }
  const Vtx* v[3] = {&a, &bv, &c};
  int64_t ymin = std::min({a.y, bv.y, c.y}), ymax = std::max({a.y, bv.y, c.y});
  int64_t xmin = std::min({a.x, bv.x, c.x}), xmax = std::max({a.x, bv.x, c.x});
  // pixel rows whose centre 2py+1 lies in [ymin, ymax]
  int64_t py1 = std::max<int64_t>(t.y1, CeilDiv(ymin - 1, 2));
  int64_t py2 = std::min<int64_t>(t.y2 - 1, FloorDiv(ymax - 1, 2));
  int64_t px1 = std::max<int64_t>(t.x1, CeilDiv(xmin - 1, 2));
  int64_t px2 = std::min<int64_t>(t.x2 - 1, FloorDiv(xmax - 1, 2));
  if (py1 > py2 || px1 > px2) return;
  // u * det = nu0 + nux * X + nuy * Y (and v alike), X = 2px+1, Y = 2py+1
  int64_t e1x = bv.x - a.x, e1y = bv.y - a.y, e2x = c.x - a.x, e2y = c.y - a.y;
  int64_t t1u = bv.u - a.u, t2u = c.u - a.u, t1v = bv.v - a.v, t2v = c.v - a.v;
  int64_t nux = e2y * t1u - e1y * t2u, nuy = -e2x * t1u + e1x * t2u;
  int64_t nvx = e2y * t1v - e1y * t2v, nvy = -e2x * t1v + e1x * t2v;
  int64_t nu0 = a.u * det - nux * a.x - nuy * a.y;
  int64_t nv0 = a.v * det - nvx * a.x - nvy * a.y;
  uint32_t* tmp = ScratchA((size_t)(px2 - px1 + 1));
  const uint32_t* base = src.Row(0);
  const int stride = src.Stride();
  for (int64_t py = py1; py <= py2; ++py) {
    int64_t Y = 2 * py + 1;
    int64_t lo = px1, hi = px2;
    for (int e = 0; e < 3 && lo <= hi; ++e) {
      const Vtx& p = *v[e];
      const Vtx& q = *v[(e + 1) % 3];
      int64_t dx = q.x - p.x, dy = q.y - p.y;
      // E(X) = dx*(Y - p.y) - dy*(X - p.x) must be >= bias
      int64_t bias = (dy < 0 || (dy == 0 && dx > 0)) ? 0 : 1;
      int64_t k = -dy, m0 = dx * (Y - p.y) + dy * p.x;
      if (k == 0) {
        if (m0 < bias) hi = lo - 1;
      } else if (k > 0) {
        int64_t X = CeilDiv(bias - m0, k);  // X >= this
        lo = std::max(lo, CeilDiv(X - 1, 2));
      } else {
        int64_t X = FloorDiv(m0 - bias, -k);  // X <= this
        hi = std::min(hi, FloorDiv(X - 1, 2));
      }
    }
    if (lo > hi) continue;
    int n = (int)(hi - lo + 1);
    int64_t X = 2 * lo + 1;
    int64_t nu = nu0 + nux * X + nuy * Y, nv = nv0 + nvx * X + nvy * Y;
    // exact floor(nu / det) stepped by 2*nux per pixel
    int64_t qu = FloorDiv(nu, det), ru = nu - qu * det;
    int64_t qv = FloorDiv(nv, det), rv = nv - qv * det;
    int64_t su = 2 * nux, sv = 2 * nvx;
    int64_t squ = FloorDiv(su, det), sru = su - squ * det;
    int64_t sqv = FloorDiv(sv, det), srv = sv - sqv * det;
    for (int i = 0; i < n; ++i) {
      int iu = (int)std::min<int64_t>(std::max<int64_t>(qu, 0), src.w - 1);
      int iv = (int)std::min<int64_t>(std::max<int64_t>(qv, 0), src.h - 1);
      tmp[i] = base[(size_t)iv * stride + iu];
      qu += squ;
      ru += sru;
      if (ru >= det) {
        ru -= det;
        ++qu;
      }
      qv += sqv;
      rv += srv;
      if (rv >= det) {
        rv -= det;
        ++qv;
      }
    }
    BlendRow(t.Row((int)py) + lo, tmp, n, blend);
  }
}

// ---------------------------------------------------------------- stretch

inline uint32_t Lerp2(uint32_t a, uint32_t b, uint32_t f) {  // f in 0..256
  uint32_t g = 256 - f;
  uint32_t rb = ((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f + 0x00800080u) >> 8;
  uint32_t ag = (((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f + 0x00800080u);
  return (rb & 0x00FF00FFu) | (ag & 0xFF00FF00u);
}

inline uint32_t Premul(uint32_t c) {
  uint32_t a = c >> 24;
  uint32_t rb = Div255Lanes((c & 0x00FF00FFu) * a + 0x007F007Fu);
  uint32_t g = Div255Lanes(((c >> 8) & 0xFFu) * a + 0x7Fu);
  return (a << 24) | rb | (g << 8);
}
inline uint32_t Unpremul(uint32_t c) {
  uint32_t a = c >> 24;
  if (a == 0) return 0;
  if (a == 255) return c;
  uint32_t r = std::min<uint32_t>(255, (((c >> 16) & 0xFF) * 255 + a / 2) / a);
  uint32_t g = std::min<uint32_t>(255, (((c >> 8) & 0xFF) * 255 + a / 2) / a);
  uint32_t b = std::min<uint32_t>(255, ((c & 0xFF) * 255 + a / 2) / a);
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// out[i] = Lerp2(r0[i], r1[i], f) for lo <= i <= hi.
void LerpRows(uint32_t* __restrict out, const uint32_t* r0, const uint32_t* r1, int lo, int hi,
              uint32_t f) {
  int i = lo;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi32(128);
  const __m128i w = _mm_set1_epi32((int)((f << 16) | (256 - f)));  // (a, b) weight pairs
  for (; i + 4 <= hi + 1; i += 4) {
    __m128i a = _mm_loadu_si128((const __m128i*)(r0 + i)), b = _mm_loadu_si128((const __m128i*)(r1 + i));
    __m128i l = _mm_unpacklo_epi8(a, b), h = _mm_unpackhi_epi8(a, b);
    __m128i s0 = _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(l, zero), w), half), 8);
    __m128i s1 = _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi8(l, zero), w), half), 8);
    __m128i s2 = _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(h, zero), w), half), 8);
    __m128i s3 = _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi8(h, zero), w), half), 8);
    _mm_storeu_si128((__m128i*)(out + i),
                     _mm_packus_epi16(_mm_packs_epi32(s0, s1), _mm_packs_epi32(s2, s3)));
  }
#endif
  for (; i <= hi; ++i) out[i] = Lerp2(r0[i], r1[i], f);
}

// The columns of a bilinear row: pixel i blends v[col[i]] and v[col[i] + 1]
// with weight f[i] (0..256) on the second. Where the two neighbours are one
// clamped texel the weight is 0, which gives the same value.
struct LerpCols {
  std::vector<int> col;
  std::vector<uint32_t> f;
#if defined(__SSE2__)
  std::vector<uint32_t> w;  // (256 - f, f) in each 32-bit lane of a 4-lane group
#endif
  // Pixels 8g .. 8g+7 whose two neighbours all lie among the eight texels
  // from gbase[g] (a stretch up): their offsets there, and the weights of
  // pixels (0|4), (1|5), (2|6), (3|7) four lanes each.
  std::vector<int> gbase;
  std::vector<uint8_t> gnear;
  std::vector<int32_t> goff;
  std::vector<uint32_t> gw;
  void Build(const std::vector<int>& i0, const std::vector<int>& i1, const std::vector<uint32_t>& fw) {
    const size_t n = i0.size();
    col.resize(n);
    f.resize(n);
#if defined(__SSE2__)
    w.resize(4 * n);
#endif
    for (size_t i = 0; i < n; ++i) {
      col[i] = i0[i];
      f[i] = i1[i] == i0[i] ? 0 : fw[i];
#if defined(__SSE2__)
      for (int k = 0; k < 4; ++k) w[4 * i + k] = (f[i] << 16) | (256 - f[i]);
#endif
    }
    const size_t groups = n / 8;
    gbase.resize(groups);
    gnear.resize(groups);
    goff.resize(8 * groups);
    gw.resize(32 * groups);
    for (size_t g = 0; g < groups; ++g) {
      const int* c = col.data() + 8 * g;
      gbase[g] = c[0];
      bool near = true;
      for (int k = 0; k < 8; ++k) {
        goff[8 * g + k] = c[k] - c[0];
        near = near && c[k] >= c[0] && c[k] + 1 - c[0] <= 7;
      }
      gnear[g] = near;
      for (int q = 0; q < 4; ++q)
        for (int k = 0; k < 8; ++k) {
          const uint32_t fk = f[8 * g + q + (k < 4 ? 0 : 4)];
          gw[32 * g + 8 * q + k] = (fk << 16) | (256 - fk);
        }
    }
  }
};

// dst[i] = Lerp2(v[col], v[col + 1], f) with alpha 255; v[col + 1] must be
// readable for every column.
void LerpColumns(uint32_t* __restrict dst, const uint32_t* v, const LerpCols& c, int n) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi32(128);
  const __m128i amask = _mm_set1_epi32((int)0xFF000000u);
  const int* col = c.col.data();
  const uint32_t* w = c.w.data();
  // two pixels: bytes of each texel pair interleaved, one madd per pixel
  auto two = [&](int k) {
    __m128i p = _mm_unpacklo_epi64(_mm_loadl_epi64((const __m128i*)(v + col[k])),
                                   _mm_loadl_epi64((const __m128i*)(v + col[k + 1])));
    p = _mm_shuffle_epi32(p, _MM_SHUFFLE(3, 1, 2, 0));         // a0 a1 b0 b1
    __m128i ab = _mm_unpacklo_epi8(p, _mm_srli_si128(p, 8));  // a0 b0 a1 b1 byte by byte
    __m128i s0 = _mm_madd_epi16(_mm_unpacklo_epi8(ab, zero), _mm_loadu_si128((const __m128i*)(w + 4 * k)));
    __m128i s1 = _mm_madd_epi16(_mm_unpackhi_epi8(ab, zero), _mm_loadu_si128((const __m128i*)(w + 4 * k + 4)));
    s0 = _mm_srli_epi32(_mm_add_epi32(s0, half), 8);
    s1 = _mm_srli_epi32(_mm_add_epi32(s1, half), 8);
    return _mm_packs_epi32(s0, s1);
  };
  for (; i + 4 <= n; i += 4) {
    __m128i r = _mm_packus_epi16(two(i), two(i + 2));
    _mm_storeu_si128((__m128i*)(dst + i), _mm_or_si128(r, amask));
  }
#endif
  for (; i < n; ++i) dst[i] = Lerp2(v[c.col[i]], v[c.col[i] + 1], c.f[i]) | 0xFF000000u;
}

#if defined(RASTER_WIDE)
// LerpRows and LerpColumns eight pixels at a time (AVX2), the same values.
WIDE void LerpRowsWide(uint32_t* __restrict out, const uint32_t* r0, const uint32_t* r1, int lo,
                       int hi, uint32_t f) {
  int i = lo;
  const __m256i zero = _mm256_setzero_si256(), half = _mm256_set1_epi32(128);
  const __m256i w = _mm256_set1_epi32((int)((f << 16) | (256 - f)));
  for (; i + 8 <= hi + 1; i += 8) {
    __m256i a = _mm256_loadu_si256((const __m256i*)(r0 + i)), b = _mm256_loadu_si256((const __m256i*)(r1 + i));
    __m256i l = _mm256_unpacklo_epi8(a, b), h = _mm256_unpackhi_epi8(a, b);
    __m256i s0 = _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi8(l, zero), w), half), 8);
    __m256i s1 = _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi8(l, zero), w), half), 8);
    __m256i s2 = _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi8(h, zero), w), half), 8);
    __m256i s3 = _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi8(h, zero), w), half), 8);
    _mm256_storeu_si256((__m256i*)(out + i),
                        _mm256_packus_epi16(_mm256_packs_epi32(s0, s1), _mm256_packs_epi32(s2, s3)));
  }
  for (; i <= hi; ++i) out[i] = Lerp2(r0[i], r1[i], f);
}

WIDE inline __m256i LerpPairsWide(const uint32_t* v, const int* col, const uint32_t* w, int k) {
  // pixels k, k+1 in the low lane and k+4, k+5 in the high lane, as in LerpColumns
  const __m256i zero = _mm256_setzero_si256(), half = _mm256_set1_epi32(128);
  __m128i lo = _mm_unpacklo_epi64(_mm_loadl_epi64((const __m128i*)(v + col[k])),
                                  _mm_loadl_epi64((const __m128i*)(v + col[k + 1])));
  __m128i hi = _mm_unpacklo_epi64(_mm_loadl_epi64((const __m128i*)(v + col[k + 4])),
                                  _mm_loadl_epi64((const __m128i*)(v + col[k + 5])));
  __m256i p = _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
  p = _mm256_shuffle_epi32(p, _MM_SHUFFLE(3, 1, 2, 0));
  __m256i ab = _mm256_unpacklo_epi8(p, _mm256_srli_si256(p, 8));
  __m256i w0 = _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128((const __m128i*)(w + 4 * k))),
      _mm_loadu_si128((const __m128i*)(w + 4 * (k + 4))), 1);
  __m256i w1 = _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128((const __m128i*)(w + 4 * (k + 1)))),
      _mm_loadu_si128((const __m128i*)(w + 4 * (k + 5))), 1);
  __m256i s0 = _mm256_madd_epi16(_mm256_unpacklo_epi8(ab, zero), w0);
  __m256i s1 = _mm256_madd_epi16(_mm256_unpackhi_epi8(ab, zero), w1);
  s0 = _mm256_srli_epi32(_mm256_add_epi32(s0, half), 8);
  s1 = _mm256_srli_epi32(_mm256_add_epi32(s1, half), 8);
  return _mm256_packs_epi32(s0, s1);
}

// The weighted sums of the interleaved texel pairs of four pixels (the
// lanes as LerpPairsWide leaves them), weights from w.
WIDE inline __m256i LerpInterleavedWide(__m256i ab, const uint32_t* w) {
  const __m256i zero = _mm256_setzero_si256(), half = _mm256_set1_epi32(128);
  __m256i s0 = _mm256_madd_epi16(_mm256_unpacklo_epi8(ab, zero), _mm256_loadu_si256((const __m256i*)w));
  __m256i s1 = _mm256_madd_epi16(_mm256_unpackhi_epi8(ab, zero), _mm256_loadu_si256((const __m256i*)(w + 8)));
  s0 = _mm256_srli_epi32(_mm256_add_epi32(s0, half), 8);
  s1 = _mm256_srli_epi32(_mm256_add_epi32(s1, half), 8);
  return _mm256_packs_epi32(s0, s1);
}

WIDE void LerpColumnsWide(uint32_t* __restrict dst, const uint32_t* v, const LerpCols& c, int n) {
  int i = 0;
  const __m256i amask = _mm256_set1_epi32((int)0xFF000000u), one = _mm256_set1_epi32(1);
  const int* col = c.col.data();
  const uint32_t* w = c.w.data();
  for (size_t g = 0; i + 8 <= n; i += 8, ++g) {
    __m256i r;
    if (c.gnear[g]) {  // one load of eight texels, both neighbours picked from it
      const __m256i t = _mm256_loadu_si256((const __m256i*)(v + c.gbase[g]));
      const __m256i off = _mm256_loadu_si256((const __m256i*)(c.goff.data() + 8 * g));
      const __m256i a = _mm256_permutevar8x32_epi32(t, off);
      const __m256i b = _mm256_permutevar8x32_epi32(t, _mm256_add_epi32(off, one));
      const uint32_t* gw = c.gw.data() + 32 * g;
      r = _mm256_packus_epi16(LerpInterleavedWide(_mm256_unpacklo_epi8(a, b), gw),
                              LerpInterleavedWide(_mm256_unpackhi_epi8(a, b), gw + 16));
    } else {
      r = _mm256_packus_epi16(LerpPairsWide(v, col, w, i), LerpPairsWide(v, col, w, i + 2));
    }
    _mm256_storeu_si256((__m256i*)(dst + i), _mm256_or_si256(r, amask));
  }
  for (; i < n; ++i) dst[i] = Lerp2(v[c.col[i]], v[c.col[i] + 1], c.f[i]) | 0xFF000000u;
}
#endif

// Bilinear sample positions along one axis: p = 0..n-1 of a span of
// length len starting at offset off from x1, source size size.
void BilinearAxis(int n, int64_t off, int64_t len, int size, std::vector<int>& i0,
                  std::vector<int>& i1, std::vector<uint32_t>& f) {
  i0.resize(n);
  i1.resize(n);
  f.resize(n);
  for (int k = 0; k < n; ++k) {
    // u - 0.5 = ((2p + 1) * size - len) / (2 * len)
    int64_t num = (2 * (off + k) + 1) * (int64_t)size - len;
    int64_t den = 2 * len;
    int64_t q = FloorDiv(num, den);
    int64_t r = num - q * den;
    uint32_t w = (uint32_t)((r * 256) / den);
    int64_t a = q, c = q + 1;
    a = std::min<int64_t>(std::max<int64_t>(a, 0), size - 1);
    c = std::min<int64_t>(std::max<int64_t>(c, 0), size - 1);
    i0[k] = (int)a;
    i1[k] = (int)c;
    f[k] = w;
  }
}

void DrawStretchedPixels(Target& t, const Picture& src, int x1, int y1, int x2, int y2,
                         const Blend& b, bool bilinear) {
  int64_t W = (int64_t)x2 - x1, H = (int64_t)y2 - y1;
  if (W <= 0 || H <= 0) return;
  int64_t cx1 = std::max<int64_t>(t.x1, x1), cx2 = std::min<int64_t>(t.x2, x2);
  int64_t cy1 = std::max<int64_t>(t.y1, y1), cy2 = std::min<int64_t>(t.y2, y2);
  if (cx1 >= cx2 || cy1 >= cy2) return;
  int n = (int)(cx2 - cx1);
  const int sw = src.w, sh = src.h;
  if (!bilinear) {
    static std::vector<int> cols;
    cols.resize(n);
    for (int k = 0; k < n; ++k) cols[k] = (int)(((2 * (cx1 - x1 + k) + 1) * (int64_t)sw) / (2 * W));
    uint32_t* tmp = ScratchA(n);
    for (int64_t py = cy1; py < cy2; ++py) {
      int row = (int)(((2 * (py - y1) + 1) * (int64_t)sh) / (2 * H));
      const uint32_t* s = src.Row(row);
      for (int k = 0; k < n; ++k) tmp[k] = s[cols[k]];
      BlendRow(t.Row((int)py) + cx1, tmp, n, b);
    }
    return;
  }
  static std::vector<int> xi0, xi1, yi0, yi1;
  static std::vector<uint32_t> xf, yf;
  int m = (int)(cy2 - cy1);
  BilinearAxis(n, cx1 - x1, W, sw, xi0, xi1, xf);
  BilinearAxis(m, cy1 - y1, H, sh, yi0, yi1, yf);
  // Draw targets are opaque: interpolate straight. Other pictures are
  // interpolated premultiplied so keyed texels add no colour.
  const bool premul = !src.target && !b.force_opaque;
  static std::vector<uint32_t> vrow_store;  // vertical blend of the two source rows
  vrow_store.resize(sw + 8);  // eight texels are read from any column
  uint32_t* vrow = vrow_store.data();
  static LerpCols cols;
  cols.Build(xi0, xi1, xf);
  std::vector<uint32_t> out_row(n);
  std::vector<uint32_t> prow0, prow1;
  const bool direct = b.mode == BLEND_MODE_NONE && !b.tinted && !premul && !b.coverage;
  for (int k = 0; k < m; ++k) {
    const uint32_t* r0 = src.Row(yi0[k]);
    const uint32_t* r1 = src.Row(yi1[k]);
    // only the columns the span uses
    const int lo = xi0[0], hi = xi1[n - 1];
    if (premul) {
      prow0.resize(sw);
      prow1.resize(sw);
      for (int i = lo; i <= hi; ++i) {
        prow0[i] = Premul(r0[i]);
        prow1[i] = Premul(r1[i]);
      }
      r0 = prow0.data();
      r1 = prow1.data();
    }
#if defined(RASTER_WIDE)
    if (g_wide)
      LerpRowsWide(vrow, r0, r1, lo, hi, yf[k]);
    else
#endif
      LerpRows(vrow, r0, r1, lo, hi, yf[k]);
    vrow[hi + 1] = 0;  // read with weight 0 beside a clamped edge
    uint32_t* dst = t.Row((int)(cy1 + k)) + cx1;
    if (direct) {  // an opaque picture (a draw target) or transparent = 0
#if defined(RASTER_WIDE)
      if (g_wide) {
        LerpColumnsWide(dst, vrow, cols, n);
        continue;
      }
#endif
      LerpColumns(dst, vrow, cols, n);
      continue;
    }
    for (int i = 0; i < n; ++i) {
      uint32_t c = Lerp2(vrow[xi0[i]], vrow[xi1[i]], xf[i]);
      out_row[i] = premul ? Unpremul(c) : c;
    }
    BlendRow(dst, out_row.data(), n, b);
  }
}

}  // namespace

// ---------------------------------------------------------------- store

void TexelBounds::Add(int c_lo, int c_hi, int r) {
  if (c0 > c1) {
    c0 = c_lo, c1 = c_hi, r0 = r1 = r;
    s0 = c_lo + r, s1 = c_hi + r, d0 = c_lo - r, d1 = c_hi - r;
    return;
  }
  c0 = std::min(c0, c_lo), c1 = std::max(c1, c_hi), r0 = std::min(r0, r), r1 = std::max(r1, r);
  s0 = std::min(s0, c_lo + r), s1 = std::max(s1, c_hi + r);
  d0 = std::min(d0, c_lo - r), d1 = std::max(d1, c_hi - r);
}

namespace {

void FindRowSpans(Picture* p) {
  p->spans.clear();
  p->shown = TexelBounds{0, p->w - 1, 0, p->h - 1, 0, p->w + p->h - 2, 1 - p->h, p->w - 1};
  p->lit = p->shown;
  p->opaque = p->target;
  if (p->target || !p->block) return;
  p->shown = p->lit = TexelBounds();
  bool opaque = true;
  p->spans.resize(p->h);
  for (int y = 0; y < p->h; ++y) {
    const uint32_t* r = p->Row(y);
    RowSpan& sp = p->spans[y];
    int lo = 0, hi = p->w;
    while (lo < hi && (r[lo] >> 24) == 0) ++lo;
    while (hi > lo && (r[hi - 1] >> 24) == 0) --hi;
    uint32_t and_alpha = 255, any_zero = 0;
    for (int x = lo; x < hi; ++x) {
      const uint32_t a = r[x] >> 24;
      and_alpha &= a;
      any_zero |= a == 0;
    }
    sp.lo = lo;
    sp.hi = hi;
    sp.flags = (uint8_t)((any_zero ? 0 : RowSpan::SOLID) | (and_alpha == 255 ? RowSpan::FULL : 0));
    opaque = opaque && lo == 0 && hi == p->w && and_alpha == 255;
    if (lo >= hi) continue;
    // texels lo and hi - 1 are not keyed: they hold the row's extremes
    p->shown.Add(lo, hi - 1, y);
    auto lit = [](uint32_t t) { return (t >> 24) != 0 && (t & 0xFFFFFFu) != 0; };
    while (lo < hi && !lit(r[lo])) ++lo;
    while (hi > lo && !lit(r[hi - 1])) --hi;
    if (lo < hi) p->lit.Add(lo, hi - 1, y);
  }
  p->opaque = opaque;
}

}  // namespace

int AddPicture(const Picture& p) {
  int index;
  if (!g_free_slots.empty()) {
    index = g_free_slots.back();
    g_free_slots.pop_back();
  } else {
    index = (int)g_pictures.size();
    g_pictures.emplace_back();
  }
  g_pictures[index].reset(new Picture(p));
  FindRowSpans(g_pictures[index].get());
  int h = NewHandle(HANDLE_IMAGE, index);
  g_pictures[index]->handle = h;
  return h;
}

Picture* PictureOf(int handle) {
  if (handle == 0 || handle == -1) return nullptr;
  int index = HandleIndex(handle, HANDLE_IMAGE);
  if (index < 0 || index >= (int)g_pictures.size() || !g_pictures[index]) return nullptr;
  return g_pictures[index].get();
}

bool RemovePicture(int handle) {
  if (!PictureOf(handle)) return false;
  int index = HandleIndex(handle, HANDLE_IMAGE);
  ReleaseHandle(handle);
  g_pictures[index].reset();
  g_free_slots.push_back(index);
  if (g_last_picture_target == handle) g_last_picture_target = 0;
  return true;
}

void RemoveAllPictures() {
  for (auto& p : g_pictures)
    if (p) ReleaseHandle(p->handle);
  g_pictures.clear();
  g_free_slots.clear();
  g_last_picture_target = 0;
}

Picture* BackBufferPicture() { return &g_back_buffer; }

void TrimKeyedEnds(bool on) { g_trim_keyed = on; }

bool UseWideRasterKernels(bool on) {
#if defined(RASTER_WIDE)
  g_wide = on && __builtin_cpu_supports("avx2");
  return g_wide;
#else
  return false;
#endif
}

void ResizeBackBuffer(int w, int h) {
  if (w < 0 || h < 0 || w > MAX_PICTURE_SIDE || h > MAX_PICTURE_SIDE) return;
  if (g_back_buffer.block && g_back_buffer.w == w && g_back_buffer.h == h) return;
  auto block = std::make_shared<PixelBlock>();
  block->w = w;
  block->h = h;
  block->px.assign((size_t)w * h, 0xFF000000u);
  g_back_buffer.block = block;
  g_back_buffer.x0 = g_back_buffer.y0 = 0;
  g_back_buffer.w = w;
  g_back_buffer.h = h;
  g_back_buffer.target = true;
  if (g_state.target == DRAW_TARGET_BACK_BUFFER) g_state.clip_set = false;
}

void ResetDrawState() {
  g_state = DrawState();
  g_last_picture_target = 0;
}

int LastPictureTarget() { return g_last_picture_target; }
int CurrentDrawTargetHandle() { return g_state.target; }

bool ColorKey(uint32_t* rgb) {
  if (!g_key_on) return false;
  *rgb = g_key_rgb;
  return true;
}

bool DrawRecordingOn() { return g_recording; }
bool DrawRecordingSuppressesPixels() { return RecordingOnly(); }
void RecordDrawCall(const DrawCall& call) {
  if (g_recording) g_record.push_back(call);
}

void StartDrawRecording(bool draw_pixels) {
  g_record.clear();
  g_recording = true;
  g_record_pixels = draw_pixels;
}
void StopDrawRecording() {
  g_recording = false;
  g_record_pixels = true;
}
const std::vector<DrawCall>& RecordedDrawCalls() { return g_record; }

bool PeekImage(int handle, PictureView* out) {
  Picture* p = PictureOf(handle);
  if (!p) return false;
  out->w = p->w;
  out->h = p->h;
  out->stride = p->Stride();
  out->pixels = p->Row(0);
  return true;
}

bool PeekBackBuffer(PictureView* out) {
  if (!g_back_buffer.block) return false;
  out->w = g_back_buffer.w;
  out->h = g_back_buffer.h;
  out->stride = g_back_buffer.Stride();
  out->pixels = g_back_buffer.Row(0);
  return true;
}

int LiveImageCount() { return LiveHandleCount(HANDLE_IMAGE); }

// ---------------------------------------------------------------- kit: state

int CreateDrawTargetImage(int width, int height, int use_alpha) {
  if (width <= 0 || height <= 0 || width > MAX_PICTURE_SIDE || height > MAX_PICTURE_SIDE) return -1;
  Picture p;
  p.block = std::make_shared<PixelBlock>();
  p.block->w = width;
  p.block->h = height;
  p.block->px.assign((size_t)width * height, 0xFF000000u);
  p.w = width;
  p.h = height;
  p.target = true;
  return AddPicture(p);
}

int SelectDrawTarget(int target) {
  if (target != DRAW_TARGET_BACK_BUFFER) {
    Picture* p = PictureOf(target);
    if (!p || !p->target) return -1;
    g_last_picture_target = target;
  }
  g_state.target = target;
  g_state.clip_set = false;
  return 0;
}

int SetDrawClip(int x1, int y1, int x2, int y2) {
  g_state.clip_set = true;
  g_state.clip[0] = x1;
  g_state.clip[1] = y1;
  g_state.clip[2] = x2;
  g_state.clip[3] = y2;
  return 0;
}

int ClearDrawTarget() {
  if (g_recording) RecordDrawCall(BaseCall(DRAW_OP_CLEAR, 0, 1));
  if (RecordingOnly()) return 0;
  Picture* p = g_state.target == DRAW_TARGET_BACK_BUFFER ? &g_back_buffer : PictureOf(g_state.target);
  if (!p || !p->block) return -1;
  for (int y = 0; y < p->h; ++y) FillPixels(p->MutRow(y), p->w, 0xFF000000u);
  return 0;
}

int SelectBlendMode(int mode, int parameter) {
  if (mode != BLEND_MODE_NONE && mode != BLEND_MODE_ALPHA && mode != BLEND_MODE_ADD) return -1;
  g_state.mode = mode;
  g_state.param = std::min(255, std::max(0, parameter));
  return 0;
}

int SetDrawTint(int r, int g, int b) {
  g_state.tint[0] = std::min(255, std::max(0, r));
  g_state.tint[1] = std::min(255, std::max(0, g));
  g_state.tint[2] = std::min(255, std::max(0, b));
  return 0;
}

int SetSamplingMode(int mode) {
  if (mode != SAMPLING_NEAREST && mode != SAMPLING_BILINEAR) return -1;
  g_state.sampling = mode;
  return 0;
}

unsigned int PackColor(int r, int g, int b) {
  r = std::min(255, std::max(0, r));
  g = std::min(255, std::max(0, g));
  b = std::min(255, std::max(0, b));
  return 0xFF000000u | ((unsigned)r << 16) | ((unsigned)g << 8) | (unsigned)b;
}

int SetImageColorKey(int r, int g, int b) {
  if (r < 0 || g < 0 || b < 0) {
    g_key_on = false;  // a negative component switches the key off
    return 0;
  }
  g_key_on = true;
  g_key_rgb = ((uint32_t)std::min(r, 255) << 16) | ((uint32_t)std::min(g, 255) << 8) |
              (uint32_t)std::min(b, 255);
  return 0;
}

int GetImageSize(int image, int* width, int* height) {
  Picture* p = PictureOf(image);
  if (!p) return -1;
  if (width) *width = p->w;
  if (height) *height = p->h;
  return 0;
}

int DeleteHandle(int handle, int flags) {
  if (handle == 0 || handle == -1) return -1;
  switch (HandleKindOf(handle)) {
    case HANDLE_IMAGE:
      return RemovePicture(handle) ? 0 : -1;
    case HANDLE_SOUND:
      return SoundDeleteHandle(handle);
    default:
      return -1;
  }
}

// ---------------------------------------------------------------- kit: draws

int DrawImage(int x, int y, int image, int transparent) {
  Picture* src = PictureOf(image);
  if (!src) return -1;
  if (g_recording) {
    DrawCall c = BaseCall(DRAW_OP_IMAGE, image, transparent);
    c.x = x;
    c.y = y;
    RecordDrawCall(c);
    if (RecordingOnly()) return 0;
  }
  Target t;
  if (!CurrentTarget(&t)) return 0;
  Blit(t, *src, x, y, false, CurrentBlend(transparent != 0, true));
  return 0;
}

int DrawImageRotated(int x, int y, double scale, double angle, int image, int transparent,
                     int mirror) {
  Picture* src = PictureOf(image);
  if (!src) return -1;
  if (g_recording) {
    DrawCall c = BaseCall(DRAW_OP_ROTATED, image, transparent);
    c.x = x;
    c.y = y;
    c.scale_x = c.scale_y = scale;
    c.angle = angle;
    c.mirror = mirror;
    c.cx = src->w / 2;
    c.cy = src->h / 2;
    RecordDrawCall(c);
    if (RecordingOnly()) return 0;
  }
  return DrawTransformed(x, y, src->w / 2, src->h / 2, scale, scale, angle, image, transparent,
                         mirror);
}

int DrawImageRotatedAtPivot(int x, int y, int cx, int cy, double scale_x, double scale_y,
                            double angle, int image, int transparent, int mirror) {
  Picture* src = PictureOf(image);
  if (!src) return -1;
  if (g_recording) {
    DrawCall c = BaseCall(DRAW_OP_PIVOT, image, transparent);
    c.x = x;
    c.y = y;
    c.cx = cx;
    c.cy = cy;
    c.scale_x = scale_x;
    c.scale_y = scale_y;
    c.angle = angle;
    c.mirror = mirror;
    RecordDrawCall(c);
    if (RecordingOnly()) return 0;
  }
  return DrawTransformed(x, y, cx, cy, scale_x, scale_y, angle, image, transparent, mirror);
}

int DrawImageQuad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, int image,
                  int transparent) {
  Picture* src = PictureOf(image);
  if (!src) return -1;
  if (g_recording) {
    DrawCall c = BaseCall(DRAW_OP_QUAD, image, transparent);
    int q[8] = {x1, y1, x2, y2, x3, y3, x4, y4};
    std::memcpy(c.quad, q, sizeof q);
    c.x = x1;
    c.y = y1;
    RecordDrawCall(c);
    if (RecordingOnly()) return 0;
  }
  const int lim = 1 << 19;
  for (int v : {x1, y1, x2, y2, x3, y3, x4, y4})
    if (v > lim || v < -lim) return 0;
  Target t;
  if (!CurrentTarget(&t)) return 0;
  Blend b = CurrentBlend(transparent != 0, true);
  const int64_t w = src->w, h = src->h;
  Vtx tl{2 * (int64_t)x1, 2 * (int64_t)y1, 0, 0};
  Vtx tr{2 * (int64_t)x2, 2 * (int64_t)y2, w, 0};
  Vtx br{2 * (int64_t)x3, 2 * (int64_t)y3, w, h};
  Vtx bl{2 * (int64_t)x4, 2 * (int64_t)y4, 0, h};
  DrawTriangle(t, *src, tl, tr, br, b);
  DrawTriangle(t, *src, tl, br, bl, b);
  return 0;
}

int DrawImageStretched(int x1, int y1, int x2, int y2, int image, int transparent) {
  Picture* src = PictureOf(image);
  if (!src) return -1;
  if (g_recording) {
    DrawCall c = BaseCall(DRAW_OP_STRETCHED, image, transparent);
    c.x = x1;
    c.y = y1;
    c.x2 = x2;
    c.y2 = y2;
    RecordDrawCall(c);
    if (RecordingOnly()) return 0;
  }
  Target t;
  if (!CurrentTarget(&t)) return 0;
  DrawStretchedPixels(t, *src, x1, y1, x2, y2, CurrentBlend(transparent != 0, true),
                      g_state.sampling == SAMPLING_BILINEAR);
  return 0;
}

int DrawRect(int x1, int y1, int x2, int y2, unsigned int colour, int fill) {
  if (g_recording) {
    DrawCall c = BaseCall(DRAW_OP_RECT, 0, 1);
    c.x = x1;
    c.y = y1;
    c.x2 = x2;
    c.y2 = y2;
    c.colour = colour;
    c.fill = fill;
    RecordDrawCall(c);
    if (RecordingOnly()) return 0;
  }
  Target t;
  if (!CurrentTarget(&t)) return 0;
  if (x1 >= x2 || y1 >= y2) return 0;
  Blend b = CurrentBlend(true, false);
  b.force_opaque = true;  // the colour has alpha 255
  const uint32_t s = colour | 0xFF000000u;
  // a row of the colour as wide as the widest span, for the blended modes
  const uint32_t* colour_row = nullptr;
  if (b.mode != BLEND_MODE_NONE) {
    const int n = (int)(std::min<int64_t>(x2, t.x2) - std::max<int64_t>(x1, t.x1));
    if (n <= 0) return 0;
    uint32_t* row = ScratchA(n);
    FillPixels(row, n, s);
    colour_row = row;
  }
  const RowBlender blender(b);
  auto span = [&](int64_t y, int64_t xa, int64_t xb) {  // [xa, xb) of row y
    if (y < t.y1 || y >= t.y2) return;
    xa = std::max<int64_t>(xa, t.x1);
    xb = std::min<int64_t>(xb, t.x2);
    if (xa >= xb) return;
    int n = (int)(xb - xa);
    uint32_t* dst = t.Row((int)y) + xa;
    if (b.mode == BLEND_MODE_NONE)
      FillPixels(dst, n, s);
    else
      blender(dst, colour_row, n);
  };
  if (fill) {
    for (int64_t y = std::max(y1, t.y1); y < std::min(y2, t.y2); ++y) span(y, x1, x2);
    return 0;
  }
  span(y1, x1, x2);
  if (y2 - 1 > y1) span(y2 - 1, x1, x2);
  for (int64_t y = (int64_t)y1 + 1; y < (int64_t)y2 - 1; ++y) {
    if (y < t.y1 || y >= t.y2) continue;
    span(y, x1, (int64_t)x1 + 1);
    if (x2 - 1 > x1) span(y, (int64_t)x2 - 1, x2);
  }
  return 0;
}

int RasterDrawArgbBuffer(int x, int y, const unsigned int* pixels, int width, int height,
                         int stride_pixels) {
  if (!pixels || width <= 0 || height <= 0 || stride_pixels < width) return -1;
  if (g_recording) {
    DrawCall c = BaseCall(DRAW_OP_TEXT, 0, 1);
    c.x = x;
    c.y = y;
    c.x2 = x + width;
    c.y2 = y + height;
    RecordDrawCall(c);
    if (RecordingOnly()) return 0;
  }
  Target t;
  if (!CurrentTarget(&t)) return 0;
  Blend b = CurrentBlend(true, false);
  b.coverage = true;
  int64_t x1 = std::max<int64_t>(t.x1, x), x2 = std::min<int64_t>(t.x2, (int64_t)x + width);
  int64_t y1 = std::max<int64_t>(t.y1, y), y2 = std::min<int64_t>(t.y2, (int64_t)y + height);
  for (int64_t py = y1; py < y2 && x1 < x2; ++py) {
    const uint32_t* srow = pixels + (size_t)(py - y) * stride_pixels + (x1 - x);
    BlendRow(t.Row((int)py) + x1, srow, (int)(x2 - x1), b);
  }
  return 0;
}
