#include "frontend/save_slot.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/globals.h"
#include "frontend/screens.h"
#include "platform/kit.h"
#include "platform/numfile.h"
#include "player/player.h"
#include "player/player_control.h"
#include "world/progress.h"

int (*g_save_date_source)(LocalDateTime* out) = GetLocalDateTime;
bool (*g_save_file_writer)(const char* path, const void* data, size_t size) = WriteFileAtomic;

namespace {

// No honest save comes near this (7571 numbers of at most 11 characters).
constexpr size_t kMaxSaveBytes = 256 * 1024;

// The file's fields as read, before any of them reaches the live game.
struct SaveRecord {
  int year, month, day, hour, minute;
  short difficulty, stage_code;
  int play_time;
  short item_percent, map_percent, checkpoint_index, facing;
  int area_words[AREA_COUNT][2];
  short visited[AREA_COUNT][AREA_MAP_WIDTH][AREA_MAP_HEIGHT];
  short items_collected, max_hp, hp;
  int drop_progress, drop_count, drop_bonus;
  short max_energy, energy, energy_delay, upgrade_level, weapon;
  short weapon_charge[WEAPON_COUNT], weapon_level[WEAPON_COUNT], weapon_bonus_frames[WEAPON_COUNT];
  short upgrade_points, has_glasses, has_rolling, has_glasses_2, keys;
  short has_area_map[AREA_COUNT];
  short map_hint_seen;
};

// Counts the fields read in order; the first one missing, not a number or
// out of its width stops the reading.
struct FieldReader {
  NumberReader* r;
  int count;
  template <typename T>
  bool operator()(T* value) {
    if (!ReadNumberField(r, value)) return false;
    ++count;
    return true;
  }
};

// Reads the 7571 fields with their widths into *s as far as they go; returns
// how many were read (fields after the first bad one are left as they were).
int ParseSaveRecord(NumberReader* r, SaveRecord* s) {
  FieldReader f{r, 0};
  bool ok = f(&s->year) && f(&s->month) && f(&s->day) && f(&s->hour) && f(&s->minute) &&
            f(&s->difficulty) && f(&s->stage_code) && f(&s->play_time) && f(&s->item_percent) &&
            f(&s->map_percent) && f(&s->checkpoint_index) && f(&s->facing);
  for (int a = 0; ok && a < AREA_COUNT; ++a) {
    ok = f(&s->area_words[a][0]) && f(&s->area_words[a][1]);
    for (int c = 0; ok && c < AREA_MAP_WIDTH; ++c)
      for (int row = 0; ok && row < AREA_MAP_HEIGHT; ++row) ok = f(&s->visited[a][c][row]);
  }
  ok = ok && f(&s->items_collected) && f(&s->max_hp) && f(&s->hp) && f(&s->drop_progress) &&
       f(&s->drop_count) && f(&s->drop_bonus) && f(&s->max_energy) && f(&s->energy) &&
       f(&s->energy_delay) && f(&s->upgrade_level) && f(&s->weapon);
  for (int w = 0; ok && w < WEAPON_COUNT; ++w)
    ok = f(&s->weapon_charge[w]) && f(&s->weapon_level[w]) && f(&s->weapon_bonus_frames[w]);
  ok = ok && f(&s->upgrade_points) && f(&s->has_glasses) && f(&s->has_rolling) &&
       f(&s->has_glasses_2) && f(&s->keys);
  for (int a = 0; ok && a < AREA_COUNT; ++a) ok = f(&s->has_area_map[a]);
  if (ok) f(&s->map_hint_seen);
  return f.count;
}

char OneIfExactlyOne(int v) { return v == 1 ? 1 : 0; }

// The record as the live progress would hold it.
void RecordToProgress(const SaveRecord& s, Progress* p) {
  p->stage_code = s.stage_code;
  p->checkpoint_index = s.checkpoint_index;
  p->facing = s.facing;
  for (int a = 0; a < AREA_COUNT; ++a) {
    p->area_flags[a][0] = static_cast<uint32_t>(s.area_words[a][0]);
    p->area_flags[a][1] = static_cast<uint32_t>(s.area_words[a][1]);
    for (int c = 0; c < AREA_MAP_WIDTH; ++c)
      for (int row = 0; row < AREA_MAP_HEIGHT; ++row) p->visited[a][c][row] = s.visited[a][c][row] != 0 ? 1 : 0;
  }
  p->items_collected = s.items_collected;
  p->max_hp = s.max_hp;
  p->hp = s.hp;
  p->drop_progress = s.drop_progress;
  p->drop_count = s.drop_count;
  p->drop_bonus = s.drop_bonus;
  p->max_energy = s.max_energy;
  p->energy = s.energy;
  p->energy_delay = s.energy_delay;
  p->upgrade_level = s.upgrade_level;
  p->weapon = s.weapon;
  for (int w = 0; w < WEAPON_COUNT; ++w) {
    p->weapon_charge[w] = s.weapon_charge[w];
    p->weapon_level[w] = s.weapon_level[w];
    p->weapon_bonus_frames[w] = s.weapon_bonus_frames[w];
  }
  p->upgrade_points = s.upgrade_points;
  p->has_glasses = OneIfExactlyOne(s.has_glasses);
  p->has_rolling = OneIfExactlyOne(s.has_rolling);
  p->has_glasses_2 = OneIfExactlyOne(s.has_glasses_2);
  p->keys = s.keys;
  for (int a = 0; a < AREA_COUNT; ++a) p->has_area_map[a] = OneIfExactlyOne(s.has_area_map[a]);
  p->map_hint_seen = OneIfExactlyOne(s.map_hint_seen);
  p->play_time_frames = static_cast<unsigned int>(s.play_time);
}

// Every value that picks a table row or counts a loop must lie in its range:
// the same ranges the player code brings a stored run into. A file with one
// value outside them is refused whole rather than bent into shape.
bool RecordInRange(const SaveRecord& s, const Progress& p) {
  if (s.difficulty < 0 || s.difficulty > 3) return false;
  // (area - 1) * 100 + map number, areas 1-6; 0 is "no stage".
  if (s.stage_code < 1 || s.stage_code / 100 >= AREA_COUNT) return false;
  Progress clamped = p;
  ClampProgressValues(&clamped);
  if (clamped.checkpoint_index != p.checkpoint_index || clamped.facing != p.facing ||
      clamped.weapon != p.weapon || clamped.upgrade_level != p.upgrade_level || clamped.keys != p.keys)
    return false;
  for (int w = 0; w < WEAPON_COUNT; ++w)
    if (clamped.weapon_level[w] != p.weapon_level[w]) return false;
  return true;
}

// Parses a slot's text into *s as far as it goes (zero past that); returns the
// number of fields read.
int ParseSaveText(const unsigned char* data, size_t size, SaveRecord* s) {
  NumberReader reader;
  reader.data.assign(data, data + size);
  reader.pos = 0;
  reader.failed = false;
  memset(s, 0, sizeof *s);
  return ParseSaveRecord(&reader, s);
}

// Reads, parses and checks a slot's file into *s (and the progress it would
// become into *p). False leaves the caller's live state alone.
bool ReadCheckedRecord(const unsigned char* data, size_t size, SaveRecord* s, Progress* p) {
  if (size > kMaxSaveBytes) return false;
  if (ParseSaveText(data, size, s) != SAVE_FIELD_COUNT) return false;
  memset(p, 0, sizeof *p);
  RecordToProgress(*s, p);
  return RecordInRange(*s, *p);
}

bool ReadSlotFile(int slot, std::vector<unsigned char>* data) {
  if (slot < 0 || slot >= SAVE_SLOT_COUNT) return false;
  char path[64];
  SaveSlotPath(slot, path, sizeof path);
  return ReadPlainWholeFile(path, data);
}

short ItemPercent(int items, int difficulty) {
  int percent = items * 100 / (difficulty > 1 ? 63 : 60);
  return static_cast<short>(percent < 0 ? 0 : percent > 100 ? 100 : percent);
}

}  // namespace

