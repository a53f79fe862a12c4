// The barrier chains of the generated area-4 rooms, run through the real
// stage loop: every room whose stage runs the chains holds at least one of
// each direction and of each kind, each chain of a few segments over free
// cells; while a chain is on all its cells carry the barrier code and while
// it is off they are free; and a chain hanging down shuts the way from the
// solid over it to the floor under it.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "rooms/room_player_bot.h"
#include "world/terrain.h"

namespace {

using namespace room_play;

struct ChainRoom {
  int stage;
  int difficulty;  // 1 NORMAL, 2 HARD: the two map sets
};

std::string ChainRoomName(const testing::TestParamInfo<ChainRoom>& i) {
  return "Stage" + std::to_string(i.param.stage) + (i.param.difficulty == 1 ? "Normal" : "Hard");
}

// What one run saw of the room's chains.
struct ChainWatch {
  std::set<const Enemy*> chains;
  int horizontal = 0, vertical = 0, kind30 = 0, kind31 = 0;
  int shortest = 99, longest = 0;   // cells per chain, the emitter's included
  int seen_on = 0, seen_off = 0;    // chain-frames checked in each state
  std::string fault;                // the first cell found wrong
  int vertical_shut = 0;            // vertical chains with solid right over and under them
};

ChainWatch g_watch;

bool IsSolidCell(int col, int row) { return GetTerrainCode(col, row) % 1000 == TERRAIN_SOLID; }

// Each frame: every chain's cells against its phase.
void CheckChains() {
  ChainWatch& w = g_watch;
  for (const Enemy& e : g_enemies) {
    if (!IsBarrierChain(e)) continue;
    int c0, c1, r0, r1;
    BarrierChainSpan(e, &c0, &c1, &r0, &r1);
    const bool across = e.draw_angle == 0;
    if (w.chains.insert(&e).second) {
      ++(across ? w.horizontal : w.vertical);
      ++(e.kind == 30 ? w.kind30 : w.kind31);
      const int cells = across ? c1 - c0 + 1 : r1 - r0 + 1;
      if (cells < w.shortest) w.shortest = cells;
      if (cells > w.longest) w.longest = cells;
      if (!across && IsSolidCell(c0, r0 - 1) && IsSolidCell(c0, r1 + 1)) ++w.vertical_shut;
    }
    const bool on = e.phase == 2;
    const int want = on ? (across ? TERRAIN_BARRIER_HORIZONTAL : TERRAIN_BARRIER_VERTICAL) : 0;
    ++(on ? w.seen_on : w.seen_off);
    for (int c = c0; c <= c1; ++c)
      for (int r = r0; r <= r1; ++r)
        if (GetTerrainCode(c, r) != want && w.fault.empty())
          w.fault = "frame " + std::to_string(g_frames) + ": cell (" + std::to_string(c) + ", " +
                    std::to_string(r) + ") holds " + std::to_string(GetTerrainCode(c, r)) + ", not " +
                    std::to_string(want);
  }
}

class RoomBarrierChains : public RoomPlayTest, public testing::WithParamInterface<ChainRoom> {};

// The player stands at the first door (its life topped up) for 420 frames:
// a kind-31 chain is on for its first 120 and a kind-30 one comes on at 179
// and goes out at 298, so each is seen on and off.
TEST_P(RoomBarrierChains, TheRoomsChainsSwitchTheirCellsTogether) {
  const ChainRoom& room = GetParam();
  g_difficulty = static_cast<short>(room.difficulty);
  Enter(room.stage, 0);
  g_frame_cap = 420;
  g_full_hp = true;
  g_watch = ChainWatch();
  g_each_frame = CheckChains;
  RunStageLoop();
  const ChainWatch& w = g_watch;
  EXPECT_GE(w.vertical, 1) << "no chain hangs across a corridor";
  EXPECT_GE(w.horizontal, 1) << "no chain lies over a drop or a ledge";
  EXPECT_GE(w.kind30, 1) << "no chain starts off";
  EXPECT_GE(w.kind31, 1) << "no chain starts on";
  EXPECT_GE(w.shortest, 3) << "a chain without segments";
  EXPECT_LE(w.longest, 8) << "a chain of more than a few segments";
  EXPECT_EQ(w.vertical_shut, w.vertical) << "a vertical chain leaves a gap over or under it";
  EXPECT_GT(w.seen_on, 0);
  EXPECT_GT(w.seen_off, 0);
  EXPECT_EQ(w.fault, "");
}

INSTANTIATE_TEST_SUITE_P(Each, RoomBarrierChains,
                         testing::ValuesIn(std::vector<ChainRoom>{{302, 1}, {302, 2}, {303, 1}, {303, 2}, {309, 1},
                                                                  {309, 2}, {313, 1}, {313, 2}, {318, 1}, {318, 2},
                                                                  {323, 1}, {323, 2}, {326, 1}, {326, 2}}),
                         ChainRoomName);

}  // namespace
