// Shared by the picture fuzz targets: draws a decoded picture, and cells of
// it, with every draw call into a small target.
#pragma once

#include <memory>

#include "platform/images.h"
#include "platform/kit.h"
#include "platform/raster.h"

inline void DrawDecodedEveryWay(DecodedImage* img) {
  static int target = 0;
  if (!target) {
    target = CreateDrawTargetImage(64, 48, 0);
    SetImageColorKey(255, 0, 255);
  }
  ApplyColorKey(img);
  auto block = std::make_shared<PixelBlock>();
  block->w = img->w;
  block->h = img->h;
  block->px.swap(img->px);
  Picture whole;
  whole.block = block;
  whole.w = block->w;
  whole.h = block->h;
  Picture cell = whole;  // the bottom-right quarter, as a sheet cell
  cell.x0 = block->w / 2;
  cell.y0 = block->h / 2;
  cell.w = block->w - cell.x0;
  cell.h = block->h - cell.y0;
  int handles[2] = {AddPicture(whole), AddPicture(cell)};
  SelectDrawTarget(target);
  SetDrawClip(2, 3, 60, 45);
  for (int h : handles) {
    SelectBlendMode(BLEND_MODE_ALPHA, 200);
    DrawImage(-3, 5, h, 1);
    SetDrawTint(255, 0, 128);
    DrawImageRotated(30, 20, 0.7, 1.1, h, 1, 1);
    SelectBlendMode(BLEND_MODE_ADD, 90);
    DrawImageRotatedAtPivot(10, 40, 3, 2, 1.0, 2.5, 4.0, h, 0, 0);
    DrawImageQuad(0, 0, 50, 10, 40, 47, 5, 30, h, 1);
    SetSamplingMode(SAMPLING_BILINEAR);
    DrawImageStretched(-5, -5, 70, 33, h, 1);
    SetSamplingMode(SAMPLING_NEAREST);
    SelectBlendMode(BLEND_MODE_NONE, 0);
    SetDrawTint(255, 255, 255);
    DrawImageStretched(1, 1, 20, 9, h, 1);
    DeleteHandle(h, 0);
  }
}
