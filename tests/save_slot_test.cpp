// Save slot files: the round trip, the peek, the slot-list numbers, refusal
// of malformed files and the play-time rewrite.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core_folder.h"
#include "frontend/save_slot.h"
#include "frontend/screens.h"
#include "platform/kit.h"
#include "player/player.h"
#include "support/save_run.h"
#include "world/progress.h"

namespace {

// Date source handed to StartSaveRun. It fixes the stamp, so the five head fields of every written
// file are known.
int FixedDate(LocalDateTime* out) {
  *out = LocalDateTime{2026, 12, 14, 10, 58, 31};
  return 0;
}

// Splits on any whitespace, dropping the CRLF. Join rebuilds with single spaces and a CRLF, so an
// edited field list is written back in the file's layout.
std::vector<std::string> Fields(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  std::string f;
  while (in >> f) out.push_back(f);
  return out;
}

std::string Join(const std::vector<std::string>& fields) {
  std::string s;
  for (size_t i = 0; i < fields.size(); ++i) s += (i ? " " : "") + fields[i];
  return s + "\r\n";
}

// 1-based field numbers of the file.
constexpr int kDifficulty = 6, kStage = 7, kItemPercent = 9, kCheckpoint = 11, kFacing = 12;
constexpr int kArea1Word0 = 13, kArea1Visited = 15, kItems = 7525, kMaxHp = 7526, kWeapon = 7535;
constexpr int kWeaponLevel0 = 7537, kGlasses = 7561, kKeys = 7564, kMapHint = 7571;

// SetUp creates Option/sav inside the scoped folder and starts a save run with the fixed date;
// TearDown ends that run. SaveText and WriteSave address slots through SaveSlotPath, so the tests
// never spell file names except where they check them.
class SaveSlots : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.MakeDir("Option/sav");
    StartSaveRun(FixedDate);
  }
  void TearDown() override { EndSaveRun(); }
  // A run whose fields all differ from a new game and from each other.
  void FillDistinct() {
    Progress& p = g_progress;
    g_difficulty = 2;
    g_stage_code = 412;
    g_player.facing = 1;
    p.checkpoint_index = 7;
    for (int a = 0; a < AREA_COUNT; ++a) {
      // Bit 31 is set in every area's first word. For area 0 the word 0x80000111 prints as
      // -2147483375, which checks signed 32-bit output.
      p.area_flags[a][0] = 0x80000000u | (0x111u * (a + 1));
      p.area_flags[a][1] = 0x00F00000u + a;
      for (int c = 0; c < AREA_MAP_WIDTH; ++c)
        for (int r = 0; r < AREA_MAP_HEIGHT; ++r) p.visited[a][c][r] = (c * 7 + r * 3 + a) % 5 == 0;
    }
    p.items_collected = 41;
    p.max_hp = 520;
    p.hp = 333;
    p.drop_progress = 70001;
    p.drop_count = 12;
    p.drop_bonus = 44;
    p.max_energy = 90;
    p.energy = 61;
    p.energy_delay = 5;
    p.upgrade_level = 3;
    p.weapon = 4;
    for (int w = 0; w < WEAPON_COUNT; ++w) {
      p.weapon_charge[w] = static_cast<short>(w < 2 ? 0 : 10 + w);
      // Weapon 6 gets level -1, so a negative 16-bit value must also round-trip.
      p.weapon_level[w] = static_cast<short>(w == 6 ? -1 : w % 5);
      p.weapon_bonus_frames[w] = static_cast<short>(100 + w);
    }
    p.upgrade_points = 17;
    p.has_glasses = 1;
    p.has_rolling = 0;
    p.has_glasses_2 = 1;
    p.keys = 2;
    for (int a = 0; a < AREA_COUNT; ++a) p.has_area_map[a] = a % 2;
    p.map_hint_seen = 1;
    p.play_time_frames = 223380;
    g_checkpoint = p;
  }
  std::string SaveText(int slot) {
    char path[64];
    SaveSlotPath(slot, path, sizeof path);
    return folder_.Read(path);
  }
  void WriteSave(int slot, const std::string& text) {
    char path[64];
    SaveSlotPath(slot, path, sizeof path);
    folder_.Write(path, text);
  }
  ScopedGameFolder folder_;
};

