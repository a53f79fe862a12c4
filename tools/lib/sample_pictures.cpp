#include "lib/sample_pictures.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "core/images.h"
#include "core/text.h"
#include "lib/pixel_font.h"
#include "lib/sample_files.h"

namespace {

struct Size {
  int w, h;
};

// Sizes of the single pictures, by what draws them; anything else is a
// 64 x 64 placeholder.
struct SingleSize {
  const char* suffix;
  int w, h;
};
const SingleSize kSingleSizes[] = {
    {"data/titleback.bmp", 896, 504},
    {"data/titleback_3.bmp", 896, 504},
    {"data/titleback_2.bmp", 416, 504},
    {"data/titleback2.bmp", 896, 504},
    {"data/titlelogo.bmp", 512, 128},
    {"data/oxb.bmp", 896, 504},
    {"data/demo/logo.bmp", 384, 128},
    {"data/waku.bmp", 896, 56},
    {"data/bossgeji.png", 232, 20},
    {"data/bossgeji_frame.bmp", 248, 28},
    {"data/dialog.bmp", 320, 128},
    {"data/dialog2.bmp", 480, 64},
    {"data/save_select.bmp", 640, 32},
    {"data/menu_bg.png", 256, 24},
    {"data/menu_bg_.png", 256, 24},
    {"data/demo/window.bmp", 544, 360},
    {"data/demo/window03.bmp", 544, 136},
    {"data/item/icons3.bmp", 32, 32},
    {"data/item/icons4.bmp", 32, 32},
    {"data/item/wp_out.bmp", 160, 32},
    {"data/weapon/select.bmp", 896, 448},
    {"data/weapon/upgrade.bmp", 896, 448},
    {"data/weapon/infini.bmp", 32, 16},
    {"data/weapon/laser.bmp", 64, 32},
    {"data/weapon/smarteff.bmp", 256, 256},
    {"data/bullet/standard1/laser1.bmp", 64, 16},
    {"data/bullet/standard1/laser2.bmp", 64, 16},
    {"data/bullet/standard1/laser3.bmp", 64, 16},
    {"data/bullet/area04/alarm1.bmp", 64, 16},
    {"data/bullet/area04/alarm2.bmp", 64, 16},
    {"data/effect/boss_death.png", 512, 512},
    {"data/effect/yakkyou1.bmp", 8, 4},
    {"data/effect/yakkyou2.bmp", 12, 6},
    {"data/effect/yakkyou3.bmp", 16, 8},
    {"data/effect/yakkyou4.bmp", 20, 10},
    {"data/map/area01/rain.bmp", 256, 256},
    {"data/map/area01/sky.bmp", 448, 448},
    {"data/map/area01/mt.bmp", 448, 192},
    {"data/map/area01/rainbow.bmp", 256, 192},
    {"data/map/chkpt.bmp", 64, 96},
    {"data/map/chkpt2.bmp", 64, 96},
    {"data/map/gate_1.bmp", 64, 128},
    {"data/map/gate_2.bmp", 64, 128},
    {"data/map/gate_3.bmp", 64, 128},
    {"data/map/break1_1.bmp", 32, 32},
    {"data/map/ex.bmp", 32, 32},
    {"data/map/up.bmp", 32, 32},
    {"data/enemy/stage526/black.bmp", 896, 504},
    {"data/enemy/stage526/end.bmp", 896, 504},
};

// Front-end pictures that the screens load themselves (not through the
// bank's tables).
struct ExtraSheet {
  const char* path;
  int cols, rows, w, h;
};
const ExtraSheet kFrontEndSheets[] = {
    {"data/selectU.bmp", 2, 1, 32, 32},
    {"data/selectD.bmp", 2, 1, 32, 32},
    {"data/select.png", 2, 1, 32, 32},
    {"data/selectR.png", 2, 1, 32, 32},
};
const char* const kFrontEndSingles[] = {
    "data/demo/logo.bmp", "data/titleback_2.bmp", "data/titlelogo.bmp", "data/titleback2.bmp",
    "data/oxb.bmp",       "data/menu_bg.png",     "data/menu_bg_.png",  "data/dialog2.bmp",
};

Size SingleSizeFor(const std::string& path) {
  for (const SingleSize& s : kSingleSizes) {
    if (path == s.suffix) return {s.w, s.h};
  }
  if (path.find("/sky0") != std::string::npos) return {896, 448};
  const char* base = strrchr(path.c_str(), '/');
  base = base ? base + 1 : path.c_str();
  if (strncmp(base, "boss", 4) == 0) return {192, 192};
  if (strncmp(base, "gate", 4) == 0) return {64, 128};
  if (strncmp(base, "lift", 4) == 0) return {128, 32};
  if (strncmp(base, "kabe", 4) == 0) return {64, 128};
  return {64, 64};
}

void AddSpec(std::map<std::string, PictureSpec>* out, const ImageLoad& e, const char* path) {
  PictureSpec s;
  s.path = path;
  if (e.count > 0) {
    s.sheet = true;
    s.cols = e.cols;
    s.rows = e.rows;
    s.cell_w = e.cell_w;
    s.cell_h = e.cell_h;
  } else {
    Size z = SingleSizeFor(s.path);
    s.cell_w = z.w;
    s.cell_h = z.h;
  }
  auto it = out->find(s.path);
  if (it == out->end()) {
    (*out)[s.path] = s;
    return;
  }
  // the largest cut wins (some lists take only the first cell of a sheet)
  PictureSpec& have = it->second;
  if (s.sheet && have.sheet) {
    if (s.cols > have.cols) have.cols = s.cols;
    if (s.rows > have.rows) have.rows = s.rows;
  }
}

void AddList(std::map<std::string, PictureSpec>* out, const ImageList& list) {
  for (int i = 0; i < list.count; i++) {
    const ImageLoad& e = list.entries[i];
    if (e.path != nullptr && e.target != IMG_MENU_TEXTS) AddSpec(out, e, e.path);
  }
}

// --- drawing ---------------------------------------------------------------

uint32_t Shade(uint32_t c, int percent) {
  int r = ((c >> 16) & 0xFF) * percent / 100, g = ((c >> 8) & 0xFF) * percent / 100,
      b = (c & 0xFF) * percent / 100;
  if (r > 255) r = 255;
  if (g > 255) g = 255;
  if (b > 255) b = 255;
  // never the colour key
  if (r == 255 && g == 0 && b == 255) g = 1;
  return (uint32_t)(r << 16 | g << 8 | b);
}

uint32_t FamilyColour(const std::string& p) {
  if (p.compare(0, 10, "data/jiki/") == 0) return 0x3C78FF;
  if (p.compare(0, 11, "data/enemy/") == 0) return 0xE03C3C;
  if (p.compare(0, 12, "data/bullet/") == 0) return 0xF0DC28;
  if (p.compare(0, 12, "data/effect/") == 0) return 0xFF8C28;
  if (p.compare(0, 10, "data/item/") == 0) return 0x3CC850;
  if (p.compare(0, 12, "data/weapon/") == 0) return 0x3CDCF0;
  if (p.compare(0, 9, "data/map/") == 0) return 0xA0A0A0;
  return 0x9080B0;
}

bool IsChipSheet(const std::string& p) {
  return p.find("/haikei") != std::string::npos || p.find("/chikei") != std::string::npos ||
         p.find("/mapb") != std::string::npos;
}

void DrawNumber(RgbImage* img, int n, int x, int y, int w, int h) {
  char buf[16];
  snprintf(buf, sizeof buf, "%d", n);
  int len = (int)strlen(buf);
  int scale = (w >= 48 && h >= 40) ? 2 : 1;
  if (len * 6 * scale > w - 2 || 7 * scale > h - 2) return;
  DrawPixelTextOutlined(img, buf, x + 2, y + 2, scale, 0xFFFFFF, 0x101010);
}

// A sprite cell: a body in the family colour whose shade and pointer turn
// with the cell number, so animation, pacing and mirroring show on screen.
void DrawSpriteCell(RgbImage* img, int x, int y, int w, int h, int n, uint32_t colour) {
  uint32_t body = Shade(colour, 70 + (n * 37) % 50);
  int mw = w * 3 / 4, mh = h * 3 / 4;
  FillEllipse(img, x + (w - mw) / 2, y + (h - mh) / 2, mw, mh, body);
  FillEllipse(img, x + (w - mw) / 2 + mw / 6, y + (h - mh) / 2 + mh / 6, mw / 3, mh / 3,
              Shade(colour, 130));
  // the pointer: from the centre toward the right, turned 30 degrees per cell
  static const int kDx[12] = {100, 87, 50, 0, -50, -87, -100, -87, -50, 0, 50, 87};
  static const int kDy[12] = {0, 50, 87, 100, 87, 50, 0, -50, -87, -100, -87, -50};
  int cx = x + w / 2, cy = y + h / 2;
  int len = (mw < mh ? mw : mh) / 2;
  int k = n % 12;
  DrawLine(img, cx, cy, cx + kDx[k] * len / 100, cy + kDy[k] * len / 100, 0xFFFFFF);
  // a notch on the right edge marks the unmirrored side
  FillRect(img, x + w - 1 - w / 8, y + h / 2 - h / 16, w / 8, h / 8 + 1, 0x202020);
  DrawNumber(img, n, x, y, w, h);
}

// Chips: 0 is empty; the front (terrain) chips are bright blocks with
// bevelled edges, the back chips darker scenery, the parallax tiles darker
// still, so terrain stands out against what lies behind it.
enum ChipLayer { CHIP_FRONT, CHIP_BACK, CHIP_PARALLAX };

void DrawChipCell(RgbImage* img, int x, int y, int w, int h, int n, ChipLayer layer) {
  if (n == 0) return;
  static const uint32_t kBase[] = {0xA8A8A8, 0x3C4658, 0x283246};
  static const int kEdge[] = {150, 120, 110};
  uint32_t base = Shade(kBase[layer], 75 + (n * 13) % 30);
  FillRect(img, x, y, w, h, base);
  FillRect(img, x, y, w, 2, Shade(base, kEdge[layer]));
  FillRect(img, x, y, 2, h, Shade(base, kEdge[layer]));
  FillRect(img, x, y + h - 2, w, 2, Shade(base, 55));
  FillRect(img, x + w - 2, y, 2, h, Shade(base, 55));
  if (layer == CHIP_FRONT) DrawNumber(img, n, x + 1, y + 1, w - 2, h - 2);
}

// Area-map cells: p a visited room, p + 4 the same room known from the map
// item (columns 4..7 of the sheet, dimmer), 123 an empty cell, 127 the player.
void DrawAreaMapCell(RgbImage* img, int x, int y, int w, int h, int n) {
  if (n == 123) {
    FillRect(img, x, y, w, h, 0x101828);
    FrameRect(img, x, y, w, h, 0x1C2638);
    return;
  }
  if (n == 127) {
    FillRect(img, x + 8, y + 3, w - 16, h - 6, 0xFFE040);
    return;
  }
  const bool known = (n % 8) >= 4;
  const uint32_t fill = known ? 0x30506C : 0x4C90C8;
  FillRect(img, x, y, w, h, fill);
  FrameRect(img, x, y, w, h, known ? 0x6C8CA8 : 0xC8E8FF);
  DrawNumber(img, n, x + 1, y + 1, w - 2, h - 2);
}

// The status bar's and the equipment screen's sheets: labelled icons, slot
// frames and cursors that leave what lies under them visible.
bool DrawStatusCell(RgbImage* img, const std::string& p, int x, int y, int w, int h, int n) {
  if (p == "data/item/icons.bmp") {
    static const char* const kLabels[16] = {"DRL", "GUN", "MG", "SG", "RKT", "HOM", "LTN", "DSR",
                                            "PTS", "EN",  "UP", "HP", "KEY", "GGL", "GG2", "RD"};
    FillEllipse(img, x + 1, y + 1, w - 2, h - 2, n < 8 ? 0x2C8C3C : 0x3C5CB4);
    FillEllipse(img, x + 5, y + 4, w - 10, h - 10, n < 8 ? 0x3CC850 : 0x5C84E8);
    const int len = (int)strlen(kLabels[n % 16]);
    DrawPixelTextOutlined(img, kLabels[n % 16], x + (w - 6 * len) / 2 + 1, y + h / 2 - 3, 1,
                          0xFFFFFF, 0x101010);
    return true;
  }
  if (p == "data/item/icons2.bmp") {  // slot frames: plain, then two blink phases
    static const uint32_t kFrame[3] = {0x808080, 0xFFFFFF, 0xFFD040};
    const uint32_t c = kFrame[n % 3];
    FrameRect(img, x, y, w, h, c);
    FrameRect(img, x + 1, y + 1, w - 2, h - 2, c);
    return true;
  }
  if (p == "data/item/icons5.bmp") {  // the weapon-ready blink above a slot
    FillRect(img, x + 4, y + 4, w - 8, 14, n == 0 ? 0xFFFFFF : 0xFFD040);
    DrawPixelTextOutlined(img, "OK", x + w / 2 - 6, y + 8, 1, 0x101010, n == 0 ? 0xFFFFFF : 0xFFD040);
    return true;
  }
  if (p == "data/weapon/sel_cursor.bmp") {  // 0 the blinking cursor, 1 the selected weapon
    const uint32_t c = n == 0 ? 0xFFFFFF : 0xFFD040;
    for (int k = 0; k < (n == 0 ? 2 : 3); ++k) FrameRect(img, x + k, y + k, w - 2 * k, h - 2 * k, c);
    return true;
  }
  if (p == "data/weapon/check.bmp") {  // the map hint, two blink phases
    FillRect(img, x, y, w, h, n == 0 ? 0xC03030 : 0x802020);
    FrameRect(img, x, y, w, h, 0xFFFFFF);
    DrawPixelTextOutlined(img, "CHECK THE AREA MAP", x + 8, y + 9, 2, 0xFFFFFF, 0x101010);
    return true;
  }
  return false;
}

const char* BaseName(const std::string& p) {
  const char* b = strrchr(p.c_str(), '/');
  return b ? b + 1 : p.c_str();
}

void DrawSky(RgbImage* img, int variant) {
  static const uint32_t kTop[] = {0x1E3C78, 0x283250, 0x503C64, 0x14283C, 0x3C1E1E};
  static const uint32_t kBottom[] = {0x8CB4E6, 0x6E7896, 0xC8A0B4, 0x3C6478, 0xB4643C};
  uint32_t t = kTop[variant % 5], b = kBottom[variant % 5];
  for (int y = 0; y < img->h; y++) {
    int f = img->h > 1 ? y * 256 / (img->h - 1) : 0;
    auto mix = [&](int sh) {
      int a = (t >> sh) & 0xFF, c = (b >> sh) & 0xFF;
      return (uint32_t)((a * (256 - f) + c * f) / 256);
    };
    FillRect(img, 0, y, img->w, 1, mix(16) << 16 | mix(8) << 8 | mix(0));
  }
}

void DrawFontSheet(RgbImage* img, int cell, int scale, uint32_t colour, uint32_t outline) {
  for (int n = 0; n < FONT_CELLS; n++) {
    int code = n;
    if (MapFontChar((unsigned char)n) != n) continue;  // cells the mapping never draws
    const uint8_t* g = PixelGlyph(code);
    if (g == nullptr) continue;
    int x = (n % 16) * cell + (cell - 5 * scale) / 2;
    int y = (n / 16) * cell + (cell - 7 * scale) / 2;
    if (outline != kMagenta) {
      for (int dy = -1; dy <= 1; dy++) {
        for (int dx = -1; dx <= 1; dx++) {
          if (dx || dy) DrawPixelGlyph(img, code, x + dx, y + dy, scale, outline);
        }
      }
    }
    DrawPixelGlyph(img, code, x, y, scale, colour);
  }
}

}  // namespace

