// Every boss room of the generated world played by the bot from a strong
// save: the boss comes in, the bot beats it (the counter back at 1, the gauge
// at 0), no exit is reached while it lives, the gates open and the bot walks
// out by the way on. The bot must not die where the room leaves no way out.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

#include "rooms/room_player_bot.h"

namespace {

using namespace room_play;

struct PlayedRoom {
  int stage;
  int difficulty;     // 1 NORMAL, 2 HARD, 3 INSANE
  int exit_dir;       // the way on: +1 right, -1 left
  int next_stage;     // the room that way leads to
  int frame_cap;
  const char* note;   // why a row differs from the rest, or why it waits
  bool pending;       // waits for a fix elsewhere: skipped, the note says which
  double waypoints[2];  // where the bot goes before the boss shows (a switch, a lift), -1 none
  bool dash_at_boss;  // the boss is hit by the roll only, at times
  int area_flag;      // an event flag of the room's area set first, or -1
  int start_hp;       // the save's hit points (9000 but for a fight lost for the story)
  bool lost;          // the fight ends in the story's defeat, not in a win
  bool under_core;    // the bot stands under the boss's core and fires up
  bool board_lifts;   // the way on is a lift across a drop: step on it and ride
};

std::string Name(const PlayedRoom& r) {
  static const char* kDiff[] = {"Easy", "Normal", "Hard", "Insane"};
  return "Stage" + std::to_string(r.stage) + kDiff[r.difficulty];
}

void PrintTo(const PlayedRoom& r, std::ostream* os) { *os << Name(r); }

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer build runs each frame many times slower: there the bot plays
// the NORMAL rows only.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

constexpr int kNH = 1 << 1 | 1 << 2;      // NORMAL and HARD
constexpr int kNHI = kNH | 1 << 3;         // and INSANE, where an attack differs there

struct Row {
  int stage, difficulties, exit_dir, next, cap;
  const char* note;
  bool pending = false;
  double waypoints[2] = {-1, -1};
  bool dash = false;
  int area_flag = -1;
  int start_hp = 9000;
  bool lost = false;
  bool under_core = false;
  bool board_lifts = false;
};

std::vector<PlayedRoom> Expand(const std::vector<Row>& table) {
  std::vector<PlayedRoom> rows;
  for (const Row& b : table)
    for (int d = 1; d <= 3; ++d)
      if ((b.difficulties & 1 << d) && !(kSanitized && d != 1))
        rows.push_back({b.stage, d, b.exit_dir, b.next, b.cap, b.note, b.pending,
                        {b.waypoints[0], b.waypoints[1]}, b.dash, b.area_flag, b.start_hp, b.lost,
                        b.under_core, b.board_lifts});
  return rows;
}

// Every boss of the generated world, on NORMAL and HARD; INSANE only where a
// boss does something more there.
std::vector<PlayedRoom> BossRows() {
  Row dead_end{120, kNH, -1, 119, 6000, "a dead end: the way on is back; the floor switch calls the boss"};
  dead_end.waypoints[0] = 464;
  Row roll{520, kNH, 1, 521, 8000, "charging, the machine is hit by the roll only"};
  roll.dash = true;
  Row story{320, kNH, 1, 419, 8000,
            "lost for the story: at 12 hit points or fewer the room's rule kills the player and the "
            "defeat goes on in 419 (the save starts at 300 so that the bot gets there)"};
  story.dash = true;
  story.start_hp = 300;
  story.lost = true;
  // the plain lift up the shaft, then the boss lift to the fighting floor
  Row last{523, kNH, 1, 524, 10000,
           "open: the bot rides both lifts to the fighting floor but does not destroy the core "
           "(it aims at the body above it) within the cap",
           true};
  last.waypoints[0] = 496;
  last.waypoints[1] = 272;
  Row last_insane = last;
  last_insane.difficulties = 1 << 3;
  last_insane.cap = 12000;
  last_insane.note = "INSANE after the 520 boss (the second body follows); open as above";
  last_insane.area_flag = 6;
  Row core{504, kNH, 1, 505, 8000,
           "the body takes no damage: the bot stands under the core (over the body) and fires up"};
  core.under_core = true;
  return Expand({
      {6, kNH, 1, 7, 6000, ""},
      {10, kNH, 1, 11, 8000, "the way on is the corridor at the foot of the shaft"},
      {111, kNH, 1, 112, 6000, ""},
      {115, kNH, 1, 116, 6000, ""},
      dead_end,
      {207, kNH, 1, 208, 10000, ""},
      {213, kNH, 1, 214, 6000, ""},
      {307, kNH, 1, 308, 8000, ""},
      {315, kNH, 1, 316, 8000, ""},
      story,
      {406, kNH, 1, 407, 6000, ""},
      {412, kNH, 1, 413, 6000, ""},
      {417, kNH, 1, 418, 8000, ""},
      core,
      roll,
      last,
      last_insane,
      {528, kNH, -1, 527, 8000, "the last hall has one door"},
  });
}

// Every set piece, crossed from its entry to its way on.
std::vector<PlayedRoom> SetPieceRows() {
  Row drained{214, kNH, 1, 215, 4000,
              "open: entered drained (205's platform down, as on the route) the bot does not climb "
              "the basin's ledges out; entered flooded it walks into the liquid between the stones",
              true};
  drained.area_flag = 4;
  // the track lift waits at the edge of the pit, level with the entry floor:
  // the bot steps on it and rides it across to the exit ledge
  auto track_lift = [](int stage, int next) {
    Row r{stage, kNH, 1, next, 6000, "the track lift carries the bot across the pit"};
    r.board_lifts = true;
    return r;
  };
  return Expand({
      {1, kNH, 1, 2, 8000, ""},
      {8, kNH, 1, 9, 4000, ""},
      {15, kNH, 1, 16, 4000, ""},
      {30, kNH, 1, 32, 4000, ""},
      {119, kNH, 1, 120, 4000, ""},
      {201, kNH, 1, 202, 4000, ""},
      {205, kNH, 1, 206, 6000, "open: the bot does not find its way from the lowered platform", true},
      drained,
      {310, kNH, 1, 311, 4000, ""},
      {317, kNH, 1, 318, 4000, ""},
      {323, kNH, 1, 324, 6000, ""},
      {419, kNH, 1, 420, 6000, ""},
      track_lift(503, 504),
      {506, kNH, 1, 507, 4000, ""},
      {508, kNH, 1, 509, 8000, ""},
      {509, kNH, 1, 510, 4000, ""},
      {516, kNH, -1, 517, 8000, ""},
      {524, kNH, -1, 525, 6000, ""},
      track_lift(525, 526),
      track_lift(527, 528),
  });
}

// Loads the strong save, enters the room at its first door and lets the bot
// play until it leaves, dies or runs out of frames.
// A walk-away run ignores the boss and stops after 1500 frames.
void PlayRow(const PlayedRoom& row, bool walk_away = false) {
  LoadStrongSave(row.stage, 0, row.difficulty);
  g_progress.hp = static_cast<short>(row.start_hp);
  if (row.area_flag >= 0) {
    g_area = static_cast<short>(row.stage / 100 + 1);
    SetAreaFlag(row.area_flag);
  }
  g_stage_code = static_cast<short>(row.stage);
  g_progress.checkpoint_index = 0;
  g_keep_checkpoint = 1;
  g_frame_cap = walk_away ? 1500 : row.frame_cap;
  BotPlan plan;
  plan.exit_dir = row.exit_dir;
  plan.waypoints[0] = row.waypoints[0];
  plan.waypoints[1] = row.waypoints[1];
  plan.dash_at_boss = row.dash_at_boss;
  plan.death_allowed = row.lost;
  plan.walk_away = walk_away;
  plan.under_core = row.under_core;
  plan.board_lifts = row.board_lifts;
  StartBot(plan);
  RunStageLoop();
  const BotLog& log = g_bot_log;
  std::printf("stage %d difficulty %d: beaten at frame %d, ended at frame %d at (%d, %d), hp %d/%d\n",
              row.stage, row.difficulty, log.beaten_frame, g_frames, (int)g_player.x, (int)g_player.y,
              g_progress.hp, g_progress.max_hp);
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
}

INSTANTIATE_TEST_SUITE_P(Each, PlayedBossRooms, testing::ValuesIn(BossRows()),
                         [](const testing::TestParamInfo<PlayedRoom>& i) { return Name(i.param); });

// The same rooms, with a player who ignores the boss and only tries to get
// out by the way on (walking, jumping, boosting over what stops it): while
// the boss lives the room holds.
TEST_P(PlayedBossRooms, TheRoomHoldsAPlayerWhoTriesToWalkOut) {
  const PlayedRoom& row = GetParam();
  // (the fight lost for the story and the switch-called scene of 120 end by
  // themselves, whatever the player does)
  if (row.pending || row.lost || row.waypoints[0] >= 0 || row.difficulty != 1) GTEST_SKIP() << row.note;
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
}

INSTANTIATE_TEST_SUITE_P(Each, PlayedSetPieces, testing::ValuesIn(SetPieceRows()),
                         [](const testing::TestParamInfo<PlayedRoom>& i) { return Name(i.param); });

}  // namespace

