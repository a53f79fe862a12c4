// Milliseconds per frame of a busy room: the generated data set (written by
// glimspark-mkdata into a temporary folder and loaded the way the game loads
// it), the busiest room, the player holding fire with each weapon in turn at
// full level, about 20 explosions in flight and the status bar. One frame is
// the game's own frame (input, updates and draws, the status bar, and the
// end of frame with its bilinear present); the present is also timed alone
// so that update plus draw can be told apart.
//
// Other work on a shared machine slows whole runs down (by up to half on the
// machines at hand), so each weapon runs several times and the run with the
// lowest median counts; the slowest run's median is printed beside it.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/balance.h"
#include "core/end_frame.h"
#include "core/globals.h"
#include "core/images.h"
#include "core/input.h"
#include "core/main_loops.h"
#include "core/sound.h"
#include "core/startup.h"
#include "frontend/options.h"
#include "platform/crt.h"
#include "platform/kit.h"
#include "player/player.h"
#include "player/weapons.h"
#include "world/camera.h"
#include "world/effects.h"
#include "world/explosions.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/stage_map.h"

namespace {

// Thread CPU time, so other work on the machine disturbs the figures less.
double NowMs() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

uint32_t g_seed = 4242;
int Next(int n) {  // the benchmark's own numbers: the game's sequence is left alone
  g_seed = g_seed * 1103515245u + 12345u;
  return (int)((g_seed >> 8) % (uint32_t)n);
}

// Writes the data set with the generator beside this program.
bool WriteDataSet(const std::string& dir) {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return false;
  std::string tool = (self.parent_path() / "glimspark-mkdata").string();
  std::string cmd = "'" + tool + "' '" + dir + "' >/dev/null";
  return std::system(cmd.c_str()) == 0;
}

// The room with the most map cells in use (the generated set's busiest).
int BusiestRoom() {
  int best = 1;
  long best_size = -1;
  char path[128];
  for (int area = 1; area <= 6; ++area)
    for (int map = 1; map <= 40; ++map) {
      snprintf(path, sizeof path, "data_noenc/map/easy/area%02d/map%02d.fmf", area, map);
      std::error_code ec;
      const long size = (long)std::filesystem::file_size(path, ec);
      if (!ec && size > best_size) best_size = size, best = (area - 1) * 100 + map;
    }
  return best;
}

void KeepPlayerArmed(int weapon) {
  for (int w = 0; w < WEAPON_COUNT; ++w) {
    g_progress.weapon_level[w] = 5;
    g_progress.weapon_charge[w] = GetWeaponCapacityOf(w);
  }
  g_progress.weapon = (short)weapon;
  g_player.selected_weapon = (short)weapon;
  g_progress.hp = g_progress.max_hp;  // debris and enemies do not end the run
  g_player.death_counter = 0;
  g_input_mode = INPUT_MODE_SCRIPTED;
  for (int i = 0; i < SCRIPTED_BUTTON_COUNT; ++i) g_scripted_buttons[i] = 0;
  g_scripted_buttons[CONTROL_SHOT] = 1;
  g_fire_enabled = 1;
}

// A new explosion near the player every third frame: the biggest live about
// 60 frames, so some 20 are in flight.
void SpawnExplosionNearPlayer(int frame) {
  if (frame % 3 != 0) return;
  const double x = g_player.x + Next(700) - 350, y = g_player.y + Next(360) - 220;
  switch (Next(4)) {
    case 0: SpawnExplosionHuge(2, 1, 0, x, y); break;
    case 1: SpawnExplosionLarge(1, 0, x, y, 2); break;
    case 2: SpawnExplosionMedium(1, 0, x, y); break;
    default: SpawnExplosionSmall(1, 0, x, y); break;
  }
}

struct Figures {
  double frame, present, effects;
};

Figures RunWeapon(int weapon, int frames, int room) {
  g_seed = 4242;  // every run of a weapon sees the same explosions and game
  GameSrand(1);
  g_stage_code = (short)room;
  g_stage_loop_done = 0;
  if (LoadStage() == 0) {
    fprintf(stderr, "bench_busy_frame: room %d does not load\n", g_stage_code);
    exit(1);
  }
  RespawnAtCheckpoint();
  std::vector<double> frame_ms, present_ms;
  long effects = 0;
  for (int f = 0; f < frames; ++f) {
    KeepPlayerArmed(weapon);
    SpawnExplosionNearPlayer(f);
    const double a = NowMs();
    RunFrame();
    const double b = NowMs();
    // the present of the same picture once more, alone
    SelectDrawTarget(DRAW_TARGET_BACK_BUFFER);
    SetSamplingMode(SAMPLING_BILINEAR);
    PresentFrame();
    SetSamplingMode(SAMPLING_NEAREST);
    SelectDrawTarget(g_draw_screen);
    const double c = NowMs();
    if (f >= 60) {  // after the explosions have built up
      frame_ms.push_back(b - a);
      present_ms.push_back(c - b);
      for (int i = 0; i < EFFECT_POOL_SIZE; ++i) effects += g_effects[i].state != 0;
    }
  }
  return {Median(frame_ms), Median(present_ms), (double)effects / std::max(1, frames - 60)};
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 && atoi(argv[1]) > 60 ? atoi(argv[1]) : 360;
  setenv("GLIMSPARK_HEADLESS", "1", 0);
  char templ[] = "/tmp/glimspark_busy_XXXXXX";
  const char* dir = mkdtemp(templ);
  if (!dir || !WriteDataSet(dir) || chdir(dir) != 0) {
    fprintf(stderr, "bench_busy_frame: cannot write the data set (glimspark-mkdata built?)\n");
    return 1;
  }
  // the game's start-up, as far as a room needs it
  LoadOptions();
  if (InitPlatform() != 0) {
    fprintf(stderr, "bench_busy_frame: the platform did not start\n");
    return 1;
  }
  int width, height;
  GetScreenModeSize(3, &width, &height);
  g_settings.screen_mode = 3;
  SetScreenMode(width, height, 32, 60);
  InitGlobals();
  SetImageColorKey(255, 0, 255);
  SetDefaultFontSize(16);
  SetDefaultFontWeight(3);
  SetDefaultFontRendering(FONT_RENDER_ANTIALIASED);
  LoadBalance();
  LoadCommonSounds();
  LoadCommonImages();
  LoadStandardImages();
  ResetGameLoopState();
  StartNewGame();
  g_keep_running = 1;

  static const char* const kNames[WEAPON_COUNT] = {"drill",   "sub",    "machine gun", "shotgun",
                                                   "rocket",  "homing", "lightning",   "disrupter"};
  const int room = argc > 3 && atoi(argv[3]) > 0 ? atoi(argv[3]) : BusiestRoom();
  // a fourth argument: runs per weapon
  const int runs = argc > 4 && atoi(argv[4]) > 0 ? atoi(argv[4]) : 3;
  printf("busy frame: room %d, ~20 explosions in flight, status bar, present at %dx%d; "
         "median of %d frames, thread CPU time, the quickest of %d runs\n",
         room, width, height, frames - 60, runs);
  int worst = 0;
  double worst_ms = -1, worst_present = 0;
  // a second argument runs that weapon alone (for profiling; -1 all), a
  // third picks the room (a stage code) instead of the busiest one
  const int only = argc > 2 ? atoi(argv[2]) : -1;
  for (int w = 0; w < WEAPON_COUNT; ++w) {
    if (only >= 0 && w != only) continue;
    Figures fig{};
    double slowest = 0;
    for (int k = 0; k < runs; ++k) {
      const Figures f = RunWeapon(w, frames, room);
      if (k == 0 || f.frame - f.present < fig.frame - fig.present) fig = f;
      slowest = std::max(slowest, f.frame - f.present);
    }
    printf("  %-12s frame %.3f ms (update + draw %.3f, present %.3f), %.0f effects live; slowest run %.3f\n",
           kNames[w], fig.frame, fig.frame - fig.present, fig.present, fig.effects, slowest);
    if (fig.frame - fig.present > worst_ms) worst_ms = fig.frame - fig.present, worst = w, worst_present = fig.present;
  }
  printf("  busiest (%s): update + draw %.3f ms/frame (target < 2), with the present %.3f\n",
         kNames[worst], worst_ms, worst_ms + worst_present);
  ShutdownPlatform();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}
