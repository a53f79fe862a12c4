// The status bar and the pause screens drawn headless over the first
// generated room with the sample pictures: play with the boss gauge, a large
// explosion, the pause menu with its confirmation, the equipment screen, the
// shop, the area map and the message window with the credit roll.
// With GLIMSPARK_HUD_SNAPS=DIR the pictures are also written there as BMP.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "core/globals.h"
#include "core/images.h"
#include "core/input.h"
#include "core/sound.h"
#include "core/stage_frame.h"
#include "core/text.h"
#include "frontend/options.h"
#include "frontend/screens.h"
#include "lib/room_recipes.h"
#include "platform/hooks_draw.h"
#include "platform/kit.h"
#include "player/pause.h"
#include "player/player.h"
#include "player/status_bar.h"
#include "player/weapons.h"
#include "res_sample_tree.h"
#include "support/room_folder.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/effects.h"
#include "world/explosions.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/stage_map.h"
#include "world/rooms.h"

namespace fs = std::filesystem;

namespace {

class HudSnapshot : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(folder_.Enter("test_hud_snapshot", SampleTree(), &error)) << error;
    BuildTrigTables();
    ResetForStageLoad(0);
    SetImageColorKey(255, 0, 255);
    LoadCommonImages();
    LoadStandardImages();
    g_settings.japanese = 0;
    for (int f = 0; f < CONTROL_FUNCTION_COUNT; ++f) g_settings.pad_button[f] = kDefaultPadButton[f];
    memset(&g_input, 0, sizeof g_input);
    g_input_mode = INPUT_MODE_PAD;
    g_stage_code = 1;
    ASSERT_EQ(LoadStage(), 1);
    RespawnAtCheckpoint();
    UpdateCameraAndSpawns();
    target_ = CreateDrawTargetImage(896, 504, 0);
    Equip();
  }
  void TearDown() override {
    SelectDrawTarget(DRAW_TARGET_BACK_BUFFER);
    DeleteHandle(target_, 0);
    g_paused = 0;
    g_boss_hp = g_boss_hp_total = 0;
    ResetCreditScroll();
    ResetMessageWindow();
    FreeStandardImages();
    FreeCommonImages();
    EXPECT_TRUE(folder_.Leave());
  }

  // A run well under way: six weapons at various levels and charges, points,
  // keys, both glasses and the rolling dash.
  static void Equip() {
    Progress& p = g_progress;
    const short levels[8] = {0, 0, 2, 5, 0, -1, 1, 3};
    for (int w = 0; w < 8; ++w) {
      p.weapon_level[w] = levels[w];
      p.weapon_charge[w] = levels[w] < 0 ? -1 : GetWeaponCapacity(w);
    }
    p.weapon_charge[4] = -40;  // drained
    p.weapon_charge[6] = GetWeaponCapacity(6) / 3;
    p.upgrade_points = 7;
    p.upgrade_level = 2;
    p.max_hp = 420;
    p.hp = 300;
    p.max_energy = 120;
    p.energy = 90;
    p.keys = 2;
    p.has_glasses = 1;
    p.has_glasses_2 = 1;
    p.has_rolling = 1;
    p.map_hint_seen = 0;
    g_player.selected_weapon = 3;
    g_paused = 0;
    g_confirm_dialog_open = 0;
    g_boss_hp = g_boss_hp_total = 0;
    ResetMessageWindow();
    ResetCreditScroll();
    g_frame_count = 100;
    g_fade_alpha = 0;  // the room has faded in
    g_danger_level = 0;
    g_energy_warning = 0;
    snprintf(g_difficulty_labels[1], sizeof g_difficulty_labels[1], "NORMAL");
    g_stage_exit_timer = 0;
    g_status_bar_hidden = 0;
    g_pause_tick = 0;
  }

  // Draws the frozen room with the status bar, and the open pause screen.
  PictureView Frame(const char* name) {
    SelectDrawTarget(target_);
    ClearDrawTarget();
    RedrawFrozenStage();
    if (g_paused) {
      SetDrawClip(0, 0, 896, 504);
      RunPauseScreenStep();
    }
    if (const char* snaps = getenv("GLIMSPARK_HUD_SNAPS")) {
      char path[512];
      snprintf(path, sizeof path, "%s/hud_%s.bmp", snaps, name);
      SaveDrawScreen(0, 0, 896, 504, path, 0, 0, 0, 0);
    }
    PictureView view;
    EXPECT_TRUE(PeekImage(target_, &view));
    return view;
  }

  void OpenPause(int screen, int cursor) {
    g_paused = 1;
    g_pause_screen = (short)screen;
    g_pause_cursor = (short)cursor;
    g_equipment_column = g_player.selected_weapon;  // as the pause opens
    g_menu_armed = 0;
    g_shop_input_delay = 0;
  }

  static uint32_t Rgb(const PictureView& v, int x, int y) { return v.At(x, y) & 0xFFFFFFu; }

  GeneratedRoomFolder folder_;
  int target_ = 0;
};

