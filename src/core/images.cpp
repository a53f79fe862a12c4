// The image bank and the paired load and free operations of its sets.
#include "core/images.h"

#include <cstdio>
#include <cstring>

#include "core/globals.h"
#include "frontend/screens.h"
#include "core/sound.h"
#include "world/progress.h"
#include "platform/kit.h"

// The single bank that every load and free writes. A slot holding 0 is empty; ResetImageBank puts
// every slot back to 0.
ImageBank g_images;
// Set to 1 by LoadStageImages and cleared by FreeStageImages. The free returns early unless it is
// 1, so a second free in a row deletes nothing.
char g_stage_images_loaded;

// Maps a target and row to its slot array in three shapes. A single slot or a flat array answers
// row 0 only. A table answers rows 0 to rows-1 and returns base + row * cells; for example,
// IMG_ENEMY row 3 starts 48 slots into enemy_pictures and holds 16 cells. Any other row, and any
// unknown target, leaves p null.
int* ImageTargetRow(int target, int row, int* row_size) {
  ImageBank& b = g_images;
  int* p = nullptr;
  int n = 0;
  auto one = [&](int* slot) {
    if (row == 0) {
      p = slot;
      n = 1;
    }
  };
  auto flat = [&](int* arr, int size) {
    if (row == 0) {
      p = arr;
      n = size;
    }
  };
  auto table = [&](int* base, int rows, int cells) {
    if (row >= 0 && row < rows) {
      p = base + row * cells;
      n = cells;
    }
  };
  switch (target) {
    case IMG_PLAYER_FRAMES: flat(b.player_frames, 27); break;
    case IMG_PLAYER_AIM: flat(b.player_aim_frames, 6); break;
    case IMG_PLAYER_JET: flat(b.player_jet_frames, 9); break;
    case IMG_PLAYER_ARM: one(&b.player_arm); break;
    case IMG_ARM_WEAPONS: flat(b.arm_weapons, 8); break;
    case IMG_FONT: flat(b.font, FONT_CELLS); break;
    case IMG_FONT_DIM: flat(b.font_dim, FONT_CELLS); break;
    case IMG_FONT_SMALL: flat(b.font_small, FONT_CELLS); break;
    case IMG_FONT_SMALL2: flat(b.font_small2, FONT_CELLS); break;
    case IMG_FONT_MINI: flat(b.font_mini, FONT_CELLS); break;
    case IMG_SHOT: table(&b.shot_pictures[0][0], SHOT_ROWS, SHOT_CELLS); break;
    case IMG_BEAM_TEXTURE: one(&b.beam_texture); break;
    case IMG_EFFECT: table(&b.effect_pictures[0][0], EFFECT_ROWS, EFFECT_CELLS); break;
    case IMG_ITEM: table(&b.item_pictures[0][0], ITEM_ROWS, ITEM_CELLS); break;
    case IMG_ITEM_ICONS: flat(b.item_icons, 17); break;
    case IMG_STATUS_ICONS: flat(b.status_icons, 6); break;
    case IMG_STATUS_OVERLAY: one(&b.status_overlay); break;
    case IMG_WEAPON_OUT_LABEL: one(&b.weapon_out_label); break;
    case IMG_STATUS_BLINK: flat(b.status_blink_icons, 2); break;
    case IMG_STATUS_FRAME: one(&b.status_frame); break;
    case IMG_BOSS_GAUGE: one(&b.boss_gauge); break;
    case IMG_BOSS_GAUGE_FRAME: one(&b.boss_gauge_frame); break;
    case IMG_MESSAGE_WINDOW: one(&b.message_window); break;
    case IMG_ITEM_TEXT_WINDOW: one(&b.item_text_window); break;
    case IMG_AREA_MAP_CELLS: flat(b.area_map_cells, 128); break;
    case IMG_AREA_MAP_ICONS: flat(b.area_map_icons, 32); break;
    case IMG_WEAPON_SELECT: one(&b.weapon_select); break;
    case IMG_CHECK_BOXES: flat(b.check_boxes, 2); break;
    case IMG_INFINITE_SIGN: one(&b.infinite_sign); break;
    case IMG_UPGRADE_SCREEN: one(&b.upgrade_screen); break;
    case IMG_SELECT_CURSOR: flat(b.select_cursor, 2); break;
    case IMG_SAVE_SELECT: one(&b.save_select); break;
    case IMG_CONFIRM_DIALOG: one(&b.confirm_dialog); break;
    case IMG_ENEMY: table(&b.enemy_pictures[0][0], ENEMY_ROWS, ENEMY_CELLS); break;
    case IMG_PART: table(&b.part_pictures[0][0], ENEMY_ROWS, ENEMY_CELLS); break;
    case IMG_BULLET: table(&b.bullet_pictures[0][0], BULLET_ROWS, BULLET_CELLS); break;
    case IMG_MISSILE: table(&b.missile_pictures[0][0], MISSILE_ROWS, MISSILE_CELLS); break;
    case IMG_BEAM: flat(b.beam_pictures, BEAM_COUNT); break;
    case IMG_BACK_CHIP: flat(b.back_chip_pictures, CHIP_COUNT); break;
    case IMG_FRONT_CHIP: flat(b.front_chip_pictures, CHIP_COUNT); break;
    case IMG_ANIM_CHIP: flat(b.anim_chip_pictures, CHIP_COUNT); break;
    // The three parallax layers are handled as a table of three rows of CHIP_COUNT cells.
    case IMG_PARALLAX: table(&b.parallax_chip_pictures[0][0], 3, CHIP_COUNT); break;
    case IMG_RAIN_OVERLAY: one(&b.rain_overlay); break;
    default: break;
  }
  // row_size may be null. When it is given, it reads 0 whenever no row was found.
  if (row_size) *row_size = p ? n : 0;
  return p;
}

