// Shift-JIS text in one system font (IPAGothic, one byte = one 8-px column).
#pragma once

enum FontRendering { FONT_RENDER_NORMAL = 0, FONT_RENDER_ANTIALIASED = 1 };

int SetDefaultFontSize(int size);
int SetDefaultFontWeight(int weight);
int SetDefaultFontRendering(int rendering);
// Draws text (Shift-JIS) with its top-left corner at (x, y).
int DrawFontText(int x, int y, unsigned int colour, const char* text);
// Code page 932 lead-byte test: 2 when c starts a double-byte character, else 1.
int GetCharByteLength(unsigned char c);
