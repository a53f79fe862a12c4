// Milliseconds per frame of the stage drawing (sky, the three parallax
// layers, the back and front chip layers) in the busiest generated room,
// with the view sweeping through the room.
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/globals.h"
#include "core/images.h"
#include "lib/room_recipes.h"
#include "lib/sample_files.h"
#include "platform/hooks_draw.h"
#include "platform/kit.h"
#include "world/camera.h"
#include "world/rooms.h"
#include "world/stage_draw.h"
#include "world/stage_map.h"

namespace {

using Clock = std::chrono::steady_clock;

// Converts a steady-clock span to milliseconds; this program times wall time, so other load on the
// machine shows in its figures.
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Chips of layers 0 and 1 in a room map, or -1 when it cannot be read.
int CountChips(const char* path) {
  // Counts cells of layers 0 and 1 whose chip number is 0 or more, so a cell with chips in both
  // layers counts twice; the file is freed before returning.
  FmfFile f;
  if (!LoadFmf(&f, path)) return -1;
  int n = 0;
  for (int y = 0; y < (int)f.header.height; ++y)
    for (int x = 0; x < (int)f.header.width; ++x)
      for (int l = 0; l < 2; ++l)
        if (FmfChip(FmfCell(&f, l, x, y)) >= 0) ++n;
  FreeFmf(&f);
  return n;
}

}  // namespace