// A slot is overwritten only after the handle it held is given back: the
// area sets write over part rows 22 and 23 of the standard set without a
// free, which would otherwise leak those handles at every graphics start.
void StoreImageHandle(int* slot, int handle) {
  // Storing the handle a slot already holds deletes nothing, and an empty slot (0) is never passed
  // to DeleteHandle.
  if (*slot != 0 && *slot != handle) DeleteHandle(*slot, 0);
  *slot = handle;
}

// Every rejected entry (no path, unknown target or row, negative first, or a range outside the
// row) returns 0 without touching any slot.
int LoadImageEntry(const ImageLoad& e) {
  if (e.path == nullptr) return 0;
  int size = 0;
  int* row = ImageTargetRow(e.target, e.row, &size);
  if (row == nullptr || e.first < 0) return 0;
  if (e.count == 0) {
    if (e.first >= size) return 0;
    // a single picture that cannot be read leaves -1, which draws nothing
    StoreImageHandle(&row[e.first], LoadImageFile(e.path, 0));
    // Only a positive handle counts as loaded.
    return row[e.first] > 0 ? 1 : 0;
  }
  // The range must fit the row. In a 16-cell row, first 10 with count 6 ends at 16 and passes;
  // count 7 is rejected.
  if (e.count < 0 || e.first + e.count > size) return 0;
  int cells[CHIP_COUNT];
  // cells holds at most CHIP_COUNT handles, so a larger sheet is refused before the load could
  // write into it.
  if (e.count > CHIP_COUNT) return 0;
  if (LoadImageCells(e.path, e.count, e.cols, e.rows, e.cell_w, e.cell_h, cells, 0) == -1) {
    return 0;  // a sheet that fails leaves its slots as they were
  }
  // Each new handle releases, through StoreImageHandle, whatever different handle its slot held
  // before.
  for (int i = 0; i < e.count; i++) StoreImageHandle(&row[e.first + i], cells[i]);
  return 1;
}