std::vector<PictureSpec> CollectPictureSpecs() {
  std::map<std::string, PictureSpec> all;
  AddList(&all, kPlayerImageList);
  AddList(&all, kCommonImageList);
  AddList(&all, kStandardImageList);
  for (int area = 1; area <= 6; area++) {
    for (int i = 0; i < kTileImageCount; i++) {
      const TileImageLoad& t = kTileImageList[i];
      if (t.area_one_only && area != 1) continue;
      char path[64];
      snprintf(path, sizeof path, t.load.path, area);
      AddSpec(&all, t.load, path);
    }
    AddList(&all, kAreaImageLists[area - 1]);
  }
  for (int i = 0; i < kStageImageListCount; i++) AddList(&all, kStageImageLists[i].list);
  for (int i = 0; i < kSkyPictureCount; i++) {
    char path[64];
    snprintf(path, sizeof path, "data/map/area%02d/sky%02d.bmp", kSkyPictures[i].area,
             kSkyPictures[i].number);
    ImageLoad e = {IMG_RAIN_OVERLAY, 0, 0, 0, 0, 0, 0, 0, nullptr};
    AddSpec(&all, e, path);
  }
  for (const ExtraSheet& s : kFrontEndSheets) {
    ImageLoad e = {IMG_ENEMY, 0, 0, (short)(s.cols * s.rows), (short)s.cols, (short)s.rows,
                   (short)s.w, (short)s.h, nullptr};
    AddSpec(&all, e, s.path);
  }
  for (const char* p : kFrontEndSingles) {
    ImageLoad e = {IMG_ENEMY, 0, 0, 0, 0, 0, 0, 0, nullptr};
    AddSpec(&all, e, p);
  }
  std::vector<PictureSpec> out;
  out.reserve(all.size());
  for (auto& kv : all) out.push_back(kv.second);
  return out;
}