// Writes slot 5, then resets the game and loads with mode 0 and all outputs null. Every field must
// come back from the file, and the slot must become current again.
TEST_F(SaveSlots, WriteThenLoadRestoresEveryLiveField) {
  FillDistinct();
  const Progress saved = g_progress;
  ASSERT_EQ(WriteSaveSlot(5), 1);
  EXPECT_TRUE(folder_.Exists("Option/sav/save05.dat"));
  EXPECT_EQ(g_current_save_slot, 5);
  std::string text = SaveText(5);
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  std::vector<std::string> f = Fields(text);
  ASSERT_EQ(f.size(), static_cast<size_t>(SAVE_FIELD_COUNT));
  // The first five fields are year, month, day, hour and minute from FixedDate, concatenated;
  // seconds are not written.
  EXPECT_EQ(f[0] + f[1] + f[2] + f[3] + f[4], "2026121410" "58");
  EXPECT_EQ(f[kArea1Word0 - 1], std::to_string(static_cast<int32_t>(0x80000111u)));  // bit 31: negative

  StartNewGame();
  g_difficulty = 0;
  g_stage_code = 1;
  g_current_save_slot = -1;
  ASSERT_EQ(ReadSaveSlot(5, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr),
            1);
  EXPECT_EQ(g_difficulty, 2);
  EXPECT_EQ(g_stage_code, 412);
  EXPECT_EQ(g_player.facing, 1);
  EXPECT_EQ(g_current_save_slot, 5);
  const Progress& p = g_progress;
  EXPECT_EQ(p.checkpoint_index, saved.checkpoint_index);
  EXPECT_EQ(memcmp(p.area_flags, saved.area_flags, sizeof p.area_flags), 0);
  EXPECT_EQ(memcmp(p.visited, saved.visited, sizeof p.visited), 0);
  EXPECT_EQ(p.items_collected, saved.items_collected);
  EXPECT_EQ(p.max_hp, saved.max_hp);
  EXPECT_EQ(p.hp, saved.hp);
  EXPECT_EQ(p.drop_progress, saved.drop_progress);
  EXPECT_EQ(p.drop_count, saved.drop_count);
  EXPECT_EQ(p.drop_bonus, saved.drop_bonus);
  EXPECT_EQ(p.max_energy, saved.max_energy);
  EXPECT_EQ(p.energy, saved.energy);
  EXPECT_EQ(p.energy_delay, saved.energy_delay);
  EXPECT_EQ(p.upgrade_level, saved.upgrade_level);
  EXPECT_EQ(p.weapon, saved.weapon);
  EXPECT_EQ(memcmp(p.weapon_charge, saved.weapon_charge, sizeof p.weapon_charge), 0);
  EXPECT_EQ(memcmp(p.weapon_level, saved.weapon_level, sizeof p.weapon_level), 0);
  EXPECT_EQ(memcmp(p.weapon_bonus_frames, saved.weapon_bonus_frames, sizeof p.weapon_bonus_frames), 0);
  EXPECT_EQ(p.upgrade_points, saved.upgrade_points);
  EXPECT_EQ(p.has_glasses, 1);
  EXPECT_EQ(p.has_rolling, 0);
  EXPECT_EQ(p.has_glasses_2, 1);
  EXPECT_EQ(p.keys, saved.keys);
  EXPECT_EQ(memcmp(p.has_area_map, saved.has_area_map, sizeof p.has_area_map), 0);
  EXPECT_EQ(p.map_hint_seen, 1);
  EXPECT_EQ(p.play_time_frames, saved.play_time_frames);
  // The loaded state is the checkpoint copy as well.
  EXPECT_EQ(g_checkpoint.stage_code, 412);
  EXPECT_EQ(g_checkpoint.items_collected, saved.items_collected);
  EXPECT_EQ(memcmp(g_checkpoint.visited, saved.visited, sizeof p.visited), 0);
}

