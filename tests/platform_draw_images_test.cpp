// Picture files: BMP of every depth and layout, PNG, the colour key, sheets
// cut into cells, failures, and the handle rules of the image operations.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/handles.h"
#include "platform/images.h"
#include "platform_draw_util.h"

namespace {

// Background colour of the target in the handle test; the test checks that all sixteen of its
// pixels still hold it after the failed draws.
const uint32_t BG_FOR_HANDLES = Argb(3, 4, 5);

// Each fixture file goes in the test framework's temporary directory under a fixed name, so a run
// overwrites the file left by an earlier run.
std::string TempFile(const std::string& name) { return std::string(testing::TempDir()) + name; }

// ASSERT_NE returns from this void helper when the file cannot be opened, so nothing is written;
// the caller then fails when it loads the file.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

// Appends the low n bytes of x, least significant first, as BMP fields are stored; for example
// Put(v, 0x0102, 2) appends 0x02 then 0x01.
void Put(std::vector<uint8_t>& v, uint32_t x, int n) {
  for (int i = 0; i < n; ++i) v.push_back((x >> (8 * i)) & 255);
}

// The six colours of the 3 x 2 fixture, exactly representable in 5-6-5 bits.
const std::vector<uint32_t> SIX = {Argb(255, 0, 0), Argb(0, 255, 0),     Argb(0, 0, 255),
                                   Argb(255, 255, 255), Argb(0, 0, 0), Argb(255, 255, 0)};
// Two colours for the 1-bit case.
const std::vector<uint32_t> TWO = {Argb(250, 0, 250), Argb(0, 128, 255), Argb(0, 128, 255),
                                   Argb(250, 0, 250), Argb(250, 0, 250), Argb(0, 128, 255)};

// Describes one BMP layout for MakeBmp. masks are written only for a 108-byte header, or after a
// 40-byte header when compression is 3; alpha matters only at 32 bits.
struct BmpSpec {
  const char* name;
  int bpp;
  int compression = 0;   // 0 RGB, 1 RLE8, 2 RLE4, 3 BITFIELDS
  int header = 40;       // 12 (core), 40, 108
  bool top_down = false;
  uint32_t masks[4] = {0, 0, 0, 0};
  bool alpha = false;  // 32-bit: write the pixels' alpha
};

// Writes a w x h BMP of pixels (top row first).
std::vector<uint8_t> MakeBmp(const BmpSpec& s, int w, int h, const std::vector<uint32_t>& px) {
  // Palette entries are kept in order of first appearance, and index holds each pixel's entry. The
  // index is taken before the push, so a new colour gets the old palette size: SIX gives 0..5 and
  // TWO gives 0,1,1,0,0,1.
  std::vector<uint32_t> palette;
  std::vector<int> index;
  if (s.bpp <= 8) {
    for (uint32_t c : px) {
      auto it = std::find(palette.begin(), palette.end(), c);
      index.push_back((int)(it - palette.begin()));
      if (it == palette.end()) palette.push_back(c);
    }
  }
  std::vector<uint8_t> body;
  // BMP rows are bottom-up unless top_down is set, so with h = 2 file row 0 is picture row 1.
  auto row_of = [&](int r) { return s.top_down ? r : h - 1 - r; };  // file row -> picture row
  if (s.compression == 1 || s.compression == 2) {
    for (int fr = 0; fr < h; ++fr) {
      int y = row_of(fr);
      // The first file row uses absolute mode (0, count, indices). w = 3 meets RLE8's minimum
      // count of three, and an odd count gets one zero byte so the run stays on a 16-bit boundary.
      if (s.compression == 1 && fr == 0) {  // an absolute run
        body.push_back(0);
        body.push_back((uint8_t)w);
        for (int x = 0; x < w; ++x) body.push_back((uint8_t)index[y * w + x]);
        if (w & 1) body.push_back(0);
      } else {
        // Every other pixel is an encoded run of length 1. For RLE4 only the high nibble of the
        // colour byte is used by a one-pixel run, so the index is shifted there.
        for (int x = 0; x < w; ++x) {
          int i = index[y * w + x];
          body.push_back(1);
          body.push_back((uint8_t)(s.compression == 2 ? (i << 4) : i));
        }
      }
      // The 0,0 escape ends each line, and 0,1 after the last line ends the bitmap.
      body.push_back(0);
      body.push_back(0);
    }
    body.push_back(0);
    body.push_back(1);
  } else {
    // Uncompressed rows are padded to a multiple of 4 bytes: for w = 3, 24 bits gives (72 + 31) /
    // 32 * 4 = 12 bytes and 1 bit gives 4.
    const size_t row_bytes = ((size_t)w * s.bpp + 31) / 32 * 4;
    for (int fr = 0; fr < h; ++fr) {
      int y = row_of(fr);
      std::vector<uint8_t> row(row_bytes, 0);
      for (int x = 0; x < w; ++x) {
        uint32_t c = px[y * w + x];
        switch (s.bpp) {
          case 1:
            // At 1 bit the leftmost pixel takes the most significant bit; at 4 bits an even x
            // takes the high nibble.
            row[x / 8] |= index[y * w + x] << (7 - x % 8);
            break;
          case 4:
            row[x / 2] |= index[y * w + x] << (x % 2 ? 0 : 4);
            break;
          case 8:
            row[x] = (uint8_t)index[y * w + x];
            break;
          case 16: {
            uint32_t v;
            // SIX uses only channel values 0 and 255, and 255 >> 3 = 31 and 255 >> 2 = 63 are the
            // largest 5- and 6-bit values, so both 16-bit layouts hold the colours without loss.
            if (s.compression == 3)  // 5-6-5
              v = ((R(c) >> 3) << 11) | ((G(c) >> 2) << 5) | (B(c) >> 3);
            else
              v = ((R(c) >> 3) << 10) | ((G(c) >> 3) << 5) | (B(c) >> 3);
            row[2 * x] = v & 255;
            row[2 * x + 1] = v >> 8;
            break;
          }
          case 24:
            // 24-bit pixels are stored blue, green, red.
            row[3 * x] = B(c);
            row[3 * x + 1] = G(c);
            row[3 * x + 2] = R(c);
            break;
          case 32: {
            // Without alpha the top byte is cleared, so the test still expects the full colours
            // back from a file whose fourth bytes are all zero.
            uint32_t v = s.alpha ? c : (c & 0x00FFFFFFu);
            for (int k = 0; k < 4; ++k) row[4 * x + k] = (v >> (8 * k)) & 255;
            break;
          }
        }
      }
      body.insert(body.end(), row.begin(), row.end());
    }
  }
  std::vector<uint8_t> head;
  // The info header starts with its own size, and the reader tells the layouts apart by it. A
  // 12-byte core header has 16-bit width and height and no compression field.
  Put(head, s.header, 4);
  if (s.header == 12) {
    Put(head, w, 2);
    Put(head, h, 2);
    Put(head, 1, 2);
    Put(head, s.bpp, 2);
  } else {
    Put(head, w, 4);
    // A top-down file stores the height negated, in two's complement.
    Put(head, s.top_down ? (uint32_t)-h : (uint32_t)h, 4);
    Put(head, 1, 2);
    Put(head, s.bpp, 2);
    Put(head, s.compression, 4);
    Put(head, (uint32_t)body.size(), 4);
    // 2835 fills the two resolution fields; the decoder's result is not checked against them.
    Put(head, 2835, 4);
    Put(head, 2835, 4);
    // Colours-used field, at file offset 46; the malformed-header test patches it.
    Put(head, (uint32_t)palette.size(), 4);
    Put(head, 0, 4);
    // The 108-byte header gets all four masks and is zero-filled to its size. A 40-byte header
    // with bitfields gets only three masks, placed right after it.
    if (s.header == 108) {
      for (uint32_t m : s.masks) Put(head, m, 4);
      head.resize(108, 0);
    } else if (s.compression == 3) {
      for (int k = 0; k < 3; ++k) Put(head, s.masks[k], 4);
    }
  }
  // Each palette entry is blue, green, red, plus a reserved zero byte except under the core
  // header, whose entries are three bytes.
  for (uint32_t c : palette) {
    head.push_back(B(c));
    head.push_back(G(c));
    head.push_back(R(c));
    if (s.header != 12) head.push_back(0);
  }
  // The 14-byte file header holds the total size, four reserved bytes and the pixel data offset,
  // which is 14 plus the info header.
  std::vector<uint8_t> file = {'B', 'M'};
  Put(file, (uint32_t)(14 + head.size() + body.size()), 4);
  Put(file, 0, 4);
  Put(file, (uint32_t)(14 + head.size()), 4);
  file.insert(file.end(), head.begin(), head.end());
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

// Uses libpng's simplified writer. The first call, with a null buffer, only reports the needed
// size; the second writes into a buffer of that size. GA takes the red channel as the grey value.
std::vector<uint8_t> MakePng(int w, int h, const std::vector<uint32_t>& px, uint32_t format) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = w;
  img.height = h;
  img.format = format;
  std::vector<uint8_t> raw;
  for (uint32_t c : px) {
    if (format == PNG_FORMAT_RGBA) {
      raw.insert(raw.end(), {(uint8_t)R(c), (uint8_t)G(c), (uint8_t)B(c), (uint8_t)(c >> 24)});
    } else if (format == PNG_FORMAT_GA) {
      raw.insert(raw.end(), {(uint8_t)R(c), (uint8_t)(c >> 24)});
    } else {  // PNG_FORMAT_RGB
      raw.insert(raw.end(), {(uint8_t)R(c), (uint8_t)G(c), (uint8_t)B(c)});
    }
  }
  png_alloc_size_t size = 0;
  // EXPECT rather than ASSERT, because a fatal assertion cannot return from a helper that yields a
  // value.
  EXPECT_TRUE(png_image_write_to_memory(&img, nullptr, &size, 0, raw.data(), 0, nullptr));
  std::vector<uint8_t> out(size);
  EXPECT_TRUE(png_image_write_to_memory(&img, out.data(), &size, 0, raw.data(), 0, nullptr));
  out.resize(size);
  return out;
}

// Width and height are asserted first, so the pixel loop never indexes past d.px.
void ExpectPixels(const DecodedImage& d, int w, int h, const std::vector<uint32_t>& px) {
  ASSERT_EQ(d.w, w);
  ASSERT_EQ(d.h, h);
  for (int i = 0; i < w * h; ++i) EXPECT_EQ(d.px[i], px[i]) << "pixel " << i;
}

}  // namespace

