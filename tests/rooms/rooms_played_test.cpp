// Every boss room of the generated world played by the bot from a strong
// save: the boss comes in, the bot beats it (the counter back at 1, the gauge
// at 0), no exit is reached while it lives, the gates open and the bot walks
// out by the way on. The bot must not die where the room leaves no way out.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "frontend/screens.h"
#include "lib/sample_files.h"
#include "rooms/room_player_bot.h"

namespace {

using namespace room_play;

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer build runs each frame many times slower: there the bot plays
// the NORMAL rows only.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

constexpr int kNH = 1 << 1 | 1 << 2;      // NORMAL and HARD
constexpr int kNHI = kNH | 1 << 3;         // and INSANE: the difficulty scales most attacks there too

// A row of the tables: a room, the difficulties it is played on (bits 1-3),
// and how the bot plays it.
struct Row {
  int stage, difficulties;
  int exit_dir;       // the way on: +1 right, -1 left
  int next_stage;     // the room that way leads to
  int frame_cap;
  const char* note;   // why a row differs from the rest, or why it waits
  bool pending = false;  // waits for a fix elsewhere: skipped, the note says which
  double waypoints[2] = {-1, -1};  // where the bot goes before the boss shows (a switch, a lift)
  bool dash_at_boss = false;  // the boss is hit by the roll only, at times
  int area_flag = -1;         // an event flag of the room's area set first, or -1
  int start_hp = 9000;        // the save's hit points (less for a fight lost for the story)
  bool lost = false;          // the fight ends in the story's defeat, not in a win
  bool under_core = false;    // the bot stands under the boss's core and fires up
  bool low_core = false;      // the boss's core hangs just over the floor: the bot stands under it
  bool aim_parts = false;     // the body lies out of reach: the bot aims at its nearest part shots hit
  bool ends_by_itself = false;  // the scene ends whatever the player does: no walk-out run
  bool hop_gaps = false;      // gaps over liquid: jumped from the edge without the boost
  bool board_lifts = false;   // the way on is a lift across a drop: step on it and ride
  bool mind_barriers = false; // barrier chains across the way: wait while one is on or warning
  int start_point = 0;        // the door the bot comes in by (0 the first; 1 the way back)
  // the way on is a ride on the lift of this enemy kind (-1 none), which must
  // carry the player past both heights (its y at the two ends of the ride)
  int ride_kind = -1;
  double ride_from = 0, ride_to = 0;
  std::vector<BotPlan::Point> path = {};  // floors the bot climbs in turn (the way back up a shaft)
};

// One row on one difficulty.
struct PlayedRoom : Row {
  int difficulty;  // 1 NORMAL, 2 HARD, 3 INSANE
};

std::string Name(const PlayedRoom& r) {
  static const char* kDiff[] = {"Easy", "Normal", "Hard", "Insane"};
  // (a row entered with an area flag set says which)
  return "Stage" + std::to_string(r.stage) + kDiff[r.difficulty] +
         (r.area_flag >= 0 ? "Flag" + std::to_string(r.area_flag) : "") + (r.lost ? "Lost" : "") +
         (r.start_point != 0 ? "Back" : "");
}

void PrintTo(const PlayedRoom& r, std::ostream* os) { *os << Name(r); }

std::vector<PlayedRoom> Expand(const std::vector<Row>& table) {
  std::vector<PlayedRoom> rows;
  for (const Row& b : table)
    for (int d = 1; d <= 3; ++d)
      if ((b.difficulties & 1 << d) && !(kSanitized && d != 1)) rows.push_back({b, d});
  return rows;
}

// Every boss of the generated world, on NORMAL, HARD and INSANE (523 twice on
// INSANE: without and with the second body, which follows when the 520 boss
// was beaten).
std::vector<PlayedRoom> BossRows() {
  Row dead_end{120, kNHI, -1, 119, 6000, "a dead end: the way on is back; the floor switch calls the boss"};
  dead_end.waypoints[0] = 464;
  dead_end.ends_by_itself = true;
  Row roll{520, kNHI, 1, 521, 8000, "charging, the machine is hit by the roll only"};
  roll.dash_at_boss = true;
  Row story{320, kNHI, 1, 419, 8000,
            "lost for the story: at 12 hit points or fewer the room's rule kills the player and the "
            "defeat goes on in 419 (the save starts at 100 so that the bot gets there before it "
            "wins)"};
  story.dash_at_boss = true;
  story.start_hp = 100;
  story.lost = true;
  Row won{320, kNHI, 1, 321, 8000,
          "won: a player who is never brought down to 12 hit points beats the machine, and the "
          "gate and the pillars let it on"};
  won.dash_at_boss = true;
  // the plain lift up the shaft, then the boss lift to the fighting floor
  Row last{523, kNHI, 1, 524, 10000,
           "the body takes no damage: the bot stands under the core, which hangs over the floor, "
           "and fires up"};
  last.waypoints[0] = 496;
  last.waypoints[1] = 272;
  last.low_core = true;
  Row last_insane = last;
  last_insane.difficulties = 1 << 3;
  last_insane.frame_cap = 12000;
  last_insane.note =
      "INSANE after the 520 boss: the second body follows (45000 hp more, hovering: the bot stands "
      "under it; by then hits have drained most weapons)";
  last_insane.area_flag = 6;
  // after the boss the lift rises out of the landing and carries the bot up
  // the shaft to the way on at the top, whose floor it walks onto (no jump
  // from the lift's edge, under which the shaft falls away)
  Row lift_up{315, kNHI, 1, 316, 8000, "after the boss the lift carries the bot up to the way on"};
  lift_up.board_lifts = true;
  lift_up.ride_kind = 33;
  lift_up.ride_from = 2944;
  lift_up.ride_to = 608;
  Row core{504, kNHI, 1, 505, 8000,
           "the body takes no damage: the bot stands under the core (over the body) and fires up"};
  core.under_core = true;
  Row neck{417, kNHI, 1, 418, 8000,
           "the body lies deep in the liquid: the bot aims at the nearest of the neck links and the head"};
  neck.aim_parts = true;
  return Expand({
      {6, kNHI, 1, 7, 6000, ""},
      {10, kNHI, 1, 11, 8000, "the way on is the corridor at the foot of the shaft"},
      {111, kNHI, 1, 112, 6000, ""},
      {115, kNHI, 1, 116, 6000, ""},
      dead_end,
      {207, kNHI, 1, 208, 10000, ""},
      {213, kNHI, 1, 214, 6000, ""},
      {307, kNHI, 1, 308, 8000, ""},
      lift_up,
      story,
      won,
      {406, kNHI, 1, 407, 6000, ""},
      {412, kNHI, 1, 413, 6000, ""},
      neck,
      core,
      roll,
      last,
      last_insane,
      {528, kNHI, -1, 527, 8000, "the last hall has one door"},
  });
}

// Every set piece, crossed from its entry to its way on, on NORMAL, HARD and
// INSANE.
std::vector<PlayedRoom> SetPieceRows() {
  // The switch beyond the floating platform, then back onto the platform to
  // ride it down after the liquid.
  Row shaft{205, kNHI, 1, 206, 6000, ""};
  shaft.waypoints[0] = 912;
  shaft.waypoints[1] = 672;
  shaft.hop_gaps = true;
  Row drained{214, kNHI, 1, 215, 4000,
              "entered drained: 205's platform is down on the way here, so its flag is set"};
  drained.area_flag = 4;
  drained.hop_gaps = true;
  // the track lift waits at the edge of the pit, level with the entry floor:
  // the bot steps on it and rides it across to the exit ledge
  auto track_lift = [](int stage, int next) {
    Row r{stage, kNHI, 1, next, 6000, "the track lift carries the bot across the pit"};
    r.board_lifts = true;
    return r;
  };
  // the barrier chains of area 4: one hangs across the corridor, one lies
  // over a ledge (in 313 over the drop from the floor above, off the way; in
  // 323 over the top of the descent shaft); the rooms are crossed both ways
  // but 323, whose platform goes down once
  auto chains = [](int stage, int cap, bool back = false) {
    Row r{stage, kNHI, back ? -1 : 1, back ? stage - 1 : stage + 1, cap,
          "the bot waits while a chain across its way is on or warning"};
    r.mind_barriers = true;
    r.start_point = back ? 1 : 0;
    return r;
  };
  // the shaft lift fills the top of the shaft, flush with the entry floor:
  // the bot steps on it, rides it down to the way on at the foot and walks on
  auto shaft_lift = [](int stage, double top, double bottom) {
    Row r{stage, kNHI, 1, stage + 1, 4000, "the shaft lift carries the bot down to the way on"};
    r.board_lifts = true;
    r.ride_kind = 32;
    r.ride_from = top;
    r.ride_to = bottom;
    return r;
  };
  // the lift never comes down for a player at the foot: coming back, the bot
  // climbs the ledges at the foot to the top of the block right of the shaft
  // and jumps over the lift to the entry floor
  auto shaft_back = [](int stage, std::vector<BotPlan::Point> ledges) {
    Row r{stage, kNHI, -1, stage - 1, 4000, "back up past the shaft lift by the ledges"};
    r.start_point = 1;
    r.path = std::move(ledges);
    return r;
  };
  return Expand({
      {1, kNHI, 1, 2, 8000, ""},
      {8, kNHI, 1, 9, 4000, ""},
      {15, kNHI, 1, 16, 4000, ""},
      {30, kNHI, 1, 32, 4000, ""},
      {119, kNHI, 1, 120, 4000, ""},
      {201, kNHI, 1, 202, 4000, ""},
      shaft,
      drained,
      chains(302, 4000),
      chains(302, 4000, true),
      chains(303, 4000),
      chains(303, 4000, true),
      chains(309, 4000),
      chains(309, 4000, true),
      shaft_lift(310, 336, 528),
      shaft_back(310, {{688, 416}, {560, 320}}),
      chains(313, 4000),
      chains(313, 4000, true),
      {317, kNHI, 1, 318, 4000, ""},
      chains(318, 4000),
      chains(318, 4000, true),
      chains(323, 6000),
      chains(326, 4000),
      chains(326, 4000, true),
      {419, kNHI, 1, 420, 6000, ""},
      track_lift(503, 504),
      {506, kNHI, 1, 507, 4000, ""},
      {508, kNHI, 1, 509, 8000, ""},
      shaft_lift(509, 560, 784),
      shaft_back(509, {{976, 672}, {880, 576}, {672, 544}}),
      {516, kNHI, -1, 517, 8000, ""},
      {524, kNHI, -1, 525, 6000, ""},
      track_lift(525, 526),
      track_lift(527, 528),
  });
}

// Loads the strong save, enters the room at its first door and lets the bot
// play until it leaves, dies or runs out of frames.
// A walk-away run ignores the boss and stops after 1500 frames.
// How the bot plays a row's room.
BotPlan PlanOf(const PlayedRoom& row) {
  BotPlan plan;
  plan.exit_dir = row.exit_dir;
  plan.waypoints[0] = row.waypoints[0];
  plan.waypoints[1] = row.waypoints[1];
  plan.dash_at_boss = row.dash_at_boss;
  plan.death_allowed = row.lost;
  plan.under_core = row.under_core;
  plan.low_core = row.low_core;
  plan.aim_parts = row.aim_parts;
  plan.hop_gaps = row.hop_gaps;
  plan.board_lifts = row.board_lifts;
  plan.mind_barriers = row.mind_barriers;
  for (const BotPlan::Point& point : row.path)
    if (plan.path_length < static_cast<int>(std::size(plan.path))) plan.path[plan.path_length++] = point;
  return plan;
}

// Where the lift of a row's ride was while the player stood on it.
struct Ride {
  int frames = 0;
  double low = 1e9, high = -1e9;  // its least and greatest y
};
Ride g_ride;

void PlayRow(const PlayedRoom& row, bool walk_away = false) {
  LoadStrongSave(row.stage, row.start_point, row.difficulty);
  g_progress.hp = static_cast<short>(row.start_hp);
  if (row.area_flag >= 0) {
    g_area = static_cast<short>(row.stage / 100 + 1);
    SetAreaFlag(row.area_flag);
  }
  g_stage_code = static_cast<short>(row.stage);
  g_progress.checkpoint_index = static_cast<short>(row.start_point);
  g_keep_checkpoint = 1;
  g_frame_cap = walk_away ? 1500 : row.frame_cap;
  BotPlan plan = PlanOf(row);
  plan.walk_away = walk_away;
  StartBot(plan);
  g_ride = Ride();
  g_each_frame = [kind = row.ride_kind] {
    const int slot = g_player.riding_enemy;
    if (kind < 0 || slot < 0 || slot >= ENEMY_POOL_SIZE) return;
    const Enemy& lift = g_enemies[slot];
    if (lift.state != ENEMY_STATE_ACTIVE || lift.kind != kind) return;
    ++g_ride.frames;
    g_ride.low = std::min(g_ride.low, lift.y);
    g_ride.high = std::max(g_ride.high, lift.y);
  };
  RunStageLoop();
  const BotLog& log = g_bot_log;
  if (row.ride_kind >= 0)
    std::printf("rode the lift %d frames, from y %.1f to %.1f\n", g_ride.frames, g_ride.high, g_ride.low);
  std::printf("stage %d difficulty %d: beaten at frame %d, ended at frame %d at (%d, %d), hp %d/%d\n",
              row.stage, row.difficulty, log.beaten_frame, g_frames, (int)g_player.x, (int)g_player.y,
              g_progress.hp, g_progress.max_hp);
}

// The player rode the row's lift the whole way between its two heights.
void ExpectTheRide(const PlayedRoom& row) {
  if (row.ride_kind < 0) return;
  EXPECT_GT(g_ride.frames, 0) << "never stood on the lift (kind " << row.ride_kind << ")";
  EXPECT_LE(g_ride.low, std::min(row.ride_from, row.ride_to) + 0.5) << "the ride did not reach the top";
  EXPECT_GE(g_ride.high, std::max(row.ride_from, row.ride_to) - 0.5) << "the ride did not reach the bottom";
}

std::string DeathText(const BotLog& log) {
  return "died at frame " + std::to_string(log.death_frame) + " at (" + std::to_string(log.death_x) +
         ", " + std::to_string(log.death_y) + ")";
}

class PlayedBossRooms : public RoomPlayTest, public testing::WithParamInterface<PlayedRoom> {};

TEST_P(PlayedBossRooms, TheBotBeatsTheBossAndLeavesByTheWayOn) {
  const PlayedRoom& row = GetParam();
  if (row.pending) GTEST_SKIP() << row.note;
  PlayRow(row);
  const BotLog& log = g_bot_log;
  EXPECT_TRUE(log.boss_seen) << "no boss came in";
  EXPECT_GT(log.max_gauge, 0) << "the gauge never showed the boss";
  if (!row.lost) {
    EXPECT_FALSE(log.died) << DeathText(log);
  }
  EXPECT_TRUE(log.left) << "the room was not left in " << row.frame_cap << " frames";
  EXPECT_EQ(log.left_to, row.next_stage);
  if (row.lost) return;  // the story ends this fight while the boss lives
  EXPECT_FALSE(log.left_early) << "the room was left while the boss lived";
  EXPECT_TRUE(log.boss_beaten) << "the boss was not beaten in " << row.frame_cap << " frames";
  EXPECT_EQ(log.gauge_when_beaten, 0);
  ExpectTheRide(row);
}

INSTANTIATE_TEST_SUITE_P(Each, PlayedBossRooms, testing::ValuesIn(BossRows()),
                         [](const testing::TestParamInfo<PlayedRoom>& i) { return Name(i.param); });

// The same rooms, with a player who ignores the boss and only tries to get
// out by the way on (walking, jumping, boosting over what stops it): while
// the boss lives the room holds.
TEST_P(PlayedBossRooms, TheRoomHoldsAPlayerWhoTriesToWalkOut) {
  const PlayedRoom& row = GetParam();
  // (the fight lost for the story and the switch-called scene of 120 end by
  // themselves, whatever the player does; the lifts of 523 only carry the
  // player up to the fight, which holds it like any other)
  if (row.pending || row.lost || row.ends_by_itself || row.difficulty != 1) GTEST_SKIP() << row.note;
  PlayRow(row, true);
  const BotLog& log = g_bot_log;
  EXPECT_TRUE(log.boss_seen);
  EXPECT_FALSE(log.left) << "walked out to " << log.left_to << " with the boss alive";
}

class PlayedSetPieces : public RoomPlayTest, public testing::WithParamInterface<PlayedRoom> {};

TEST_P(PlayedSetPieces, TheBotCrossesTheRoomToItsWayOn) {
  const PlayedRoom& row = GetParam();
  if (row.pending) GTEST_SKIP() << row.note;
  PlayRow(row);
  const BotLog& log = g_bot_log;
  EXPECT_FALSE(log.died) << DeathText(log);
  EXPECT_TRUE(log.left) << "the room was not left in " << row.frame_cap << " frames";
  EXPECT_EQ(log.left_to, row.next_stage);
  ExpectTheRide(row);
  if (row.mind_barriers) {
    EXPECT_EQ(log.barrier_frames, 0) << "walked into a live barrier at frame " << log.barrier_frame << " at ("
                                     << log.barrier_x << ", " << log.barrier_y << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(Each, PlayedSetPieces, testing::ValuesIn(SetPieceRows()),
                         [](const testing::TestParamInfo<PlayedRoom>& i) { return Name(i.param); });

}  // namespace

namespace {

// The long run: a new game (the strong save in the first room) played by the
// bot along a route through every area to the ending, until GAME END, a room
// that holds the bot too long, a room off the route, or the frame cap. Where
// a room has a row in the tables above that leads on along the route, the bot
// plays it with that row's plan; elsewhere it makes for the exit that leads to
// the next room of the route.
const int kRoute[] = {
    // area 1 up to the shaft of 13, then area 2: its boss at the far end and back
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13,
    116, 118, 119, 120, 119, 118, 116,
    // area 1 again, through the door of 22 and back to the shaft of 20 into area 3 and out
    22, 20, 201, 202, 203, 204, 205, 206, 207, 208, 207, 206, 205, 204, 203, 202, 201, 20,
    // on through area 1 to 30, into area 5 and out, back to 26 and its shaft into area 4,
    // up the hatch of 331 to 301 and across the area: the descent of 323 and the hatch of 327
    22, 24, 25, 26, 28, 29, 30, 401, 402, 403, 404, 405, 406, 407, 408, 409, 410, 411, 412, 413, 414, 415, 416, 417, 418, 417, 416, 415, 414, 413, 412, 411, 410, 409, 408, 407, 406, 405, 404, 403, 402, 401, 30, 29, 28, 26,
    331, 301, 302, 303, 304, 305, 306, 307, 308, 309, 310, 311, 312, 313, 314, 315, 316, 317, 318, 319,
    320, 321, 322, 323, 324, 325, 326, 327,
    // area 6 to the last boss and the ending
    501, 502, 503, 504, 505, 506, 507, 508, 509, 510, 511, 512, 513, 514, 515, 516, 517, 518,
    519, 520, 521, 522, 523, 524, 525, 526};
constexpr int kRouteLength = static_cast<int>(sizeof(kRoute) / sizeof(kRoute[0]));

struct LongRun {
  int step = 0;              // the route's room being played
  int room_frames = 0;       // frames spent in it
  int rooms = 0;             // rooms entered
  int deaths = 0;
  std::string route;         // the rooms in the order entered
  bool stuck = false;        // held too long in one room
  bool off_route = false;    // entered a room the route does not go to
  bool dying = false;        // the player's death runs
  bool dying_seen = false;   // the player died in this room
  bool game_end_keys = false;  // OK is scripted for the GAME END screen
};
LongRun g_long;
constexpr int kRoomFrameLimit = 60000;  // (a boss fought with spent weapons takes long)
constexpr int kDeathLimit = 20;  // a room that kills the bot again and again holds it too

// Legs of the route that need a climb the bot does not find by itself: the
// floors it stands on in turn (x, top y) before it makes for the exit.
struct RouteLeg {
  int stage, next;
  std::vector<BotPlan::Point> path;
};
const std::vector<RouteLeg>& RouteLegs() {
  static const std::vector<RouteLeg> legs = {
      // back out of 201 with its lift down: up the ledges right of the shaft,
      // over the bridge and down into the entry corridor
      {201, 20, {{1184, 1216}, {1056, 1120}, {1184, 1024}, {1056, 928}, {1184, 832}, {1056, 736},
                 {1184, 640}, {1056, 544}, {1184, 448}, {1056, 352}, {832, 288}, {160, 448}}},
      // up the two ledges under the hatch of 26 into area 4
      {26, 331, {{1088, 320}, {1248, 192}}},
      // up the two ledges under the hatch of 331 to the area's first room
      {331, 301, {{1020, 256}, {800, 128}}},
      // up the two ledges under the hatch of 327 into area 6
      {327, 501, {{1100, 256}, {1240, 128}}},
      // up the stair of ledges under the first hatch of the looping hall
      {410, 411, {{96, 288}, {208, 160}}},
      // back out of 205 with its platform down: up the ledges right of the
      // hall, up past the bridge's end and over it to the entry floor
      {205, 204, {{1440, 1408}, {1536, 1312}, {1664, 1216}, {1528, 1120}, {1672, 1024}, {1528, 928}, {1672, 832},
                  {1528, 736}, {1672, 640}, {1528, 544}, {1664, 448}, {1500, 256}, {200, 448}}},
  };
  return legs;
}

BotPlan RoutePlan(int stage, int next) {
  BotPlan plan;
  plan.exit_to = next;
  plan.stuck_on_ground = true;
  std::vector<PlayedRoom> rows = BossRows();
  const std::vector<PlayedRoom> set_pieces = SetPieceRows();
  rows.insert(rows.end(), set_pieces.begin(), set_pieces.end());
  for (const PlayedRoom& r : rows)
    if (r.stage == stage && r.difficulty == 1 && r.next_stage == next && !r.lost) {
      plan = PlanOf(r);
      break;
    }
  for (const RouteLeg& leg : RouteLegs())
    if (leg.stage == stage && leg.next == next)
      for (const BotPlan::Point& point : leg.path) plan.path[plan.path_length++] = point;
  plan.death_allowed = true;  // a death restores the checkpoint and the run goes on
  return plan;
}

void LongRunWatch(const char* step, int a, int b) {
  if (std::string(step) == "stage_load") {
    LongRun& run = g_long;
    if (run.step + 1 < kRouteLength && g_stage_code == kRoute[run.step + 1]) {
      ++run.step;
    } else if (g_stage_code != kRoute[run.step]) {
      // after a death the game goes on from the last checkpoint, maybe a room back
      int back = run.step;
      while (back > 0 && (kRoute[back] != g_stage_code || !run.dying_seen)) --back;
      if (kRoute[back] == g_stage_code && run.dying_seen)
        run.step = back;
      else
        run.off_route = true;
    }
    run.dying_seen = false;
    if (run.rooms == 0 || g_stage_code != kRoute[run.step] || run.room_frames > 0) {
      run.room_frames = 0;
      ++run.rooms;
      run.route += " " + std::to_string(g_stage_code);
    }
    const int next = run.step + 1 < kRouteLength ? kRoute[run.step + 1] : -1;
    if (g_bot_trace) {
      std::printf("room %d at frame %d, hp %d, next %d, weapon levels/charges", g_stage_code, g_frames,
                  g_progress.hp, next);
      for (int w = 0; w < WEAPON_COUNT; ++w)
        std::printf(" %d/%d", g_progress.weapon_level[w], g_progress.weapon_charge[w]);
      std::printf("\n");
    }
    StartBot(RoutePlan(g_stage_code, next));
    g_stage_step_hook = LongRunWatch;
    g_done = [] {
      const bool dying = g_player.death_counter != 0;
      if (dying && !g_long.dying) {
        ++g_long.deaths;
        g_long.route += "+";  // a death in the room just listed
      }
      g_long.dying = dying;
      if (dying) g_long.dying_seen = true;
      if (++g_long.room_frames > kRoomFrameLimit || g_long.deaths > kDeathLimit) g_long.stuck = true;
      return g_long.stuck || g_long.off_route;
    };
    return;
  }
  // The game is complete: OK is pressed now and then until the GAME END
  // screen, which shows after this room, has taken it.
  if (g_stage_exit == 1 && g_next_stage_code == STAGE_GAME_COMPLETE) {
    if (!g_long.game_end_keys) {  // (the black frames of the exit draw no sky)
      g_long.game_end_keys = true;
      ClearInputScript();
      const int now = PlatformFrameIndex();
      for (int k = 1; k <= 60; ++k) ScriptHoldKey(now + 30 * k, now + 30 * k, KEY_RETURN);
    }
    Watch(step, a, b);
    return;
  }
  BotWatch(step, a, b);
}

TEST_F(RoomPlayTest, LongRunFromTheFirstRoomToGameEnd) {
  ASSERT_TRUE(WriteSampleTexts(folder_.path()));  // the ending's messages and credits
  // (GLIMSPARK_LONG_RUN=<room> starts at that room of the route: for looking into one stretch)
  g_long = LongRun();
  const char* from = std::getenv("GLIMSPARK_LONG_RUN");
  const int first = from ? std::atoi(from) : 1;
  while (first > 1 && g_long.step + 1 < kRouteLength && kRoute[g_long.step] != first) ++g_long.step;
  if (kRoute[g_long.step] != first) g_long.step = 0;
  // (the run meets every boss on its way with no stop to heal: 9000 hit
  // points run out by the last one)
  LoadStrongSave(kRoute[g_long.step], 0, 1, 30000);
  // The save (slot 0) is loaded from the title: RETURN past the intro,
  // down to LOAD, RETURN, and RETURN on the first slot.
  StartNewGame();
  g_stage_code = 0;
  g_current_save_slot = -1;
  ClearInputScript();
  const int title = PlatformFrameIndex();
  for (const auto& [frame, key] : {std::pair{2, KEY_RETURN}, {3, KEY_DOWN_ARROW}, {8, KEY_RETURN},
                                   {10, KEY_RETURN}})
    ScriptHoldKey(title + frame, title + frame, key);
  ApplyInputFrame(title);
  ASSERT_EQ(RunTitleScreen(), 1);
  ASSERT_EQ(g_stage_code, kRoute[g_long.step]);
  ASSERT_EQ(g_current_save_slot, 0);
  ASSERT_EQ(g_progress.max_hp, 30000);
  ClearInputScript();
  GameSrand(1);  // as the game loop does before the first room
  g_frame_cap = 2000000;
  g_stage_step_hook = LongRunWatch;
  const auto start = std::chrono::steady_clock::now();
  RunStageLoop();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("long run: %d frames, %.1f s, %d rooms, %d deaths, %s in room %d after %d frames; "
              "route:%s\n",
              g_frames, seconds, g_long.rooms, g_long.deaths,
              g_long.stuck ? "held" : g_long.off_route ? "off the route" : "ended", kRoute[g_long.step],
              g_long.room_frames, g_long.route.c_str());
  EXPECT_FALSE(g_long.stuck) << "held in room " << kRoute[g_long.step];
  EXPECT_FALSE(g_long.off_route) << "left the route for room " << g_stage_code;
  EXPECT_EQ(g_long.step, kRouteLength - 1);
  EXPECT_EQ(g_leave_reason, LEAVE_GAME_COMPLETE);
  EXPECT_EQ(g_current_save_slot, -1) << "the GAME END screen did not run";
}

}  // namespace
