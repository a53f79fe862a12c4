// Drawing of bullets, missiles, effects and parts, read through the draw
// recorder: which picture, where, in which blend and tint, in which order,
// and the drawing state each drawer leaves behind (seen on a probe picture
// drawn right after it).
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/globals.h"
#include "core/images.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_system.h"
#include "enemies/missiles.h"
#include "platform/hooks_draw.h"
#include "platform/kit.h"
#include "platform/kit_draw.h"
#include "platform/raster.h"
#include "support/headless_rig.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/effects.h"
#include "world/pools.h"
#include "world/records.h"
#include "world/stage_map.h"

namespace {

constexpr int kBulletRow = 3, kMissileRow = 2, kEffectRow = 5, kPartRow = 37;

class DrawPaths : public ::testing::Test {
 protected:
  ImageBank saved_{};
  int probe_ = 0;

  void SetUp() override {
    StartHeadlessScreens();
    BuildTrigTables();
    saved_ = g_images;
    g_camera = Camera{};
    g_camera.x = -100;  // the view shows world x 100.., y 50..
    g_camera.y = -50;
    g_stage_exit_timer = 0;
    g_stage_map.liquid_enemy = -1;
    // one picture per cell, so that a call names the cell it drew
    static std::vector<int> pictures;
    if (pictures.empty())
      for (int i = 0; i < 80; ++i) pictures.push_back(CreateDrawTargetImage(8, 8, 1));
    int n = 0;
    probe_ = pictures[n++];
    for (int& p : g_images.bullet_pictures[kBulletRow]) p = pictures[n++];
    for (int& p : g_images.beam_pictures) p = pictures[n++];
    for (int& p : g_images.missile_pictures[kMissileRow]) p = pictures[n++];
    for (int& p : g_images.effect_pictures[kEffectRow]) p = pictures[n++];
    g_images.part_pictures[kPartRow][0] = pictures[n++];
    ASSERT_LE(n, 80);
  }

  void TearDown() override {
    g_images = saved_;
    ResetDrawState();
  }