// Mode 1 fills only the given outputs and must leave progress, checkpoint, difficulty, stage,
// facing and the current slot as they were. The item figure is 41 * 100 / 63 = 65.
TEST_F(SaveSlots, PeekFillsOnlyItsOutputs) {
  FillDistinct();
  ASSERT_EQ(WriteSaveSlot(12), 1);
  StartNewGame();
  g_difficulty = 0;
  g_stage_code = 1;
  g_current_save_slot = 3;
  const Progress live = g_progress, cp = g_checkpoint;
  const short facing = g_player.facing;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0;
  short diff = 0, stage = 0, items = 0, map = -1, max_hp = 0, hp = 0;
  ASSERT_EQ(ReadSaveSlot(12, 1, &y, &mo, &d, &h, &mi, &diff, &stage, &items, &map, &max_hp, &hp), 1);
  EXPECT_EQ(y, 2026);
  EXPECT_EQ(mo, 12);
  EXPECT_EQ(d, 14);
  EXPECT_EQ(h, 10);
  EXPECT_EQ(mi, 58);
  EXPECT_EQ(diff, 2);
  EXPECT_EQ(stage, 412);
  EXPECT_EQ(items, 41 * 100 / 63);
  EXPECT_EQ(map, 0);
  EXPECT_EQ(max_hp, 520);
  EXPECT_EQ(hp, 333);
  EXPECT_EQ(memcmp(&live, &g_progress, sizeof live), 0);
  EXPECT_EQ(memcmp(&cp, &g_checkpoint, sizeof cp), 0);
  EXPECT_EQ(g_difficulty, 0);
  EXPECT_EQ(g_stage_code, 1);
  EXPECT_EQ(g_player.facing, facing);
  EXPECT_EQ(g_current_save_slot, 3);
}

// Each case overwrites slot 5. The expected percentages fit 30 * 100 / 60 = 50 on difficulty 1 and
// 60 * 100 / 63 = 95 on difficulty 2.
TEST_F(SaveSlots, SlotListNumbersAndNormalisedFlags) {
  struct Case {
    int difficulty, items, percent;
  } cases[] = {{0, 63, 100}, {1, 30, 50}, {2, 60, 95}, {3, 63, 100}};
  for (const Case& c : cases) {
    g_difficulty = static_cast<short>(c.difficulty);
    g_checkpoint.items_collected = static_cast<short>(c.items);
    ASSERT_EQ(WriteSaveSlot(5), 1);
    EXPECT_EQ(Fields(SaveText(5))[kItemPercent - 1], std::to_string(c.percent)) << c.difficulty;
  }
  // A visited number 7 loads as 1; an ability or map hint number 2 as 0.
  std::vector<std::string> f = Fields(SaveText(5));
  // Writes values outside 0/1 into the file by hand; the load must normalise them instead of
  // refusing the file.
  f[kArea1Visited - 1] = "7";
  f[kGlasses - 1] = "2";
  f[kMapHint - 1] = "2";
  WriteSave(5, Join(f));
  ASSERT_EQ(ReadSaveSlot(5, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr),
            1);
  EXPECT_EQ(g_progress.visited[0][0][0], 1);
  EXPECT_EQ(g_progress.has_glasses, 0);
  EXPECT_EQ(g_progress.map_hint_seen, 0);
}

