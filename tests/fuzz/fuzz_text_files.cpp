// The game's small text and number files over untrusted bytes: the balance
// table, the help texts, message and item texts (typed out and drawn), the
// option files, the best times and the screenshot counter. The first byte
// picks the file, the second a message or option number; the rest is the
// file. Every loader must keep its tables in range whatever the file holds.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/balance.h"
#include "core/globals.h"
#include "core/input.h"
#include "core/sound.h"
#include "core/text.h"
#include "frontend/options.h"
#include "frontend/results.h"
#include "frontend/screens.h"
#include "platform/hooks_draw.h"
#include "platform/kit.h"
#include "player/status_bar.h"

namespace {

// Holds the scratch folder path so the exit handler can remove the folder.
std::string g_folder;

// Runs once per process: it makes a unique folder, starts the platform headless, moves into the
// folder and creates the folders the loaders read from. All paths used later are relative, so they
// resolve inside it.
void EnterScratchFolder() {
  static const bool ready = [] {
    char templ[64];
    snprintf(templ, sizeof templ, "%s/fuzz_text_files_XXXXXX",
             access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
    // mkdtemp fills in the XXXXXX part; if that fails, no run can work, so the process aborts.
    if (!mkdtemp(templ)) abort();
    g_folder = templ;
    atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(g_folder, ec);
    });
    HeadlessOptions o;
    ConfigureHeadless(o);
    InitPlatform();
    if (chdir(g_folder.c_str()) != 0) abort();
    std::filesystem::create_directories("data/txt/en/stage001");
    std::filesystem::create_directories("Option");
    return true;
  }();
  (void)ready;
}

// Writes exactly the bytes given, which may be none, so each loader also meets an empty file.
void WriteFile(const char* path, const uint8_t* data, size_t size) {
  FILE* f = fopen(path, "wb");
  if (!f) abort();
  if (size) fwrite(data, 1, size, f);
  fclose(f);
}

// True when a NUL lies within the first size bytes, meaning a string read from this array cannot
// run past its end.
bool Terminated(const char* text, size_t size) { return strnlen(text, size) < size; }

// Every line of each help entry must keep a terminating NUL inside its fixed array, whatever the
// file held.
void CheckMenuTexts() {
  for (auto& entry : g_inventory_help)
    for (auto& line : entry)
      if (!Terminated(line, sizeof line)) __builtin_trap();
  for (auto& entry : g_pause_help)
    for (auto& line : entry)
      if (!Terminated(line, sizeof line)) __builtin_trap();
}

// Types the message out with the buttons the input asks for, drawing the
// window every frame, until it closes or a frame budget runs out.
void TypeMessage(int n, uint8_t buttons) {
  // Starts from a closed window and no input. Shot is mapped to button 4 and jump to button 6,
  // matching the buttons held in the loop below; effect volume is 0.
  ResetMessageWindow();
  memset(&g_input, 0, sizeof g_input);
  g_settings.se_volume = 0;
  g_settings.pad_button[CONTROL_SHOT] = 4;
  g_settings.pad_button[CONTROL_JUMP] = 6;
  g_stage_code = 1;
  OpenMessage(n);
  // The character count must lie between 0 and the full window, MESSAGE_LINES times
  // MESSAGE_LINE_BYTES.
  if (g_message.total_chars < 0 || g_message.total_chars > MESSAGE_LINES * MESSAGE_LINE_BYTES)
    __builtin_trap();
  for (auto& line : g_message.lines)
    if (!Terminated(line, sizeof line)) __builtin_trap();
  // The 3000-frame cap ends runs whose message never closes.
  for (int frame = 0; frame < 3000 && g_message.active; ++frame) {
    // Bit 0 holds button 4 with a hold count cycling 1, 2, 3. Bit 1 holds button 6 only after
    // frame 40, with count frame % 7, so it reads as released on multiples of 7.
    g_input.button_hold[4] = (buttons & 1) ? frame % 3 + 1 : 0;
    g_input.button_hold[6] = (buttons & 2) && frame > 40 ? frame % 7 : 0;
    StepMessageTypewriter();
    // Drawing every 24th frame (0, 24, 48 and so on) covers the window at many typing stages at a
    // fraction of the cost.
    if (frame % 24 == 0) DrawMessageWindow();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // Longer inputs are cut to 16384 bytes.
  if (size > 16384) size = 16384;
  EnterScratchFolder();
  // The first byte picks one of 8 file kinds, and the second byte is kept for choices within a
  // kind.
  const uint8_t kind = data[0] % 8, pick = data[1];
  const uint8_t* file = data + 2;
  const size_t file_size = size - 2;
  char path[64];
  // The flag is cleared every run, since an option file loaded in an earlier run may have set it.
  g_settings.japanese = 0;
  switch (kind) {
    case 0:
      WriteFile("data/balance.txt", file, file_size);
      LoadBalance();
      for (auto& row : g_balance)
        for (int v : row)
          if (v <= 0) __builtin_trap();  // the factors divide
      break;
    case 1:
    case 2:
      WriteFile(kind == 1 ? "data/txt/en/inventory.txt" : "data/txt/en/PauseMenu.txt", file,
                file_size);
      LoadMenuTexts();
      CheckMenuTexts();
      break;
    case 3:
      // The message number is 0 to 3 (msg00 to msg03); pick >> 6 leaves its top two bits as the
      // button choice.
      snprintf(path, sizeof path, "data/txt/en/stage001/msg%02d.txt", pick % 4);
      WriteFile(path, file, file_size);
      TypeMessage(pick % 4, pick >> 6);
      break;
    case 4:
      WriteFile("data/txt/en/item.txt", file, file_size);
      // Item texts are opened as messages 100 to 139.
      TypeMessage(100 + pick % 40, pick >> 6);
      break;
    case 5: {
      static const char* const kOptionFiles[] = {
          "Option/volumese.dat", "Option/volumemusic.dat", "Option/screen.dat",
          "Option/jap.dat",      "Option/confKey0.dat",    "Option/confKey7.dat",
          "Option/confPad0.dat", "Option/confPad7.dat",
      };
      // One of the 8 option files is written and then removed after loading, so the next run never
      // loads a leftover file.
      const char* name = kOptionFiles[pick % 8];
      WriteFile(name, file, file_size);
      LoadOptions();
      remove(name);
      // Each key code must be 0 to 255, and each pad button 0 to 15 or PAD_BUTTON_NONE.
      for (int f = 0; f < CONTROL_FUNCTION_COUNT; ++f) {
        if (g_settings.key_code[f] < 0 || g_settings.key_code[f] > 255) __builtin_trap();
        const int pad = g_settings.pad_button[f];
        if ((pad < 0 || pad > 15) && pad != PAD_BUTTON_NONE) __builtin_trap();
      }
      break;
    }
    case 6:
      // The same bytes go to all four difficulty files.
      for (int d = 0; d < 4; ++d) {
        snprintf(path, sizeof path, "Option/results%d.dat", d);
        WriteFile(path, file, file_size);
      }
      LoadResults();
      // One of the first three entries is formatted for each difficulty into a 48-byte buffer, so
      // any loaded frame count must format in bounds.
      for (int d = 0; d < 4; ++d) {
        char text[48];
        FormatPlayTime("BEST TIME", g_results[d].entries[pick % 3].best_time_frames, text,
                       sizeof text);
      }
      break;
    case 7:
      WriteFile("Option/savess.dat", file, file_size);
      // The counter is zeroed first so the value afterwards comes only from this load.
      g_settings.screenshot_number = 0;
      LoadScreenshotNumber();
      break;
  }
  return 0;
}