  // The calls of one drawer, started from a known state (no blend with
  // parameter 100, white tint), then the probe picture.
  std::vector<DrawCall> Record(const std::function<void()>& draw, int blend = BLEND_MODE_NONE,
                               int param = 100) {
    ResetDrawState();
    SelectBlendMode(blend, param);
    StartDrawRecording(false);
    draw();
    DrawImage(0, 0, probe_, 1);
    StopDrawRecording();
    return RecordedDrawCalls();
  }
};

// What one recorded call must show.
struct Expect {
  int op;
  int image;
  int x, y;
  int blend, param;
};

void Check(const std::vector<DrawCall>& calls, const std::vector<Expect>& want, const char* what) {
  ASSERT_EQ(calls.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(testing::Message() << what << ", call " << i);
    EXPECT_EQ(calls[i].op, want[i].op);
    EXPECT_EQ(calls[i].image, want[i].image);
    EXPECT_EQ(calls[i].x, want[i].x);
    EXPECT_EQ(calls[i].y, want[i].y);
    EXPECT_EQ(calls[i].blend, want[i].blend);
    EXPECT_EQ(calls[i].param, want[i].param);
  }
}

TEST_F(DrawPaths, EnemyBullets) {
  auto bullet_cell = [](int c) { return g_images.bullet_pictures[kBulletRow][c]; };
  const int beam = g_images.beam_pictures[1];
  // Every bullet runs from its origin (200.5, 200.5) to its end (300.5,
  // 200.5), on screen (100, 150) and (200, 150); a beam 8 px to either side
  // has the corners end+down, origin+down, origin+up, end+up.
  const int quad[8] = {200, 158, 100, 158, 100, 142, 200, 142};
  struct Case {
    const char* what;
    int beam_mode, blend, alpha, frame, age_steps, pivot_x;
    std::vector<Expect> want;
    bool quad_first;  // the first call is the beam quad
  };
  const int R = DRAW_OP_ROTATED, Q = DRAW_OP_QUAD, P = DRAW_OP_PIVOT, I = DRAW_OP_IMAGE;
  const int ADD = BLEND_MODE_ADD, ALPHA = BLEND_MODE_ALPHA, NONE = BLEND_MODE_NONE;
  const Case cases[] = {
      // added laser: the beam at 2 x 200 - 254, the head at the end and the
      // muzzle flash (cell 1) at the origin back at 200, then no blend
      {"added laser", 1, DRAW_BLEND_ADD, 200, 2, 1, 0,
       {{Q, beam, 200, 158, ADD, 146}, {R, bullet_cell(2), 200, 150, ADD, 200},
        {R, bullet_cell(1), 100, 150, ADD, 200}, {I, 0, 0, 0, NONE, 0}}, true},
      // a faint laser: opacity 2 x 127 - 254 = 0, no beam; the head still drawn
      {"faint laser", 1, DRAW_BLEND_ADD, 127, 2, 4, 0,
       {{R, bullet_cell(2), 200, 150, ADD, 127}, {I, 0, 0, 0, NONE, 0}}, false},
      // a negative alpha counts by its size: the laser is drawn whatever the
      // body's alpha rule says
      {"laser of negative alpha", 1, DRAW_BLEND_ADD, -240, 2, 4, 0,
       {{Q, beam, 200, 158, ADD, 226}, {R, bullet_cell(2), 200, 150, ADD, 240},
        {I, 0, 0, 0, NONE, 0}}, true},
      // translucent: the beam keeps the bullet's own alpha; the head turns on
      // its pivot
      {"translucent laser, pivot head", 1, DRAW_BLEND_TRANSLUCENT, 200, 2, 4, 5,
       {{Q, beam, 200, 158, ALPHA, 200}, {P, bullet_cell(2), 200, 150, ALPHA, 200},
        {I, 0, 0, 0, NONE, 0}}, true},
      // a quad bullet: its own cell as the quad; no blend code, no reset
      {"quad bullet", 2, DRAW_BLEND_NORMAL, 255, 4, 4, 0,
       {{Q, bullet_cell(4), 200, 158, NONE, 100}, {I, 0, 0, 0, NONE, 100}}, true},
      // a plain bullet below alpha 1: no body, only the muzzle flash
      {"plain bullet of negative alpha", 0, DRAW_BLEND_ADD, -90, 0, 3, 0,
       {{R, bullet_cell(3), 100, 150, ADD, 90}, {I, 0, 0, 0, NONE, 0}}, false},
      {"plain bullet of alpha 0", 0, DRAW_BLEND_TRANSLUCENT, 0, 0, 4, 0,
       {{I, 0, 0, 0, NONE, 0}}, false},
  };
  for (const Case& c : cases) {
    ResetEnemyBullet(&g_enemy_bullets[7]);
    EnemyBullet* b = &g_enemy_bullets[7];
    b->state = 2;
    b->kind = kBulletRow;
    b->size = 16;
    b->scale_pct = 50;
    b->x = b->origin_x = 200.5;
    b->y = b->origin_y = b->end_y = 200.5;
    b->end_x = 300.5;
    b->draw_angle = 0;
    b->origin_angle = 0;
    b->beam_mode = (int16_t)c.beam_mode;
    b->beam_picture = 1;
    b->beam_half_width = 8;
    b->blend = (int16_t)c.blend;
    b->alpha = (int16_t)c.alpha;
    b->frame = c.frame;
    b->age_steps = (int16_t)c.age_steps;
    b->pivot_x = (int16_t)c.pivot_x;
    b->pivot_y = 20;
    std::vector<Expect> want = c.want;
    want.back().image = probe_;
    const std::vector<DrawCall> calls = Record([&] { DrawEnemyBullet(b); });
    Check(calls, want, c.what);
    if (c.quad_first && !calls.empty()) {
      for (int k = 0; k < 8; ++k) EXPECT_EQ(calls[0].quad[k], quad[k]) << c.what << " corner " << k;
    }
    for (const DrawCall& d : calls) {
      if (d.op == DRAW_OP_PIVOT) {
        // the pivot draw scales the picture's height only
        EXPECT_EQ(d.cx, 5) << c.what;
        EXPECT_EQ(d.cy, 20) << c.what;
        EXPECT_EQ(d.scale_x, 1.0) << c.what;
        EXPECT_EQ(d.scale_y, 0.5) << c.what;
      } else if (d.op == DRAW_OP_ROTATED) {
        EXPECT_EQ(d.scale_x, 0.5) << c.what;
      }
    }
  }
}

TEST_F(DrawPaths, MuzzleFlashTurnsByTheOriginAngle) {
  EnemyBullet* b = &g_enemy_bullets[9];
  ResetEnemyBullet(b);
  b->state = 2;
  b->kind = kBulletRow;
  b->size = 16;
  b->scale_pct = 100;
  b->alpha = 255;
  b->frame = 0;
  b->age_steps = 2;
  b->x = 400.5;
  b->y = 220.5;
  b->draw_angle = 100;
  b->origin_x = 350.5;
  b->origin_y = 210.5;
  b->origin_angle = 300;
  const std::vector<DrawCall> calls = Record([&] { DrawEnemyBullet(b); });
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].image, g_images.bullet_pictures[kBulletRow][0]);
  EXPECT_EQ(calls[0].x, 300);
  EXPECT_EQ(calls[0].y, 170);
  EXPECT_EQ(calls[0].angle, ConvertAngleToRadians(100));
  EXPECT_EQ(calls[1].image, g_images.bullet_pictures[kBulletRow][2]);
  EXPECT_EQ(calls[1].x, 250);
  EXPECT_EQ(calls[1].y, 160);
  EXPECT_EQ(calls[1].angle, ConvertAngleToRadians(300));
}

