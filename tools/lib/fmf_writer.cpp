/*
 * Fills and serializes FmfBuilder maps. Cells are kept layer after layer in row-major order, the
 * setters and getters ignore out-of-range coordinates, and FmfBytes emits a little-endian header
 * followed by one or two bytes per cell, depending on bits.
 */
#include "lib/fmf_writer.h"

#include <cstdio>

FmfBuilder FmfNew(int width, int height, int layers, int bits, uint16_t fill) {
  FmfBuilder b;
  b.width = width;
  b.height = height;
  b.layers = layers;
  b.bits = bits;
  b.cells.assign((size_t)width * height * layers, fill);
  return b;
}

void FmfFillLayer(FmfBuilder* b, int layer, uint16_t value) {
  if (layer < 0 || layer >= b->layers) return;
  size_t n = (size_t)b->width * b->height;
  for (size_t i = 0; i < n; i++) b->cells[layer * n + i] = value;
}

void FmfSetRaw(FmfBuilder* b, int layer, int x, int y, uint16_t value) {
  if (layer < 0 || layer >= b->layers || x < 0 || x >= b->width || y < 0 || y >= b->height) return;
  // Index example for a 4 by 3 map: layer 1, cell (2, 1) is at (1 * 3 + 1) * 4 + 2 = 18.
  b->cells[((size_t)layer * b->height + y) * b->width + x] = value;
}

uint16_t FmfGetRaw(const FmfBuilder& b, int layer, int x, int y) {
  // Out-of-range reads return 0 instead of failing.
  if (layer < 0 || layer >= b.layers || x < 0 || x >= b.width || y < 0 || y >= b.height) return 0;
  return b.cells[((size_t)layer * b.height + y) * b.width + x];
}

// The row of the 16-wide palette goes in the high byte and the column in the low byte: chip 37
// gives 2 * 256 + 5 = 517.
uint16_t FmfChipValue(int n) { return (uint16_t)((n / 16) * 256 + n % 16); }

void FmfSetChip(FmfBuilder* b, int layer, int x, int y, int chip) {
  FmfSetRaw(b, layer, x, y, FmfChipValue(chip));
}

static void PutU32(std::vector<uint8_t>* out, uint32_t v) {
  for (int i = 0; i < 4; i++) out->push_back((uint8_t)(v >> (8 * i)));
}

std::vector<uint8_t> FmfRawBytes(uint32_t magic, uint32_t data_size, uint32_t width, uint32_t height,
                                 int layers, int bits, const std::vector<uint8_t>& body) {
  std::vector<uint8_t> out;
  PutU32(&out, magic);
  PutU32(&out, data_size);
  PutU32(&out, width);
  PutU32(&out, height);
  // The chip size 32 is written twice, once per dimension.
  out.push_back(32);
  out.push_back(32);
  out.push_back((uint8_t)layers);
  out.push_back((uint8_t)bits);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

std::vector<uint8_t> FmfBytes(const FmfBuilder& b) {
  std::vector<uint8_t> body;
  body.reserve(b.cells.size() * 2);
  for (uint16_t v : b.cells) {
    body.push_back((uint8_t)v);
    // An 8-bit map keeps only the low byte of each cell.
    if (b.bits != 8) body.push_back((uint8_t)(v >> 8));
  }
  // The data size is the body length, which is the cell count times the cell size.
  return FmfRawBytes(0x5F464D46, (uint32_t)body.size(), (uint32_t)b.width, (uint32_t)b.height, b.layers,
                     b.bits, body);
}

bool FmfWriteFile(const std::string& path, const FmfBuilder& b) {
  std::vector<uint8_t> bytes = FmfBytes(b);
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose is checked as well, so a failure to flush buffered bytes also returns false.
  return fclose(f) == 0 && ok;
}