using DrawImages = DrawTest;

TEST_F(DrawImages, BmpEveryDepthAndLayout) {
  std::vector<BmpSpec> specs;
  auto add = [&](BmpSpec s) { specs.push_back(s); };
  add({"1-bit", 1});
  add({"4-bit", 4});
  add({"8-bit", 8});
  add({"16-bit 5-5-5", 16});
  add({"16-bit 5-6-5 bitfields", 16, 3, 40, false, {0xF800, 0x07E0, 0x001F, 0}});
  add({"24-bit", 24});
  add({"24-bit top-down", 24, 0, 40, true});
  add({"32-bit, fourth byte zero", 32});
  add({"32-bit bitfields, V4 header", 32, 3, 108, false, {0xFF0000, 0xFF00, 0xFF, 0}});
  add({"24-bit core header", 24, 0, 12});
  add({"8-bit core header", 8, 0, 12});
  add({"RLE8", 8, 1});
  add({"RLE4", 4, 2});
  for (const BmpSpec& s : specs) {
    SCOPED_TRACE(s.name);
    // The 1-bit case needs a palette of two, so it uses TWO.
    const auto& px = s.bpp == 1 ? TWO : SIX;
    std::vector<uint8_t> file = MakeBmp(s, 3, 2, px);
    DecodedImage d;
    ASSERT_TRUE(DecodeBmp(file.data(), file.size(), &d));
    ExpectPixels(d, 3, 2, px);
    // Every shorter prefix is refused or decoded without harm; cut in the
    // header or the first row, it is refused.
    for (size_t n = 0; n < file.size(); ++n) {
      DecodedImage t;
      bool ok = DecodeBmp(file.data(), n, &t);
      // Only uncompressed files are required to be refused. Their final 12 bytes hold the last
      // stored row, so every shorter prefix is cut in the header, palette or first row; RLE
      // prefixes need only be handled without harm.
      if (n < file.size() - 12 && s.compression == 0) {
        EXPECT_FALSE(ok) << n;
      }
    }
  }
  // 32-bit with real alpha keeps it.
  BmpSpec a{"32-bit alpha", 32};
  // All four bytes of each 32-bit pixel are written, and alpha 128, 255 and 0 must come back as
  // they are.
  a.alpha = true;
  std::vector<uint32_t> px = {Argb(1, 2, 3, 128), Argb(4, 5, 6, 255), Argb(7, 8, 9, 0)};
  std::vector<uint8_t> file = MakeBmp(a, 3, 1, px);
  DecodedImage d;
  ASSERT_TRUE(DecodeBmp(file.data(), file.size(), &d));
  ExpectPixels(d, 3, 1, px);
}