TEST_F(DrawPaths, Missiles) {
  g_camera.shake_x = 2;
  g_camera.shake_y = 1;
  struct Case {
    const char* what;
    int state, frame, brightness;
    int cell;         // -1: no call
    int probe_blend;  // the blend the probe finds (added 50 before the draw)
  };
  const Case cases[] = {
      {"dimmed", 2, 3, 128, 3, BLEND_MODE_NONE},
      {"last cell, full brightness", 2, 15, 255, 15, BLEND_MODE_NONE},
      // the blend is set to none before the frame is looked at
      {"no frame", 2, -1, 128, -1, BLEND_MODE_NONE},
      {"not yet running", 1, 3, 128, -1, BLEND_MODE_ADD},
  };
  for (const Case& c : cases) {
    Missile* m = &g_missiles[4];
    ResetMissile(m);
    m->state = c.state;
    m->kind = kMissileRow;
    m->frame = c.frame;
    m->brightness = c.brightness;
    m->size = 16;
    m->x = 400.5;
    m->y = 200.5;
    m->draw_angle = 128;
    const std::vector<DrawCall> calls = Record([&] { DrawMissile(m); }, BLEND_MODE_ADD, 50);
    ASSERT_EQ(calls.size(), c.cell >= 0 ? 2u : 1u) << c.what;
    if (c.cell >= 0) {
      const DrawCall& d = calls[0];
      EXPECT_EQ(d.op, DRAW_OP_ROTATED) << c.what;
      EXPECT_EQ(d.image, g_images.missile_pictures[kMissileRow][c.cell]) << c.what;
      EXPECT_EQ(d.x, 302) << c.what;
      EXPECT_EQ(d.y, 151) << c.what;
      EXPECT_EQ(d.scale_x, 1.0) << c.what;
      EXPECT_EQ(d.angle, ConvertAngleToRadians(128)) << c.what;
      EXPECT_EQ(d.tint_r, c.brightness) << c.what;
      EXPECT_EQ(d.tint_g, c.brightness) << c.what;
      EXPECT_EQ(d.tint_b, c.brightness) << c.what;
      EXPECT_EQ(d.blend, BLEND_MODE_NONE) << c.what;
      EXPECT_EQ(d.param, 100) << c.what;
    }
    const DrawCall& probe = calls.back();
    EXPECT_EQ(probe.tint_r, 255) << c.what;
    EXPECT_EQ(probe.blend, c.probe_blend) << c.what;
  }
}

