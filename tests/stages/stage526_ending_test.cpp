// The ending room: the credit lines read from the staff file, the message,
// the roll over the darkening cover, both ways the ending goes after the
// roll (with and without the stage-520 flag) up to the stage exit to code
// 101, and the burning shrine of the scene.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "../files_test_util.h"
#include "core/text.h"
#include "platform/crt.h"
#include "player/status_bar.h"
#include "stage523_room.h"
#include "world/rooms.h"

namespace {

using room523::Frame;

// One frame of the room and of the status bar's credit roll; a message that
// opened is closed at once, as by the player.
void RollFrame(int n = 1) {
  for (int k = 0; k < n; ++k) {
    g_message.active = 0;
    Frame();
    const int count = g_credit_line_count;
    if (count > 0 && g_message.active == 0) {
      if ((short)(504 + 30 * (count - 1) - g_credit_scroll) <= -10) g_credit_line_count = 0;
      g_credit_scroll += 1;
    }
  }
}

class Ending : public ::testing::Test {
 protected:
  std::string old_cwd_, dir_;

  void SetUp() override {
    room523::Start(526, DIFFICULTY_NORMAL, 56, 14, 80, 380);
    g_credit_line_count = 0;
    g_credit_scroll = 0;
    g_message.active = 0;
    char buf[4096];
    old_cwd_ = getcwd(buf, sizeof buf) ? buf : ".";
    dir_ = MakeTempFolder();
    MakeFolder(dir_ + "/data");
    MakeFolder(dir_ + "/data/txt");
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  void TearDown() override {
    if (chdir(old_cwd_.c_str()) != 0) ADD_FAILURE() << "cannot go back";
    g_input_mode = 0;
  }
  static void WriteCredits(const std::string& text) { WriteBytes("data/txt/staff.txt", text); }
  static Enemy* PlaceController() {
    Enemy* e = SpawnEnemy(30, 0, 100, 100, 0, 3, 3, 1, 0);
    Frame();
    return e;
  }
};

TEST_F(Ending, CreditLinesStopAtTheFirstEmptyLineAndFillAtMost64Slots) {
  std::string many;
  for (int i = 0; i < 70; ++i) many += "line " + std::to_string(i) + "\r\n";
  const std::string long_line(70, 'x');
  struct Case {
    bool write;
    std::string text;
    int lines;
  } cases[] = {
      {false, "", 0},
      {true, "STAFF\r\nDIRECTOR\r\n\r\nHIDDEN\r\n", 2},
      {true, many, 64},
      {true, long_line + "\r\nEND\r\n", 3},
  };
  for (const Case& c : cases) {
    room523::Start(526, DIFFICULTY_NORMAL, 56, 14, 80, 380);
    g_credit_line_count = 0;
    unlink("data/txt/staff.txt");
    if (c.write) WriteCredits(c.text);
    Enemy* e = PlaceController();
    EXPECT_EQ(g_credit_line_count, c.lines) << c.text.substr(0, 20);
    EXPECT_EQ(g_credit_scroll, -10);
    EXPECT_EQ(g_input_mode, INPUT_MODE_LOCKED);
    EXPECT_EQ(e->alpha, 0);
    EXPECT_EQ(e->scale_pct, 4000.0);
    EXPECT_EQ(g_stage_vars[2], 0);
  }
  EXPECT_STREQ(g_credit_lines[0], std::string(63, 'x').c_str());
  EXPECT_STREQ(g_credit_lines[1], "xxxxxxx");
}

TEST_F(Ending, WithTheFlagTheGameEndsWhenTheRollIsDone) {
  WriteCredits("A\r\nB\r\nC\r\n");
  room523::SetStage520Beaten();
  SpawnEnemy(34, 0, 848, 304, 0, 26, 9, 1, 0);  // the craft stays away
  Enemy* e = PlaceController();
  RollFrame(699);
  EXPECT_EQ(e->phase, 0);
  EXPECT_EQ(g_credit_scroll, -9);  // held until the message is closed
  RollFrame();
  EXPECT_EQ(e->phase, 1);
  Enemy* sign = room523::Find(15);
  ASSERT_NE(sign, nullptr);
  EXPECT_EQ(sign->cell_x, -1);
  EXPECT_EQ(room523::Live(34), 0);
  RollFrame();
  EXPECT_EQ(e->phase, 2);
  // Three lines: the roll ends when the scroll reaches 30 x 2 + 514.
  int f = 0;
  while (g_stage_exit == 0 && f < 2000) {
    RollFrame();
    ++f;
  }
  EXPECT_EQ(g_stage_exit, 1);
  EXPECT_EQ(g_next_stage_code, 101);
  EXPECT_EQ(g_stage_exit_timer, 160);
  EXPECT_EQ(e->phase, 2);
  EXPECT_GT(e->alpha, 100);
  EXPECT_LT(e->alpha, 255);
}

// The darkening step reads the phase the frame began with: the frame the
// message closes does not darken the cover yet, and the frame the roll ends
// still does.
TEST_F(Ending, CoverDarkensByThePhaseTheFrameBeganWith) {
  WriteCredits("A\r\n");
  Enemy* e = PlaceController();
  e->phase = 1;
  e->age = 800;
  e->alpha = 10;
  g_message.active = 0;
  Frame();
  EXPECT_EQ(e->phase, 2);
  EXPECT_EQ(e->alpha, 10);
  e->age = 804;
  g_credit_line_count = 0;  // the roll has just finished
  Frame();
  EXPECT_EQ(e->phase, 3);
  EXPECT_EQ(e->alpha, 11);
}

TEST_F(Ending, WithoutTheFlagTheCoverFadesTheCraftLeavesAndNoiseEndsTheGame) {
  WriteCredits("A\r\n");
  Enemy* craft = SpawnEnemy(34, 0, 848, 304, 0, 26, 9, 1, 0);
  Enemy* e = PlaceController();
  EXPECT_EQ(craft->y, 484);
  RollFrame(702);
  ASSERT_EQ(e->phase, 2);
  int f = 0;
  while (e->phase == 2 && f < 2000) {
    RollFrame();
    ++f;
  }
  ASSERT_EQ(e->phase, 3);
  EXPECT_EQ(g_stage_exit, 0);
  const int alpha = e->alpha;
  RollFrame((alpha + 1) / 2);
  EXPECT_EQ(e->phase, 4);
  // 33 frames into phase 4 the craft rises at 3.2 px per frame.
  RollFrame(33);
  EXPECT_EQ(craft->y, 484);
  RollFrame();
  EXPECT_EQ(craft->y, 484 - 3.2);
  f = 0;
  while (room523::Live(35) == 0 && f < 1000) {
    RollFrame();
    ++f;
  }
  EXPECT_EQ(e->phase, 5);
  EXPECT_EQ(room523::Live(35), 32);
  EXPECT_EQ(craft->state, ENEMY_STATE_FREE);
  Enemy* flier = room523::Find(34);
  ASSERT_NE(flier, nullptr);
  EXPECT_LT(flier->x, -160);
  EXPECT_EQ(g_stage_vars[2], 1);
  RollFrame(32);
  EXPECT_EQ(g_stage_exit, 0);
  RollFrame();
  EXPECT_EQ(g_stage_exit, 1);
  EXPECT_EQ(g_next_stage_code, 101);
  EXPECT_EQ(e->phase, 6);
}

TEST_F(Ending, ShrineBurnsSinksAndLeavesTheSameWayEveryRun) {
  Enemy* shrine = SpawnEnemy(31, 1, 0, 0, 0, 1, 1, 1, 0);
  Frame();
  EXPECT_EQ(shrine->x, 848);
  EXPECT_EQ(shrine->y, 304);
  Frame(5);
  ASSERT_NE(room523::Find(32), nullptr);
  const double x1 = room523::Find(32)->x, y1 = room523::Find(32)->y;
  int puffs = 0;
  for (int age = 6; age < 128; ++age) {
    Frame();
    puffs = room523::Live(32) > puffs ? room523::Live(32) : puffs;
  }
  EXPECT_GE(puffs, 4);
  Frame();
  EXPECT_EQ(shrine->frame, 2);
  EXPECT_GT(room523::Live(33), 0);
  Frame(700);
  EXPECT_EQ(shrine->state, ENEMY_STATE_FREE);

  // A second run from scratch puts the first puff at the same place.
  room523::Start(526, DIFFICULTY_NORMAL, 56, 14, 80, 380);
  GameSrand(77);
  SpawnEnemy(31, 1, 0, 0, 0, 1, 1, 1, 0);
  Frame(6);
  ASSERT_NE(room523::Find(32), nullptr);
  EXPECT_EQ(room523::Find(32)->x, x1);
  EXPECT_EQ(room523::Find(32)->y, y1);
}

// No credits file: the roll is done as soon as the message closes, so the
// ending goes on both ways instead of waiting with the input locked.
TEST_F(Ending, WithNoCreditLinesTheEndingStillCompletes) {
  for (const bool beaten : {true, false}) {
    room523::Start(526, DIFFICULTY_NORMAL, 56, 14, 80, 380);
    g_credit_line_count = 0;
    unlink("data/txt/staff.txt");
    if (beaten) room523::SetStage520Beaten();
    SpawnEnemy(34, 0, 848, 304, 0, 26, 9, 1, 0);
    Enemy* e = PlaceController();
    RollFrame(701);
    ASSERT_EQ(g_credit_line_count, 0);
    int f = 0;
    while (g_stage_exit == 0 && f < 3000) {
      RollFrame();
      ++f;
    }
    EXPECT_EQ(g_stage_exit, 1) << "beaten " << beaten;
    EXPECT_EQ(g_next_stage_code, 101);
    EXPECT_EQ(e->phase, beaten ? 2 : 6);
    EXPECT_EQ(g_credit_scroll, -10);  // nothing rolled
  }
}

}  // namespace
