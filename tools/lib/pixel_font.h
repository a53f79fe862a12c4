// A small 5 x 7 pixel font for the generated bitmap fonts and the cell
// numbers drawn on generated pictures. Covers codes 32..95 (space, digits,
// punctuation, capitals, '[', '\\', ']', '^', '_') and a few symbols at
// 17..31.
#pragma once

#include <cstdint>

#include "lib/image_writer.h"

// Row bits of the glyph of code c (bit 4 = leftmost column), 7 rows;
// nullptr when the font has no glyph for c.
const uint8_t* PixelGlyph(int c);

// Draws c at (x, y) with each font pixel as scale x scale pixels.
void DrawPixelGlyph(RgbImage* img, int c, int x, int y, int scale, uint32_t colour);
// Draws a string; advance (6 * scale) per character. Returns the width.
int DrawPixelText(RgbImage* img, const char* s, int x, int y, int scale, uint32_t colour);
// Like DrawPixelText with a one-pixel outline in outline colour.
void DrawPixelTextOutlined(RgbImage* img, const char* s, int x, int y, int scale, uint32_t colour,
                           uint32_t outline);