TEST_F(DrawPaths, Effects) {
  struct Case {
    const char* what;
    int frame, blend;
    int cell, mirror;
    int call_blend, call_param, probe_blend, probe_param;
  };
  const Case cases[] = {
      {"plain cell", 3, DRAW_BLEND_NORMAL, 3, 0, BLEND_MODE_NONE, 100, BLEND_MODE_NONE, 100},
      {"last plain cell", 11, DRAW_BLEND_ADD, 11, 0, BLEND_MODE_ADD, 77, BLEND_MODE_NONE, 0},
      // cells 12-23 are the cells 0-11 mirrored
      {"first mirrored cell", 12, DRAW_BLEND_ADD, 0, 1, BLEND_MODE_ADD, 77, BLEND_MODE_NONE, 0},
      {"mirrored cell 15", 15, DRAW_BLEND_TRANSLUCENT, 3, 1, BLEND_MODE_ALPHA, 77, BLEND_MODE_NONE,
       0},
      {"last mirrored cell", 23, DRAW_BLEND_NORMAL, 11, 1, BLEND_MODE_NONE, 100, BLEND_MODE_NONE,
       100},
  };
  for (const Case& c : cases) {
    const int slot = 300;
    g_effects[slot] = Effect{};
    Effect& e = g_effects[slot];
    e.state = EFFECT_STATE_ACTIVE;
    e.kind = kEffectRow;
    e.frame = (int16_t)c.frame;
    e.blend = (int16_t)c.blend;
    e.alpha = 77;
    e.scale = 1.5;
    e.draw_angle = 64;
    e.x = 400.7;
    e.y = 200.2;
    const std::vector<DrawCall> calls = Record([&] { DrawEffect(slot); });
    ASSERT_EQ(calls.size(), 2u) << c.what;
    const DrawCall& d = calls[0];
    EXPECT_EQ(d.op, DRAW_OP_ROTATED) << c.what;
    EXPECT_EQ(d.image, g_images.effect_pictures[kEffectRow][c.cell]) << c.what;
    EXPECT_EQ(d.mirror, c.mirror) << c.what;
    EXPECT_EQ(d.x, 300) << c.what;
    EXPECT_EQ(d.y, 150) << c.what;
    EXPECT_EQ(d.scale_x, 1.5) << c.what;
    EXPECT_EQ(d.angle, ConvertAngleToRadians(64)) << c.what;
    EXPECT_EQ(d.blend, c.call_blend) << c.what;
    EXPECT_EQ(d.param, c.call_param) << c.what;
    EXPECT_EQ(calls[1].blend, c.probe_blend) << c.what;
    EXPECT_EQ(calls[1].param, c.probe_param) << c.what;
  }
  g_effects[300] = Effect{};
}

TEST_F(DrawPaths, PartFlashWeight) {
  struct Case {
    const char* what;
    int blend, owner_flash, part_flash;
    int overlay;  // the added weight of the second draw, 0 for none
  };
  const Case cases[] = {
      {"the owner's flash wins", DRAW_BLEND_NORMAL, 64, 32, 64},
      {"the part's own flash when the owner has none", DRAW_BLEND_NORMAL, 0, 48, 48},
      {"an owner flash below 0 counts as none", DRAW_BLEND_NORMAL, -16, 48, 48},
      {"no flash at all", DRAW_BLEND_NORMAL, 0, 0, 0},
      {"no overlay on an added part", DRAW_BLEND_ADD, 64, 48, 0},
      {"no overlay on a translucent part", DRAW_BLEND_TRANSLUCENT, 0, 48, 0},
  };
  const int picture = g_images.part_pictures[kPartRow][0];
  for (const Case& c : cases) {
    Enemy* e = &g_enemies[5];
    *e = Enemy{};
    e->slot = 5;
    e->state = ENEMY_STATE_ACTIVE;
    e->scale_pct = 100;
    e->hit_flash = (int16_t)c.owner_flash;
    EnemyPart* p = &g_enemy_parts[10];
    *p = EnemyPart{};
    p->state = PART_STATE_ACTIVE;
    p->owner = e;
    p->placed = 1;
    p->scale_pct = 100;
    p->kind = kPartRow;
    p->frame = 0;
    p->x = 300.5;
    p->y = 200.5;
    p->size = 16;
    p->brightness = 192;
    p->blend = (int16_t)c.blend;
    p->alpha = 100;
    p->hit_flash = (int16_t)c.part_flash;
    const std::vector<DrawCall> calls = Record([&] { DrawEnemyPart(e, p); });
    ASSERT_EQ(calls.size(), c.overlay > 0 ? 3u : 2u) << c.what;
    EXPECT_EQ(calls[0].image, picture) << c.what;
    EXPECT_EQ(calls[0].tint_r, 192) << c.what;
    if (c.overlay > 0) {
      EXPECT_EQ(calls[1].image, picture) << c.what;
      EXPECT_EQ(calls[1].x, calls[0].x) << c.what;
      EXPECT_EQ(calls[1].blend, BLEND_MODE_ADD) << c.what;
      EXPECT_EQ(calls[1].param, c.overlay) << c.what;
    }
    EXPECT_EQ(calls.back().blend, BLEND_MODE_NONE) << c.what;
    EXPECT_EQ(calls.back().tint_r, 255) << c.what;
  }
  g_enemies[5] = Enemy{};
  g_enemy_parts[10] = EnemyPart{};
}

}  // namespace
