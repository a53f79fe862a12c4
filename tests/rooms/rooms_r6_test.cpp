// The map features of the generated world played over many frames in the
// rooms that hold them: the looping hall of stage 410 (the wrap of the view
// and of everything live, and the walkers and gunners of its listed cells
// that come back after their countdown), and the ramp room of stage 411,
// whose camera zones ease the view's top and bottom edges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/main_loops.h"
#include "core/stage_frame.h"
#include "frontend/options.h"
#include "platform/hooks_media.h"
#include "player/pickups.h"
#include "player/player.h"
#include "rooms/room_play_rig.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/pools.h"
#include "world/stage_map.h"

namespace {

using namespace room_play;

int Trunc(double v) { return static_cast<int>(v); }

// The cells of a view whose left and top edges are given (as the map spawn
// scan takes them).
struct ViewCells {
  int left, right, top, bottom;
};
ViewCells CellsOf(double left, double top) {
  return {Trunc(left / 32.0), Trunc((left + VIEW_WIDTH) / 32.0), Trunc(top / 32.0),
          Trunc((top + VIEW_HEIGHT) / 32.0)};
}

// --- the looping hall --------------------------------------------------------

struct Pos {
  int slot;
  double x, y;
};

// Everything live before a camera step, by pool.
enum Pool { kShots, kEnemies, kParts, kBullets, kMissiles, kEffects, kItems, kPoolCount };
const char* const kPoolNames[kPoolCount] = {"player shot", "enemy",  "enemy part", "enemy bullet",
                                            "missile",     "effect", "item"};

struct World {
  double cam_x = 0, cam_y = 0, player_x = 0, player_y = 0;
  double parallax_x[3] = {};
  std::vector<Pos> pools[kPoolCount];
};

// The state and position of a pool's record; Now is false for a free slot.
struct Record {
  int state;
  double x, y;
};
Record RecordOf(int pool, int slot) {
  switch (pool) {
    case kShots: return {g_player_shots.state[slot], g_player_shots.x[slot], g_player_shots.y[slot]};
    case kEnemies: return {g_enemies[slot].state, g_enemies[slot].x, g_enemies[slot].y};
    case kParts: return {g_enemy_parts[slot].state, g_enemy_parts[slot].x, g_enemy_parts[slot].y};
    case kBullets: return {g_enemy_bullets[slot].state, g_enemy_bullets[slot].x, g_enemy_bullets[slot].y};
    case kMissiles: return {g_missiles[slot].state, g_missiles[slot].x, g_missiles[slot].y};
    case kEffects: return {g_effects[slot].state, g_effects[slot].x, g_effects[slot].y};
    default: return {g_items[slot].state, g_items[slot].x, g_items[slot].y};
  }
}
bool Now(int pool, int slot, double* x, double* y) {
  const Record r = RecordOf(pool, slot);
  *x = r.x;
  *y = r.y;
  return r.state >= 1;
}
const int kPoolSizes[kPoolCount] = {PLAYER_SHOT_SLOTS, ENEMY_POOL_SIZE, ENEMY_PART_POOL_SIZE, ENEMY_BULLET_POOL_SIZE,
                                    MISSILE_POOL_SIZE, EFFECT_POOL_SIZE, ITEM_POOL_SIZE};

// A part counts as live when a live enemy lists it (the wrap moves parts
// with their owners); an effect when its kind is known.
bool Listed(int pool, int slot) {
  if (pool == kEffects) return g_effects[slot].kind >= 0 && g_effects[slot].kind < EFFECT_KIND_COUNT;
  if (pool != kParts) return true;
  const EnemyPart& p = g_enemy_parts[slot];
  for (const Enemy& e : g_enemies) {
    if (e.state < 1 || (p.owner != nullptr && p.owner != &e)) continue;
    for (int k = 0; k < e.back_part_count && k < ENEMY_MAX_BACK_PARTS; ++k)
      if (e.back_parts[k] == slot) return true;
    for (int k = 0; k < e.front_part_count && k < ENEMY_MAX_FRONT_PARTS; ++k)
      if (e.front_parts[k] == slot) return true;
  }
  return false;
}

World TakeWorld() {
  World w;
  w.cam_x = g_camera.x;
  w.cam_y = g_camera.y;
  w.player_x = g_player.x;
  w.player_y = g_player.y;
  for (int i = 0; i < 3; ++i) w.parallax_x[i] = g_camera.parallax_x[i];
  for (int p = 0; p < kPoolCount; ++p) {
    for (int slot = 0; slot < kPoolSizes[p]; ++slot) {
      double x, y;
      if (Now(p, slot, &x, &y) && Listed(p, slot)) w.pools[p].push_back({slot, x, y});
    }
  }
  return w;
}

// One listed cell of the hall, from the kill of its enemy to its return.
struct CellWatch {
  int col = 0, row = 0;
  int killed_frame = -1;    // the frame its enemy was first seen killed
  int timer = 0;            // the cell's timer in the frame before
  int frames_away = 0;      // frames the cell spent outside the ring box since the kill
  int away_until_zero = -1; // frames away when the timer reached 0
  int returned_frame = -1;
  std::string fault;
};

CellWatch WatchCell(int col, int row) {
  CellWatch c;
  c.col = col;
  c.row = row;
  return c;
}

// The enemy of a map cell in one of the states first..last, or null (a dying
// enemy and its successor may hold the same cell).
const Enemy* EnemyOfCell(int col, int row, int first, int last) {
  for (const Enemy& e : g_enemies)
    if (e.state >= first && e.state <= last && e.from_map == 1 && e.cell_x == col && e.cell_y == row) return &e;
  return nullptr;
}

struct LoopRun {
  World before;
  bool have_before = false;
  int wraps = 0;
  int pools_seen[kPoolCount] = {};  // live records checked at wraps, by pool
  bool added_missile = false, added_item = false;
  std::string fault;
  CellWatch cells[2] = {WatchCell(36, 12), WatchCell(39, 12)};  // the walker's and the gunner's
};
LoopRun g_loop;

void Fault(std::string* f, const std::string& what) {
  if (f->empty()) *f = "frame " + std::to_string(g_frames) + ": " + what;
}

// Before the camera step: a missile and an item join the world just before
// the first wrap when none is live (the hall has no missile launcher, and
// pickups drop only now and then), then everything live is remembered.
void BeforeCamera() {
  const double left = -g_camera.x;
  if (left + VIEW_WIDTH > 40 * 32.0) {
    bool missile = false, item = false;
    for (const Missile& m : g_missiles) missile = missile || m.state >= 1;
    for (const Item& it : g_items) item = item || it.state >= 1;
    if (!missile && !g_loop.added_missile) {
      g_loop.added_missile = SpawnMissile(0, 0, g_player.x + 200, g_player.y - 160, 256) != nullptr;
    }
    if (!item && !g_loop.added_item) {
      g_loop.added_item = SpawnItem(g_player.x + 120, g_player.y - 64, nullptr, 0, 0) >= 0;
    }
  }
  g_loop.before = TakeWorld();
  g_loop.have_before = true;
}

// After the camera step (at the start of the next frame, before anything moved).
void AfterCamera() {
  if (!g_loop.have_before || g_stage_code != 410) return;
  LoopRun& r = g_loop;
  const World& b = r.before;
  const double left_before = -b.cam_x;
  // The view passes the loop's right edge (cell 40): that step wraps, and
  // only that one. The view never goes left of the door, where the loop ends
  // on the other side.
  const bool should_wrap = left_before + VIEW_WIDTH > 40 * 32.0;
  if (g_camera.loop_armed != 1) Fault(&r.fault, "the loop is not armed");
  if ((g_camera.wrapped == 1) != should_wrap)
    Fault(&r.fault, std::string("wrapped ") + std::to_string(g_camera.wrapped) + " with the view's left edge at " +
                        std::to_string(left_before));
  const double shift = g_camera.wrapped == 1 ? -384.0 : 0.0;
  if (g_camera.wrapped == 1) {
    ++r.wraps;
    if (g_camera.wrap_shift_x != -384.0 || g_camera.wrap_shift_y != 0.0)
      Fault(&r.fault, "a wrap shift of " + std::to_string(g_camera.wrap_shift_x) + ", " +
                          std::to_string(g_camera.wrap_shift_y));
    // the view came back 384 px (and followed the player a little); the
    // background did not jump
    if (std::fabs(g_camera.x - b.cam_x - 384.0) > 8.0) Fault(&r.fault, "the view did not come back 384 px");
    for (int i = 0; i < 3; ++i)
      if (std::fabs(g_camera.parallax_x[i] - b.parallax_x[i]) > 8.0) Fault(&r.fault, "the background jumped");
  }
  // The player and every record live before the step moved by the shift
  // exactly; nothing else moves in the camera step.
  if (g_player.x != b.player_x + shift || g_player.y != b.player_y)
    Fault(&r.fault, "the player moved from " + std::to_string(b.player_x) + " to " + std::to_string(g_player.x));
  for (int p = 0; p < kPoolCount; ++p) {
    for (const Pos& pos : b.pools[p]) {
      double x, y;
      if (!Now(p, pos.slot, &x, &y)) {
        Fault(&r.fault, std::string(kPoolNames[p]) + " " + std::to_string(pos.slot) + " vanished in the camera step");
        continue;
      }
      if (x != pos.x + shift || y != pos.y)
        Fault(&r.fault, std::string(kPoolNames[p]) + " " + std::to_string(pos.slot) + " moved from " +
                            std::to_string(pos.x) + " to " + std::to_string(x) + " (shift " +
                            std::to_string(shift) + ")");
      if (g_camera.wrapped == 1) r.pools_seen[p]++;
    }
  }

  // The listed cells: the new view and the one before (after the wrap) as
  // the spawn scan sees them.
  const ViewCells v = CellsOf(-g_camera.x, -g_camera.y);
  const ViewCells pv = CellsOf(left_before + shift, -b.cam_y);
  for (CellWatch& c : r.cells) {
    const int timer = g_stage_map.respawn_timers[c.row][c.col];
    if (c.killed_frame < 0) {
      if (!EnemyOfCell(c.col, c.row, ENEMY_STATE_KILLED, ENEMY_STATE_FADING)) continue;
      // Killed in this frame's update: until then the live enemy held the
      // cell's timer at 272 - 80 x difficulty, 192 on NORMAL.
      c.killed_frame = g_frames;
      c.timer = 192;
    }
    if (c.returned_frame >= 0) continue;
    const bool inside = v.left - 3 < c.col && c.col < v.right + 2 && v.top - 3 < c.row && c.row < v.bottom + 2;
    const Enemy* e = EnemyOfCell(c.col, c.row, ENEMY_STATE_NEW, ENEMY_STATE_NEW);
    if (e) {
      // The enemy comes back only with a run-down timer, when the ring's
      // right column passes over the cell, at the cell's centre.
      if (c.timer != 0) Fault(&c.fault, "the enemy came back with the timer at " + std::to_string(c.timer));
      if (!(c.col == v.right + 2 && v.right > pv.right))
        Fault(&c.fault, "the enemy came back off the ring (view cells " + std::to_string(v.left) + ".." +
                            std::to_string(v.right) + ")");
      if (e->x != c.col * 32 + 16 || e->y != c.row * 32 + 16) Fault(&c.fault, "the enemy came back elsewhere");
      // the spawn marks the cell 999; the countdown after it in the same
      // step takes one off, the cell lying on the ring outside the box
      if (timer != 998) Fault(&c.fault, "the returned enemy left the timer at " + std::to_string(timer));
      c.returned_frame = g_frames;
      continue;
    }
    // the countdown runs only outside the ring box
    const int expect = !inside && c.timer > 0 ? c.timer - 1 : c.timer;
    if (timer != expect)
      Fault(&c.fault, "the timer went from " + std::to_string(c.timer) + " to " + std::to_string(timer) +
                          (inside ? " inside" : " outside") + " the ring box");
    if (!inside && c.timer > 0) ++c.frames_away;
    if (timer == 0 && c.away_until_zero < 0) c.away_until_zero = c.frames_away;
    c.timer = timer;
  }
}

void LoopHook(const char* step, int a, int b) {
  const std::string s = step;
  if (s == "camera" && g_stage_code == 410) BeforeCamera();
  if (s == "sky") AfterCamera();
  Watch(step, a, b);
}

class MapFeatureRooms : public RoomPlayTest {
 protected:
  void SetUp() override {
    RoomPlayTest::SetUp();
    g_full_hp = true;  // the walkers' claws must not end the run
  }
};

// Walking right through the hall and firing: every time the view passes the
// loop's edge, the view, the player and everything live come back 384 px in
// that one step and nowhere else; a walker or gunner killed in the hall comes
// back at its cell when the ring of the view passes over it again, after its
// cell spent 192 frames (NORMAL) outside the ring box, and not before.
TEST_F(MapFeatureRooms, TheHallLoopsEverythingLiveAndItsKilledEnemiesComeBack) {
  Enter(410, 0);
  g_loop = LoopRun();
  g_stage_step_hook = LoopHook;
  g_frame_cap = 4000;
  const int shot = kDefaultKeyCode[CONTROL_SHOT];
  ScriptHoldKey(start_ + 20, start_ + 5000, kDefaultKeyCode[CONTROL_RIGHT]);
  for (int f = start_ + 24; f < start_ + 5000; f += 6) ScriptHoldKey(f, f + 2, shot);
  g_done = [] {
    bool returned = false;
    for (const CellWatch& c : g_loop.cells) returned = returned || c.returned_frame >= 0;
    return g_stage_code != 410 || !g_loop.fault.empty() || (returned && g_loop.wraps >= 3);
  };
  RunStageLoop();
  EXPECT_EQ(g_loop.fault, "");
  EXPECT_GE(g_loop.wraps, 3);
  for (int p = 0; p < kPoolCount; ++p) EXPECT_GT(g_loop.pools_seen[p], 0) << "no live " << kPoolNames[p] << " at a wrap";
  int returned = 0;
  for (const CellWatch& c : g_loop.cells) {
    SCOPED_TRACE("cell " + std::to_string(c.col) + "," + std::to_string(c.row));
    EXPECT_EQ(c.fault, "");
    if (c.returned_frame < 0) continue;
    ++returned;
    EXPECT_EQ(c.away_until_zero, 192);
    EXPECT_GT(c.returned_frame, c.killed_frame + 192);
  }
  EXPECT_GE(returned, 1) << "no killed enemy came back";
}

// --- the ramp room's zones --------------------------------------------------

// One change of a view limit's target and the limit's way to it.
struct Easing {
  bool top;
  double target;
  int set_frame;         // the frame whose camera step set the target
  double from;           // the limit then
  int reached_frame = -1;
  int steps = 0;         // frames the limit moved by 4 px (the last one by the rest)
  int jumps = 0;         // frames it jumped to the view's edge
  int pushed = 0;        // frames the view's edge stood on the moving limit
};

struct ZoneRun {
  bool have_before = false;
  double limit[2], target[2], edge[2];  // top, bottom before the camera step
  int moving = 0;
  std::vector<Easing> easings;
  bool start_held = false;
  int phase = 0;  // 0 walking right, 1 on the ledge, 2 walking left, 3 in the tunnel
  int phase_frame = 0;
  std::string fault;
};
ZoneRun g_zones;

double ApproachBy(double v, double step, double target) {
  if (v < target) return v + step > target ? target : v + step;
  return v - step < target ? target : v - step;
}

void BeforeZones() {
  ZoneRun& z = g_zones;
  z.limit[0] = g_camera.limit_top;
  z.limit[1] = g_camera.limit_bottom;
  z.target[0] = g_camera.target_top;
  z.target[1] = g_camera.target_bottom;
  z.edge[0] = -g_camera.y;
  z.edge[1] = VIEW_HEIGHT - g_camera.y;
  z.moving = g_camera.limits_moving;
  z.have_before = true;
}

void AfterZones() {
  ZoneRun& z = g_zones;
  if (g_stage_code != 411) return;
  if (!z.have_before) {
    // the room's start: the player's zone holds the view's top already
    z.start_held = g_camera.limit_top == 512 && g_camera.target_top == 512 && -g_camera.y == 512;
    return;
  }
  const double x = g_player.x;
  // The zones of the room: the tunnel's top (cells 0-13) at row 16, the
  // hall's (14-29) free; the bottom free over the tunnel and the hall
  // (0-29), at row 14 over the high ledge (30-55). Outside a zone a target
  // stays.
  double want[2] = {z.target[0], z.target[1]};
  if (x > 0 && x <= 14 * 32) want[0] = 16 * 32;
  if (x > 14 * 32 && x <= 30 * 32) want[0] = 0;
  if (x > 0 && x <= 30 * 32) want[1] = 30 * 32;
  if (x > 30 * 32 && x <= 56 * 32) want[1] = 14 * 32;
  const double now_limit[2] = {g_camera.limit_top, g_camera.limit_bottom};
  const double now_target[2] = {g_camera.target_top, g_camera.target_bottom};
  const double view_top = -g_camera.y;
  for (int k = 0; k < 2; ++k) {
    const char* name = k == 0 ? "top" : "bottom";
    if (now_target[k] != want[k])
      Fault(&z.fault, std::string("the ") + name + " target is " + std::to_string(now_target[k]) + " with the player at " +
                          std::to_string(x));
    // The limit eases 4 px toward the target it had before the step; a view
    // edge strictly between the eased limit and that target takes the limit
    // with it at once.
    double expect = z.limit[k];
    bool jumped = false;
    if (z.moving == 1) {
      expect = ApproachBy(z.limit[k], 4.0, z.target[k]);
      const double e = z.edge[k];
      if ((expect < e && e < z.target[k]) || (z.target[k] < e && e < expect)) {
        expect = e;
        jumped = true;
      }
    }
    if (now_limit[k] != expect)
      Fault(&z.fault, std::string("the ") + name + " limit went from " + std::to_string(z.limit[k]) + " to " +
                          std::to_string(now_limit[k]) + ", not " + std::to_string(expect));
    // a new target opens an easing; the open one records its steps
    if (now_target[k] != z.target[k]) z.easings.push_back({k == 0, now_target[k], g_frames, now_limit[k]});
    for (Easing& ea : z.easings) {
      if (ea.top != (k == 0) || ea.reached_frame >= 0 || ea.set_frame == g_frames) continue;
      if (jumped) ++ea.jumps;
      else if (now_limit[k] != z.limit[k]) ++ea.steps;
      const double edge = k == 0 ? view_top : view_top + VIEW_HEIGHT;
      if (edge == now_limit[k] && now_limit[k] != ea.target) ++ea.pushed;
      if (now_limit[k] == ea.target) ea.reached_frame = g_frames;
    }
  }
  // The view keeps within its limits.
  if (view_top < g_camera.limit_top || view_top + VIEW_HEIGHT > g_camera.limit_bottom)
    Fault(&z.fault, "the view " + std::to_string(view_top) + ".." + std::to_string(view_top + VIEW_HEIGHT) +
                        " leaves its limits");
  const bool settled = g_camera.limit_top == g_camera.target_top && g_camera.limit_bottom == g_camera.target_bottom;
  if (settled && g_camera.limits_moving != 0) Fault(&z.fault, "the limits settled but still count as moving");
}

// Walks right up the ramp onto the high ledge, waits there, walks back down
// into the tunnel and waits there.
void DriveZones() {
  ZoneRun& z = g_zones;
  const int now = PlatformFrameIndex();
  auto walk = [&](int control) {
    ClearInputScript();
    ScriptHoldKey(now + 1, now + 3000, kDefaultKeyCode[control]);
  };
  switch (z.phase) {
    case 0:
      if (g_player.x >= 48 * 32) {
        ClearInputScript();
        z.phase = 1, z.phase_frame = g_frames;
      }
      break;
    case 1:
      if (g_frames >= z.phase_frame + 60) walk(CONTROL_LEFT), z.phase = 2;
      break;
    case 2:
      if (g_player.x <= 6 * 32) {
        ClearInputScript();
        z.phase = 3, z.phase_frame = g_frames;
      }
      break;
    default:
      break;
  }
}

void ZoneHook(const char* step, int a, int b) {
  const std::string s = step;
  if (s == "camera" && g_stage_code == 411) BeforeZones();
  if (s == "sky") AfterZones();
  Watch(step, a, b);
}

// Through the tunnel, up the ramp onto the high ledge and back: each zone
// sets its edge as the player's cell enters it, and each limit eases there 4
// px a frame (the bottom one first jumping to the view's edge that already
// stands between it and the ledge's row), pushing the view along; the view
// never leaves its limits.
TEST_F(MapFeatureRooms, TheRampRoomsZonesEaseTheViewsEdges) {
  Enter(411, 0);
  g_zones = ZoneRun();
  g_stage_step_hook = ZoneHook;
  g_frame_cap = 3000;
  ScriptHoldKey(start_ + 20, start_ + 3000, kDefaultKeyCode[CONTROL_RIGHT]);
  g_each_frame = DriveZones;
  g_done = [] {
    return g_stage_code != 411 || !g_zones.fault.empty() ||
           (g_zones.phase == 3 && g_frames >= g_zones.phase_frame + 160);
  };
  RunStageLoop();
  EXPECT_EQ(g_zones.fault, "");
  EXPECT_EQ(g_zones.phase, 3) << "the walk did not get back to the tunnel";
  EXPECT_TRUE(g_zones.start_held) << "the tunnel's zone did not hold the view's top at the start";
  // The hall frees the top, the ledge raises the bottom, the way back lowers
  // it and the tunnel holds the top again, in this order.
  ASSERT_EQ(g_zones.easings.size(), 4u);
  const Easing* e = g_zones.easings.data();
  struct Want {
    bool top;
    double from, target;
  } const want[4] = {{true, 512, 0}, {false, 960, 448}, {false, 448, 960}, {true, 0, 512}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE("easing " + std::to_string(i));
    EXPECT_EQ(e[i].top, want[i].top);
    EXPECT_EQ(e[i].from, want[i].from);
    EXPECT_EQ(e[i].target, want[i].target);
    ASSERT_GE(e[i].reached_frame, 0) << "the limit never reached its target";
    EXPECT_EQ(e[i].reached_frame - e[i].set_frame, e[i].steps + e[i].jumps);
  }
  // 512 px in steps of 4 where no view edge stands in the way
  EXPECT_EQ(e[0].steps, 128);
  EXPECT_EQ(e[0].jumps, 0);
  EXPECT_EQ(e[2].steps, 128);
  EXPECT_EQ(e[3].steps, 128);
  // onto the ledge the bottom limit first takes the view's bottom edge, then
  // pushes the view up 4 px a frame
  EXPECT_EQ(e[1].jumps, 1);
  EXPECT_GE(e[1].steps, 10);
  EXPECT_EQ(e[1].pushed, e[1].steps);
  // on the way down the view follows the lowering limit
  EXPECT_GT(e[2].pushed, 0);
}

// The way on out of the hall: from the top ledge of a stair, where the player
// coming back from stage 411 stands, a jump into the ceiling's hatch leaves
// for stage 411.
TEST_F(MapFeatureRooms, TheHatchOverTheStairLeadsOnToTheRampRoom) {
  Enter(410, 1);
  ScriptHoldKey(start_ + 30, start_ + 40, kDefaultKeyCode[CONTROL_JUMP]);
  static int left_at, direction, reached;
  left_at = direction = reached = -1;
  g_each_frame = [] {
    if (left_at < 0 && g_stage_code == 410 && g_stage_exit == 1) left_at = g_frames, direction = g_exit_direction;
    if (g_stage_code != 410) reached = g_stage_code;
  };
  g_done = [] { return reached >= 0; };
  g_frame_cap = 600;
  RunStageLoop();
  EXPECT_GE(left_at, 0) << "the jump did not reach the hatch";
  EXPECT_EQ(direction, 768);  // upward
  EXPECT_EQ(reached, 411);
}

}  // namespace