// Entries are processed in list order, and their return values are ignored.
void LoadImageList(const ImageList& list) {
  for (int i = 0; i < list.count; i++) {
    const ImageLoad& e = list.entries[i];
    // An IMG_MENU_TEXTS entry loads the menu texts at this point of the order and touches no slot.
    if (e.target == IMG_MENU_TEXTS) {
      LoadMenuTexts();
      continue;
    }
    LoadImageEntry(e);
  }
}

namespace {

// Each slot is zeroed after its delete, so the bank shows it as empty.
void FreeSlots(int* slots, int count) {
  for (int i = 0; i < count; i++) {
    DeleteHandle(slots[i], 0);
    slots[i] = 0;
  }
}

// Frees exactly the slots a list fills.
void FreeImageList(const ImageList& list) {
  // Works out the same slots LoadImageEntry would fill. A count of 0 frees one slot, and a range
  // running past the row is cut short: first 14 with count 4 in a 16-cell row frees 2 slots.
  for (int i = 0; i < list.count; i++) {
    const ImageLoad& e = list.entries[i];
    int size = 0;
    int* row = ImageTargetRow(e.target, e.row, &size);
    if (row == nullptr || e.first < 0) continue;
    int n = e.count == 0 ? 1 : e.count;
    if (e.first + n > size) n = size - e.first;
    if (n > 0) FreeSlots(row + e.first, n);
  }
}

// Both row bounds are inclusive.
void FreeRows(int* base, int first_row, int last_row, int cells) {
  for (int r = first_row; r <= last_row; r++) FreeSlots(base + r * cells, cells);
}

}  // namespace

// After the memset every slot reads 0. The two keys are then set to -1, meaning none loaded.
void ResetImageBank() {
  memset(&g_images, 0, sizeof g_images);
  g_images.sky_key = -1;
  g_images.tile_set_area = -1;
  g_stage_images_loaded = 0;
}

void LoadPlayerImages() { LoadImageList(kPlayerImageList); }

void FreePlayerImages() { FreeImageList(kPlayerImageList); }

// The common set includes the player set, and FreeCommonImages releases both the same way.
void LoadCommonImages() {
  LoadPlayerImages();
  LoadImageList(kCommonImageList);
}

void FreeCommonImages() {
  FreePlayerImages();
  FreeImageList(kCommonImageList);
}

void LoadStandardImages() { LoadImageList(kStandardImageList); }

// Frees whole tables, including the rows the area and stage sets fill, and all the beams.
void FreeStandardImages() {
  ImageBank& b = g_images;
  FreeRows(&b.enemy_pictures[0][0], 0, ENEMY_ROWS - 1, ENEMY_CELLS);
  FreeRows(&b.part_pictures[0][0], 0, ENEMY_ROWS - 1, ENEMY_CELLS);
  FreeRows(&b.bullet_pictures[0][0], 0, BULLET_ROWS - 1, BULLET_CELLS);
  FreeRows(&b.missile_pictures[0][0], 0, MISSILE_ROWS - 1, MISSILE_CELLS);
  FreeSlots(b.beam_pictures, BEAM_COUNT);
}

// Does nothing when this area's tiles are already loaded, and frees another area's tiles first.
// Entries marked area_one_only load only in area 1.
void LoadTileSheets(int area) {
  if (g_images.tile_set_area == area) return;
  if (g_images.tile_set_area >= 0) FreeTileSheets();
  for (int i = 0; i < kTileImageCount; i++) {
    const TileImageLoad& t = kTileImageList[i];
    if (t.area_one_only && area != 1) continue;
    char path[64];
    // The path template's area number is filled in here; a result longer than 63 characters is cut
    // short by snprintf.
    snprintf(path, sizeof path, t.load.path, area);
    // The entry is copied so its path can point at the local buffer, which lives only for this
    // iteration.
    ImageLoad e = t.load;
    e.path = path;
    LoadImageEntry(e);
  }
  // The area is recorded even when some of its entries failed to load.
  g_images.tile_set_area = (short)area;
}