TEST_F(DrawImages, MalformedBmpHeadersAreRefused) {
  // Patch offsets follow MakeBmp's layout: after the 14-byte file header come header size at 14,
  // width at 18, height at 22, depth at 28, compression at 30 and colours used at 46; the data
  // offset sits at 10.
  std::vector<uint8_t> good = MakeBmp({"8-bit", 8}, 3, 2, SIX);
  struct Patch {
    const char* name;
    size_t at;
    uint32_t value;
    int bytes;
  };
  const Patch patches[] = {
      {"zero width", 18, 0, 4},          {"huge width", 18, 0x7FFFFFFF, 4},
      {"huge height", 22, 0x40000000, 4}, {"depth 7", 28, 7, 2},
      {"RLE4 on 8 bits", 30, 2, 4},      {"unknown compression", 30, 9, 4},
      {"pixel offset past the end", 10, 0xFFFFFF00u, 4},
      {"header past the end", 14, 0x7FFFFFF0, 4},
      {"palette count huge", 46, 0xFFFFFFFFu, 4},  // clamped, still decodes
  };
  for (const Patch& p : patches) {
    SCOPED_TRACE(p.name);
    std::vector<uint8_t> f = good;
    // The value is written little-endian over the chosen bytes.
    for (int i = 0; i < p.bytes; ++i) f[p.at + i] = (p.value >> (8 * i)) & 255;
    DecodedImage d;
    bool ok = DecodeBmp(f.data(), f.size(), &d);
    // A huge colours-used count is expected to be clamped and the file still decoded; every other
    // patch must be refused.
    if (std::string(p.name) == "palette count huge")
      EXPECT_TRUE(ok);
    else
      EXPECT_FALSE(ok);
  }
}