namespace {

// The long run: a new game (the strong save in the first room) played by the
// bot room after room, each room with the plan of its row in the tables above
// (the way on to the right where a room has no row), until GAME END, a room
// that holds the bot too long, or the frame cap. It takes minutes: it runs
// only with GLIMSPARK_LONG_RUN set (`make long-run`).
struct LongRun {
  int room = 0;              // the room being played
  int room_frames = 0;       // frames spent in it
  int rooms = 0;             // rooms entered
  int deaths = 0;
  std::string route;         // the rooms in the order entered
  bool stuck = false;
};
LongRun g_long;
constexpr int kRoomFrameLimit = 20000;

BotPlan RoutePlan(int stage) {
  BotPlan plan;
  plan.stuck_on_ground = true;  // a room without a row: walk on to the right
  std::vector<PlayedRoom> rows = BossRows();
  const std::vector<PlayedRoom> set_pieces = SetPieceRows();
  rows.insert(rows.end(), set_pieces.begin(), set_pieces.end());
  for (const PlayedRoom& r : rows) {
    if (r.stage != stage || r.difficulty != 1) continue;
    plan.exit_dir = r.exit_dir;
    plan.waypoints[0] = r.waypoints[0];
    plan.waypoints[1] = r.waypoints[1];
    plan.dash_at_boss = r.dash_at_boss;
    plan.death_allowed = true;
    plan.under_core = r.under_core;
    plan.board_lifts = r.board_lifts;
    plan.stuck_on_ground = false;
    break;
  }
  plan.death_allowed = true;  // a death restores the checkpoint and the run goes on
  return plan;
}

void LongRunWatch(const char* step, int a, int b) {
  if (std::string(step) == "stage_load") {
    if (g_stage_code != g_long.room) {
      g_long.room = g_stage_code;
      g_long.room_frames = 0;
      ++g_long.rooms;
      g_long.route += " " + std::to_string(g_stage_code);
    }
    const int deaths = g_long.deaths;
    StartBot(RoutePlan(g_stage_code));
    g_long.deaths = deaths;
    g_stage_step_hook = LongRunWatch;
    g_done = [] {
      if (g_bot_log.died) {
        ++g_long.deaths;
        g_bot_log.died = false;
      }
      if (++g_long.room_frames > kRoomFrameLimit) g_long.stuck = true;
      return g_long.stuck;
    };
    return;
  }
  BotWatch(step, a, b);
}

TEST_F(RoomPlayTest, LongRunFromTheFirstRoomToGameEnd) {
  if (!std::getenv("GLIMSPARK_LONG_RUN")) GTEST_SKIP() << "set GLIMSPARK_LONG_RUN (make long-run)";
  LoadStrongSave(1, 0, 1);
  g_stage_code = 1;
  g_progress.checkpoint_index = 0;
  g_keep_checkpoint = 1;
  g_frame_cap = 2000000;
  g_long = LongRun();
  StartBot(RoutePlan(1));
  g_stage_step_hook = LongRunWatch;
  const auto start = std::chrono::steady_clock::now();
  RunStageLoop();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("long run: %d frames, %.1f s, %d rooms, %d deaths, %s in room %d after %d frames; "
              "route:%s\n",
              g_frames, seconds, g_long.rooms, g_long.deaths, g_long.stuck ? "held" : "ended",
              g_long.room, g_long.room_frames, g_long.route.c_str());
  EXPECT_FALSE(g_long.stuck) << "held in room " << g_long.room;
  EXPECT_EQ(g_leave_reason, LEAVE_GAME_COMPLETE);
}

}  // namespace
