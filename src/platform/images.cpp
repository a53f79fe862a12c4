// Picture files: BMP (every depth, RLE too) and PNG, decoded from memory into
// 32-bit ARGB, the colour key applied, and sheets cut into cells that share
// one pixel block.
#include "platform/images.h"

#include <png.h>

#include <cstring>

#include "platform/kit_draw.h"
#include "platform/kit_files.h"
#include "platform/raster.h"

namespace {

// Both sides must be positive and at most MAX_PICTURE_SIDE, and the pixel count at most
// max_pixels; the side checks run first, so the product is only formed for bounded sides.
bool SizeOk(int64_t w, int64_t h, size_t max_pixels) {
  return w > 0 && h > 0 && w <= MAX_PICTURE_SIDE && h <= MAX_PICTURE_SIDE &&
         (uint64_t)(w * h) <= max_pixels;
}

uint32_t Le16(const uint8_t* p) { return p[0] | (p[1] << 8); }
// The top byte is widened to uint32 before shifting, because a byte of 128 or more shifted left by
// 24 as an int would overflow.
uint32_t Le32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24);
}

// A channel read through a bit mask, scaled to 0-255.
struct MaskChannel {
  uint32_t mask = 0;
  int shift = 0;
  uint32_t max = 0;
  // The shift is the position of the mask's lowest set bit and max is the mask moved down by it,
  // for example 0x7C00 gives shift 10 and max 31.
  void Set(uint32_t m) {
    mask = m;
    shift = 0;
    max = 0;
    if (!m) return;
    while (!((m >> shift) & 1)) ++shift;
    max = m >> shift;
  }
  // Scales the field to 0-255 with rounding: with max 31, a field of 16 gives (16*255 + 15) / 31 =
  // 132 and 31 gives 255. An empty mask gives 0, which also keeps max from being a divisor of
  // zero.
  uint32_t Get(uint32_t v) const {
    if (!mask) return 0;
    uint32_t c = (v & mask) >> shift;
    return (uint32_t)(((uint64_t)c * 255 + max / 2) / max);
  }
};

}  // namespace

