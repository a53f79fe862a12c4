// Builds map files (FMF) in memory and writes them: used by the data
// generator and by the tests' fixtures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FmfBuilder {
  int width = 0;
  int height = 0;
  int layers = 0;
  int bits = 16;                 // 8 or 16
  std::vector<uint16_t> cells;   // layer after layer, row-major
};

// Cell value of an empty chip (column 255: no chip) for 8 and 16 bits.
constexpr uint16_t FMF_EMPTY_8 = 0xFF;
constexpr uint16_t FMF_EMPTY_16 = 0x00FF;

// A map of the given size with every cell of every layer set to fill.
FmfBuilder FmfNew(int width, int height, int layers, int bits, uint16_t fill = 0);
void FmfFillLayer(FmfBuilder* b, int layer, uint16_t value);
// Raw value of a cell; out-of-range cells are ignored.
void FmfSetRaw(FmfBuilder* b, int layer, int x, int y, uint16_t value);
uint16_t FmfGetRaw(const FmfBuilder& b, int layer, int x, int y);
// Cell value naming chip n of the 16-wide palette: (n / 16) * 256 + n % 16.
uint16_t FmfChipValue(int n);
void FmfSetChip(FmfBuilder* b, int layer, int x, int y, int chip);
// The file's bytes: 20-byte header (data size = layers * w * h * cell size,
// chip size 32) and the cells.
std::vector<uint8_t> FmfBytes(const FmfBuilder& b);
// Writes the bytes of any header and body as given (for malformed fixtures).
std::vector<uint8_t> FmfRawBytes(uint32_t magic, uint32_t data_size, uint32_t width, uint32_t height,
                                 int layers, int bits, const std::vector<uint8_t>& body);
bool FmfWriteFile(const std::string& path, const FmfBuilder& b);