TEST_F(SaveSlots, DamagedFilesArePeekedAsFarAsTheyReadAndRefusedWholeForLoading) {
  FillDistinct();
  ASSERT_EQ(WriteSaveSlot(7), 1);
  const std::vector<std::string> good = Fields(SaveText(7));
  // `with` replaces one field and `cut` keeps only the first `count` fields. Both rebuild from the
  // good file, so each case breaks exactly one thing.
  auto with = [&](int field, const char* value) {
    std::vector<std::string> f = good;
    f[field - 1] = value;
    return Join(f);
  };
  auto cut = [&](size_t count) {
    return Join(std::vector<std::string>(good.begin(), good.begin() + count));
  };
  // The peek still lists a damaged file: its difficulty (field 6) and HP
  // (field 7527) are given when every field up to theirs could be read, else
  // the outputs keep their 99. A load refuses all of them.
  struct Case {
    const char* what;
    std::string text;
    short peek_difficulty, peek_hp;
  } cases[] = {
      {"empty", "", 99, 99},
      {"ends after the head", cut(12), 2, 99},
      {"ends inside the visited rooms", cut(3000), 2, 99},
      {"ends one field early", cut(SAVE_FIELD_COUNT - 1), 2, 333},
      {"cut in the middle of a number", Join(good).substr(0, Join(good).size() / 2), 2, 99},
      {"garbage at field 20", with(20, "x1"), 2, 99},
      {"garbage at the last field", with(kMapHint, "#"), 2, 333},
      {"16-bit field too large", with(kMaxHp, "40000"), 2, 99},
      {"32-bit field too large", with(1, "4294967296"), 99, 99},
      {"difficulty 4", with(kDifficulty, "4"), 4, 333},
      {"difficulty -1", with(kDifficulty, "-1"), -1, 333},
      {"stage 0", with(kStage, "0"), 2, 333},
      {"stage in area 7", with(kStage, "605"), 2, 333},
      {"checkpoint 9", with(kCheckpoint, "9"), 2, 333},
      {"facing 4", with(kFacing, "4"), 2, 333},
      {"weapon 8", with(kWeapon, "8"), 2, 333},
      {"weapon level 6", with(kWeaponLevel0, "6"), 2, 333},
      {"keys 4", with(kKeys, "4"), 2, 333},
      {"huge", Join(good) + std::string(300 * 1024, ' '), 2, 333},
  };
  // Known live values are set before the loop, so every refused load can be checked as leaving
  // state and globals untouched.
  StartNewGame();
  g_difficulty = 1;
  g_stage_code = 101;
  g_current_save_slot = 2;
  const Progress live = g_progress, cp = g_checkpoint;
  for (const Case& c : cases) {
    WriteSave(7, c.text);
    short diff = 99, hp = 99;
    EXPECT_EQ(ReadSaveSlot(7, 1, nullptr, nullptr, nullptr, nullptr, nullptr, &diff, nullptr, nullptr,
                           nullptr, nullptr, &hp),
              1)
        << c.what;
    EXPECT_EQ(diff, c.peek_difficulty) << c.what;
    EXPECT_EQ(hp, c.peek_hp) << c.what;
    EXPECT_EQ(ReadSaveSlot(7, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr, nullptr),
              0)
        << c.what;
    EXPECT_EQ(memcmp(&live, &g_progress, sizeof live), 0) << c.what;
    EXPECT_EQ(memcmp(&cp, &g_checkpoint, sizeof cp), 0) << c.what;
    EXPECT_EQ(g_difficulty, 1) << c.what;
    EXPECT_EQ(g_stage_code, 101) << c.what;
    EXPECT_EQ(g_current_save_slot, 2) << c.what;
  }
  // Slots outside 0-59 and missing files read as nothing.
  EXPECT_EQ(ReadSaveSlot(60, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr),
            0);
  // Slot 8 was never written, so even a peek returns 0.
  EXPECT_EQ(ReadSaveSlot(8, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr),
            0);
  // The unchanged file still loads.
  WriteSave(7, Join(good));
  EXPECT_EQ(ReadSaveSlot(7, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr),
            1);
}

