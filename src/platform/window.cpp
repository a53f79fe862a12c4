// The window, the presentation of the back buffer, the message pump and the
// headless runner.
//
// The back buffer is always a CPU picture of the SetScreenMode size, drawn by
// the same rasterizer as everything else; with a window, PresentBackBuffer
// uploads it into a streaming texture and SDL only shows it (1:1 in a
// window, scaled with its shape kept on a full-screen desktop).
//
// Headless (GLIMSPARK_HEADLESS=1 or ConfigureHeadless): no video subsystem,
// no window, no waiting. GLIMSPARK_FRAMES=N closes the window after N pumps;
// GLIMSPARK_SNAP_DIR + GLIMSPARK_SNAP_FRAMES write the game's draw screen as
// DIR/frame_NNNNNN.png at those pump calls.
#include <SDL.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "platform/hooks_draw.h"
#include "platform/images.h"
#include "platform/internal.h"
#include "platform/kit.h"
#include "platform/kit_plainfile.h"
#include "platform/raster.h"

namespace {

// Options from ConfigureHeadless; while g_hook_set is true they replace the environment in
// ReadRunConfig, except GLIMSPARK_NO_HALT.
bool g_hook_set = false;
HeadlessOptions g_hook;

// Rebuilt by ReadRunConfig at each InitPlatform; frames < 0 means no limit, and snap_frames holds
// 1-based pump counts.
struct RunConfig {
  bool headless = false;
  int frames = -1;
  std::string snap_dir;
  std::set<int> snap_frames;
  bool no_halt = false;
};
RunConfig g_run;

bool g_initialised = false;
bool g_windowed = true;
int g_screen_w = 0, g_screen_h = 0;
std::string g_caption;
bool g_cursor_visible = true;

SDL_Window* g_window = nullptr;
SDL_Renderer* g_renderer = nullptr;
SDL_Texture* g_texture = nullptr;
int g_texture_w = 0, g_texture_h = 0;

bool g_closed = false;
bool g_close_requested = false;
bool g_inactive = false;
// Counts PumpWindowMessages calls since InitPlatform; the first pump makes it 1.
int g_frame = 0;

// The working folder before EnterGameFolder changes it, so relative snapshot folders mean the
// folder the game was launched from.
std::string g_launch_dir;

// Unset, empty and "0" are off; any other text, even "false", is on.
bool EnvOn(const char* name) {
  const char* v = getenv(name);
  return v && *v && strcmp(v, "0") != 0;
}

// Empty and absolute paths pass through; a relative one joins the launch folder, or the current
// one if none was recorded: "snaps" with launch folder /tmp/run gives /tmp/run/snaps.
std::string Absolute(const std::string& dir) {
  if (dir.empty() || dir[0] == '/') return dir;
  std::string base = g_launch_dir;
  if (base.empty()) {
    char buf[PATH_MAX];
    if (getcwd(buf, sizeof buf)) base = buf;
  }
  return base.empty() ? dir : base + "/" + dir;
}

}  // namespace

// Only a whole decimal number from 1 to 599 counts; "12x", "0" and "600" all give 0, meaning no
// override.
int GetStartStageOverride() {
  const char* v = getenv("GLIMSPARK_START_STAGE");
  if (!v || !*v) return 0;
  char* end = nullptr;
  long n = strtol(v, &end, 10);
  if (*end != '\0' || n < 1 || n > 599) return 0;
  return (int)n;
}

