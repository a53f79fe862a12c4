// Every picture handle of the game in one bank, and the paired load and free
// operations of its sets (player, common, standard, tiles, area, stage).
// A slot holds 0 when nothing is loaded; a single picture that failed to load
// holds -1; a sheet that failed leaves its slots as they were.
#pragma once

constexpr int ENEMY_ROWS = 40, ENEMY_CELLS = 16;
constexpr int BULLET_ROWS = 26, BULLET_CELLS = 12;
constexpr int MISSILE_ROWS = 10, MISSILE_CELLS = 16;
constexpr int EFFECT_ROWS = 36, EFFECT_CELLS = 12;
constexpr int SHOT_ROWS = 98, SHOT_CELLS = 12;
constexpr int ITEM_ROWS = 20, ITEM_CELLS = 4;
constexpr int BEAM_COUNT = 10;
constexpr int CHIP_COUNT = 256;
constexpr int FONT_CELLS = 96;

struct ImageBank {
  int player_frames[27];
  int player_aim_frames[6];
  int player_jet_frames[9];
  int player_arm;
  int arm_weapons[8];
  int font[FONT_CELLS];
  int font_dim[FONT_CELLS];
  int font_small[FONT_CELLS];
  int font_small2[FONT_CELLS];
  int font_mini[FONT_CELLS];
  int shot_pictures[SHOT_ROWS][SHOT_CELLS];
  int beam_texture;
  int effect_pictures[EFFECT_ROWS][EFFECT_CELLS];
  int item_pictures[ITEM_ROWS][ITEM_CELLS];
  int item_icons[17];
  int status_icons[6];
  int status_overlay;
  int weapon_out_label;
  int status_blink_icons[2];
  int status_frame;
  int boss_gauge;
  int boss_gauge_frame;
  int message_window;
  int item_text_window;
  int area_map_cells[128];
  int area_map_icons[32];
  int weapon_select;
  int check_boxes[2];
  int infinite_sign;
  int upgrade_screen;
  int select_cursor[2];
  int save_select;
  int confirm_dialog;
  int enemy_pictures[ENEMY_ROWS][ENEMY_CELLS];
  int part_pictures[ENEMY_ROWS][ENEMY_CELLS];
  int bullet_pictures[BULLET_ROWS][BULLET_CELLS];
  int missile_pictures[MISSILE_ROWS][MISSILE_CELLS];
  int beam_pictures[BEAM_COUNT];
  int back_chip_pictures[CHIP_COUNT];
  int front_chip_pictures[CHIP_COUNT];
  int anim_chip_pictures[CHIP_COUNT];
  int parallax_chip_pictures[3][CHIP_COUNT];
  int rain_overlay;
  int sky;
  short sky_key;        // area * 10 + sky number of the loaded sky, -1 none
  short tile_set_area;  // area whose tiles are loaded, -1 none
};

extern ImageBank g_images;
extern char g_stage_images_loaded;  // 1 once the stage loader has run

// The area-1 sky pictures of the weather drawing live in part row 29.
constexpr int STORM_SKY_CELL = 0, STORM_MOUNTAINS_CELL = 1, RAINBOW_CELL = 2;
constexpr int AREA_SKY_PART_ROW = 29;

// Where a load-list entry puts its handles.
enum ImageTarget {
  IMG_PLAYER_FRAMES, IMG_PLAYER_AIM, IMG_PLAYER_JET, IMG_PLAYER_ARM, IMG_ARM_WEAPONS,
  IMG_FONT, IMG_FONT_DIM, IMG_FONT_SMALL, IMG_FONT_SMALL2, IMG_FONT_MINI,
  IMG_SHOT, IMG_BEAM_TEXTURE, IMG_EFFECT, IMG_ITEM, IMG_ITEM_ICONS, IMG_STATUS_ICONS,
  IMG_STATUS_OVERLAY, IMG_WEAPON_OUT_LABEL, IMG_STATUS_BLINK, IMG_STATUS_FRAME,
  IMG_BOSS_GAUGE, IMG_BOSS_GAUGE_FRAME, IMG_MESSAGE_WINDOW, IMG_ITEM_TEXT_WINDOW,
  IMG_AREA_MAP_CELLS, IMG_AREA_MAP_ICONS, IMG_WEAPON_SELECT, IMG_CHECK_BOXES,
  IMG_INFINITE_SIGN, IMG_UPGRADE_SCREEN, IMG_SELECT_CURSOR, IMG_SAVE_SELECT,
  IMG_CONFIRM_DIALOG, IMG_ENEMY, IMG_PART, IMG_BULLET, IMG_MISSILE, IMG_BEAM,
  IMG_BACK_CHIP, IMG_FRONT_CHIP, IMG_ANIM_CHIP, IMG_PARALLAX, IMG_RAIN_OVERLAY,
  IMG_MENU_TEXTS,  // not a picture: the menu texts are read at this point of the list
  IMG_TARGET_COUNT
};

// One entry of a load list: a single picture (count 0) or a sheet of count
// cells of cols x rows, each cell_w x cell_h, into row `row` of the target
// starting at cell `first`. Paths are relative to the game folder.
struct ImageLoad {
  short target;
  short row;
  short first;
  short count;
  short cols, rows;
  short cell_w, cell_h;
  const char* path;
};

struct ImageList {
  const ImageLoad* entries;
  int count;
};

// The load lists (image_tables.cpp).
extern const ImageList kPlayerImageList;
extern const ImageList kCommonImageList;
extern const ImageList kStandardImageList;
// Tile sheets: paths hold one "%02d" for the area; area_one_only marks the
// entries loaded in area 1 only.
struct TileImageLoad {
  ImageLoad load;
  bool area_one_only;
};
extern const TileImageLoad kTileImageList[];
extern const int kTileImageCount;
// Area lists for areas 1..6 (index area - 1).
extern const ImageList kAreaImageLists[6];
// Stage lists: the codes sharing one list end with 0.
struct StageImageList {
  short codes[7];
  ImageList list;
};
extern const StageImageList kStageImageLists[];
extern const int kStageImageListCount;
// The list of a stage code, nullptr when it has none.
const ImageList* FindStageImageList(int stage_code);
// Sky pictures the room loader reads by number ("data/map/area%02d/sky%02d.bmp").
struct SkyPicture {
  short area, number;
};
extern const SkyPicture kSkyPictures[];
extern const int kSkyPictureCount;

// The slot array of a target row, and the number of cells in that row;
// nullptr when the target or row is out of range.
int* ImageTargetRow(int target, int row, int* row_size);

// Stores a handle in a slot, releasing a different handle the slot held.
void StoreImageHandle(int* slot, int handle);
// Loads one list entry (respecting the row size); returns 1 when it loaded.
int LoadImageEntry(const ImageLoad& e);
void LoadImageList(const ImageList& list);

void ResetImageBank();  // every slot 0, sky_key and tile_set_area -1
void LoadPlayerImages();
void FreePlayerImages();
void LoadCommonImages();
void FreeCommonImages();
void LoadStandardImages();
void FreeStandardImages();
void LoadTileSheets(int area);
void FreeTileSheets();
void LoadAreaImages(int area);
void FreeAreaImages();
void LoadStageImages(int stage_code);
void FreeStageImages();
