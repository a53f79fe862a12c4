// The pictures of the sample data set, derived from the game's load tables.
#pragma once

#include <string>
#include <vector>

#include "lib/image_writer.h"

struct PictureSpec {
  std::string path;     // relative to the game folder ("data/...")
  bool sheet = false;   // cut into cells by the game
  int cols = 1, rows = 1;
  int cell_w = 0, cell_h = 0;  // a single picture: its size
};

// Every picture the game's tables load (player, common, standard, tile,
// area, stage sets and the sky pictures) plus the front end's own pictures,
// one entry per path with the largest geometry any table cuts it with.
std::vector<PictureSpec> CollectPictureSpecs();
RgbImage RenderPicture(const PictureSpec& spec);