bool DecodeBmp(const uint8_t* data, size_t size, DecodedImage* out, size_t max_pixels) {
  // 26 bytes is the 14-byte file header plus the smallest, 12-byte, info header.
  if (size < 14 + 12 || data[0] != 'B' || data[1] != 'M') return false;
  const uint32_t pixel_offset = Le32(data + 10);
  const uint32_t header_size = Le32(data + 14);
  // size is at least 26 here, so size - 14 cannot wrap; the whole info header must lie inside the
  // data.
  if (header_size < 12 || header_size > size - 14) return false;
  const uint8_t* h = data + 14;
  int64_t width, height;
  uint32_t bpp, compression = 0, colours_used = 0;
  // The 12-byte core header stores width and height as unsigned 16-bit fields, so such files are
  // always bottom-up; longer headers use signed 32-bit fields.
  bool core = header_size < 40;
  if (core) {
    if (header_size != 12) return false;
    width = Le16(h + 4);
    height = Le16(h + 6);
    bpp = Le16(h + 10);
  } else {
    width = (int32_t)Le32(h + 4);
    height = (int32_t)Le32(h + 8);
    bpp = Le16(h + 14);
    compression = Le32(h + 16);
    colours_used = Le32(h + 32);
  }
  // A negative height means the rows are stored top-down.
  bool top_down = height < 0;
  if (top_down) height = -height;
  if (!SizeOk(width, height, max_pixels)) return false;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;

  // Channel masks.
  MaskChannel mr, mg, mb, ma;
  size_t after_header = 14 + header_size;
  bool use_masks = false;
  if (compression == 3 || compression == 6) {  // BITFIELDS, ALPHABITFIELDS
    if (bpp != 16 && bpp != 32) return false;
    const uint8_t* m;
    size_t count = compression == 6 ? 4 : 3;
    // With a header of 56 bytes or more, four masks are read even for compression 3, so the alpha
    // mask there is used too.
    if (header_size >= 52) {
      // The masks sit in the header after its first 40 bytes: three in a
      // 52-byte header, four from 56 bytes on. Alpha masks asked for by a
      // header with room for three only are not there: reading a fourth
      // would run past the header (and past the file, when it ends there).
      m = h + 40;
      size_t in_header = header_size >= 56 ? 4 : 3;
      if (count > in_header) return false;
      count = in_header;
    } else {
      // Masks that follow a 40-byte header push the palette start back by their size.
      if (after_header + count * 4 > size) return false;
      m = data + after_header;
      after_header += count * 4;
    }
    mr.Set(Le32(m));
    mg.Set(Le32(m + 4));
    mb.Set(Le32(m + 8));
    if (count == 4) ma.Set(Le32(m + 12));
    use_masks = true;
  } else if (compression == 1) {
    if (bpp != 8 || top_down) return false;
  } else if (compression == 2) {
    if (bpp != 4 || top_down) return false;
  } else if (compression != 0) {
    return false;
  } else if (bpp == 16) {
    mr.Set(0x7C00);
    mg.Set(0x03E0);
    mb.Set(0x001F);
    use_masks = true;
  }

  // Palette.
  uint32_t palette[256];
  uint32_t palette_size = 0;
  if (bpp <= 8) {
    uint32_t max_colours = 1u << bpp;
    // A count of zero or above 2^bpp means the full 2^bpp entries, for example 16 for 4 bits.
    palette_size = (colours_used == 0 || colours_used > max_colours) ? max_colours : colours_used;
    size_t entry = core ? 3 : 4;
    size_t avail = size > after_header ? (size - after_header) / entry : 0;
    // The palette is also cut to the entries that fit in the file and, when the pixels start after
    // the header, to those before the pixel data.
    if (pixel_offset > after_header) avail = std::min<size_t>(avail, (pixel_offset - after_header) / entry);
    if (avail < palette_size) palette_size = (uint32_t)avail;
    if (palette_size == 0) return false;
    for (uint32_t i = 0; i < palette_size; ++i) {
      const uint8_t* e = data + after_header + i * entry;
      palette[i] = 0xFF000000u | ((uint32_t)e[2] << 16) | ((uint32_t)e[1] << 8) | e[0];
    }
  }
  // An index past the palette gives opaque black.
  auto pal = [&](uint32_t i) { return i < palette_size ? palette[i] : 0xFF000000u; };

  if (pixel_offset >= size) return false;
  const uint8_t* pix = data + pixel_offset;
  const size_t avail = size - pixel_offset;
  const size_t w = (size_t)width, hh = (size_t)height;
  out->w = (int)w;
  out->h = (int)hh;
  // Every pixel starts as opaque black, which a row format below then overwrites.
  out->px.assign(w * hh, 0xFF000000u);

  // Each pair is a count and a value: a count above zero repeats the value, alternating its high
  // and low nibble in RLE4, so 04 12 gives indices 1 2 1 2. A zero count is an escape: 0 ends the
  // line, 1 the picture, 2 moves by the next two bytes, and 3 or more starts an absolute run.
  if (compression == 1 || compression == 2) {
    // RLE, bottom-up; untouched pixels keep palette entry 0.
    std::fill(out->px.begin(), out->px.end(), pal(0));
    size_t pos = 0;
    size_t x = 0, y = 0;  // y counts from the bottom
    auto put = [&](uint32_t index) {
      // Pixels outside the picture are dropped, but x still moves on, so later pixels stay in
      // their places.
      if (x < w && y < hh) out->px[(hh - 1 - y) * w + x] = pal(index);
      ++x;
    };
    const bool rle4 = compression == 2;
    // Data running out early is not an error: the rows not yet reached keep palette entry 0.
    while (pos + 2 <= avail && y < hh) {
      uint32_t n = pix[pos], v = pix[pos + 1];
      pos += 2;
      if (n > 0) {
        for (uint32_t i = 0; i < n && x < w; ++i) put(rle4 ? ((i & 1) ? (v & 15) : (v >> 4)) : v);
        continue;
      }
      if (v == 0) {  // end of line
        x = 0;
        ++y;
      } else if (v == 1) {  // end of picture
        break;
      } else if (v == 2) {  // delta
        if (pos + 2 > avail) break;
        x += pix[pos];
        y += pix[pos + 1];
        pos += 2;
      } else {  // absolute run of v pixels, padded to 16 bits
        size_t bytes = rle4 ? (v + 1) / 2 : v;
        if (pos + bytes > avail) break;
        for (uint32_t i = 0; i < v; ++i) {
          uint32_t b = pix[pos + (rle4 ? i / 2 : i)];
          put(rle4 ? ((i & 1) ? (b & 15) : (b >> 4)) : b);
        }
        // An absolute run takes an even number of bytes: an RLE8 run of 3 uses 3 bytes plus one
        // pad, and an RLE4 run of 5 uses 3 bytes plus one pad.
        pos += (bytes + 1) & ~(size_t)1;
      }
    }
    return true;
  }

  // Rows are padded to a multiple of 4 bytes, while the last row only needs its own pixel bytes:
  // for 3 pixels at 24 bits a row is 12 bytes, the last row 9.
  const size_t row_bytes = ((w * bpp + 31) / 32) * 4;
  const size_t last_row = (w * bpp + 7) / 8;
  if (row_bytes * (hh - 1) + last_row > avail) return false;
  bool any_alpha = false;
  for (size_t r = 0; r < hh; ++r) {
    const uint8_t* s = pix + r * row_bytes;
    // Bottom-up files hold the picture's bottom row first.
    uint32_t* d = out->px.data() + (top_down ? r : hh - 1 - r) * w;
    switch (bpp) {
      case 1:
        // The most significant bit is the leftmost pixel; at 4 bits the high nibble comes first.
        for (size_t x = 0; x < w; ++x) d[x] = pal((s[x >> 3] >> (7 - (x & 7))) & 1);
        break;
      case 4:
        for (size_t x = 0; x < w; ++x) d[x] = pal((s[x >> 1] >> ((x & 1) ? 0 : 4)) & 15);
        break;
      case 8:
        for (size_t x = 0; x < w; ++x) d[x] = pal(s[x]);
        break;
      case 16:
        for (size_t x = 0; x < w; ++x) {
          uint32_t v = Le16(s + 2 * x);
          // Without an alpha mask a pixel is opaque.
          uint32_t a = ma.mask ? ma.Get(v) : 255;
          d[x] = (a << 24) | (mr.Get(v) << 16) | (mg.Get(v) << 8) | mb.Get(v);
        }
        break;
      case 24:
        for (size_t x = 0; x < w; ++x)
          d[x] = 0xFF000000u | ((uint32_t)s[3 * x + 2] << 16) | ((uint32_t)s[3 * x + 1] << 8) | s[3 * x];
        break;
      case 32:
        for (size_t x = 0; x < w; ++x) {
          uint32_t v = Le32(s + 4 * x);
          if (use_masks) {
            uint32_t a = ma.mask ? ma.Get(v) : 255;
            d[x] = (a << 24) | (mr.Get(v) << 16) | (mg.Get(v) << 8) | mb.Get(v);
          } else {
            // The little-endian read already gives 0xAARRGGBB.
            d[x] = v;  // B G R A in memory
            any_alpha |= (v >> 24) != 0;
          }
        }
        break;
    }
  }
  // A 32-bit BI_RGB file whose fourth bytes are all zero is opaque.
  if (bpp == 32 && !use_masks && !any_alpha)
    for (auto& p : out->px) p |= 0xFF000000u;
  return true;
}

