// The save slot files "Option/sav/save%02d.dat": one line of 7571 decimals
// holding the date of saving, the difficulty, the stage, the play time, two
// percentages for the slot list and the whole run's progress.
#pragma once

#include <cstddef>

struct LocalDateTime;

constexpr int SAVE_SLOT_COUNT = 60;
constexpr int SAVE_FIELD_COUNT = 7571;
constexpr int SAVE_PLAY_TIME_FIELD = 8;  // 1-based, as in the file

// "Option/sav/saveNN.dat" with the slot in two digits.
void SaveSlotPath(int slot, char* out, int size);

// Writes the current game into slot 0-59. Returns 1 when the file was written;
// only then does the slot become current. The area map of g_area is reloaded
// either way.
int WriteSaveSlot(short slot);

// 0 when the slot's file cannot be opened (nothing changes).
// peek 1: fills the eleven outputs from the slot's head and changes nothing
// else; a damaged file still gives 1, its outputs filled as far as its fields
// could be read in order (the rest keep their values).
// peek 0: loads the whole file into the live progress, takes the checkpoint
// copy and makes the slot current. The file is read and checked whole first:
// one that is short, holds garbage or values out of their ranges returns 0
// and changes nothing.
int ReadSaveSlot(short slot, char peek, int* year, int* month, int* day, int* hour, int* minute,
                 short* difficulty, short* stage_code, short* item_percent, short* map_percent,
                 short* max_hp, short* hp);

// Parses and checks a save line from memory; 1 when it would load (the fuzz
// target and the tests use it). Changes no live state.
int CheckSaveText(const unsigned char* data, size_t size);

// Replaceable for tests: where the date of saving comes from, and how a file
// is written (temporary file, then rename).
extern int (*g_save_date_source)(LocalDateTime* out);
extern bool (*g_save_file_writer)(const char* path, const void* data, size_t size);