TEST_F(HudSnapshot, StatusBarInPlayAndAnExplosion) {
  g_boss_hp = 30;
  g_boss_hp_total = 60;
  PictureView v = Frame("play");
  // health: 300 of 600 -> a bar of 150 px in (0, 191, 0); energy 90 of 180 cyan
  EXPECT_EQ(Rgb(v, 200, 465), 0x00BF00u);
  EXPECT_NE(Rgb(v, 126 + 150 + 5, 465), 0x00BF00u);
  EXPECT_EQ(Rgb(v, 200, 487), 0x00FFFFu);
  // the half-full boss gauge at frame 100: 3200 steps = 128 on the table,
  // cos 0.707 -> (255, 180, 180); its background box right of the bar
  EXPECT_EQ(Rgb(v, 100, 435), 0xFFB4B4u);
  EXPECT_EQ(Rgb(v, 200, 435), 0x2F2F47u);
  g_boss_hp = 0;

  // The largest explosion at the view centre, a few frames in.
  const int before = g_effect_layer_ends[1] + g_effect_layer_ends[2] - 256 - 600;
  GameSrand(1);
  SpawnExplosionHuge(1, 1, 1, -g_camera.x + 448, -g_camera.y + 224);
  SelectDrawTarget(target_);
  for (int f = 0; f < 8; ++f)
    for (int layer = 0; layer < 3; ++layer) UpdateEffectLayer(layer);
  EXPECT_GT(g_effect_layer_ends[1] + g_effect_layer_ends[2] - 256 - 600, before);
  PictureView e = Frame("explosion");
  std::set<uint32_t> colours;
  for (int y = 174; y < 274; y += 2)
    for (int x = 398; x < 498; x += 2) colours.insert(Rgb(e, x, y));
  EXPECT_GT(colours.size(), 6u);
}

TEST_F(HudSnapshot, PauseMenuEquipmentShopAndAreaMap) {
  OpenPause(PAUSE_MENU, 0);
  PictureView m = Frame("pause_menu");
  EXPECT_LT(Rgb(m, 10, 10) & 0xFF, 0x60u);  // the room under a dark veil
  g_confirm_dialog_open = 1;
  g_confirm_cursor = 1;
  g_pause_cursor = 1;
  Frame("pause_quit");
  g_confirm_dialog_open = 0;

  OpenPause(PAUSE_EQUIPMENT, 0);
  PictureView q = Frame("equipment");
  // weapon 7 at level 3: four pips; weapon 4 at level 0: one
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Rgb(q, 105 + 88 * 7 + 13 * i + 3, 150), 0x02DAD8u) << i;
  EXPECT_NE(Rgb(q, 105 + 88 * 7 + 13 * 4 + 3, 150), 0x02DAD8u);
  EXPECT_EQ(Rgb(q, 105 + 88 * 4 + 3, 150), 0x02DAD8u);
  EXPECT_NE(Rgb(q, 105 + 88 * 4 + 13 + 3, 150), 0x02DAD8u);
  // health pips: (420 - 300) / 60 + 1 = 3
  EXPECT_EQ(Rgb(q, 370 + 32 + 4, 326), 0x15FF14u);
  EXPECT_NE(Rgb(q, 370 + 48 + 4, 326), 0x15FF14u);
  g_pause_cursor = 3;
  g_equipment_column = 3;
  Frame("equipment_keys");

  OpenPause(PAUSE_SHOP, 0);
  PictureView s = Frame("shop");
  // weapon 3 (row 1) is at its cap: dimmed; weapon 2 (row 0, price 3) is not
  EXPECT_NE(Rgb(s, 470, 97 + 36 + 20), Rgb(s, 470, 97 + 20));

  // The area map item held and the first rooms visited.
  const int area = g_area >= 1 && g_area <= AREA_COUNT ? g_area : 1;
  g_progress.has_area_map[area - 1] = 1;
  for (int c = 0; c < 6; ++c) g_progress.visited[area - 1][c][0] = 1;
  OpenPause(PAUSE_AREA_MAP, 0);
  g_area_map_scroll = 0;
  PictureView a = Frame("area_map");
  std::set<uint32_t> cells;
  for (int x = 0; x < 896; x += 8) cells.insert(Rgb(a, x, 8));
  EXPECT_GT(cells.size(), 2u);  // visited, known and empty cells differ
}

TEST_F(HudSnapshot, MessageWindowAndCreditRoll) {
  MessageWindow& w = g_message;
  ResetMessageWindow();
  for (int i = 0; i < 3; ++i) snprintf(w.lines[i], sizeof w.lines[i], "LINE %d OF THE MESSAGE", i + 1);
  w.total_chars = 3 * MESSAGE_LINE_BYTES;
  w.shown_chars = MESSAGE_LINE_BYTES + 8;
  w.active = 1;
  Frame("message");
  ResetMessageWindow();

  snprintf(g_credit_lines[0], CREDIT_LINE_BYTES, "STAFF");
  snprintf(g_credit_lines[1], CREDIT_LINE_BYTES, "PROGRAM");
  snprintf(g_credit_lines[2], CREDIT_LINE_BYTES, "PICTURES");
  g_credit_line_count = 3;
  g_credit_scroll = 300;
  PictureView c = Frame("credits");
  EXPECT_EQ(g_credit_scroll, 301);
  (void)c;
}

}  // namespace