// Channel masks come from the header when it has room for them (three from
// 52 bytes, four from 56) and from the bytes after a 40-byte header otherwise;
// never from past the header or the file.
TEST_F(DrawImages, BmpMasksAreReadOnlyFromTheHeaderOrTheData) {
  // With four masks the alpha mask selects the top byte; the three-mask cases have no alpha mask.
  const uint32_t masks[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000u};
  // A 1 x 1 32-bit picture with the given header size and compression; the
  // masks in the header from byte 40 as far as it holds them, or `after`
  // masks after it.
  auto make = [&](uint32_t header, uint32_t compression, int after) {
    std::vector<uint8_t> head;
    Put(head, header, 4);
    Put(head, 1, 4);
    Put(head, 1, 4);
    Put(head, 1, 2);
    Put(head, 32, 2);
    Put(head, compression, 4);
    head.resize(40, 0);
    // Masks are written only while they fit in the header: 52 bytes hold three (40 + 12), 54 still
    // holds three because a fourth would end at 56, and 56 holds four.
    for (int k = 0; k < 4 && head.size() + 4 <= header; ++k) Put(head, masks[k], 4);
    head.resize(header, 0);
    for (int k = 0; k < after; ++k) Put(head, masks[k], 4);
    std::vector<uint8_t> file = {'B', 'M'};
    // The file size counts one 4-byte pixel after the header and any trailing masks.
    Put(file, (uint32_t)(14 + head.size() + 4), 4);
    Put(file, 0, 4);
    Put(file, (uint32_t)(14 + head.size()), 4);
    file.insert(file.end(), head.begin(), head.end());
    // The single pixel decodes as red 0x11, green 0x22, blue 0x33, and alpha 0x80 when an alpha
    // mask exists.
    Put(file, 0x80112233u, 4);
    return file;
  };
  struct Case {
    const char* name;
    uint32_t header, compression;
    int after;
    bool ok;
    uint32_t pixel;
  };
  const Case cases[] = {
      {"bitfields, three masks in a 52-byte header", 52, 3, 0, true, Argb(0x11, 0x22, 0x33)},
      {"alpha bitfields, four masks in a 56-byte header", 56, 6, 0, true,
       Argb(0x11, 0x22, 0x33, 0x80)},
      {"alpha bitfields, four masks after a 40-byte header", 40, 6, 4, true,
       Argb(0x11, 0x22, 0x33, 0x80)},
      {"alpha bitfields, a 54-byte header holds three masks only", 54, 6, 0, false, 0},
      {"alpha bitfields, the file ends after three masks", 40, 6, 3, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> file = make(c.header, c.compression, c.after);
    // For the failing case with trailing masks, the pixel is dropped so that the third mask is the
    // last thing in the file.
    if (!c.ok && c.after) file.resize(file.size() - 4);  // no pixel: the masks end the file
    DecodedImage d;
    ASSERT_EQ(DecodeBmp(file.data(), file.size(), &d), c.ok);
    if (c.ok) ExpectPixels(d, 1, 1, {c.pixel});
  }
  // Found by fuzzing: a 54-byte header asking for alpha bitfields, the file
  // ending with the header, so a fourth mask would be read past the end (the
  // sanitizer build sees the read; this buffer is exactly the file).
  const char* hex =
      "424d5a000000000000000000003236000000050000000300000002001000060000005b240000005f29"
      "0000090007005f29130b00003a000000000000ff00680100045d0100";
  std::vector<uint8_t> file;
  // Each pair of hex digits becomes one byte, and the size check confirms the whole string was
  // read.
  for (size_t i = 0; hex[i]; i += 2) file.push_back((uint8_t)std::stoul(std::string(hex + i, 2), nullptr, 16));
  ASSERT_EQ(file.size(), 69u);
  DecodedImage d;
  EXPECT_FALSE(DecodeBmp(file.data(), file.size(), &d));
}

TEST_F(DrawImages, PngFormatsAndTruncation) {
  std::vector<uint32_t> px = {Argb(255, 0, 0, 255), Argb(0, 255, 0, 128), Argb(0, 0, 255, 0),
                              Argb(9, 9, 9, 255)};
  // RGBA round trip: all four channels, including alpha 128 and 0, must come back exactly.
  std::vector<uint8_t> rgba = MakePng(2, 2, px, PNG_FORMAT_RGBA);
  DecodedImage d;
  ASSERT_TRUE(DecodePng(rgba.data(), rgba.size(), &d));
  ExpectPixels(d, 2, 2, px);

  std::vector<uint32_t> grey = {Argb(7, 7, 7, 255), Argb(200, 200, 200, 50)};
  // GA holds grey and alpha, so each grey value comes back in all three colour channels.
  std::vector<uint8_t> ga = MakePng(2, 1, grey, PNG_FORMAT_GA);
  ASSERT_TRUE(DecodePng(ga.data(), ga.size(), &d));
  ExpectPixels(d, 2, 1, grey);

  std::vector<uint8_t> rgb = MakePng(2, 2, px, PNG_FORMAT_RGB);
  ASSERT_TRUE(DecodePng(rgb.data(), rgb.size(), &d));
  // The RGB file carries no alpha, so the expected pixels are forced opaque.
  for (uint32_t& c : px) c |= 0xFF000000u;  // no alpha: opaque
  ExpectPixels(d, 2, 2, px);

  // A PNG ends with the 12-byte IEND chunk (length, type and CRC, no data), so every prefix here
  // ends before it and must be refused.
  for (size_t n = 0; n + 12 < rgba.size(); ++n) {  // cut before IEND
    DecodedImage t;
    EXPECT_FALSE(DecodePng(rgba.data(), n, &t)) << n;
  }
  std::vector<uint8_t> junk(100, 0x42);
  // DecodeImage must refuse bytes that begin like neither format.
  EXPECT_FALSE(DecodeImage(junk.data(), junk.size(), &d));
}

TEST_F(DrawImages, ColorKeyMatchesExactColourOnly) {
  // A palette without exact magenta keeps its near-magenta colour; an exact
  // magenta entry is keyed by its colour.
  SetImageColorKey(255, 0, 255);
  std::vector<uint32_t> near = {Argb(250, 0, 250), Argb(255, 0, 255), Argb(1, 2, 3)};
  std::string path = TempFile("key8.bmp");
  WriteBytes(path, MakeBmp({"8-bit", 8}, 3, 1, near));
  int img = LoadImageFile(path.c_str(), 0);
  ASSERT_GT(img, 0);
  EXPECT_EQ(PixelAt(img, 0, 0), Argb(250, 0, 250));
  // Only the exact key colour loses its alpha; 250,0,250 keeps its colour.
  EXPECT_EQ(PixelAt(img, 1, 0) >> 24, 0u);
  EXPECT_EQ(PixelAt(img, 2, 0), Argb(1, 2, 3));

  // PNG: the key applies on RGB equality; other alpha is kept.
  std::string png = TempFile("key.png");
  WriteBytes(png, MakePng(2, 1, {Argb(255, 0, 255), Argb(5, 6, 7, 100)}, PNG_FORMAT_RGBA));
  int p = LoadImageFile(png.c_str(), 0);
  ASSERT_GT(p, 0);
  EXPECT_EQ(PixelAt(p, 0, 0) >> 24, 0u);
  EXPECT_EQ(PixelAt(p, 1, 0), Argb(5, 6, 7, 100));
  int w = 0, h = 0;
  // GetImageSize returns 0 on success and fills both sizes.
  EXPECT_EQ(GetImageSize(p, &w, &h), 0);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 1);
}

