// The heavy synthetic frame: six full-screen colour-keyed layers of 32-px
// tiles, 300 rotated and scaled sprites, 200 additive effects and the
// present scaled to 1280 x 720; drawn by our rasterizer and, on the same
// draw list, by SDL's software renderer. Prints ms per frame and the ratio.
#include <SDL.h>

#include <time.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/raster.h"

namespace {

// One draw: the top-left corner for tiles and the point passed to the rotated draws for sprites
// and effects; kind picks one of the four pictures of its group, mirror flips sprites only, and
// param is an effect's additive strength (128 to 255) and a constant 255 elsewhere.
struct Sprite {
  int x, y;
  double scale, angle;
  int kind, mirror, param;
};

// Each of the six tile layers covers the 896 x 504 screen: 28 columns by 16 rows (y 0 to 480), 448
// tiles a layer, 2688 in all.
struct DrawList {
  std::vector<Sprite> tiles[6];
  std::vector<Sprite> sprites, effects;
};

// Fixed seed, so every run builds the same list.
uint32_t g_seed = 12345;
// Linear congruential step that drops the low 8 bits, which cycle with short periods in this kind
// of generator; n must be positive.
int Next(int n) {
  g_seed = g_seed * 1103515245u + 12345u;
  return (int)((g_seed >> 8) % (uint32_t)n);
}

DrawList MakeList() {
  DrawList d;
  for (int l = 0; l < 6; ++l)
    for (int y = 0; y < 504; y += 32)
      for (int x = 0; x < 896; x += 32) d.tiles[l].push_back({x, y, 1, 0, Next(4), 0, 255});
  // Sprite scales run from 0.5 to 0.5 + 99/66 = 2.0, and the angle, 1024 steps of 0.006135 rad,
  // covers about a full turn, which the SDL pass turns into degrees.
  for (int i = 0; i < 300; ++i)
    d.sprites.push_back({Next(896), Next(504), 0.5 + Next(100) / 66.0, Next(1024) * 0.006135,
                         Next(4), Next(2), 255});
  // Effects are smaller, 0.5 to 1.49, never mirrored, with a strength of 128 to 255.
  for (int i = 0; i < 200; ++i)
    d.effects.push_back({Next(896), Next(504), 0.5 + Next(100) / 100.0, Next(1024) * 0.006135,
                         Next(4), 0, 128 + Next(128)});
  return d;
}

// Pixels of the test pictures: 32-px tiles with a keyed quarter, 64-px
// sprites with a keyed border, 48-px round glows.
std::vector<uint32_t> TilePixels(int k) {
  // Red rises with x and green with y in steps of 8, blue with the kind; odd kinds get the key
  // colour in the top-left 16 x 16 quarter.
  std::vector<uint32_t> px(32 * 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      px[y * 32 + x] = (x < 16 && y < 16 && k % 2) ? 0xFFFF00FFu
                                                   : 0xFF000000u | ((x * 8) << 16) | ((y * 8) << 8) | (k * 60);
  return px;
}
std::vector<uint32_t> SpritePixels(int k) {
  // Pixels more than 30 px from the centre (900 is 30 squared) take the key colour, leaving a
  // round sprite on a square picture.
  std::vector<uint32_t> px(64 * 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      int dx = x - 32, dy = y - 32;
      px[y * 64 + x] = dx * dx + dy * dy > 900 ? 0xFFFF00FFu
                                                : 0xFF000000u | ((k * 50) << 16) | ((x * 4) << 8) | (y * 4);
    }
  return px;
}
std::vector<uint32_t> GlowPixels(int k) {
  std::vector<uint32_t> px(48 * 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) {
      int dx = x - 24, dy = y - 24;
      // Brightness falls from 255 at the centre by half the squared distance and reaches 0 from
      // about 22.6 px out, since 255 * 2 = 510 is about 22.6 squared; green scales with kind / 4.
      int v = std::max(0, 255 - (dx * dx + dy * dy) / 2);
      px[y * 48 + x] = 0xFF000000u | (v << 16) | ((v * k / 4) << 8) | (v / 2);
    }
  return px;
}

// Registers a picture with our rasterizer and returns its number; with key set, each pixel of the
// key colour loses its alpha byte, so it stays in the picture but is marked clear.
int MakeOurs(int w, int h, const std::vector<uint32_t>& px, bool key) {
  Picture p;
  p.block = std::make_shared<PixelBlock>();
  p.block->w = w;
  p.block->h = h;
  p.block->px = px;
  if (key)
    for (auto& c : p.block->px)
      if ((c & 0xFFFFFF) == 0xFF00FF) c &= 0xFFFFFF;
  p.w = w;
  p.h = h;
  return AddPicture(p);
}

// Thread CPU time, so other work on the machine disturbs the figures less.
using Clock = double;
Clock Now() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}
// Both readings are milliseconds of thread CPU time.
double Ms(Clock a, Clock b) { return b - a; }
// Takes its copy by value, so sorting leaves the caller's samples alone; for an even count it
// picks the upper of the two middle values, and 0 when there are none.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  // "ours" skips SDL's renderer (for profiling), "sse2" keeps to the SSE2
  // kernels, "notrim" draws keyed row ends too; a number sets the frame count
  bool ours_only = false;
  int frames = 40;
  // Arguments go in any order; an unknown word is ignored, and a number only counts when above
  // zero.
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "ours") ours_only = true;
    else if (std::string(argv[i]) == "sse2") UseWideRasterKernels(false);
    else if (std::string(argv[i]) == "notrim") TrimKeyedEnds(false);
    else if (atoi(argv[i]) > 0) frames = atoi(argv[i]);
  }
  // Built once, so both renderers draw the very same list.
  const DrawList list = MakeList();

  // ---- ours
  int tiles[4], sprites[4], glows[4];
  for (int k = 0; k < 4; ++k) {
    tiles[k] = MakeOurs(32, 32, TilePixels(k), true);
    sprites[k] = MakeOurs(64, 64, SpritePixels(k), true);
    glows[k] = MakeOurs(48, 48, GlowPixels(k), true);
  }
  // Each frame is drawn into this 896 x 504 picture, then stretched to the 1280 x 720 back buffer,
  // a factor of 10/7 on both axes.
  int screen = CreateDrawTargetImage(896, 504, 0);
  ResizeBackBuffer(1280, 720);
  std::vector<double> phase[5];  // tiles, sprites, effects, present, whole frame
  for (int f = 0; f < frames; ++f) {
    auto a = Now();
    SelectDrawTarget(screen);
    // Tiles draw without blending; the mode is set at the start of each frame and of each phase.
    SelectBlendMode(BLEND_MODE_NONE, 0);
    for (const auto& layer : list.tiles)
      for (const Sprite& s : layer) DrawImage(s.x, s.y, tiles[s.kind], 1);
    auto b = Now();
    for (const Sprite& s : list.sprites)
      DrawImageRotated(s.x, s.y, s.scale, s.angle, sprites[s.kind], 1, s.mirror);
    auto c = Now();
    for (const Sprite& s : list.effects) {
      // Set per effect, since each carries its own strength.
      SelectBlendMode(BLEND_MODE_ADD, s.param);
      DrawImageRotated(s.x, s.y, s.scale, s.angle, glows[s.kind], 1, 0);
    }
    // Blending is off again before the present's stretched draw.
    SelectBlendMode(BLEND_MODE_NONE, 0);
    auto d = Now();
    SelectDrawTarget(DRAW_TARGET_BACK_BUFFER);
    SetSamplingMode(SAMPLING_BILINEAR);
    DrawImageStretched(0, 0, 1280, 720, screen, 1);
    // Back to nearest sampling, so bilinear filtering stays limited to the present.
    SetSamplingMode(SAMPLING_NEAREST);
    auto e = Now();
    phase[0].push_back(Ms(a, b));
    phase[1].push_back(Ms(b, c));
    phase[2].push_back(Ms(c, d));
    phase[3].push_back(Ms(d, e));
    phase[4].push_back(Ms(a, e));
  }
  // The ratio below uses this whole-frame median, not the sum of the phase medians.
  double ours = Median(phase[4]);
  if (ours_only) {
    printf("  ours: %.2f ms/frame (tiles %.2f, sprites %.2f, effects %.2f, present %.2f)\n", ours,
           Median(phase[0]), Median(phase[1]), Median(phase[2]), Median(phase[3]));
    return 0;
  }

  // ---- SDL's software renderer on the same list
  SDL_Surface* back = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
  // The renderer draws into a 1280 x 720 surface in memory, the counterpart of our back buffer.
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(back);
  if (!r) {
    fprintf(stderr, "no SDL software renderer: %s\n", SDL_GetError());
    return 1;
  }
  // SDL_CreateRGBSurfaceWithFormatFrom wraps px without copying, so keying px afterwards still
  // changes the surface before the texture is made; px is the lambda's own by-value copy and lives
  // until after the texture exists.
  auto texture = [&](int w, int h, std::vector<uint32_t> px, bool key) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
    if (key) {
      for (auto& c : px)
        if ((c & 0xFFFFFF) == 0xFF00FF) c &= 0xFFFFFF;
      // Keyed pixels now have zero alpha, so alpha blending leaves them out; an unkeyed surface
      // draws opaque.
      SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_FreeSurface(s);
    return t;
  };
  SDL_Texture *stiles[4], *ssprites[4], *sglows[4];
  for (int k = 0; k < 4; ++k) {
    stiles[k] = texture(32, 32, TilePixels(k), true);
    ssprites[k] = texture(64, 64, SpritePixels(k), true);
    // Glows are left unkeyed and draw additively, their strength applied per effect as alpha
    // modulation.
    sglows[k] = texture(48, 48, GlowPixels(k), false);
    SDL_SetTextureBlendMode(sglows[k], SDL_BLENDMODE_ADD);
  }
  SDL_Texture* starget = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 896, 504);
  // Linear scaling for the final stretch, matching our bilinear present.
  SDL_SetTextureScaleMode(starget, SDL_ScaleModeLinear);
  std::vector<double> sdl_frames;
  for (int f = 0; f < frames; ++f) {
    Clock s0 = Now();
    SDL_SetRenderTarget(r, starget);
    for (const auto& layer : list.tiles)
      for (const Sprite& s : layer) {
        SDL_Rect dst{s.x, s.y, 32, 32};
        SDL_RenderCopy(r, stiles[s.kind], nullptr, &dst);
      }
    for (const Sprite& s : list.sprites) {
      // SDL places by rectangle, so the square of side 64 * scale is centred on the sprite's
      // point, and the angle goes from radians to degrees.
      double w = 64 * s.scale;
      SDL_FRect dst{(float)(s.x - w / 2), (float)(s.y - w / 2), (float)w, (float)w};
      SDL_RenderCopyExF(r, ssprites[s.kind], nullptr, &dst, s.angle * 180 / M_PI, nullptr,
                        s.mirror ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    }
    for (const Sprite& s : list.effects) {
      double w = 48 * s.scale;
      SDL_FRect dst{(float)(s.x - w / 2), (float)(s.y - w / 2), (float)w, (float)w};
      SDL_SetTextureAlphaMod(sglows[s.kind], (Uint8)s.param);
      SDL_RenderCopyExF(r, sglows[s.kind], nullptr, &dst, s.angle * 180 / M_PI, nullptr,
                        SDL_FLIP_NONE);
    }
    SDL_SetRenderTarget(r, nullptr);
    SDL_RenderCopy(r, starget, nullptr, nullptr);
    // Makes SDL carry out its queued draws before the clock is read, so their cost falls inside
    // the frame's timing.
    SDL_RenderFlush(r);
    sdl_frames.push_back(Ms(s0, Now()));
  }
  double sdl = Median(sdl_frames);

  printf("heavy frame, median of %d frames each, one core, thread CPU time\n", frames);
  printf("  ours: %.2f ms/frame (tiles %.2f, sprites %.2f, effects %.2f, present %.2f)\n", ours,
         Median(phase[0]), Median(phase[1]), Median(phase[2]), Median(phase[3]));
  printf("  SDL software renderer: %.2f ms/frame\n", sdl);
  // Above 1 means SDL's renderer took longer than ours.
  printf("  ratio SDL / ours: %.2f\n", sdl / ours);
  return 0;
}