bool FailBeforeRename(const char* path, const void* data, size_t size) {
  // Writes the temporary file, then stops as if the program died before the rename.
  std::string tmp = std::string(path) + ".tmp-interrupted";
  FILE* f = fopen(tmp.c_str(), "wb");
  if (f) {
    fwrite(data, 1, size / 2, f);
    fclose(f);
  }
  return false;
}

// Rewriting the play time changes only field SAVE_PLAY_TIME_FIELD. The live hp change must not
// leak into the file.
TEST_F(SaveSlots, PlayTimeRewriteTouchesOnlyItsField) {
  FillDistinct();
  ASSERT_EQ(WriteSaveSlot(9), 1);
  const std::string before = SaveText(9);
  g_progress.play_time_frames = 987654;
  g_progress.hp = 1;  // live changes other than the time stay out of the file
  StorePlayTimeInSave();
  std::vector<std::string> a = Fields(before), b = Fields(SaveText(9));
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    if (i == SAVE_PLAY_TIME_FIELD - 1)
      EXPECT_EQ(b[i], "987654");
    else
      EXPECT_EQ(a[i], b[i]) << "field " << i + 1;
  }
  // Unnormalised numbers written back as they were stored.
  std::vector<std::string> odd = b;
  // The rewrite keeps the stored text "7" rather than the normalised 1, so it edits the file's
  // fields and does not re-serialise a load.
  odd[kArea1Visited - 1] = "7";
  WriteSave(9, Join(odd));
  StorePlayTimeInSave();
  EXPECT_EQ(Fields(SaveText(9))[kArea1Visited - 1], "7");

  // An interrupted write leaves the old file.
  const std::string kept = SaveText(9);
  // The global writer is restored right after the check. The EXPECTs do not return early, so later
  // tests always get WriteFileAtomic back.
  g_save_file_writer = FailBeforeRename;
  g_progress.play_time_frames = 5;
  StorePlayTimeInSave();
  EXPECT_EQ(SaveText(9), kept);
  g_save_file_writer = WriteFileAtomic;

  // A short file is not rewritten.
  WriteSave(9, "1 2 3\r\n");
  StorePlayTimeInSave();
  EXPECT_EQ(SaveText(9), "1 2 3\r\n");

  // No current slot, or its file deleted: no file appears.
  remove("Option/sav/save09.dat");
  StorePlayTimeInSave();
  EXPECT_FALSE(folder_.Exists("Option/sav/save09.dat"));
  g_current_save_slot = -1;
  StorePlayTimeInSave();
  EXPECT_FALSE(folder_.Exists("Option/sav/save09.dat"));
}

TEST_F(SaveSlots, FailedWriteIsReportedAndNotMadeCurrent) {
  g_current_save_slot = 4;
  g_save_file_writer = FailBeforeRename;
  EXPECT_EQ(WriteSaveSlot(6), 0);
  EXPECT_EQ(g_current_save_slot, 4);
  EXPECT_FALSE(folder_.Exists("Option/sav/save06.dat"));
  g_save_file_writer = WriteFileAtomic;
  remove("Option/sav/save06.dat.tmp-interrupted");
  // A read-only save stays as it is, and the slot does not become current.
  WriteSave(6, "1 2 3\r\n");
  // A read-only existing save must make WriteSaveSlot return 0 and keep its old content.
  ASSERT_EQ(chmod("Option/sav/save06.dat", 0444), 0);
  EXPECT_EQ(WriteSaveSlot(6), 0);
  EXPECT_EQ(g_current_save_slot, 4);
  EXPECT_EQ(SaveText(6), "1 2 3\r\n");
  // No folder: nothing written, nothing current.
  std::filesystem::remove_all("Option");
  EXPECT_EQ(WriteSaveSlot(6), 0);
  EXPECT_EQ(g_current_save_slot, 4);
  // Slot 60 lies outside 0-59 and is refused.
  EXPECT_EQ(WriteSaveSlot(60), 0);
}

}  // namespace
