// The stage-1 opening: the script's spawns, the carrier and transport
// timeline through the real enemy frame, the carrier's gun and shells, the
// restart at a checkpoint and the hand-over of control after the launch.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/text.h"
#include "stages/stage1.h"
#include "stage1_rig.h"
#include "world/rooms.h"

namespace {

using stage1_rig::CountLive;
using stage1_rig::FindLive;
using stage1_rig::Frame;

constexpr double kScriptX = 400.0;
constexpr double kScriptY = 496.0;

Enemy* PlaceScript() {
  Enemy* s = SpawnEnemy(32, 0, kScriptX, kScriptY, 0, 12, 15, 1, 0);
  EXPECT_NE(s, nullptr);
  return s;
}

TEST(Stage1Opening, ScriptSetsTheSceneOnANewGameAndOnlyParksTheTransportAfterARestart) {
  for (int checkpoint : {0, 1}) {
    SCOPED_TRACE(checkpoint);
    stage1_rig::Start();
    g_progress.checkpoint_index = (short)checkpoint;
    g_progress.hp = 40;
    PlaceScript();
    Frame();
    EXPECT_EQ(CountLive(32), 0);  // it runs once and goes
    EXPECT_EQ(CountLive(95), 1);
    if (checkpoint == 0) {
      EXPECT_EQ(CountLive(222), 1);
      EXPECT_EQ(CountLive(225), 20);
      EXPECT_EQ(CountLive(98), 1);
      EXPECT_EQ(g_input_mode, INPUT_MODE_LOCKED);
      EXPECT_EQ(g_force_hardest_balance, 1);
      EXPECT_EQ(g_progress.hp, 300);
      EXPECT_EQ(g_checkpoint.stage_code, 1);
      EXPECT_EQ(g_checkpoint.checkpoint_index, 0);
      EXPECT_EQ(g_checkpoint.facing, FACING_RIGHT);
      // The soldiers keep the table's spread, direction values and variants
      // until their own first frame reads them.
      double lo = 1e9, hi = -1e9;
      int direction_sum = 0;
      for (int i = 576; i < 1024; ++i) {
        const Enemy& e = g_enemies[i];
        if (e.state == ENEMY_STATE_FREE || e.kind != 33) continue;
        lo = std::min(lo, e.x);
        hi = std::max(hi, e.x);
        direction_sum += e.heading;
      }
      EXPECT_EQ(lo, kScriptX - 220);
      EXPECT_EQ(hi, kScriptX + 480);
      EXPECT_EQ(direction_sum, 21);
      // The sign takes the script's freed slot and opens the intro message
      // on its second frame.
      EXPECT_EQ(g_enemies[0].kind, 15);
      Frame(2);
      EXPECT_EQ(g_message.active, 1);
    } else {
      EXPECT_EQ(CountLive(222) + CountLive(225) + CountLive(98), 0);
      EXPECT_EQ(g_input_mode, INPUT_MODE_PAD);
      EXPECT_EQ(g_force_hardest_balance, 0);
      EXPECT_EQ(g_progress.hp, 40);
      Frame();
      Enemy* t = FindLive(95);
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(t->x, 2880.0);
      EXPECT_EQ(t->y, 480.0);
      EXPECT_EQ(t->phase, STAGE1_TRANSPORT_PARKED_AFTER_RESTART);
      EXPECT_EQ(t->collision_mode, 0);
      EXPECT_EQ(t->hit_radius[0], 0);
      EXPECT_EQ(g_player.draw_behind_enemies, 0);
    }
    g_message.active = 0;
  }
}

// The whole scene without the battle: the carrier brings the transport in,
// lets it go and leaves; the transport lands, drives, brakes, raises its arm
// and launches the player until the boost energy is gone.
TEST(Stage1Opening, CarrierAndTransportRunTheirTimeline) {
  stage1_rig::Start();
  g_camera.limit_right = 110 * 32.0;
  Enemy* t = SpawnEnemy(95, 0, kScriptX - 192, kScriptY - 544, 0, 0, 0, 0, 0);
  Enemy* c = SpawnEnemy(222, 0, kScriptX - 192, kScriptY - 624, 0, 0, 0, 0, 1);
  ASSERT_TRUE(t && c);
  EXPECT_EQ(c - g_enemies, 577);  // searched from offset 1 of its band
  Frame();
  EXPECT_EQ(g_stage_vars[0], 0);
  EXPECT_EQ(c->back_part_count, 1);
  EXPECT_EQ(c->front_part_count, 2);
  EXPECT_EQ(t->back_part_count, 3);
  EXPECT_EQ(t->front_part_count, 3);
  EXPECT_EQ(g_player.draw_behind_enemies, 1);

  int frame = 1, descend_at = 0, hover_at = 0, release_at = 0, land_at = 0, drive_at = 0,
      leave_at = 0, gone_at = 0, brake_at = 0, stop_at = 0, launch_at = 0, lowered_at = 0;
  bool held_while_hanging = true, shook = false;
  double top_step = 0.0, top_vx = 0.0;
  EnemyPart* nacelle = &g_enemy_parts[c->front_parts[1]];
  EnemyPart* arm = &g_enemy_parts[t->back_parts[1]];
  while (frame < 3000 && t->phase != STAGE1_TRANSPORT_PARKED) {
    const int carrier_phase = c->state ? c->phase : 99;
    const int transport_phase = t->phase;
    const double was_x = t->x;
    Frame();
    ++frame;
    if (transport_phase == STAGE1_TRANSPORT_DRIVING || transport_phase == STAGE1_TRANSPORT_BRAKING) {
      top_step = std::max(top_step, t->x - was_x);
      top_vx = std::max(top_vx, t->vx);
    }
    if (c->state && c->phase == 0 && carrier_phase == -1) descend_at = frame;
    if (c->state && c->phase == 1 && carrier_phase == 0) {
      hover_at = frame;
      EXPECT_GE(c->scratch_real[0], 192.0);
      EXPECT_LT(c->scratch_real[0], 192.0 + 2.4);
    }
    if (c->state && c->phase == 3 && carrier_phase == 2) {
      leave_at = frame;
      EXPECT_EQ(nacelle->draw_angle, 320.0);
    }
    if (!c->state && !gone_at) gone_at = frame;
    if (transport_phase == STAGE1_TRANSPORT_HANGING) {
      held_while_hanging = held_while_hanging && g_player.x == t->x + 192 && g_player.y == t->y;
      if (!release_at && t->phase == STAGE1_TRANSPORT_FALLING) release_at = frame;
    }
    if (t->phase == STAGE1_TRANSPORT_COMPRESSING && transport_phase == STAGE1_TRANSPORT_FALLING) {
      land_at = frame;
      EXPECT_EQ(t->y, 480.0);
      shook = g_camera.shake_on == 1 && g_camera.shake_duration == 8;
    }
    if (t->phase == STAGE1_TRANSPORT_DRIVING && transport_phase == STAGE1_TRANSPORT_REBOUNDING)
      drive_at = frame;
    if (t->phase == STAGE1_TRANSPORT_BRAKING && transport_phase == STAGE1_TRANSPORT_DRIVING)
      brake_at = frame;
    if (t->phase == STAGE1_TRANSPORT_ARM_UP && transport_phase == STAGE1_TRANSPORT_BRAKING) {
      stop_at = frame;
      EXPECT_EQ(t->vx, 0.0);
      EXPECT_EQ(t->timer_b, 53);
      EXPECT_EQ(t->timer_c, -88);
    }
    if (t->phase == STAGE1_TRANSPORT_LAUNCH && transport_phase == STAGE1_TRANSPORT_ARM_UP) {
      launch_at = frame;
      EXPECT_EQ(arm->offset_y, -73.0);
      EXPECT_EQ(arm->draw_angle, 960.0);
    }
    if (t->phase == STAGE1_TRANSPORT_LAUNCH) {
      // The boost: right and rocket held, aim up and to the right; the
      // energy runs out 20 frames in.
      if (frame - launch_at == 20) g_progress.energy = 0;
      if (frame - launch_at < 20 && frame > launch_at) {
        EXPECT_EQ(g_input_mode, INPUT_MODE_SCRIPTED);
        EXPECT_EQ(g_scripted_buttons[CONTROL_ROCKET], frame - launch_at);
        EXPECT_EQ(g_player.aim, 960);
      }
      if (frame - launch_at > 20) {
        EXPECT_EQ(g_input_mode, INPUT_MODE_PAD);
        EXPECT_EQ(g_checkpoint.checkpoint_index, 1);
      }
    }
    if (t->phase == STAGE1_TRANSPORT_PARKED) lowered_at = frame;
  }
  EXPECT_TRUE(held_while_hanging);
  EXPECT_TRUE(shook);
  EXPECT_EQ(descend_at, 1 + 257);
  // Down from -128 to 192 at 2.4 a frame.
  EXPECT_EQ(hover_at - descend_at, 134);
  // 24 frames of slowing, then 128 standing frames.
  EXPECT_EQ(release_at - hover_at, 24 + 128);
  EXPECT_GT(land_at, release_at);
  EXPECT_EQ(drive_at - land_at, 5 + 50);
  // The engine turns on the 192nd standing frame, 16 frames of 4 steps.
  EXPECT_EQ(leave_at - hover_at, 24 + 191 + 16);
  EXPECT_GT(gone_at, leave_at);
  EXPECT_GT(brake_at, drive_at);
  EXPECT_GT(stop_at, brake_at);
  // The arm moves in the frame the body changes phase: 64 steps each way.
  EXPECT_EQ(launch_at - stop_at, 63);
  EXPECT_EQ(lowered_at - launch_at, 65 + 63);
  EXPECT_EQ(t->collision_mode, 0);
  EXPECT_EQ(g_player.draw_behind_enemies, 0);
  EXPECT_EQ(g_force_hardest_balance, 0);
  EXPECT_EQ(arm->offset_y, -25.0);
  // The drive: the walk reaches 5.6 a frame, and the transport moves by its
  // velocity before the walk moves it too, so it covers twice that, brakes
  // past x 2112 and stops level next to where a restart parks it (2880).
  EXPECT_NEAR(top_vx, 5.6, 1e-9);
  EXPECT_NEAR(top_step, 11.2, 1e-6);
  EXPECT_GE(t->x, 2880.0);
  EXPECT_LT(t->x, 2880.0 + 32.0);
  EXPECT_EQ(g_enemy_parts[t->back_parts[2]].draw_angle, 0.0);
}

// The carrier's gun fires a shell every sixth frame while it hovers and the
// walker lives; a shell that reaches the walker hurts it by 96 and bursts.
TEST(Stage1Opening, GunFiresOnlyAtALiveWalkerAndShellsBurstOnIt) {
  stage1_rig::Start();
  Enemy* c = SpawnEnemy(222, 0, 200, 100, 0, 0, 0, 0, 0);
  Frame();
  c->phase = 1;
  c->speed = 0.0;
  c->scratch_real[0] = 192.0;
  auto shells = [] {
    int n = 0;
    for (int i = 576; i < 1024; ++i)
      if (g_enemies[i].state != ENEMY_STATE_FREE && g_enemies[i].kind == 35 &&
          g_enemies[i].heading == 48.0)
        ++n;
    return n;
  };
  Frame(12);
  EXPECT_EQ(shells(), 0);  // no walker, no fire

  // A stand-in walker far off along the line of fire.
  Enemy* w = SpawnEnemy(64 + 37, 0, 2000, 2000, 0, -1, -1, 0, 0);
  w->state = ENEMY_STATE_ACTIVE;
  w->hp = w->max_hp = 1000;
  w->wake_margin_x = w->wake_margin_y = -1.0;
  g_stage_vars[1] = w->slot;
  Frame(12);
  EXPECT_EQ(shells(), 2);

  // One shell on its own, the walker 160 px along its path.
  stage1_rig::Start();
  w = SpawnEnemy(64 + 37, 0, 300, 100, 0, -1, -1, 0, 0);
  w->state = ENEMY_STATE_ACTIVE;
  w->hp = w->max_hp = 1000;
  w->hit_radius[0] = 16;
  w->hit_dx[0] = w->hit_dy[0] = 0;
  w->wake_margin_x = w->wake_margin_y = -1.0;
  g_stage_vars[1] = w->slot;
  Enemy* s = SpawnEnemy(227, 1, 140, 100, 0, 0, 0, 0, 0);
  Frame(2);
  EXPECT_EQ(CountLive(227), 2);  // the shell and its muzzle flash
  EXPECT_EQ(s->x, 140 + 12.8);
  Frame();
  EXPECT_EQ(CountLive(227), 1);
  int hit_frame = 0;
  for (int f = 3; f < 40 && s->state != ENEMY_STATE_FREE; ++f) {
    if (!hit_frame && s->state == ENEMY_STATE_KILLED) {
      hit_frame = f;
      EXPECT_EQ(w->hp, 1000 - 96);
    }
    if (s->state == ENEMY_STATE_KILLED) {
      EXPECT_GE(s->frame, 1);
      EXPECT_LE(s->frame, 9);
    }
    Frame();
  }
  EXPECT_GT(hit_frame, 0);
  EXPECT_EQ(s->state, ENEMY_STATE_FREE);
  EXPECT_EQ(w->hp, 1000 - 96);
}

// The launch hands control back when the energy is gone, and at the latest
// when the launch frames end, even with energy left over.
TEST(Stage1Opening, LaunchAlwaysHandsControlBack) {
  for (int energy : {0, 500}) {
    SCOPED_TRACE(energy);
    stage1_rig::Start();
    Enemy* t = SpawnEnemy(95, 0, 1000, 480, 0, 0, 0, 0, 0);
    Frame();
    t->x = 2400;
    t->y = 480;
    t->phase = STAGE1_TRANSPORT_ARM_UP;
    g_progress.energy = (short)energy;
    g_input_mode = INPUT_MODE_LOCKED;
    g_force_hardest_balance = 1;
    int frames = 0;
    while (t->phase != STAGE1_TRANSPORT_ARM_DOWN && frames < 400) {
      const bool launching = t->phase == STAGE1_TRANSPORT_LAUNCH;
      Frame();
      ++frames;
      if (launching) {
        EXPECT_EQ(g_input_mode, energy > 0 ? INPUT_MODE_SCRIPTED : INPUT_MODE_PAD);
      }
    }
    EXPECT_EQ(t->phase, STAGE1_TRANSPORT_ARM_DOWN);
    Frame();
    EXPECT_EQ(g_input_mode, INPUT_MODE_PAD);
    EXPECT_EQ(g_force_hardest_balance, 0);
    EXPECT_EQ(g_checkpoint.checkpoint_index, 1);
    EXPECT_EQ(g_checkpoint.stage_code, 1);

    // Later the player saves somewhere else in the room and walks out
    // through a side exit under scripted input: the parked transport leaves
    // that input and the stored checkpoint alone, through the lowering of
    // the arm and after it.
    g_checkpoint.checkpoint_index = 3;
    g_checkpoint.facing = FACING_LEFT;
    g_force_hardest_balance = 0;
    for (int f = 0; f < 200; ++f) {
      g_input_mode = INPUT_MODE_SCRIPTED;
      Frame();
      EXPECT_EQ(g_input_mode, INPUT_MODE_SCRIPTED);
    }
    EXPECT_EQ(t->phase, STAGE1_TRANSPORT_PARKED);
    EXPECT_EQ(g_checkpoint.checkpoint_index, 3);
    EXPECT_EQ(g_checkpoint.facing, FACING_LEFT);
  }
}

// After a restart the parked transport clears the standard walkers left
// behind it, once, and stands harmless with its wheels placed.
TEST(Stage1Opening, RestartClearsStandardEnemiesLeftOfTheParkedTransport) {
  stage1_rig::Start(3200, 512);
  g_progress.checkpoint_index = 2;
  Enemy* left = SpawnEnemy(64 + 1, 0, 1200, 512, 0, -1, -1, 0, 0);
  Enemy* right = SpawnEnemy(64 + 1, 0, 3100, 512, 0, -1, -1, 0, 0);
  Enemy* other = SpawnEnemy(64 + 5, 0, 1300, 512, 0, -1, -1, 0, 0);
  PlaceScript();
  Frame(2);
  EXPECT_EQ(left->state, ENEMY_STATE_FREE);
  EXPECT_NE(right->state, ENEMY_STATE_FREE);
  EXPECT_NE(other->state, ENEMY_STATE_FREE);
  Enemy* t = FindLive(95);
  ASSERT_NE(t, nullptr);
  Frame();
  for (int i = 0; i < 3; ++i) {
    const EnemyPart& w = g_enemy_parts[t->front_parts[i]];
    EXPECT_EQ(w.state, PART_STATE_ACTIVE);
    EXPECT_EQ(w.placed, 1);
    EXPECT_EQ(w.y, 480 + 36);
  }
}

}  // namespace