namespace {

// Read cursor over the PNG bytes in memory; pos never passes size.
struct PngSource {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

void PngRead(png_structp png, png_bytep out, png_size_t n) {
  auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
  // png_error does not return here: it reaches PngError, which jumps back into DecodePng.
  if (src->size - src->pos < n) png_error(png, "truncated");
  std::memcpy(out, src->data + src->pos, n);
  src->pos += n;
}
// Every libpng error jumps to the setjmp in DecodePng; warnings are ignored.
void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp, png_const_charp) {}

}  // namespace

bool DecodePng(const uint8_t* data, size_t size, DecodedImage* out, size_t max_pixels) {
  if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  PngSource src{data, size, 0};
  std::vector<png_bytep> rows;  // lives outside the jump
  out->px.clear();
  // The branch runs after a jump from any libpng error, including the size and layout checks
  // below; the pixels are cleared so no partial picture is left.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    out->px.clear();
    return false;
  }
  png_set_user_limits(png, MAX_PICTURE_SIDE, MAX_PICTURE_SIDE);
  // Caps any single chunk allocation at 8 MiB.
  png_set_chunk_malloc_max(png, 8u << 20);
  png_set_read_fn(png, &src, PngRead);
  png_read_info(png, info);
  png_uint_32 w = png_get_image_width(png, info), hgt = png_get_image_height(png, info);
  if (!SizeOk(w, hgt, max_pixels)) png_error(png, "size");
  int colour_type = png_get_color_type(png, info);
  // These transforms turn palette, grey, low-depth and 16-bit input into 8-bit B G R A, with alpha
  // 0xFF where the file has none, and merge interlaced passes.
  png_set_expand(png);
  png_set_strip_16(png);
  if (colour_type == PNG_COLOR_TYPE_GRAY || colour_type == PNG_COLOR_TYPE_GRAY_ALPHA)
    png_set_gray_to_rgb(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);  // no-op when alpha exists
  png_set_bgr(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // Anything other than exactly four bytes per pixel after the transforms is rejected, since the
  // rows are written straight into 32-bit pixels.
  if (png_get_rowbytes(png, info) != (size_t)w * 4) png_error(png, "layout");
  out->w = (int)w;
  out->h = (int)hgt;
  out->px.assign((size_t)w * hgt, 0);
  rows.resize(hgt);
  // Each row pointer aims into out->px, so libpng decodes in place.
  for (png_uint_32 y = 0; y < hgt; ++y) rows[y] = reinterpret_cast<png_bytep>(out->px.data() + (size_t)y * w);
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  // Memory is B G R A on little-endian machines: 0xAARRGGBB as uint32.
  return true;
}

