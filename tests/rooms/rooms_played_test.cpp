// Every boss room of the generated world played by the bot from a strong
// save: the boss comes in, the bot beats it (the counter back at 1, the gauge
// at 0), no exit is reached while it lives, the gates open and the bot walks
// out by the way on. The bot must not die where the room leaves no way out.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "rooms/room_player_bot.h"

namespace {

using namespace room_play;

struct PlayedRoom {
  int stage;
  int difficulty;    // 1 NORMAL, 2 HARD, 3 INSANE
  int exit_dir;      // the way on: +1 right, -1 left
  int next_stage;    // the room that way leads to
  int frame_cap;
  const char* note;  // why a row differs from the rest, or why it waits
  bool pending = false;
  double first_x = -1;        // where the boss is called, when a switch calls it
  bool dash_at_boss = false;  // the boss is hit by the roll only, at times
};

std::string Name(const PlayedRoom& r) {
  static const char* kDiff[] = {"Easy", "Normal", "Hard", "Insane"};
  return "Stage" + std::to_string(r.stage) + kDiff[r.difficulty];
}

// Both difficulties the attacks of every boss differ on; INSANE only where
// a boss does something more there.
std::vector<PlayedRoom> BossRows() {
  struct Base {
    int stage, exit_dir, next, cap;
    const char* note;
    bool pending;
    double first_x;
    bool dash;
  };
  const Base bases[] = {
      {6, 1, 7, 6000, "", false, -1, false},
      {111, 1, 112, 6000, "", false, -1, false},
      {115, 1, 116, 6000, "", false, -1, false},
      {120, -1, 119, 6000, "a dead end: the way on is back; the floor switch calls the boss", false,
       464, false},
      {207, 1, 208, 8000, "", false, -1, false},
      {213, 1, 214, 6000, "", false, -1, false},
      {307, 1, 308, 8000, "", false, -1, false},
      {315, 1, 316, 8000, "", false, -1, false},
      {406, 1, 407, 6000, "", false, -1, false},
      {412, 1, 413, 6000, "", false, -1, false},
      {417, 1, 418, 8000, "", false, -1, false},
      {520, 1, 521, 8000, "charging, the machine is hit by the roll only", false, -1, true},
      {528, -1, 527, 8000, "the last hall has one door", false, -1, false},
  };
  std::vector<PlayedRoom> rows;
  for (const Base& b : bases)
    for (int d = 1; d <= 2; ++d)
      rows.push_back({b.stage, d, b.exit_dir, b.next, b.cap, b.note, b.pending, b.first_x, b.dash});
  return rows;
}

void PrintTo(const PlayedRoom& r, std::ostream* os) { *os << Name(r); }

class PlayedBossRooms : public RoomPlayTest, public testing::WithParamInterface<PlayedRoom> {};

TEST_P(PlayedBossRooms, TheBotBeatsTheBossAndLeavesByTheWayOn) {
  const PlayedRoom& row = GetParam();
  if (row.pending) GTEST_SKIP() << row.note;
  LoadStrongSave(row.stage, 0, row.difficulty);
  Enter(row.stage, 0);
  g_frame_cap = row.frame_cap;
  BotPlan plan;
  plan.exit_dir = row.exit_dir;
  plan.first_x = row.first_x;
  plan.dash_at_boss = row.dash_at_boss;
  StartBot(plan);
  RunStageLoop();
  const BotLog& log = g_bot_log;
  std::printf("stage %d difficulty %d: beaten at frame %d, ended at frame %d at (%d, %d), hp %d/%d\n",
              row.stage, row.difficulty, log.beaten_frame, g_frames, (int)g_player.x, (int)g_player.y,
              g_progress.hp, g_progress.max_hp);
  EXPECT_TRUE(log.boss_seen) << "no boss came in";
  EXPECT_GT(log.max_gauge, 0) << "the gauge never showed the boss";
  EXPECT_FALSE(log.left_early) << "the room was left while the boss lived";
  EXPECT_TRUE(log.boss_beaten) << "the boss was not beaten in " << row.frame_cap << " frames";
  EXPECT_EQ(log.gauge_when_beaten, 0);
  EXPECT_FALSE(log.died) << "died at frame " << log.death_frame << " at (" << log.death_x << ", "
                         << log.death_y << ")";
  EXPECT_TRUE(log.left) << "the room was not left";
  EXPECT_EQ(log.left_to, row.next_stage);
}

INSTANTIATE_TEST_SUITE_P(Each, PlayedBossRooms, testing::ValuesIn(BossRows()),
                         [](const testing::TestParamInfo<PlayedRoom>& i) { return Name(i.param); });

}  // namespace