namespace {

// no_halt is read before the hook branch because its early return skips everything below.
void ReadRunConfig() {
  g_run = RunConfig();
  g_run.no_halt = EnvOn("GLIMSPARK_NO_HALT");
  if (g_hook_set) {
    g_run.headless = g_hook.headless;
    g_run.frames = g_hook.frames;
    g_run.snap_dir = Absolute(g_hook.snap_dir);
    g_run.snap_frames.insert(g_hook.snap_frames.begin(), g_hook.snap_frames.end());
    return;
  }
  g_run.headless = EnvOn("GLIMSPARK_HEADLESS");
  if (const char* f = getenv("GLIMSPARK_FRAMES")) {
    char* end = nullptr;
    // Trailing text is accepted, so "30s" gives 30; a negative value or one with no digits keeps
    // -1.
    long n = strtol(f, &end, 10);
    if (end != f && n >= 0 && n <= INT_MAX) g_run.frames = (int)n;
  }
  if (const char* d = getenv("GLIMSPARK_SNAP_DIR")) g_run.snap_dir = Absolute(d);
  if (const char* list = getenv("GLIMSPARK_SNAP_FRAMES")) {
    const char* p = list;
    // Bytes that start no number are skipped one at a time, so "3,10 x20" yields 3, 10 and 20;
    // zero and negative numbers are parsed but dropped.
    while (*p) {
      char* end = nullptr;
      long n = strtol(p, &end, 10);
      if (end == p) {
        ++p;
        continue;
      }
      if (n > 0 && n <= INT_MAX) g_run.snap_frames.insert((int)n);
      p = end;
    }
  }
}

// Prefers the picture last used as a draw target, else the back buffer, and writes frame 42 as
// snap_dir/frame_000042.png; a missing picture or failed encoding skips the frame silently, a
// failed write is reported.
void WriteSnapshot(int frame) {
  int handle = LastPictureTarget();
  PictureView v;
  if (!(handle && PeekImage(handle, &v)) && !PeekBackBuffer(&v)) return;
  if (v.w <= 0 || v.h <= 0) return;
  std::vector<uint8_t> png;
  if (!EncodePng(v.pixels, v.w, v.h, v.stride, &png)) return;
  char name[32];
  snprintf(name, sizeof name, "/frame_%06d.png", frame);
  std::string path = g_run.snap_dir + name;
  if (!WriteFileAtomic(path.c_str(), png.data(), png.size()))
    fprintf(stderr, "glimspark: cannot write snapshot: %s\n", path.c_str());
}

void ApplyWindowMode() {
  if (!g_window) return;
  // Until SetScreenMode gives a size, 640 x 480 is used.
  int w = g_screen_w > 0 ? g_screen_w : 640, h = g_screen_h > 0 ? g_screen_h : 480;
  if (g_windowed) {
    SDL_SetWindowFullscreen(g_window, 0);
    SDL_SetWindowSize(g_window, w, h);
    // A new size keeps the old top-left corner: centre the window again, so
    // a window opened small and grown to 1280 x 720 stays on its screen.
    int display = SDL_GetWindowDisplayIndex(g_window);
    if (display < 0) display = 0;
    SDL_SetWindowPosition(g_window, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                          SDL_WINDOWPOS_CENTERED_DISPLAY(display));
  } else {
    // On X without a window manager the full-screen flag alone leaves the
    // window where and as large as it was (SDL then draws for the desktop
    // size into it, cut off): cover the display first. A window manager
    // places a full-screen window itself; this does no harm there.
    SDL_Rect bounds;
    int display = SDL_GetWindowDisplayIndex(g_window);
    // Only a window not yet full-screen is moved, so repeating the call leaves a full-screen
    // window where it is.
    if (!(SDL_GetWindowFlags(g_window) & SDL_WINDOW_FULLSCREEN) && display >= 0 &&
        SDL_GetDisplayBounds(display, &bounds) == 0) {
      SDL_SetWindowPosition(g_window, bounds.x, bounds.y);
      SDL_SetWindowSize(g_window, bounds.w, bounds.h);
    }
    SDL_SetWindowFullscreen(g_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  // The logical size makes SDL scale the texture to the window with its shape kept; the bars left
  // over show the clear colour from PresentBackBuffer.
  if (g_renderer) SDL_RenderSetLogicalSize(g_renderer, w, h);
  // Nearest sampling in a window, where the texture shows 1:1, linear when scaled full screen.
  if (g_texture)
    SDL_SetTextureScaleMode(g_texture, g_windowed ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
}

// Creates the streaming texture at the back buffer's size and recreates it whenever that size
// changes; false when there is no renderer or no back buffer yet.
bool EnsureTexture() {
  if (!g_renderer) return false;
  Picture* bb = BackBufferPicture();
  if (!bb->block || bb->w <= 0 || bb->h <= 0) return false;
  if (g_texture && g_texture_w == bb->w && g_texture_h == bb->h) return true;
  if (g_texture) SDL_DestroyTexture(g_texture);
  g_texture = SDL_CreateTexture(g_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                bb->w, bb->h);
  if (!g_texture) return false;
  g_texture_w = bb->w;
  g_texture_h = bb->h;
  SDL_SetTextureBlendMode(g_texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(g_texture, g_windowed ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  return true;
}

// SDL's drivers that show nothing: it falls back to them when no display
// answers.
bool IsInvisibleVideoDriver(const char* name) {
  return name != nullptr && (strcmp(name, "offscreen") == 0 || strcmp(name, "dummy") == 0 ||
                             strcmp(name, "evdev") == 0);
}

bool OpenWindow() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    fprintf(stderr, "glimspark: cannot start the video system: %s\n", SDL_GetError());
    return false;
  }
  // Without a display SDL picks a driver that shows nothing, and the game
  // would run where nobody sees it. Only a driver asked for by name is used.
  const char* asked = getenv("SDL_VIDEODRIVER");
  const char* driver = SDL_GetCurrentVideoDriver();
  // Only when SDL_VIDEODRIVER is unset or empty; a driver named there is used even if it shows
  // nothing.
  if ((asked == nullptr || *asked == '\0') && IsInvisibleVideoDriver(driver)) {
    fprintf(stderr,
            "glimspark: no display found (the video system fell back to its \"%s\" driver, "
            "which shows nothing): start the game on a display (DISPLAY or WAYLAND_DISPLAY), "
            "or set GLIMSPARK_HEADLESS=1 to run it without a window\n",
            driver);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return false;
  }
  int w = g_screen_w > 0 ? g_screen_w : 640, h = g_screen_h > 0 ? g_screen_h : 480;
  g_window = SDL_CreateWindow(g_caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                              h, SDL_WINDOW_HIDDEN);
  if (!g_window) {
    fprintf(stderr, "glimspark: cannot open the window: %s\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return false;
  }
  g_renderer = SDL_CreateRenderer(g_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!g_renderer) g_renderer = SDL_CreateRenderer(g_window, -1, SDL_RENDERER_SOFTWARE);
  if (!g_renderer) {
    fprintf(stderr, "glimspark: cannot draw into the window: %s\n", SDL_GetError());
    SDL_DestroyWindow(g_window);
    g_window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return false;
  }
  SDL_ShowCursor(g_cursor_visible ? SDL_ENABLE : SDL_DISABLE);
  ApplyWindowMode();
  // Without a screen size the window stays hidden; SetScreenMode shows it once it has one.
  if (g_screen_w > 0) SDL_ShowWindow(g_window);
  return true;
}

// The video subsystem is quit only when a window exists, because each failing path of OpenWindow
// has already quit it and left g_window null.
void CloseWindow() {
  if (g_texture) SDL_DestroyTexture(g_texture);
  if (g_renderer) SDL_DestroyRenderer(g_renderer);
  if (g_window) {
    SDL_DestroyWindow(g_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
  g_texture = nullptr;
  g_renderer = nullptr;
  g_window = nullptr;
  g_texture_w = g_texture_h = 0;
}

// Quit or a window close ends the run; focus loss or minimising sets g_inactive, focus gain or
// restoring clears it.
void HandleWindowEvent(const SDL_Event& e) {
  if (e.type == SDL_QUIT) {
    g_closed = true;
  } else if (e.type == SDL_WINDOWEVENT) {
    switch (e.window.event) {
      case SDL_WINDOWEVENT_CLOSE:
        g_closed = true;
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
      case SDL_WINDOWEVENT_MINIMIZED:
        g_inactive = true;
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
      case SDL_WINDOWEVENT_RESTORED:
        g_inactive = false;
        break;
      default:
        break;
    }
  }
}

}  // namespace

// ---------------------------------------------------------------- internal

bool PlatformIsHeadless() {
  // After InitPlatform the run's own setting answers; before it, the hook and then the environment
  // are checked in the same order ReadRunConfig uses.
  if (g_initialised) return g_run.headless;
  if (g_hook_set) return g_hook.headless;
  return EnvOn("GLIMSPARK_HEADLESS");
}

int PlatformFrameIndex() { return g_frame; }

const char* PlatformLaunchDir() { return g_launch_dir.c_str(); }

// ---------------------------------------------------------------- hooks

void ConfigureHeadless(const HeadlessOptions& options) {
  g_hook = options;
  g_hook_set = true;
}
void ClearHeadlessConfig() {
  g_hook = HeadlessOptions();
  g_hook_set = false;
}
void RequestClose() { g_close_requested = true; }
int FrameIndex() { return g_frame; }

bool GetWindowScreenRect(int* x, int* y, int* w, int* h) {
  if (!g_window) return false;
  SDL_GetWindowPosition(g_window, x, y);
  SDL_GetWindowSize(g_window, w, h);
  return true;
}

// ---------------------------------------------------------------- kit

int InitPlatform() {
  // A repeated call while initialised does nothing and succeeds.
  if (g_initialised) return 0;
  ReadRunConfig();
  g_closed = false;
  g_close_requested = false;
  g_inactive = false;
  g_frame = 0;
  ResetDrawState();
  if (!g_run.headless && !OpenWindow()) return -1;
  // step counts the modules started before the failing one and indexes names: a text failure
  // leaves step = 2, reports "text" and shuts down only the clock and files modules.
  int step = 0;
  bool ok = FilesInit() == 0;
  if (ok) ++step, ok = TimeInit(g_run.headless) == 0;
  if (ok) ++step, ok = TextInit() == 0;
  if (ok) ++step, ok = SoundInit(g_run.headless) == 0;
  if (ok) ++step, ok = InputInit(g_run.headless) == 0;
  if (!ok) {
    static const char* names[] = {"files", "clock", "text", "sound", "input"};
    fprintf(stderr, "glimspark: cannot start the %s module\n", names[step]);
    if (step > 3) SoundShutdown();
    if (step > 2) TextShutdown();
    if (step > 1) TimeShutdown();
    if (step > 0) FilesShutdown();
    CloseWindow();
    return -1;
  }
  g_initialised = true;
  return 0;
}

int ShutdownPlatform() {
  // Modules stop in the reverse of their start order, then the window and all pictures go; without
  // a prior InitPlatform it returns -1.
  if (!g_initialised) return -1;
  InputShutdown();
  SoundShutdown();
  TextShutdown();
  TimeShutdown();
  FilesShutdown();
  CloseWindow();
  RemoveAllPictures();
  ResetDrawState();
  g_initialised = false;
  return 0;
}

int PumpWindowMessages() {
  if (g_closed) return -1;
  // The count rises before the snapshot check, so snapshot frame 1 is taken at the first pump.
  ++g_frame;
  if (!g_run.snap_dir.empty() && g_run.snap_frames.count(g_frame)) WriteSnapshot(g_frame);
  if (g_window) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      InputHandleEvent(&e);
      HandleWindowEvent(e);
    }
    // An inactive window halts the game here until it comes back or closes.
    while (g_inactive && !g_closed && !g_run.no_halt && !g_close_requested) {
      if (SDL_WaitEventTimeout(&e, 100)) {
        InputHandleEvent(&e);
        HandleWindowEvent(e);
      }
    }
  }
  // A RequestClose takes effect only here, after the events of this pump have reached input.
  if (g_close_requested) g_closed = true;
  // With frames = 2 the first two pumps return 0 and the third, at g_frame 3, closes the run.
  if (g_run.frames >= 0 && g_frame > g_run.frames) g_closed = true;
  InputBeginFrame(g_frame);
  return g_closed ? -1 : 0;
}

int ChangeWindowMode(int windowed) {
  g_windowed = windowed != 0;
  ApplyWindowMode();
  return 0;
}

int SetWindowCaption(const char* caption) {
  g_caption = caption ? caption : "";
  if (g_window) SDL_SetWindowTitle(g_window, g_caption.c_str());
  return 0;
}

int SetLogFileEnabled(int enabled) {
  SetErrorLogEnabled(enabled != 0);
  return 0;
}

int SetCursorVisible(int visible) {
  g_cursor_visible = visible != 0;
  if (g_window) SDL_ShowCursor(g_cursor_visible ? SDL_ENABLE : SDL_DISABLE);
  return 0;
}

int SetScreenMode(int width, int height, int bits, int refresh) {
  // A side that is not positive or exceeds MAX_PICTURE_SIDE is refused before any state changes.
  if (width <= 0 || height <= 0 || width > MAX_PICTURE_SIDE || height > MAX_PICTURE_SIDE) return -1;
  g_screen_w = width;
  g_screen_h = height;
  ResizeBackBuffer(width, height);
  if (g_window) {
    ApplyWindowMode();
    // The texture follows the new size now rather than at the next present, and the hidden window
    // appears.
    EnsureTexture();
    SDL_ShowWindow(g_window);
  }
  return 0;
}

int PresentBackBuffer() {
  if (!g_window) return 0;
  if (!EnsureTexture()) return -1;
  Picture* bb = BackBufferPicture();
  // Stride is in 32-bit pixels, so times 4 gives SDL's pitch in bytes; the whole back buffer is
  // uploaded on each present.
  SDL_UpdateTexture(g_texture, nullptr, bb->Row(0), bb->Stride() * 4);
  SDL_SetRenderDrawColor(g_renderer, 0, 0, 0, 255);
  SDL_RenderClear(g_renderer);
  SDL_RenderCopy(g_renderer, g_texture, nullptr, nullptr);
  SDL_RenderPresent(g_renderer);
  return 0;
}

void FatalError(const char* what, const char* file) {
  fprintf(stderr, "glimspark: %s%s%s\n", what, file ? ": " : "", file ? file : "");
  exit(1);
}

void EnterGameFolder(const char* argv0) {
  char cwd[PATH_MAX];
  // Recorded before the chdir below so Absolute can still resolve relative paths against the
  // launch folder.
  if (getcwd(cwd, sizeof cwd)) g_launch_dir = cwd;
  const char* home = getenv("GLIMSPARK_HOME");
  std::string dir;
  if (home && *home) {
    dir = home;
  } else {
    char buf[PATH_MAX];
    // Without GLIMSPARK_HOME the running executable's folder is used; if its link cannot be read
    // the folder stays as it was.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) {
      buf[n] = 0;
      dir = buf;
      dir = dir.substr(0, dir.rfind('/'));
    }
  }
  if (!dir.empty() && chdir(dir.c_str()) != 0) FatalError("cannot enter the game folder", dir.c_str());
}