namespace {

// A ridge line across the picture from y0 down, filled below: the height
// wanders by a few sines so each layer has its own skyline.
void FillRidge(RgbImage* img, int y0, int amplitude, int period, uint32_t colour) {
  for (int x = 0; x < img->w; x++) {
    int h = (int)(amplitude * (0.6 * std::sin(x * 6.2832 / period) + 0.4 * std::sin(x * 6.2832 / (period / 3 + 1))));
    FillRect(img, x, y0 + h, 1, img->h - (y0 + h), colour);
  }
}

// The title's layers: the sky behind, then towers, hills and the ground in
// front on magenta (transparent), the logo, the menu bars and the arrows.
bool DrawTitlePicture(RgbImage* img, const std::string& p) {
  if (p == "data/titleback.bmp") {
    DrawSky(img, 2);
    for (int i = 0; i < 60; i++) img->Set((i * 149) % img->w, (i * 83) % (img->h / 2), 0xFFF0DC);
    return true;
  }
  if (p == "data/titleback_2.bmp") {  // far towers, drawn at x 480
    for (int i = 0; i < 7; i++) {
      int w = 28 + (i * 17) % 30, h = 120 + (i * 53) % 150;
      FillRect(img, i * 60, img->h - 120 - h, w, h + 120, 0x3C3250);
      for (int y = img->h - 110 - h; y < img->h - 140; y += 18) FillRect(img, i * 60 + 8, y, 6, 6, 0xE6C878);
    }
    return true;
  }
  if (p == "data/titleback_3.bmp") {
    FillRidge(img, 360, 30, 420, 0x2D2841);
    return true;
  }
  if (p == "data/titleback2.bmp") {
    FillRidge(img, 440, 14, 260, 0x16121E);
    return true;
  }
  if (p == "data/titlelogo.bmp") {
    DrawPixelTextOutlined(img, "GLIMSPARK", (img->w - 9 * 6 * 8) / 2, (img->h - 7 * 8) / 2, 8,
                          0xFFF0B4, 0x3C1414);
    return true;
  }
  if (p == "data/menu_bg.png" || p == "data/menu_bg_.png") {
    bool selected = p == "data/menu_bg_.png";
    FillRect(img, 0, 0, img->w, img->h, selected ? 0x5A4682 : 0x282337);
    FrameRect(img, 0, 0, img->w, img->h, selected ? 0xDCC8FF : 0x504664);
    return true;
  }
  return false;
}

}  // namespace