void FreeTileSheets() {
  if (g_images.tile_set_area < 0) return;
  ImageBank& b = g_images;
  FreeSlots(b.back_chip_pictures, CHIP_COUNT);
  FreeSlots(b.front_chip_pictures, CHIP_COUNT);
  FreeSlots(b.anim_chip_pictures, CHIP_COUNT);
  FreeSlots(&b.sky, 1);  // the sky goes with the tiles; its key stays
  FreeSlots(&b.parallax_chip_pictures[0][0], 3 * CHIP_COUNT);
  FreeSlots(&b.rain_overlay, 1);
  b.tile_set_area = -1;
}

void LoadAreaImages(int area) {
  if (g_area >= 0 && g_area == area) return;
  if (g_area >= 0) FreeAreaImages();
  if (area >= 1 && area <= 6) LoadImageList(kAreaImageLists[area - 1]);
  LoadAreaSounds(area);
  g_area = (short)area;
  LoadAreaMap(area);
}

// Releases only these fixed row ranges: enemy and part rows 16 to 29, missile rows 6 and 7, bullet
// rows 16 to 19 and effect rows 30 to 33. Anything an area list puts elsewhere stays loaded until
// a wider free.
void FreeAreaImages() {
  if (g_area < 0) return;
  ImageBank& b = g_images;
  FreeRows(&b.enemy_pictures[0][0], 16, 29, ENEMY_CELLS);
  FreeRows(&b.missile_pictures[0][0], 6, 7, MISSILE_CELLS);
  FreeRows(&b.part_pictures[0][0], 16, 29, ENEMY_CELLS);
  FreeRows(&b.bullet_pictures[0][0], 16, 19, BULLET_CELLS);
  FreeRows(&b.effect_pictures[0][0], 30, 33, EFFECT_CELLS);
  FreeAreaSounds();
  g_area = -1;
}

// Each entry holds up to seven codes, ending at the first 0. The first list that matches wins.
const ImageList* FindStageImageList(int stage_code) {
  for (int i = 0; i < kStageImageListCount; i++) {
    const StageImageList& s = kStageImageLists[i];
    for (int k = 0; k < 7 && s.codes[k] != 0; k++) {
      if (s.codes[k] == stage_code) return &s.list;
    }
  }
  return nullptr;
}

void LoadStageImages(int stage_code) {
  // Releases the previous stage's rows first, but only when the stage flag is 1.
  FreeStageImages();
  const ImageList* list = FindStageImageList(stage_code);
  if (list) LoadImageList(*list);
  // Stage 120's pod sheet has six cells, but frame 9 belongs to the boss's
  // invisible follower: its cell is given back at once and draws nothing.
  if (stage_code == 120) FreeSlots(&g_images.part_pictures[30][9], 1);
  // The flag is set even when the code has no list, so the next FreeStageImages always releases
  // the stage rows.
  g_stage_images_loaded = 1;
}

void FreeStageImages() {
  // The stage rows are enemy and part rows 30 to 39, missile rows 8 and 9, bullet rows 20 to 25
  // and effect rows 34 and 35.
  if (g_stage_images_loaded != 1) return;
  ImageBank& b = g_images;
  FreeRows(&b.enemy_pictures[0][0], 30, 39, ENEMY_CELLS);
  FreeRows(&b.missile_pictures[0][0], 8, 9, MISSILE_CELLS);
  FreeRows(&b.part_pictures[0][0], 30, 39, ENEMY_CELLS);
  FreeRows(&b.bullet_pictures[0][0], 20, 25, BULLET_CELLS);
  FreeRows(&b.effect_pictures[0][0], 34, 35, EFFECT_CELLS);
  g_stage_images_loaded = 0;
}
