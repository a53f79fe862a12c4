// A player that plays a room as a person would, for the room tests: it starts
// from a strong save the test writes (every weapon at the top level and full,
// 9000 hit points, the roll), then on each frame walks toward the boss or the
// way on, aims at the boss, fires, jumps over what comes and when it is
// stuck, and changes weapon now and then. No frame lists: the input of each
// frame follows from what is on screen.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frontend/save_slot.h"
#include "player/weapons.h"
#include "rooms/room_play_rig.h"
#include "world/pools.h"
#include "world/rooms.h"
#include "world/stage_map.h"
#include "world/terrain.h"

namespace room_play {

// What the bot saw during one run.
struct BotLog {
  bool boss_seen = false;     // a boss body came in (the counter stood at 2)
  bool boss_beaten = false;   // the counter fell back to 1 with the gauge at 0
  int beaten_frame = -1;
  int max_gauge = 0;          // the largest boss gauge seen
  int gauge = 0;              // the gauge of the last frame
  int gauge_when_beaten = -1;
  bool left = false;          // the room was left through an exit
  int left_to = 0;            // the room that exit leads to
  bool left_early = false;    // an exit was reached while the boss still lived
  bool died = false;
  int death_frame = -1, death_x = 0, death_y = 0;
  int barrier_frames = 0;     // frames the player's box stood in a live barrier band
  int barrier_frame = -1, barrier_x = 0, barrier_y = 0;  // the first of them
};

// The bot's goal: while a boss lives it stands off from the boss; after that
// it walks out in the row's direction (+1 right, -1 left).
struct BotPlan {
  int exit_dir = 1;
  double stand_off = 160;  // how close it walks to the boss
  int first_weapon = 5;    // the homing gun finds flying targets
  // First the bot walks to these x in turn (-1 ends the list): a switch
  // that calls the boss, a lift to ride to the fight. It moves on to the next
  // once it has stood at one for a while and nothing carries it.
  double waypoints[4] = {-1, -1, -1, -1};
  bool dash_at_boss = false;  // roll into the boss when the energy is full
  bool death_allowed = false; // the room kills the player for the story: play on
  bool walk_away = false;      // ignore the boss: only try to get out by the way on
  bool under_core = false;     // stand under the boss's core and fire up (a body that takes no damage)
  // the boss's core hangs just over the bot's head (a body that takes no damage):
  // the bot aims up as soon as the core is higher than its middle, stands under it
  // and fires up; it leaves the drill, which reaches no core nor a body overhead
  bool low_core = false;
  // the body lies out of reach (under the floor, under a liquid) and is hurt
  // through its parts (a neck, a head): the bot aims at the nearest of them
  bool aim_parts = false;
  bool stuck_on_ground = false;  // stuck only counts on the ground (the long run's plain rooms)
  int exit_to = -1;  // the room to leave for: the bot makes for the nearest exit that leads there
  // Before that, floors to stand on in turn (x, and y the floor's top): the
  // bot walks to each, drops to one below, and flies up to one above on the
  // boost (up first, then across once it is over the floor's level).
  struct Point {
    double x, y;
  };
  Point path[16] = {};
  int path_length = 0;
  // Gaps over liquid (stepping stones, a floating platform): a gap is jumped
  // from its edge (a platform's edge too) without the boost, so the bot lands
  // on the far side rather than flying past it; being stuck does not count
  // while the room fades in or a hit throws it back (no boost then); and it
  // shoots what flies near, which would knock it into a gap.
  bool hop_gaps = false;
  // The way on is a lift waiting level with the floor at the edge of a drop:
  // the bot steps onto it and rides it, and neither a bullet nor being stuck
  // makes it jump or boost toward it (it would sail over it into the drop);
  // it counts no stuck while the room fades in (the player cannot move yet)
  // or while a hit throws it back, and it fires ahead on its way.
  bool board_lifts = false;
  // Barrier chains (area 4) across the way: the bot waits before a chain that
  // is on or warning, and goes on once it has gone out.
  bool mind_barriers = false;
};

inline BotLog g_bot_log;
inline BotPlan g_bot_plan;
inline int g_bot_stuck = 0;       // frames without moving while walking
inline double g_bot_last_x = 0;   // where the bot last made headway
inline int g_bot_jump_hold = 0;   // frames left of the jump being held
inline int g_bot_rocket_hold = 0; // frames left of the rocket being held
inline bool g_bot_trace = std::getenv("GLIMSPARK_BOT_TRACE") != nullptr;  // a line a half second
inline int g_bot_back_off = 0;
inline int g_bot_waypoint = 0;    // the next of the plan's waypoints
inline int g_bot_wait = 0;        // frames stood at it    // frames left of walking back for a run-up
inline int g_bot_path_step = 0;   // the next point of the plan's path
inline int g_bot_exit_room = -1;  // the room the exit below was looked up in
inline int g_bot_exit_col = -1, g_bot_exit_row = -1, g_bot_exit_kind = -1;  // the exit the plan makes for

// Every weapon at its top level and full, 9000 hit points, a big energy
// tank and the roll: written into save slot 0 as the given room's save and
// loaded back through the game's own reader.
inline void LoadStrongSave(int stage, int point, int difficulty, int hp = 9000) {
  StartNewGame();
  Progress& p = g_progress;
  p.max_hp = p.hp = static_cast<short>(hp);
  p.max_energy = p.energy = 60;
  for (int w = 0; w < WEAPON_COUNT; ++w) {  // the drill and the sub gun too
    p.weapon_level[w] = 5;
    p.weapon_charge[w] = static_cast<short>(GetWeaponCapacity(w));
  }
  p.has_rolling = 1;
  p.has_glasses = 1;
  g_difficulty = static_cast<short>(difficulty);
  g_stage_code = static_cast<short>(stage);
  p.stage_code = static_cast<short>(stage);
  p.checkpoint_index = static_cast<short>(point);
  StoreCheckpoint();
  ASSERT_EQ(WriteSaveSlot(0), 1);
  StartNewGame();
  ASSERT_EQ(ReadSaveSlot(0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr),
            1);
  ASSERT_EQ(g_progress.max_hp, hp);
  g_progress.weapon = static_cast<short>(g_bot_plan.first_weapon);
}

// The boss body the bot fights: a live record flagged as the boss.
inline const Enemy* BotTarget() {
  const Enemy* best = nullptr;
  for (const Enemy& e : g_enemies)
    if (e.state == ENEMY_STATE_ACTIVE && e.is_boss &&
        (!best || std::fabs(e.x - g_player.x) < std::fabs(best->x - g_player.x)))
      best = &e;
  return best;
}

// The boss's shootable part with the most hit points left (the core of a
// body that takes no damage itself), or the body when it has none.
inline void BotCorePoint(const Enemy* boss, double* x, double* y) {
  *x = boss->x;
  *y = boss->y;
  int best = 0;
  for (const EnemyPart& part : g_enemy_parts)
    if (part.state != 0 && part.owner == boss && part.collision_mode >= COLLISION_CONTACT_AND_SHOTS &&
        part.hp > best) {
      best = part.hp;
      *x = part.x;
      *y = part.y;
    }
}

// The boss's part nearest to the player that shots hit, or the body when it
// has none.
inline void BotNearestPartPoint(const Enemy* boss, double* x, double* y) {
  *x = boss->x;
  *y = boss->y;
  double best = 1e18;
  for (const EnemyPart& part : g_enemy_parts) {
    if (part.state != PART_STATE_ACTIVE || part.owner != boss || part.collision_mode < COLLISION_CONTACT_AND_SHOTS)
      continue;
    const double dx = part.x - g_player.x, dy = part.y - g_player.y, d = dx * dx + dy * dy;
    if (d < best) {
      best = d;
      *x = part.x;
      *y = part.y;
    }
  }
}

// An enemy bullet that will reach the player's feet within about 20 frames.
inline bool BulletComing() {
  for (const EnemyBullet& b : g_enemy_bullets) {
    if (b.state == 0) continue;
    const double dx = b.x - g_player.x, dy = b.y - g_player.y;
    if (std::fabs(dx) > 160 || dy < -24 || dy > 48) continue;
    if (dx * b.vx < 0 || std::fabs(dx) < 48) return true;
  }
  return false;
}

// A gate (a narrow solid seen moving in this room) right ahead of the
// player; a pillar that never moved is jumped.
inline bool g_bot_solid_moved[ENEMY_POOL_SIZE];
inline void NoteMovingSolids() {
  for (const Enemy& e : g_enemies)
    if (e.state == ENEMY_STATE_ACTIVE && e.late_type == LATE_UPDATE_PLATFORM && e.y != e.ref_y &&
        e.slot >= 0 && e.slot < ENEMY_POOL_SIZE)
      g_bot_solid_moved[e.slot] = true;
}
inline bool GateAhead(int dir) {
  for (const Enemy& e : g_enemies) {
    if (e.state != ENEMY_STATE_ACTIVE || e.late_type != LATE_UPDATE_PLATFORM || e.half_width > 16) continue;
    if (e.slot < 0 || e.slot >= ENEMY_POOL_SIZE || !g_bot_solid_moved[e.slot]) continue;
    const double dx = (e.x - g_player.x) * dir;
    if (dx > 0 && dx < 48 && std::fabs(e.y - g_player.y) < 96) return true;
  }
  return false;
}

// The exit cell of this room that leads to the plan's room, the nearest to
// the player: its column, row and kind (0 right, 256 down, 512 left, 768 up).
inline bool BotExitCell(int* col, int* row, int* kind) {
  if (g_bot_exit_room != g_stage_code) {
    g_bot_exit_room = g_stage_code;
    g_bot_exit_col = g_bot_exit_row = g_bot_exit_kind = -1;
    double best = 1e18;
    const int w = static_cast<int>(g_stage_map.width), h = static_cast<int>(g_stage_map.height);
    for (int r = 0; r < h && r < MAP_MAX_HEIGHT; ++r)
      for (int c = 0; c < w && c < MAP_MAX_WIDTH; ++c) {
        const int e = g_stage_map.events[r][c];
        if (e != 0 && e != 256 && e != 512 && e != 768) continue;
        if (ExitDestinationFrom(g_stage_code, g_stage_map.door_codes[r][c]) != g_bot_plan.exit_to) continue;
        const double dx = c * 32 + 16 - g_player.x, dy = r * 32 + 16 - g_player.y;
        if (dx * dx + dy * dy < best) {
          best = dx * dx + dy * dy;
          g_bot_exit_col = c;
          g_bot_exit_row = r;
          g_bot_exit_kind = e;
        }
      }
  }
  *col = g_bot_exit_col;
  *row = g_bot_exit_row;
  *kind = g_bot_exit_kind;
  return g_bot_exit_kind >= 0;
}

// A live enemy that shots hit, within reach of the player's gun.
inline bool ShootableNear(double reach) {
  for (const Enemy& e : g_enemies)
    if (e.state == ENEMY_STATE_ACTIVE && e.collision_mode >= COLLISION_CONTACT_AND_SHOTS && e.hp > 0 &&
        std::fabs(e.x - g_player.x) < reach && std::fabs(e.y - g_player.y) < reach)
      return true;
  return false;
}

// A solid platform (a lift) whose top is level with the feet, within 8 px.
inline bool LiftLevelWith(const Enemy& e, double feet) {
  return e.state == ENEMY_STATE_ACTIVE && e.late_type == LATE_UPDATE_PLATFORM &&
         std::fabs(e.y - e.height_up - feet) <= 8;
}

// Such a lift under x.
inline bool LiftTopAt(double x, double feet) {
  for (const Enemy& e : g_enemies)
    if (LiftLevelWith(e, feet) && std::fabs(e.x - x) <= e.half_width) return true;
  return false;
}

// Such a lift within 320 px ahead, not the one ridden.
inline bool LiftAhead(int dir) {
  const Player& p = g_player;
  for (const Enemy& e : g_enemies)
    if (LiftLevelWith(e, p.y + p.box_down) && e.slot != p.riding_enemy && (e.x - p.x) * dir > 0 &&
        std::fabs(e.x - p.x) < 320)
      return true;
  return false;
}

// A barrier chain of area 4: the emitter (kind 30 or 31, neither hit nor
// touched, no platform).
inline bool IsBarrierChain(const Enemy& e) {
  return e.state == ENEMY_STATE_ACTIVE && (e.kind == 30 || e.kind == 31) && e.late_type == 0 && e.hp == -1 &&
         g_area == 4;
}

// The cells a chain switches: the emitter's own and its segments' (the cells
// the segments took on their first frame), as a span of columns and rows.
inline void BarrierChainSpan(const Enemy& e, int* c0, int* c1, int* r0, int* r1) {
  *c0 = *c1 = e.cell_x;
  *r0 = *r1 = e.cell_y;
  for (const EnemyPart& part : g_enemy_parts)
    if (part.state != 0 && part.owner == &e && part.kind == 24 && part.frame < 4) {
      *c0 = std::min(*c0, part.scratch_int[0]), *c1 = std::max(*c1, part.scratch_int[0]);
      *r0 = std::min(*r0, part.scratch_int[1]), *r1 = std::max(*r1, part.scratch_int[1]);
    }
}

// A barrier chain across the bot's way within `look` px ahead (only one that
// is on or about to come on, warning, when `live_only`): its cells overlap the
// player's box carried ahead, or anything up to `rise` px above it (a jump
// over the ledge the chain lies on). A chain the player already stands in is
// not ahead.
inline bool BarrierChainAhead(int dir, double look, double rise, bool live_only) {
  if (dir == 0) return false;
  const Player& p = g_player;
  for (const Enemy& e : g_enemies) {
    if (!IsBarrierChain(e) || (live_only && e.phase != 1 && e.phase != 2)) continue;
    int c0, c1, r0, r1;
    BarrierChainSpan(e, &c0, &c1, &r0, &r1);
    const double x0 = c0 * 32.0, x1 = c1 * 32.0 + 32, y0 = r0 * 32.0, y1 = r1 * 32.0 + 32;
    if (p.y - 24 - rise > y1 || p.y + 32 < y0) continue;
    if (p.x + 6 > x0 && p.x - 6 < x1) continue;  // already in it
    const double near = dir > 0 ? p.x + 6 : p.x - 6 - look;
    const double far = dir > 0 ? p.x + 6 + look : p.x - 6;
    if (far > x0 && near < x1) return true;
  }
  return false;
}

// The floor below (x, y): the terrain's, or the top of a solid platform
// (a lift, a switch) when that is higher.
inline double FloorOrPlatformBelow(double x, double y) {
  double floor = FindFloorBelow(x, y);
  for (const Enemy& e : g_enemies) {
    if (e.state != ENEMY_STATE_ACTIVE || e.late_type != LATE_UPDATE_PLATFORM) continue;
    const double top = e.y - e.height_up;
    if (std::fabs(x - e.x) <= e.half_width && top >= y && top < floor) floor = top;
  }
  return floor;
}

// The ends of the floor whose top is at y under x.
inline void FloorEnds(double x, double y, double* left, double* right) {
  const auto floor_here = [&](double at) { return std::fabs(FindFloorBelow(at, y - 8) - y) < 1; };
  *left = *right = x;
  while (*left > x - 640 && floor_here(*left - 8)) *left -= 8;
  while (*right < x + 640 && floor_here(*right + 8)) *right += 8;
}

// Where the bot takes off to fly up onto a floor of its path: 24 px out from
// the end of that floor nearer to the player, but not past the end of the
// floor it stands on.
inline double PathTakeOffX(const BotPlan::Point& to) {
  const Player& p = g_player;
  double left, right;
  FloorEnds(to.x, to.y, &left, &right);
  double x = p.x < to.x ? left - 24 : right + 24;
  if (p.air_state == AIR_GROUNDED) {
    FloorEnds(p.x, p.y + p.box_down, &left, &right);
    x = std::min(std::max(x, left + 8), right - 8);
  }
  return x;
}

inline void BotKey(int control, int now) { ScriptHoldKey(now + 1, now + 1, g_settings.key_code[control]); }

// One frame of the bot: reads the room and scripts the next frame's input.
inline void BotFrame() {
  const int now = PlatformFrameIndex();
  ClearInputScript();
  // Should a screen of its own open (the save screen of a terminal the bot
  // stood at with up held), CANCEL is tapped until the room runs again; in
  // the room the next frame clears these before they come.
  for (int k = 3; k < 90; k += 2) ScriptHoldKey(now + k, now + k, g_settings.key_code[CONTROL_JUMP]);
  const Player& p = g_player;
  BotLog& log = g_bot_log;
  if (p.death_counter != 0 && !log.died) {
    log.died = true;
    log.death_frame = g_frames;
    log.death_x = static_cast<int>(p.x);
    log.death_y = static_cast<int>(p.y);
  }
  if (g_boss_counter >= 2) log.boss_seen = true;
  if (log.boss_seen && !log.boss_beaten && g_boss_counter == 1) {
    log.boss_beaten = true;
    log.beaten_frame = g_frames;
    log.gauge_when_beaten = log.gauge;
  }
  NoteMovingSolids();
  if (short kind = 0; p.death_counter == 0 && FindHazardInBox(24, 1, p.x, p.y, 6, 32, &kind) >= 0 &&
                      kind == HAZARD_BARRIER && log.barrier_frames++ == 0) {
    log.barrier_frame = g_frames;
    log.barrier_x = static_cast<int>(p.x);
    log.barrier_y = static_cast<int>(p.y);
  }
  if (g_input_mode != INPUT_MODE_PAD || p.death_counter != 0) return;

  const Enemy* boss = g_boss_counter >= 2 && !g_bot_plan.walk_away ? BotTarget() : nullptr;
  int dir = 0;       // walking: -1 left, +1 right
  bool up = false, down = false;
  bool climb = false;  // making for an exit overhead
  bool descend = false;  // making for an exit further down
  bool fly = false;      // on the boost toward a floor of the path
  const bool on_route = g_bot_waypoint < 4 && g_bot_plan.waypoints[g_bot_waypoint] >= 0;
  if (on_route) {
    const double dx = g_bot_plan.waypoints[g_bot_waypoint] - p.x;
    if (std::fabs(dx) > 8) dir = dx > 0 ? 1 : -1;
  } else if (boss) {
    double aim_x = boss->x, aim_y = boss->y;
    if (g_bot_plan.under_core || g_bot_plan.low_core) BotCorePoint(boss, &aim_x, &aim_y);
    // (it walks by the body and aims at the nearest part)
    const double body_dx = aim_x - p.x;
    if (g_bot_plan.aim_parts) BotNearestPartPoint(boss, &aim_x, &aim_y);
    const double dx = aim_x - p.x, dy = aim_y - p.y;
    if (std::fabs(body_dx) > g_bot_plan.stand_off + 64) dir = body_dx > 0 ? 1 : -1;
    else if (std::fabs(body_dx) < g_bot_plan.stand_off / 3 && (g_frames / 90) % 2 == 0) dir = body_dx > 0 ? -1 : 1;
    const bool facing_right = p.facing >= 2;
    if (dir == 0 && (dx > 0) != facing_right && std::fabs(dx) > 24) dir = dx > 0 ? 1 : -1;
    up = dy < -64 && -dy > std::fabs(dx) * 0.4;
    if (g_bot_plan.low_core) up = dy < -24;
    down = dy > 96 && p.air_state != AIR_GROUNDED;
    if (std::fabs(dx) < 48 && up) dir = 0;  // straight up
    if ((g_bot_plan.under_core || g_bot_plan.low_core) && up) dir = std::fabs(dx) > 12 ? (dx > 0 ? 1 : -1) : 0;
  } else if (g_bot_path_step < g_bot_plan.path_length) {
    const BotPlan::Point& to = g_bot_plan.path[g_bot_path_step];
    const double dx = to.x - p.x, rise = p.y + p.box_down - to.y;  // rise > 0: the floor is higher
    if (std::fabs(dx) < 20 && std::fabs(rise) < 12 && p.air_state == AIR_GROUNDED) ++g_bot_path_step;
    // knocked down below the floor it climbed from: back to the floors below
    for (int& i = g_bot_path_step; i > 0 && i < g_bot_plan.path_length && p.air_state == AIR_GROUNDED &&
                                   g_bot_plan.path[i].y < g_bot_plan.path[i - 1].y &&
                                   p.y + p.box_down > g_bot_plan.path[i - 1].y + 48;)
      --i;
    if (std::fabs(dx) > 6) dir = dx > 0 ? 1 : -1;
    descend = rise < -24;
    if (rise > -16 && (rise > 24 || p.boosting)) {
      // up beside the floor's nearer end, clear of its underside and its side
      const double side = PathTakeOffX(to);
      fly = std::fabs(side - p.x) < 12 || p.boosting;
      up = fly;
      dir = std::fabs(side - p.x) < 6 ? 0 : side > p.x ? 1 : -1;
    } else if (p.boosting) {
      fly = std::fabs(dx) > 16;  // over its level: across, then drop onto it
    }
  } else if (int col, row, kind; g_bot_plan.exit_to >= 0 && BotExitCell(&col, &row, &kind)) {
    const double dx = col * 32 + 16 - p.x, dy = row * 32 + 16 - p.y;
    if (kind == 0 || kind == 512) {
      dir = kind == 0 ? 1 : -1;
      descend = dy > 64;  // an exit below: drops on the way are taken, not jumped
    } else {
      if (std::fabs(dx) > 6) dir = dx > 0 ? 1 : -1;
      // an exit overhead: once near, jump and boost up toward it
      climb = kind == 768 && dy < 0 && std::fabs(dx) < 96;
    }
  } else {
    dir = g_bot_plan.exit_dir;
  }

  // A gate rising after the boss is waited at, not climbed.
  if (g_boss_counter == 1 && dir != 0 && GateAhead(dir)) {
    dir = 0;
    g_bot_stuck = 0;
  }
  // A barrier chain that is on or warning is waited for, not walked into.
  if (g_bot_plan.mind_barriers && BarrierChainAhead(dir, 56, 96, true)) {
    dir = 0;
    g_bot_stuck = 0;
  }
  // A lift that carries the bot is waited on, not jumped off.
  bool carried = false;
  if (p.riding_enemy >= 0 && p.riding_enemy < ENEMY_POOL_SIZE) {
    const Enemy& lift = g_enemies[p.riding_enemy];
    carried = lift.x != lift.ref_x || lift.y != lift.ref_y;
  }
  if (carried && (!boss || on_route)) {  // ride it out
    dir = 0;
    g_bot_back_off = 0;
  }
  if (on_route && dir == 0 &&
      !carried && p.air_state == AIR_GROUNDED && ++g_bot_wait > 90) {
    ++g_bot_waypoint;  // stood there a while and nothing came: on to the next
    g_bot_wait = 0;
  }
  // Stuck against a wall or a step: jump and boost over it; stuck for a
  // second, walk back a little for a run-up.
  bool run_up_done = false;
  if (g_bot_back_off > 0) {
    --g_bot_back_off;
    run_up_done = g_bot_back_off == 0;
    if (!run_up_done) dir = -dir;
  }
  // (measured from where it last got 4 px further: a wall may push back a little)
  // (a plain room's bot counts it only on the ground: against a wall in the air
  // it falls on, into the exit opening under the wall)
  // (a bot hopping gaps, boarding lifts or minding barriers counts none
  // while the player is held by the room's fade-in or a hit: a boost then
  // would carry it past)
  const bool held = (g_bot_plan.hop_gaps || g_bot_plan.board_lifts || g_bot_plan.mind_barriers) &&
                    (g_fade_alpha >= 128 || p.knockback_speed > 0);
  if (dir != 0 && !carried && !held && !fly && (!g_bot_plan.stuck_on_ground || p.air_state == AIR_GROUNDED) &&
      std::fabs(p.x - g_bot_last_x) < 4) {
    ++g_bot_stuck;
  } else {
    g_bot_stuck = 0;
    g_bot_last_x = p.x;
  }
  if (g_bot_trace && g_frames % 30 == 0)
    std::printf("bot %5d (%6.1f, %6.1f) hp %d air %d ride %d dir %+d stuck %d boss %s counter %d gauge %d path %d energy %d\n", g_frames,
                p.x, p.y, g_progress.hp, p.air_state, p.riding_enemy, dir, g_bot_stuck, boss ? "yes" : "no",
                g_boss_counter, g_bot_log.gauge, g_bot_path_step, g_progress.energy);
  if (g_bot_stuck > 60) {
    g_bot_stuck = 0;
    g_bot_back_off = 60;
  }
  const bool grounded = p.air_state == AIR_GROUNDED;
  // (toward a lift waiting at a drop, no jump from a bullet and no boost:
  // the bot would sail over the lift)
  const bool lift_ahead = g_bot_plan.board_lifts && LiftAhead(dir);
  // (nor a boost at a chain's ledge: the bot would fly on past what follows it)
  const bool chain_ahead = g_bot_plan.mind_barriers && BarrierChainAhead(dir, 96, 96, false);
  if (grounded && !carried && g_bot_jump_hold == 0 &&
      (g_bot_stuck > 6 || run_up_done || climb || (BulletComing() && !lift_ahead) ||
       (boss && g_frames % 150 == 75))) {
    g_bot_jump_hold = 16;
    // (a step up to a waypoint close by is jumped, not boosted past)
    const bool near_waypoint = on_route && std::fabs(g_bot_plan.waypoints[g_bot_waypoint] - p.x) < 64;
    if ((g_bot_stuck > 6 || run_up_done || climb) && !near_waypoint && !lift_ahead && !chain_ahead)
      g_bot_rocket_hold = 40;
  }
  // a drop ahead on the way on (a gap, a basin): jump it
  if (grounded && !carried && !boss && !descend && dir != 0 && g_bot_jump_hold == 0) {
    const double feet = p.y + p.box_down;
    const double ahead = g_bot_plan.hop_gaps ? 8 : 20;
    // (a lift level with the floor is floor to a bot hopping gaps or minding barriers)
    const double floor = g_bot_plan.hop_gaps || g_bot_plan.mind_barriers
                             ? FloorOrPlatformBelow(p.x + dir * ahead, feet - 8)
                             : FindFloorBelow(p.x + dir * ahead, feet - 8);
    if (floor > feet + 48 && !(g_bot_plan.board_lifts && LiftTopAt(p.x + dir * ahead, feet))) {
      g_bot_jump_hold = 16;
      // (off a chain's ledge the bot hops down: a boost would carry it past a lift)
      g_bot_rocket_hold = g_bot_plan.hop_gaps || g_bot_plan.mind_barriers ? 0 : 24;
    }
  }
  // the roll hits a boss no shot can
  if (boss && g_bot_plan.dash_at_boss && g_progress.energy == g_progress.max_energy &&
      std::fabs(boss->x - p.x) < 240 && std::fabs(boss->y - p.y) < 96) {
    dir = boss->x > p.x ? 1 : -1;
    up = down = false;
    BotKey(CONTROL_ROCKET, now);
  }
  if (dir < 0) BotKey(CONTROL_LEFT, now);
  if (dir > 0) BotKey(CONTROL_RIGHT, now);
  if (up) BotKey(CONTROL_UP, now);
  if (down) BotKey(CONTROL_DOWN, now);
  if (fly) {
    // a boost from the ground waits for the energy of a whole climb
    if (p.boosting || g_progress.energy >= 40) BotKey(CONTROL_ROCKET, now);
    g_bot_jump_hold = g_bot_rocket_hold = 0;
  } else if (g_bot_jump_hold > 0) {
    BotKey(CONTROL_JUMP, now);
    --g_bot_jump_hold;
  } else if (g_bot_rocket_hold > 0) {  // the boost climbs along the aim: up and on
    BotKey(CONTROL_ROCKET, now);
    if (!up) BotKey(CONTROL_UP, now);
    --g_bot_rocket_hold;
  }
  // fire in bursts (a release now and then lets every weapon fire again),
  // and change weapon every few seconds
  // (a bot boarding lifts also clears the way ahead of it)
  const bool target = boss || g_bot_plan.board_lifts ||
                      ((g_bot_plan.hop_gaps || g_bot_plan.path_length > 0) && ShootableNear(400));
  if (target && g_frames % 24 < 21) BotKey(CONTROL_SHOT, now);
  if (boss && g_frames % 400 == 399) BotKey(CONTROL_WEAPON_NEXT, now);
  if (boss && g_bot_plan.low_core && g_progress.weapon == WEAPON_DRILL && g_frames % 24 == 23)
    BotKey(CONTROL_WEAPON_NEXT, now);
}

// The frame hook of a bot run: the room rig's own watch on the running
// frames, the bot's input before them, and SHOT pressed now and then while a
// message window waits.
inline void BotWatch(const char* step, int a, int b) {
  const std::string s(step);
  if (s == "sky") {
    BotFrame();
  } else if (s == "typewriter") {
    const int now = PlatformFrameIndex();
    ClearInputScript();
    if (now % 8 == 0) ScriptHoldKey(now + 1, now + 1, g_settings.key_code[CONTROL_SHOT]);
    return;
  } else if (s == "weather") {  // every band has added its boss to the gauge
    g_bot_log.gauge = g_boss_hp;
    if (g_boss_hp > g_bot_log.max_gauge) g_bot_log.max_gauge = g_boss_hp;
  }
  Watch(step, a, b);
}

// Sets the bot up for one run; the test has already entered the room.
inline void StartBot(const BotPlan& plan) {
  g_bot_log = BotLog();
  g_bot_plan = plan;
  g_bot_stuck = 0;
  g_bot_last_x = 0;
  g_bot_jump_hold = g_bot_rocket_hold = g_bot_back_off = g_bot_waypoint = g_bot_wait = 0;
  g_bot_exit_room = -1;
  for (bool& moved : g_bot_solid_moved) moved = false;
  g_bot_path_step = 0;
  g_stage_step_hook = BotWatch;
  g_done = [] {
    BotLog& log = g_bot_log;
    if (g_stage_exit == 1 && !log.left) {
      log.left = true;
      log.left_to = g_next_stage_code;
      log.left_early = log.boss_seen && !log.boss_beaten;
    }
    return log.left || (log.died && !g_bot_plan.death_allowed);
  };
}

}  // namespace room_play