void SaveSlotPath(int slot, char* out, int size) { snprintf(out, size, "Option/sav/save%02d.dat", slot); }

int CheckSaveText(const unsigned char* data, size_t size) {
  static SaveRecord s;
  static Progress p;
  return ReadCheckedRecord(data, size, &s, &p) ? 1 : 0;
}

int WriteSaveSlot(short slot) {
  if (slot < 0 || slot >= SAVE_SLOT_COUNT) return 0;
  LocalDateTime now;
  memset(&now, 0, sizeof now);
  if (g_save_date_source && g_save_date_source(&now) != 0) memset(&now, 0, sizeof now);

  const Progress& p = g_progress;
  NumberWriter w;
  w.text.reserve(16 * 1024);
  WriteNumberField(&w, now.year);
  WriteNumberField(&w, now.month);
  WriteNumberField(&w, now.day);
  WriteNumberField(&w, now.hour);
  WriteNumberField(&w, now.minute);
  WriteNumberField(&w, g_difficulty);
  WriteNumberField(&w, g_stage_code);
  // The play time goes out as the signed 32-bit value it is read back as.
  WriteNumberField(&w, static_cast<int32_t>(p.play_time_frames));
  WriteNumberField(&w, ItemPercent(g_checkpoint.items_collected, g_difficulty));
  WriteNumberField(&w, GetMapCompletionPercent(1));  // leaves area 6's map loaded
  WriteNumberField(&w, p.checkpoint_index);
  WriteNumberField(&w, g_player.facing);
  for (int a = 0; a < AREA_COUNT; ++a) {
    WriteNumberField(&w, static_cast<int32_t>(p.area_flags[a][0]));
    WriteNumberField(&w, static_cast<int32_t>(p.area_flags[a][1]));
    for (int c = 0; c < AREA_MAP_WIDTH; ++c)
      for (int row = 0; row < AREA_MAP_HEIGHT; ++row) WriteNumberField(&w, p.visited[a][c][row] != 0 ? 1 : 0);
  }
  WriteNumberField(&w, p.items_collected);
  WriteNumberField(&w, p.max_hp);
  WriteNumberField(&w, p.hp);
  WriteNumberField(&w, p.drop_progress);
  WriteNumberField(&w, p.drop_count);
  WriteNumberField(&w, p.drop_bonus);
  WriteNumberField(&w, p.max_energy);
  WriteNumberField(&w, p.energy);
  WriteNumberField(&w, p.energy_delay);
  WriteNumberField(&w, p.upgrade_level);
  WriteNumberField(&w, p.weapon);
  for (int i = 0; i < WEAPON_COUNT; ++i) {
    WriteNumberField(&w, p.weapon_charge[i]);
    WriteNumberField(&w, p.weapon_level[i]);
    WriteNumberField(&w, p.weapon_bonus_frames[i]);
  }
  WriteNumberField(&w, p.upgrade_points);
  WriteNumberField(&w, OneIfExactlyOne(p.has_glasses));
  WriteNumberField(&w, OneIfExactlyOne(p.has_rolling));
  WriteNumberField(&w, OneIfExactlyOne(p.has_glasses_2));
  WriteNumberField(&w, p.keys);
  for (int a = 0; a < AREA_COUNT; ++a) WriteNumberField(&w, OneIfExactlyOne(p.has_area_map[a]));
  WriteNumberField(&w, OneIfExactlyOne(p.map_hint_seen));

  char path[64];
  SaveSlotPath(slot, path, sizeof path);
  std::string line = w.text + "\r\n";
  bool written = g_save_file_writer && g_save_file_writer(path, line.data(), line.size());
  LoadAreaMap(g_area);
  // A save that did not reach the disk does not become the current slot.
  if (!written) return 0;
  g_current_save_slot = slot;
  return 1;
}