int main() {
  // The last argument 0 keeps a value already set in the environment.
  setenv("GLIMSPARK_HEADLESS", "1", 0);
  char templ[] = "/tmp/glimspark_bench_XXXXXX";
  const char* dir = mkdtemp(templ);
  std::string error;
  // The data goes into a fresh temporary folder and the program moves there, so the relative data
  // paths below resolve inside it; only WriteAllMaps is given error, so the message can print
  // empty.
  if (!dir || !WriteSamplePictures(dir) || !WriteAllMaps(DefaultRecipeDir(), dir, &error) ||
      chdir(dir) != 0) {
    fprintf(stderr, "bench_stage_draw: cannot write the sample data: %s\n", error.c_str());
    return 1;
  }
  if (InitPlatform() != 0) {
    fprintf(stderr, "bench_stage_draw: the platform did not start\n");
    return 1;
  }

  // the busiest room of the normal set
  int best_code = 0, best_chips = -1;
  char path[256];
  for (int area = 1; area <= 6; ++area)
    for (int map = 1; map <= 40; ++map) {
      snprintf(path, sizeof path, "data_noenc/map/easy/area%02d/map%02d.fmf", area, map);
      // An unreadable map counts -1 and can never beat best_chips, which starts at -1; on a tie
      // the first room found stays.
      const int n = CountChips(path);
      if (n > best_chips) best_chips = n, best_code = (area - 1) * 100 + map;
    }
  // The stage code packs area and map: area 3, map 12 gives (3 - 1) * 100 + 12 = 212, and back 212
  // / 100 + 1 = 3, 212 % 100 = 12.
  const int area = best_code / 100 + 1, map = best_code % 100;
  g_stage_code = (short)best_code;
  g_area = (short)area;

  FmfFile bg, room;
  snprintf(path, sizeof path, "data_noenc/map/area%02d/mapbg%02d.fmf", area,
           BackgroundStyleOf(best_code));
  if (!LoadFmf(&bg, path)) return 1;
  // Each map file is freed right after its expansion; the drawing below reads the expanded state,
  // such as g_stage_map.
  ExpandBackgroundMap(&bg);
  FreeFmf(&bg);
  snprintf(path, sizeof path, "data_noenc/map/easy/area%02d/map%02d.fmf", area, map);
  if (!LoadFmf(&room, path)) return 1;
  RoomLimits limits;
  ExpandRoomMap(&room, -1, 0, &limits);
  FreeFmf(&room);

  ResetImageBank();
  LoadTileSheets(area);
  LoadAreaImages(area);
  // A negative sky number leaves the sky image unset; sky_key combines area and sky, so area 2,
  // sky 3 gives 23.
  const int sky = SkyNumber(best_code);
  if (sky >= 0) {
    snprintf(path, sizeof path, "data/map/area%02d/sky%02d.bmp", area, sky);
    g_images.sky = LoadImageFile(path, 0);
    g_images.sky_key = (short)(area * 10 + sky);
  }
  const int target = CreateDrawTargetImage(896, 504, 0);
  SelectDrawTarget(target);
  // The clip stops at 448 rows, the height the sweep below also uses, so the stage never draws the
  // bottom 56 rows of the 504-row target.
  SetDrawClip(0, 0, 896, 448);
  g_status_bar_hidden = 0;
  g_camera = Camera();
  const double factors[3] = {8, 4, 2};
  for (int i = 0; i < 3; ++i) g_camera.parallax_factor[i] = factors[i];
  g_camera.overlay_factor = 1;

  // Pass 0 draws the pixels; pass 1 records the calls only, which shows the
  // share of the game-side loops apart from the rasterizer.
  const int frames = 600;
  // How far the camera can travel before the view passes the room's far edge, with 32-px cells;
  // zero or less when the room fits the view.
  const double span_x = g_stage_map.width * 32.0 - 896, span_y = g_stage_map.height * 32.0 - 448;
  printf("stage drawing of room %d (%dx%d cells, %d chips), %d frames:\n", best_code,
         g_stage_map.width, g_stage_map.height, best_chips, frames);
  for (int pass = 0; pass < 2; ++pass) {
    Clock::duration t_sky{}, t_parallax{}, t_back{}, t_front{};
    size_t calls = 0;
    for (int f = 0; f < frames; ++f) {
      const double prev_x = g_camera.x, prev_y = g_camera.y;
      // The camera moves 7 px right and 3 px down per frame as negative offsets, wrapping at the
      // span: for a 100-cell-wide room span_x is 3200 - 896 = 2304, and frame 400 gives -(2800 mod
      // 2304) = -496. A room that fits stays at 0, which also keeps fmod from a zero divisor.
      g_camera.x = span_x > 0 ? -std::fmod(f * 7.0, span_x) : 0.0;
      g_camera.y = span_y > 0 ? -std::fmod(f * 3.0, span_y) : 0.0;
      // Given the previous position, so the parallax layers move by this frame's step.
      ScrollParallax(prev_x, prev_y);
      g_frame_count = f + 1;
      // Recording starts inside each frame and is stopped only after the loop; pass 1's times
      // include the recording's cost.
      if (pass == 1) StartDrawRecording(false);
      const auto t0 = Clock::now();
      DrawSky();
      const auto t1 = Clock::now();
      for (int l = 0; l < 3; ++l) DrawParallaxLayer(l);
      const auto t2 = Clock::now();
      DrawMapLayer(0);
      const auto t3 = Clock::now();
      DrawMapLayer(1);
      const auto t4 = Clock::now();
      // Read after the front layer, so it counts the calls of all four parts of the frame.
      if (pass == 1) calls += RecordedDrawCalls().size();
      t_sky += t1 - t0;
      t_parallax += t2 - t1;
      t_back += t3 - t2;
      t_front += t4 - t3;
    }
    if (pass == 1) StopDrawRecording();
    const double total = Ms(t_sky + t_parallax + t_back + t_front) / frames;
    printf("%s\n", pass == 0 ? " drawn:" : " calls only (no pixels):");
    printf("  sky       %.3f ms/frame\n", Ms(t_sky) / frames);
    printf("  parallax  %.3f ms/frame\n", Ms(t_parallax) / frames);
    printf("  back      %.3f ms/frame\n", Ms(t_back) / frames);
    printf("  front     %.3f ms/frame\n", Ms(t_front) / frames);
    printf("  total     %.3f ms/frame%s\n", total, pass == 0 ? " (target < 1.5)" : "");
    if (pass == 1) printf("  %.1f draw calls per frame\n", (double)calls / frames);
  }
  ShutdownPlatform();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}