TEST_F(DrawImages, CellsAreCutRowByRowAndFailuresLeaveSlots) {
  // An 8 x 4 sheet of 2 x 2 cells, cell (c, r) coloured (c, r, 50).
  std::vector<uint32_t> px(8 * 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) px[y * 8 + x] = Argb(x / 2, y / 2, 50);
  std::string path = TempFile("sheet.bmp");
  WriteBytes(path, MakeBmp({"24-bit", 24}, 8, 4, px));
  int before = LiveImageCount();
  int slots[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  // Cells are numbered row by row over the 4 x 2 grid, so slot i is column i % 4, row i / 4. Only
  // seven are asked for, so slot 7 stays 0.
  ASSERT_EQ(LoadImageCells(path.c_str(), 7, 4, 2, 2, 2, slots, 0), 0);
  EXPECT_EQ(LiveImageCount(), before + 7);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(PixelAt(slots[i], 0, 0), Argb(i % 4, i / 4, 50)) << i;
    EXPECT_EQ(PixelAt(slots[i], 1, 1), Argb(i % 4, i / 4, 50)) << i;
    int w = 0, h = 0;
    GetImageSize(slots[i], &w, &h);
    // w * 10 + h == 22 checks that each cell is 2 x 2 in one comparison.
    EXPECT_EQ(w * 10 + h, 22);
  }
  EXPECT_EQ(slots[7], 0);
  // A cell draws only its own rectangle.
  int t = MakeTarget(4, 4, Argb(0, 0, 0));
  // Slot 5 is cell (1, 1), drawn over target pixels 1..2; pixel 3,3 lies outside it and stays
  // black.
  DrawImage(1, 1, slots[5], 1);
  EXPECT_EQ(PixelAt(t, 1, 1), Argb(1, 1, 50));
  EXPECT_EQ(PixelAt(t, 2, 2), Argb(1, 1, 50));
  EXPECT_EQ(PixelAt(t, 3, 3), Argb(0, 0, 0));
  // Deleting one cell leaves the others' shared pixels intact.
  EXPECT_EQ(DeleteHandle(slots[0], 0), 0);
  EXPECT_EQ(PixelAt(slots[1], 0, 0), Argb(1, 0, 50));

  struct Bad {
    const char* name;
    const char* file;
    int count, cols, rows, cw, ch;
  };
  std::string missing = TempFile("no_such_sheet.bmp");
  std::string truncated = TempFile("truncated_sheet.bmp");
  std::vector<uint8_t> bytes = MakeBmp({"24-bit", 24}, 8, 4, px);
  bytes.resize(bytes.size() / 2);
  WriteBytes(truncated, bytes);
  // Each request exceeds the 8 x 4 sheet or is empty: 5 columns need 10 pixels, cells 5 tall
  // exceed 4 rows, 5 cells exceed a 2 x 2 grid, or the count or a size is not positive.
  const Bad bad[] = {
      {"missing file", missing.c_str(), 4, 2, 2, 2, 2},
      {"truncated file", truncated.c_str(), 4, 2, 2, 2, 2},
      {"too many columns", path.c_str(), 5, 5, 1, 2, 2},
      {"cells too tall", path.c_str(), 2, 2, 1, 2, 5},
      {"more cells than the grid", path.c_str(), 5, 2, 2, 2, 2},
      {"zero cells", path.c_str(), 0, 2, 2, 2, 2},
      {"negative size", path.c_str(), 1, 1, 1, -2, 2},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    int s[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    int live = LiveImageCount();
    EXPECT_EQ(LoadImageCells(b.file, b.count, b.cols, b.rows, b.cw, b.ch, s, 0), -1);
    // A failed load must leave every slot at 0 and create no image, not even for the cells that
    // would fit.
    for (int v : s) EXPECT_EQ(v, 0);
    EXPECT_EQ(LiveImageCount(), live);
  }
  EXPECT_EQ(LoadImageFile(missing.c_str(), 0), -1);
  EXPECT_EQ(LoadImageFile(truncated.c_str(), 0), -1);
  EXPECT_EQ(LoadImageFile(nullptr, 0), -1);
}

TEST_F(DrawImages, InvalidHandlesDoNothing) {
  int live_img = MakePicture(1, 1, {Argb(1, 1, 1)});
  int released = MakePicture(1, 1, {Argb(1, 1, 1)});
  ASSERT_EQ(DeleteHandle(released, 0), 0);
  int sound = NewHandle(HANDLE_SOUND, 12345);  // a sound's handle: never an image
  int t = MakeTarget(4, 4, BG_FOR_HANDLES);
  // 0, -1, a released image and a sound handle must all be refused with -1 by every image
  // operation.
  for (int h : {0, -1, released, sound}) {
    SCOPED_TRACE(h);
    EXPECT_EQ(DrawImage(0, 0, h, 1), -1);
    EXPECT_EQ(DrawImageRotated(1, 1, 1.0, 0.5, h, 1, 0), -1);
    EXPECT_EQ(DrawImageRotatedAtPivot(1, 1, 0, 0, 1.0, 1.0, 0.5, h, 1, 0), -1);
    EXPECT_EQ(DrawImageQuad(0, 0, 3, 0, 3, 3, 0, 3, h, 1), -1);
    EXPECT_EQ(DrawImageStretched(0, 0, 4, 4, h, 1), -1);
    EXPECT_EQ(GetImageSize(h, nullptr, nullptr), -1);
    EXPECT_EQ(SelectDrawTarget(h), -1);
    // The sound handle is left out of the delete check and released later through ReleaseHandle.
    if (h != sound) {
      EXPECT_EQ(DeleteHandle(h, 0), -1);
    }
  }
  // A loaded picture is not a draw target.
  EXPECT_EQ(SelectDrawTarget(live_img), -1);
  // Nothing was drawn and the target is still selected.
  PictureView v;
  // The view's pixels cover the 4 x 4 target row by row, so indices 0..15 are every pixel.
  PeekImage(t, &v);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(v.pixels[i], BG_FOR_HANDLES);
  DrawImage(0, 0, live_img, 1);
  EXPECT_EQ(PixelAt(t, 0, 0), Argb(1, 1, 1));
  ReleaseHandle(sound);
  // Deleting the selected target: later draws do nothing.
  EXPECT_EQ(DeleteHandle(t, 0), 0);
  // With its selected target deleted, a draw returns 0 and changes nothing.
  EXPECT_EQ(DrawImage(0, 0, live_img, 1), 0);
  EXPECT_EQ(DrawRect(0, 0, 1, 1, 0, 1), 0);
}