bool DecodeImage(const uint8_t* data, size_t size, DecodedImage* out) {
  // Anything without the BM mark is tried as PNG, which checks its own signature.
  if (size >= 2 && data[0] == 'B' && data[1] == 'M') return DecodeBmp(data, size, out);
  return DecodePng(data, size, out);
}

// When a colour key is set, every pixel whose RGB equals it gets alpha 0 and keeps its colour; the
// pixel's own alpha is ignored in the comparison.
void ApplyColorKey(DecodedImage* img) {
  uint32_t key;
  if (!ColorKey(&key)) return;
  for (auto& p : img->px)
    if ((p & 0x00FFFFFFu) == key) p &= 0x00FFFFFFu;
}

namespace {

// Reads through the installed file-function table, so pack files are looked in first, then decodes
// and applies the colour key; false on any failure.
bool LoadDecoded(const char* path, DecodedImage* img) {
  if (!path) return false;
  std::vector<unsigned char> bytes;
  if (!ReadWholeFile(path, &bytes)) return false;
  if (!DecodeImage(bytes.data(), bytes.size(), img)) return false;
  ApplyColorKey(img);
  return true;
}

}  // namespace

// -1 when the file cannot be read or decoded; otherwise AddPicture's result for one picture that
// owns a new block of the whole image.
int LoadImageFile(const char* path, int flags) {
  DecodedImage img;
  if (!LoadDecoded(path, &img)) return -1;
  Picture p;
  p.block = std::make_shared<PixelBlock>();
  p.block->w = img.w;
  p.block->h = img.h;
  p.block->px = std::move(img.px);
  p.w = img.w;
  p.h = img.h;
  return AddPicture(p);
}

// Cuts count cells row by row from a cols by rows grid: with cols 4 and 16-pixel cells, cell 5
// starts at (16, 16). Every cell refers to the same shared block, so the sheet is decoded and
// stored once.
int LoadImageCells(const char* path, int count, int cols, int rows, int cell_w, int cell_h,
                   int* handles, int flags) {
  if (!handles || count <= 0 || cols <= 0 || rows <= 0 || cell_w <= 0 || cell_h <= 0) return -1;
  // The products are taken in 64 bits so large counts or sizes cannot overflow int.
  if ((int64_t)count > (int64_t)cols * rows) return -1;
  DecodedImage img;
  if (!LoadDecoded(path, &img)) return -1;
  // The whole grid must fit inside the picture; extra pixels to the right or below are simply not
  // used.
  if ((int64_t)cols * cell_w > img.w || (int64_t)rows * cell_h > img.h) return -1;
  auto block = std::make_shared<PixelBlock>();
  block->w = img.w;
  block->h = img.h;
  block->px = std::move(img.px);
  for (int i = 0; i < count; ++i) {
    Picture p;
    p.block = block;
    p.x0 = (i % cols) * cell_w;
    p.y0 = (i / cols) * cell_h;
    p.w = cell_w;
    p.h = cell_h;
    handles[i] = AddPicture(p);
  }
  return 0;
}