RgbImage RenderPicture(const PictureSpec& s) {
  int w = s.sheet ? s.cols * s.cell_w : s.cell_w;
  int h = s.sheet ? s.rows * s.cell_h : s.cell_h;
  RgbImage img(w, h, kMagenta);
  const std::string& p = s.path;
  if (p == "data/font.png" || p == "data/font_small2.png") {
    DrawFontSheet(&img, s.cell_w, 2, 0xFFFFFF, 0x202040);
    return img;
  }
  if (p == "data/font2.png") {
    DrawFontSheet(&img, s.cell_w, 2, 0x8C8CA0, 0x202028);
    return img;
  }
  if (p == "data/font_small.png") {
    DrawFontSheet(&img, s.cell_w, 2, 0xFFFFFF, kMagenta);
    return img;
  }
  if (p == "data/font_mini.bmp") {
    DrawFontSheet(&img, s.cell_w, 1, 0xFFFFFF, kMagenta);
    return img;
  }
  uint32_t colour = FamilyColour(p);
  if (s.sheet) {
    bool chips = IsChipSheet(p);
    ChipLayer layer = p.find("/mapb") != std::string::npos     ? CHIP_PARALLAX
                      : p.find("/haikei") != std::string::npos ? CHIP_BACK
                                                               : CHIP_FRONT;
    for (int r = 0; r < s.rows; r++) {
      for (int c = 0; c < s.cols; c++) {
        int n = r * s.cols + c;
        int x = c * s.cell_w, y = r * s.cell_h;
        if (chips) {
          DrawChipCell(&img, x, y, s.cell_w, s.cell_h, n, layer);
        } else if (p == "data/map/areamap.bmp") {
          DrawAreaMapCell(&img, x, y, s.cell_w, s.cell_h, n);
        } else if (p == "data/select.png" || p == "data/selectR.png") {
          // an arrow pointing left (select) or right (selectR)
          bool right = p == "data/selectR.png";
          for (int c = 0; c < 12; ++c) {
            int col = right ? x + 10 + c : x + 21 - c;
            FillRect(&img, col, y + 10 + c / 2, 1, 12 - c, n == 0 ? 0xFFFFFF : 0x8C8CA0);
          }
        } else if (DrawStatusCell(&img, p, x, y, s.cell_w, s.cell_h, n)) {
        } else {
          DrawSpriteCell(&img, x, y, s.cell_w, s.cell_h, n, colour);
        }
      }
    }
    return img;
  }
  // single pictures
  if (DrawTitlePicture(&img, p)) return img;
  if (p.find("/sky") != std::string::npos || p.find("titleback") != std::string::npos) {
    unsigned variant = 0;
    for (char ch : p) variant = variant * 31u + (unsigned char)ch;
    DrawSky(&img, (int)(variant % 5));
    if (p == "data/titleback.bmp") {
      DrawPixelTextOutlined(&img, "GLIMSPARK", (w - 9 * 36) / 2, h / 3, 6, 0xFFFFFF, 0x000000);
    }
    return img;
  }
  if (p == "data/map/area01/rain.bmp") {
    for (int i = 0; i < 48; i++) {
      int x = (i * 97) % w, y = (i * 61) % h;
      DrawLine(&img, x, y, x - 6, y + 18, 0xB4C8FF);
    }
    return img;
  }
  if (p == "data/oxb.bmp" || p == "data/enemy/stage526/end.bmp") {
    FrameRect(&img, 0, 0, w, h, 0xFFFFFF);
    return img;
  }
  if (p == "data/enemy/stage119/boss3_part01.bmp") {
    // the dasher's overlay: a shell the size of its body on magenta
    FillEllipse(&img, w / 4 + w / 16, h / 4 + h / 16, w * 3 / 8, h * 3 / 8, Shade(colour, 110));
    return img;
  }
  if (p == "data/weapon/smarteff.bmp" || p == "data/enemy/stage119/boss3_part02.bmp") {
    // the disrupter's afterglow and the dasher's dash glow are drawn added,
    // so each is a soft round glow on black (black adds nothing) rather than
    // a panel
    const int cx = w / 2, cy = h / 2, r = (w < h ? w : h) * 9 / 20;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int dx = x - cx, dy = y - cy, d2 = dx * dx + dy * dy;
        if (d2 >= r * r) {
          img.Set(x, y, 0x000000);
          continue;
        }
        const int k = 255 - d2 * 255 / (r * r);  // falls off toward the rim
        img.Set(x, y, (uint32_t)(k * 3 / 5) << 16 | (uint32_t)(k * 4 / 5) << 8 | (uint32_t)k);
      }
    return img;
  }
  if (p == "data/enemy/stage526/black.bmp") {
    FillRect(&img, 0, 0, w, h, 0x000000);
    return img;
  }
  if (p == "data/enemy/stage119/gemini_p02.bmp" || p == "data/enemy/stage119/railgun.bmp") {
    // the walking gunner's rail gun on magenta, so that the gunner's body and
    // legs drawn under it stay in sight; drawn, like every sprite, for a
    // left-facing owner: the barrel points left
    FillRect(&img, w * 5 / 12, h * 3 / 8, w / 3, h / 4, Shade(colour, 60));
    FillRect(&img, 1, h * 7 / 16, w * 3 / 4 - 1, h / 8, Shade(colour, 110));
    FillRect(&img, 1, h * 3 / 8, w / 16, h / 4, 0x202020);
    return img;
  }
  // a framed panel in the family colour, named inside (but the windows that
  // text is written into)
  FillRect(&img, 0, 0, w, h, Shade(colour, 45));
  FrameRect(&img, 0, 0, w, h, Shade(colour, 130));
  if (w > 4 && h > 4) FrameRect(&img, 1, 1, w - 2, h - 2, Shade(colour, 90));
  if (p.find("window") != std::string::npos || p.find("dialog") != std::string::npos) return img;
  // the boss gauge's pictures leave a window where the bar (95..245, 429..441
  // on the screen) shows through
  if (p == "data/bossgeji_frame.bmp") FillRect(&img, 89, 5, 151, 12, kMagenta);
  if (p == "data/item/icons3.bmp") {  // over an empty weapon's icon: a red cross
    img = RgbImage(w, h, kMagenta);
    DrawLine(&img, 3, 3, w - 4, h - 4, 0xFF2020);
    DrawLine(&img, 4, 3, w - 3, h - 4, 0xFF2020);
    DrawLine(&img, w - 4, 3, 3, h - 4, 0xFF2020);
    DrawLine(&img, w - 3, 3, 4, h - 4, 0xFF2020);
    return img;
  }
  if (p == "data/item/icons4.bmp") {  // the row cursor: an arrow pointing right
    img = RgbImage(w, h, kMagenta);
    for (int c = 0; c < 16; ++c) FillRect(&img, 8 + c, h / 2 - 8 + c / 2, 1, 16 - c, 0xFFFFFF);
    return img;
  }
  if (p == "data/bossgeji.png") FillRect(&img, 81, 6, 151, 12, kMagenta);
  std::string name = BaseName(p);
  size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  int scale = (w >= 200 && h >= 40) ? 2 : 1;
  while (!name.empty() && (int)name.size() * 6 * scale > w - 4) name.pop_back();
  if (h >= 11) DrawPixelTextOutlined(&img, name.c_str(), 3, 3, scale, 0xFFFFFF, 0x101010);
  return img;
}

bool WriteSamplePictures(const std::string& root) {
  bool ok = true;
  for (const PictureSpec& s : CollectPictureSpecs()) {
    RgbImage img = RenderPicture(s);
    ok = WriteDataFile(root, s.path, EncodeImageFor(s.path, img)) && ok;
  }
  return ok;
}
