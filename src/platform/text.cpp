// Text in the one system font: Shift-JIS (code page 932) lines converted to
// UTF-8 and drawn with IPAGothic, a fixed-pitch font in which a half-width
// character is 8 px and a full-width one 16 px at size 16, so one byte of
// the text is one 8-px column.
//
// Rules of the drawn text:
//  - the top-left corner of the line is at (x, y);
//  - the colour's RGB with the font's coverage as alpha (anti-aliased), or
//    hard-edged coverage with FONT_RENDER_NORMAL;
//  - it goes onto the current draw target through the rasterizer, obeying the
//    target, the clip and the blend mode, never the tint;
//  - weight 0-5 is the normal face, 6 and above bold;
//  - a byte that is not valid Shift-JIS shows as '?' in its column, and a lead
//    byte left dangling at the end is dropped.
// Rendered lines are cached (text, colour and font settings).
#include <SDL_ttf.h>
#include <dirent.h>
#include <iconv.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/hooks_media.h"
#include "platform/internal.h"
#include "platform/kit_text.h"

namespace {

constexpr size_t MAX_CACHE = 256;
constexpr size_t MAX_TEXT = 4096;

bool g_ttf_started = false;
bool g_searched = false;
std::string g_font_path;
TTF_Font* g_font = nullptr;
int g_font_opened_size = 0;
int g_size = 16;
int g_weight = 3;
int g_rendering = FONT_RENDER_ANTIALIASED;
iconv_t g_iconv = reinterpret_cast<iconv_t>(-1);

struct Rendered {
  int width = 0, height = 0;
  std::vector<unsigned int> pixels;
};
// Least recently used first.
std::list<std::pair<std::string, Rendered>> g_cache_order;
std::unordered_map<std::string, std::list<std::pair<std::string, Rendered>>::iterator> g_cache;

bool FileExists(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Looks for a file by name under a folder, a few levels deep.
std::string FindUnder(const std::string& dir, const char* name, int depth) {
  if (depth < 0) return "";
  DIR* d = opendir(dir.c_str());
  if (!d) return "";
  std::string found;
  std::vector<std::string> subdirs;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    std::string p = dir + "/" + e->d_name;
    if (strcmp(e->d_name, name) == 0 && FileExists(p)) {
      found = p;
      break;
    }
    struct stat st;
    if (stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) subdirs.push_back(p);
  }
  closedir(d);
  for (size_t i = 0; found.empty() && i < subdirs.size(); ++i) found = FindUnder(subdirs[i], name, depth - 1);
  return found;
}

const std::string& FontPath() {
  if (g_searched) return g_font_path;
  g_searched = true;
  const char* env = getenv("GLIMSPARK_FONT");
  if (env && *env && FileExists(env)) return g_font_path = env;
  const char* known[] = {"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
                         "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
                         "/usr/share/fonts/ipa-gothic/ipag.ttf",
                         "/usr/share/fonts/truetype/ipafont/ipag.ttf"};
  for (const char* k : known)
    if (FileExists(k)) return g_font_path = k;
  g_font_path = FindUnder("/usr/share/fonts", "ipag.ttf", 4);
  if (g_font_path.empty()) g_font_path = FindUnder("/usr/local/share/fonts", "ipag.ttf", 4);
  if (g_font_path.empty()) fprintf(stderr, "glimspark: the font ipag.ttf was not found; text is not drawn\n");
  return g_font_path;
}

TTF_Font* Font() {
  if (!g_ttf_started) {
    if (TTF_Init() != 0) return nullptr;
    g_ttf_started = true;
  }
  int size = g_size > 0 && g_size <= 256 ? g_size : 16;
  if (g_font && g_font_opened_size == size) return g_font;
  if (g_font) {
    TTF_CloseFont(g_font);
    g_font = nullptr;
  }
  const std::string& path = FontPath();
  if (path.empty()) return nullptr;
  g_font = TTF_OpenFont(path.c_str(), size);
  g_font_opened_size = g_font ? size : 0;
  return g_font;
}

bool IsLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Converts one character of 1 or 2 bytes; false when it is not valid.
bool ConvertChar(const char* in, size_t n, std::string* out) {
  if (g_iconv == reinterpret_cast<iconv_t>(-1)) {
    g_iconv = iconv_open("UTF-8", "CP932");
    if (g_iconv == reinterpret_cast<iconv_t>(-1)) return false;
  }
  char src[2] = {in[0], n > 1 ? in[1] : '\0'};
  char dst[16];
  char* ip = src;
  char* op = dst;
  size_t il = n, ol = sizeof dst;
  iconv(g_iconv, nullptr, nullptr, nullptr, nullptr);
  if (iconv(g_iconv, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0) return false;
  out->append(dst, static_cast<size_t>(op - dst));
  return true;
}

void ClearCache() {
  g_cache.clear();
  g_cache_order.clear();
}

const Rendered* RenderLine(const char* text, unsigned int colour) {
  if (!text || !*text) return nullptr;
  std::string sjis(text, strnlen(text, MAX_TEXT));
  std::string key = sjis;
  key.push_back('\0');
  char settings[48];
  snprintf(settings, sizeof settings, "%08x/%d/%d/%d", colour & 0xFFFFFFu, g_size, g_weight, g_rendering);
  key += settings;
  auto it = g_cache.find(key);
  if (it != g_cache.end()) {
    g_cache_order.splice(g_cache_order.end(), g_cache_order, it->second);
    return &it->second->second;
  }
  TTF_Font* font = Font();
  if (!font) return nullptr;
  std::string utf8 = ShiftJisToUtf8(sjis.c_str());
  if (utf8.empty()) return nullptr;
  TTF_SetFontStyle(font, g_weight >= 6 ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
  SDL_Color white = {255, 255, 255, 255};
  SDL_Surface* rendered = g_rendering == FONT_RENDER_NORMAL ? TTF_RenderUTF8_Solid(font, utf8.c_str(), white)
                                                            : TTF_RenderUTF8_Blended(font, utf8.c_str(), white);
  if (!rendered) return nullptr;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(rendered);
  if (!argb) return nullptr;
  Rendered r;
  r.width = argb->w;
  r.height = argb->h;
  r.pixels.resize(static_cast<size_t>(r.width) * r.height);
  unsigned int rgb = colour & 0xFFFFFFu;
  SDL_LockSurface(argb);
  for (int y = 0; y < r.height; ++y) {
    const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
    for (int x = 0; x < r.width; ++x) {
      unsigned int a = row[x] >> 24;
      // (Solid rendering's keyed background converts to alpha 0.)
      r.pixels[static_cast<size_t>(y) * r.width + x] = a ? (a << 24) | rgb : 0;
    }
  }
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
  if (g_cache.size() >= MAX_CACHE) {
    g_cache.erase(g_cache_order.front().first);
    g_cache_order.pop_front();
  }
  g_cache_order.emplace_back(key, std::move(r));
  auto last = std::prev(g_cache_order.end());
  g_cache[key] = last;
  return &last->second;
}

}  // namespace

int TextInit() {
  ClearCache();
  return 0;
}

void TextShutdown() {
  ClearCache();
  if (g_font) TTF_CloseFont(g_font);
  g_font = nullptr;
  g_font_opened_size = 0;
  if (g_ttf_started) TTF_Quit();
  g_ttf_started = false;
  if (g_iconv != reinterpret_cast<iconv_t>(-1)) iconv_close(g_iconv);
  g_iconv = reinterpret_cast<iconv_t>(-1);
}

int SetDefaultFontSize(int size) {
  if (size <= 0) return -1;
  g_size = size;
  return 0;
}

int SetDefaultFontWeight(int weight) {
  g_weight = weight;
  return 0;
}

int SetDefaultFontRendering(int rendering) {
  g_rendering = rendering;
  return 0;
}

int DrawFontText(int x, int y, unsigned int colour, const char* text) {
  if (!text) return -1;
  const Rendered* r = RenderLine(text, colour);
  if (!r) return 0;
  return RasterDrawArgbBuffer(x, y, r->pixels.data(), r->width, r->height, r->width);
}

int GetCharByteLength(unsigned char c) { return IsLead(c) ? 2 : 1; }

// ---- hooks ----
std::string ShiftJisToUtf8(const char* text) {
  std::string out;
  if (!text) return out;
  size_t n = strnlen(text, MAX_TEXT);
  for (size_t i = 0; i < n;) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t len = IsLead(c) ? 2 : 1;
    if (i + len > n) break;  // a lead byte dangling at the end
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (!ConvertChar(text + i, len, &out)) {
      out.append(len, '?');
    }
    i += len;
  }
  return out;
}

bool RenderTextLine(const char* text, unsigned int colour, int* width, int* height,
                    std::vector<unsigned int>* pixels) {
  const Rendered* r = RenderLine(text, colour);
  if (!r) return false;
  if (width) *width = r->width;
  if (height) *height = r->height;
  if (pixels) *pixels = r->pixels;
  return true;
}

bool TextFontAvailable() { return Font() != nullptr; }
