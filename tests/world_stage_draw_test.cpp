/*
 * Checks the stage drawing routines by recording their draw calls rather than reading pixels;
 * AnimatedChipTable instead tests the chip animation lookups directly. The fixture puts a named
 * 2x2 picture into every image slot the drawing reads, so Record can turn recorded image handles
 * back into names. Each test sets map cells, camera, status bar, progress or weather globals and
 * then compares the recorded names, positions, blend modes and parameters. SetUp resets all of
 * these shared globals, and a test that runs several independent cases calls SetUp and TearDown
 * itself between them.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/images.h"
#include "platform/hooks_draw.h"
#include "platform/kit.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/stage_draw.h"
#include "world/stage_map.h"
#include "world/rooms.h"

namespace {

TEST(WorldStageDraw, AnimatedChipTable) {
  struct Range {
    // Worked example: chip 125 at step 2 gives 125 + 10 - 128 = 7, the anim7 that
    // AnimatedChipsAndOutOfRangePictures expects.
    int first, last, offset;  // picture = n + 5a + offset
  } back[] = {
      {123, 127, -128}, {139, 143, -128}, {155, 159, -128}, {171, 175, -128}, {187, 191, -128},
      {203, 207, -128}, {222, 223, -131}, {238, 239, -131}, {254, 255, -131}, {131, 132, -38},
      {0, 2, 139},      {4, 5, 151},      {67, 68, 104},
  };
  int animated = 0;
  // Runs one past each end of the 0..255 chip range, so chips outside it are also checked to map
  // to -1.
  for (int n = -1; n <= 256; ++n) {
    const Range* hit = nullptr;
    for (const Range& r : back)
      if (n >= r.first && n <= r.last) hit = &r;
    if (hit) ++animated;
    EXPECT_EQ(AnimatedBackChipIndex(n, 0), -1) << n;  // step 0: every chip is its own
    for (int a = 1; a <= 3; ++a)
      EXPECT_EQ(AnimatedBackChipIndex(n, a), hit ? n + 5 * a + hit->offset : -1) << n << " " << a;
  }
  // Six five-chip ranges, three two-chip ranges at offset -131, then 131..132, 0..2, 4..5 and
  // 67..68: 45 chips in all.
  EXPECT_EQ(animated, 30 + 6 + 2 + 3 + 2 + 2);
  const int front[] = {192, 193, 194, 195, 196, 202, 203, 208, 209, 210, 211, 212,
                       224, 225, 226, 227, 228, 240, 241, 242, 243, 244};
  int count = 0;
  for (int n = 0; n < 256; ++n) count += IsAnimatedFrontChip(n) ? 1 : 0;
  // The count, together with the loop below, pins the animated front chips to exactly these 22
  // values.
  EXPECT_EQ(count, (int)(sizeof front / sizeof front[0]));
  for (int n : front) EXPECT_TRUE(IsAnimatedFrontChip(n)) << n;
}

// Real (tiny) pictures in every slot the stage drawing reads, each named so
// the recorded calls can be read back.
class StageDrawRecording : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildTrigTables();
    // Clears the bank before filling it, so slots the test leaves alone cannot hold pictures from
    // an earlier case.
    ResetImageBank();
    for (int i = 0; i < 256; ++i) {
      g_images.back_chip_pictures[i] = Pic("back" + std::to_string(i));
      g_images.front_chip_pictures[i] = Pic("front" + std::to_string(i));
      g_images.anim_chip_pictures[i] = Pic("anim" + std::to_string(i));
      for (int l = 0; l < 3; ++l)
        g_images.parallax_chip_pictures[l][i] = Pic("bg" + std::to_string(l) + ":" + std::to_string(i));
    }
    for (int c = 0; c < 16; ++c) {
      // Rows 13 and 32 are read as the area-end blocks and the liquid strips; only columns 0..15
      // are filled.
      g_images.enemy_pictures[13][c] = Pic("block" + std::to_string(c));
      g_images.enemy_pictures[32][c] = Pic("liquid" + std::to_string(c));
    }
    g_images.sky = Pic("sky");
    // A non-negative sky key lets DrawSky draw; SkyWeatherAndStormTint sets -1 to check that the
    // sky is then skipped.
    g_images.sky_key = 11;
    g_images.part_pictures[AREA_SKY_PART_ROW][STORM_SKY_CELL] = Pic("storm");
    g_images.part_pictures[AREA_SKY_PART_ROW][STORM_MOUNTAINS_CELL] = Pic("mountains");
    g_images.part_pictures[AREA_SKY_PART_ROW][RAINBOW_CELL] = Pic("rainbow");
    g_images.rain_overlay = Pic("rain");

    StageMap& m = g_stage_map;
    m.width = 40;
    m.height = 20;
    // Clears the whole fixed-size arrays, not just the 40 by 20 in use, because the map is a
    // global that keeps cells from earlier tests.
    for (int r = 0; r < MAP_MAX_HEIGHT; ++r)
      for (int c = 0; c < MAP_MAX_WIDTH; ++c) {
        m.back_chips[r][c] = -1;
        m.front_chips[r][c] = -1;
        m.terrain[r][c] = 0;
      }
    m.bg_width = 4;
    m.bg_height = 2;
    for (int l = 0; l < 3; ++l)
      for (int r = 0; r < BG_MAX_HEIGHT; ++r)
        for (int c = 0; c < BG_MAX_WIDTH; ++c) m.bg_layers[l][r][c] = -1;
    // Background wrapping is on in both directions by default; ParallaxWrapAndValues turns each
    // one off.
    m.wrap_bg_x = m.wrap_bg_y = 1;
    m.chip_anim_frame = 0;
    ResetWorld();
    g_camera = Camera();
    g_status_bar_hidden = 0;
    g_frame_count = 0;
    g_progress.has_glasses = 0;
    g_progress.has_glasses_2 = 0;
    ClearWeatherState();
    g_area_end_band[0] = g_area_end_band[1] = 0;
  }
  void TearDown() override {
    // Stops any recording still running before the handles it may refer to are deleted.
    StopDrawRecording();
    // Deletes every picture Pic made and forgets the names, so a repeated SetUp starts with an
    // empty name map.
    for (const auto& p : names_) DeleteHandle(p.first, 0);
    names_.clear();
    ResetImageBank();
  }
  int Pic(const std::string& name) {
    // The handle becomes the key Record uses to name the recorded calls.
    const int h = CreateDrawTargetImage(2, 2, 0);
    names_[h] = name;
    return h;
  }
  struct Seen {
    std::string what;
    int x, y, blend, param;
  };
  // The recorded calls as names; rectangles as "rect".
  std::vector<Seen> Record(void (*draw)(int), int arg) {
    StartDrawRecording(false);
    draw(arg);
    StopDrawRecording();
    std::vector<Seen> out;
    for (const DrawCall& c : RecordedDrawCalls()) {
      // Calls on handles that Pic did not create come out as ?, which no test expects.
      std::string what = c.op == DRAW_OP_RECT ? "rect" : names_.count(c.image) ? names_[c.image] : "?";
      out.push_back({what, c.x, c.y, c.blend, c.param});
    }
    return out;
  }
  // Adapters giving each drawing routine the void(int) shape that Record takes; Sky and Liquid
  // ignore the argument.
  static void Layer(int l) { DrawMapLayer(l); }
  static void Parallax(int l) { DrawParallaxLayer(l); }
  static void Sky(int) { DrawSky(); }
  static void Liquid(int) { DrawLiquid(); }
  static int Count(const std::vector<Seen>& v, const std::string& prefix) {
    int n = 0;
    // A prefix match: block1 also counts block14 and block15, which AreaEndBands relies on.
    for (const Seen& s : v) n += s.what.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
    return n;
  }
  std::map<int, std::string> names_;
};

TEST_F(StageDrawRecording, HiddenCells) {
  struct Case {
    int terrain, glasses, glasses2, frame;
    int blend, param;  // of the front chip in the back pass; -1: not drawn there
  } cases[] = {
      {17, 0, 0, 0, BLEND_MODE_NONE, -1},  {17, 1, 0, 0, BLEND_MODE_ALPHA, 192},
      {17, 1, 0, 8, BLEND_MODE_ALPHA, 96}, {17, 1, 1, 0, BLEND_MODE_ALPHA, 64},
      {17, 1, 1, 8, BLEND_MODE_ALPHA, 32}, {16, 0, 1, 0, BLEND_MODE_ALPHA, 192},
      {16, 0, 1, 8, BLEND_MODE_ALPHA, 96}, {16, 1, 0, 0, BLEND_MODE_NONE, -1},
      {16, 0, 0, 0, BLEND_MODE_NONE, -1},
  };
  for (const Case& k : cases) {
    // Restarts the fixture by hand, so each case begins from the same globals and fresh pictures.
    SetUp();
    g_stage_map.back_chips[2][3] = 10;
    g_stage_map.front_chips[2][3] = 20;
    // Terrain 17 turns translucent with the first glasses and fainter with both, terrain 16 only
    // with the second pair; frame 8 halves the alpha, 192 to 96 or 64 to 32. In every case the
    // front chip moves to the back pass.
    g_stage_map.terrain[2][3] = (short)k.terrain;
    g_progress.has_glasses = (char)k.glasses;
    g_progress.has_glasses_2 = (char)k.glasses2;
    g_frame_count = k.frame;
    std::vector<Seen> back = Record(Layer, 0);
    ASSERT_EQ(back.size(), 2u) << k.terrain << k.glasses << k.glasses2;
    EXPECT_EQ(back[0].what, "back10");
    EXPECT_EQ(back[1].what, "front20");
    // Column 3, row 2 at 32 pixels a chip with the camera at 0: x = 3 * 32 = 96, y = 2 * 32 = 64.
    EXPECT_EQ(back[1].x, 96);
    EXPECT_EQ(back[1].y, 64);
    EXPECT_EQ(back[1].blend, k.blend) << k.terrain << k.glasses << k.glasses2 << k.frame;
    if (k.param >= 0) {
      EXPECT_EQ(back[1].param, k.param) << k.terrain << k.glasses << k.glasses2;
    }
    EXPECT_EQ(Record(Layer, 1).size(), 0u);  // nothing in the front pass
    TearDown();
  }
  // an open cell draws its front chip in the front pass only
  SetUp();
  g_stage_map.back_chips[2][3] = 10;
  g_stage_map.front_chips[2][3] = 20;
  // The back pass draws only back10 here.
  EXPECT_EQ(Record(Layer, 0).size(), 1u);
  std::vector<Seen> front = Record(Layer, 1);
  ASSERT_EQ(front.size(), 1u);
  EXPECT_EQ(front[0].what, "front20");
}

TEST_F(StageDrawRecording, AnimatedChipsAndOutOfRangePictures) {
  StageMap& m = g_stage_map;
  m.back_chips[0][0] = 125;
  // Front chips advance 16 per step: 193 becomes 209, 225 and 241 at steps 1 to 3.
  m.front_chips[0][1] = 193;
  m.front_chips[0][2] = 240;
  m.back_chips[0][3] = 300;  // not a chip
  struct Case {
    int a;
    const char* back;
    const char* front1;
    const char* front2;  // nullptr: nothing drawn
  } cases[] = {
      {0, "back125", "front193", "front240"},
      {1, "anim2", "front209", nullptr},  // 240 + 16 is beyond the sheet
      {2, "anim7", "front225", nullptr},
      {3, "anim12", "front241", nullptr},
  };
  for (const Case& k : cases) {
    // The map's animation step plays the role of a in AnimatedChipTable.
    m.chip_anim_frame = (short)k.a;
    std::vector<Seen> back = Record(Layer, 0);
    // Chip 300 is beyond the 256 slots and is never drawn, so the back pass holds only chip 125.
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].what, k.back);
    std::vector<Seen> front = Record(Layer, 1);
    ASSERT_EQ(front.size(), k.front2 ? 2u : 1u) << k.a;
    EXPECT_EQ(front[0].what, k.front1);
    if (k.front2) {
      EXPECT_EQ(front[1].what, k.front2);
    }
  }
}

TEST_F(StageDrawRecording, ChipGridFollowsTheView) {
  StageMap& m = g_stage_map;
  for (int r = 0; r < 20; ++r)
    for (int c = 0; c < 40; ++c) m.back_chips[r][c] = 1;
  g_camera.x = -100;  // columns 3..31 of which 3 and 31 hang over the edges
  g_camera.y = -40;
  std::vector<Seen> v = Record(Layer, 0);
  // Columns 3..31 make 29; with y = -40 the 448-pixel view spans pixels 40..487, which is rows
  // 1..15, 15 rows.
  EXPECT_EQ((int)v.size(), 29 * 15);
  // Column 3 starts 4 pixels left of the view: 96 - 100 = -4.
  EXPECT_EQ(v[0].x, 3 * 32 - 100);
  EXPECT_EQ(v[0].y, 1 * 32 - 40);
  g_status_bar_hidden = 2;  // two more rows
  EXPECT_EQ((int)Record(Layer, 0).size(), 29 * 17);
  // an empty map draws nothing and never divides by zero
  m.width = 0;
  EXPECT_EQ(Record(Layer, 0).size(), 0u);
}

TEST_F(StageDrawRecording, ParallaxWrapAndValues) {
  StageMap& m = g_stage_map;
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 4; ++c) m.bg_layers[0][r][c] = r * 4 + c;
  m.bg_layers[0][1][3] = 300;  // beyond the sheet: nothing
  // 15 columns and 8 rows cover the view; row 1 has the 300 in every fourth column
  struct Case {
    int wrap_x, wrap_y, calls;
  } cases[] = {{0, 0, 4 + 3}, {1, 0, 15 + 12}, {0, 1, 4 * (4 + 3)}, {1, 1, 4 * (15 + 12)}};
  for (const Case& k : cases) {
    m.wrap_bg_x = (char)k.wrap_x;
    m.wrap_bg_y = (char)k.wrap_y;
    std::vector<Seen> v = Record(Parallax, 0);
    EXPECT_EQ((int)v.size(), k.calls) << k.wrap_x << k.wrap_y;
    ASSERT_FALSE(v.empty());
    EXPECT_EQ(v[0].what, "bg0:0");
    EXPECT_EQ(v[0].x, 0);
    if (k.wrap_x == 0) {
      for (const Seen& s : v) EXPECT_LT(s.x, 256);  // the row stops at the map's right edge
    } else {
      // The fifteenth call is column 14 of row 0; at 64 pixels a cell, x = 14 * 64 = 896, and 14
      // mod 4 = 2 picks bg0:2.
      EXPECT_EQ(v[14].x, 896);
      EXPECT_EQ(v[14].what, "bg0:2");
    }
  }
  // an empty background map draws nothing
  m.bg_width = 0;
  EXPECT_EQ(Record(Parallax, 0).size(), 0u);
}

TEST_F(StageDrawRecording, SkyWeatherAndStormTint) {
  g_weather_level = 100;
  g_lightning_flash = 50;
  // A weather level of 100 and a flash of 50 draw the storm sky and the mountains twice each, then
  // a flash rectangle last.
  std::vector<Seen> v = Record(Sky, 0);
  std::vector<std::string> names;
  for (const Seen& s : v) names.push_back(s.what);
  EXPECT_EQ(names, (std::vector<std::string>{"sky", "storm", "storm", "mountains", "mountains",
                                             "rect"}));
  EXPECT_EQ(v[1].blend, BLEND_MODE_ALPHA);
  // The storm's alpha is the weather level itself, and the flash rectangle's is the flash value.
  EXPECT_EQ(v[1].param, 100);
  EXPECT_EQ(v[5].param, 50);
  g_weather_level = -40;
  g_lightning_flash = 0;
  // A negative level draws a rainbow instead, with the level's size, 40 here, as its alpha.
  v = Record(Sky, 0);
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[1].what, "rainbow");
  EXPECT_EQ(v[1].x, 320);
  EXPECT_EQ(v[1].param, 40);
  // no sky: neither storm, rainbow nor flash, but the background layers
  g_images.sky_key = -1;
  g_weather_level = 100;
  g_lightning_flash = 200;
  // Without a sky nothing in DrawSky is drawn, whatever the weather.
  EXPECT_EQ(Record(Sky, 0).size(), 0u);
  g_stage_map.bg_layers[0][0][0] = 1;
  StartDrawRecording(false);
  DrawParallaxLayer(0);
  StopDrawRecording();
  ASSERT_FALSE(RecordedDrawCalls().empty());
  const DrawCall& c = RecordedDrawCalls()[0];
  // The storm tint still reaches the background: 255 - 8000 / 255 = 224 red and 255 - 12000 / 255
  // = 208 blue, in integer division.
  EXPECT_EQ(c.tint_r, 255 - 80 * 100 / 255);
  EXPECT_EQ(c.tint_b, 255 - 120 * 100 / 255);
}

TEST_F(StageDrawRecording, LiquidFillsToTheViewBottom) {
  Enemy& e = g_enemies[5];
  e.state = ENEMY_STATE_ACTIVE;
  e.kind = 32;
  // Screen y is world y plus camera y: 400 - 100 = 300, where both the fill and the strips start.
  e.y = 400;
  g_stage_map.liquid_enemy = 5;
  g_camera.x = -100;
  g_camera.y = -100;
  g_frame_count = 17;
  for (int hidden : {0, 2}) {
    g_status_bar_hidden = (short)hidden;
    StartDrawRecording(false);
    DrawLiquid();
    StopDrawRecording();
    const std::vector<DrawCall>& calls = RecordedDrawCalls();
    // One fill rectangle and eight strips 128 pixels apart cover the 896-pixel width.
    ASSERT_EQ(calls.size(), 9u);
    EXPECT_EQ(calls[0].op, DRAW_OP_RECT);
    EXPECT_EQ(calls[0].y, 300);
    EXPECT_EQ(calls[0].x2, 896);
    EXPECT_EQ(calls[0].y2, 448);  // also with the status bar hidden
    EXPECT_EQ(calls[0].colour, PackColor(201, 21, 0));
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(calls[1 + i].op, DRAW_OP_ROTATED);
      EXPECT_EQ(calls[1 + i].x, -36 + 128 * i);
      EXPECT_EQ(calls[1 + i].y, 300);
      // At frame 17 every strip uses the third liquid picture.
      EXPECT_EQ(names_[calls[1 + i].image], "liquid2");
    }
  }
  // below the view: no fill, no strip
  e.y = 1000;
  StartDrawRecording(false);
  DrawLiquid();
  StopDrawRecording();
  EXPECT_TRUE(RecordedDrawCalls().empty());
}

TEST_F(StageDrawRecording, AreaEndBands) {
  g_area_end_band[0] = 1;
  g_camera.x = -128;  // the view starts at column 4, as at a scroll region's left end
  std::vector<Seen> v = Record(Layer, 1);
  // One block per view row: block14 in column 4 at x 0 and block15 in column 5 at x 32.
  EXPECT_EQ(Count(v, "block14"), 15);
  EXPECT_EQ(Count(v, "block15"), 15);
  EXPECT_EQ(Count(v, "block1"), 30);
  EXPECT_EQ(v[0].x, 0);
  EXPECT_EQ(v[15].x, 32);
  g_camera.x = 0;  // only the first five view columns are looked at: column 5 is not
  v = Record(Layer, 1);
  EXPECT_EQ(Count(v, "block14"), 15);
  EXPECT_EQ(Count(v, "block15"), 0);
  g_area_end_band[0] = 0;
  g_area_end_band[1] = 1;
  g_camera.x = 0;
  EXPECT_EQ(Record(Layer, 1).size(), 0u);  // columns 34 and 35 are out of view
  g_camera.x = -320;
  v = Record(Layer, 1);
  EXPECT_EQ(Count(v, "block12"), 15);
  EXPECT_EQ(Count(v, "block13"), 15);
  // Column 34 with the camera at -320: 34 * 32 - 320 = 768.
  EXPECT_EQ(v[0].x, 34 * 32 - 320);
}

TEST_F(StageDrawRecording, ShakeBordersAndWorldQuads) {
  // A horizontal shake of 3 gives a black border from 0 to 3 on the left; a vertical shake of -2
  // gives one from 446 to 448 at the bottom.
  g_camera.shake_x = 3;
  g_camera.shake_y = -2;
  StartDrawRecording(false);
  DrawShakeBorders();
  g_camera.x = -100.5;
  g_camera.y = -10;
  DrawWorldQuad(g_images.sky, 200, 50, 260, 50, 260, 60, 200, 60);
  StopDrawRecording();
  const std::vector<DrawCall>& calls = RecordedDrawCalls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].op, DRAW_OP_RECT);
  EXPECT_EQ(calls[0].x, 0);
  EXPECT_EQ(calls[0].x2, 3);
  EXPECT_EQ(calls[0].y2, 448);
  EXPECT_EQ(calls[1].y, 446);
  EXPECT_EQ(calls[1].x2, 896);
  EXPECT_EQ(calls[1].colour, PackColor(0, 0, 0));
  EXPECT_EQ(calls[2].op, DRAW_OP_QUAD);
  // Each corner is the world point minus the view origin plus the shake: 200 - 100.5 + 3 = 102.5
  // becomes 102, and 50 - 10 - 2 = 38.
  const int corners[8] = {102, 38, 162, 38, 162, 48, 102, 48};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(calls[2].quad[i], corners[i]) << i;
}

}  // namespace