int ReadSaveSlot(short slot, char peek, int* year, int* month, int* day, int* hour, int* minute,
                 short* difficulty, short* stage_code, short* item_percent, short* map_percent,
                 short* max_hp, short* hp) {
  std::vector<unsigned char> data;
  if (!ReadSlotFile(slot, &data)) return 0;
  static SaveRecord s;  // about 16 KB: kept off the stack
  static Progress p;
  if (peek) {
    // The slot list shows what a file holds as far as it can be read: a
    // damaged save is still a used slot (the save screen asks before writing
    // over it), and the outputs past the first bad field keep their values.
    const int n = ParseSaveText(data.data(), data.size(), &s);
    auto put = [n](int field, auto* out, auto value) {
      if (out && n >= field) *out = value;
    };
    put(1, year, s.year);
    put(2, month, s.month);
    put(3, day, s.day);
    put(4, hour, s.hour);
    put(5, minute, s.minute);
    put(6, difficulty, s.difficulty);
    put(7, stage_code, s.stage_code);
    put(9, item_percent, s.item_percent);
    put(10, map_percent, s.map_percent);
    put(7526, max_hp, s.max_hp);
    put(7527, hp, s.hp);
    return 1;
  }
  // A load takes a file only whole and in range. Taking what could be read
  // and keeping the live run's values for the rest would splice two runs
  // into one (this file's areas with another run's items and weapons), and a
  // value out of its range would pick rows past the game's tables. A damaged
  // file is refused: the live run stays as it was and the load screen plays
  // its cancel sound.
  if (!ReadCheckedRecord(data.data(), data.size(), &s, &p)) return 0;
  // Checked whole: now it replaces the live run in one go.
  g_difficulty = s.difficulty;
  g_stage_code = s.stage_code;
  g_player.facing = s.facing;
  Progress& live = g_progress;
  short keep_stage = live.stage_code;
  short keep_facing = live.facing;
  live = p;
  live.stage_code = keep_stage;  // the live stage is g_stage_code
  live.facing = keep_facing;
  ClampProgressValues(&live);
  StoreCheckpoint();
  g_current_save_slot = slot;
  return 1;
}

void StorePlayTimeInSave() {
  if (g_current_save_slot < 0 || g_current_save_slot >= SAVE_SLOT_COUNT) return;
  std::vector<unsigned char> data;
  if (!ReadSlotFile(g_current_save_slot, &data) || data.size() > kMaxSaveBytes) return;
  NumberReader reader;
  reader.data.swap(data);
  reader.pos = 0;
  reader.failed = false;
  // Every other field is written back as it was stored; a file that does not
  // hold all its numbers is left as it is.
  NumberWriter w;
  w.text.reserve(16 * 1024);
  for (int field = 1; field <= SAVE_FIELD_COUNT; ++field) {
    int value = 0;
    if (!ReadNumberField(&reader, &value)) return;
    if (field == SAVE_PLAY_TIME_FIELD) value = static_cast<int32_t>(g_progress.play_time_frames);
    WriteNumberField(&w, value);
  }
  char path[64];
  SaveSlotPath(g_current_save_slot, path, sizeof path);
  std::string line = w.text + "\r\n";
  if (g_save_file_writer) g_save_file_writer(path, line.data(), line.size());
}
