// Test hooks of the sound, input, text and clock modules: what tests and the
// headless runner use to drive and watch the kit. Not for game code.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// ---- Sound ----
struct SoundLogEntry {
  int frame;         // PlatformFrameIndex() at the call
  int handle;
  std::string path;  // the path the sound was loaded from
  bool start;        // true: StartSoundPlayback, false: StopSoundPlayback
  int type;          // play type of a start (1 once, 3 loop); 0 for a stop
};
const std::vector<SoundLogEntry>& SoundLog();
void ClearSoundLog();
// Handles of the sounds that are playing now, in load order.
std::vector<int> ActiveSounds();
// Live sound handles.
int LoadedSoundCount();
// The level last set for a sound (255 after loading), -1 for a bad handle.
int SoundLevelOf(int handle);
// Loads a sound from bytes in memory (WAV or Ogg Vorbis, told apart by their
// first bytes); name is what the log shows. Handle, or -1.
int LoadSoundFromMemory(const char* name, const unsigned char* data, size_t size);
// The clip length of a sound in milliseconds (rounded down), -1 for a bad handle.
long long SoundLengthMs(int handle);
// Runs the mixer for frames stereo frames into out (interleaved 16-bit), as the
// audio device would; the playback state moves on by what was mixed.
void MixSoundFrames(short* out, int frames);
// True while a real audio device is open.
bool SoundDeviceOpen();
// The mixer's volume curve: the gain (0..65536) of a level 0..255.
int SoundGainOfLevel(int level);

// ---- Clock ----
// The virtual clock of headless runs (milliseconds, 64 bits; GetMilliseconds
// returns the low 31 bits). SetVirtualTime jumps without moving the mixer;
// AdvanceVirtualTime moves the mixer on as well.
void SetVirtualTime(long long ms);
long long VirtualTime();
void AdvanceVirtualTime(int ms);
// Switches the clock between virtual (true) and real time.
void UseVirtualClock(bool on);

// ---- Input ----
// Scripted input: rules that hold keys, pad buttons, a hat value or D-pad
// directions over a range of frames (frame = number of PumpWindowMessages
// calls so far). In headless runs it replaces the keyboard and the pad; in a
// window it is added to them.
enum ScriptKind { SCRIPT_KEY = 0, SCRIPT_PAD = 1, SCRIPT_HAT = 2, SCRIPT_DPAD = 3 };
struct ScriptRule {
  int first, last;  // frames, inclusive
  int kind;         // ScriptKind
  int value;        // key code 0-255, pad button 0-15, hat hundredths, D-pad 0 up 1 down 2 left 3 right
};
// Parses a script text ("120 key 28", "121-180 key 205", "300-310 pad 4",
// "10-20 hat 9000", "5 dpad left", "# comment"). False with a message naming
// the line on the first bad line; rules gets nothing then.
bool ParseInputScript(const std::string& text, std::vector<ScriptRule>* rules,
                      std::string* error);
void ClearInputScript();
void AddInputRule(const ScriptRule& rule);
void ScriptHoldKey(int first, int last, int code);
void ScriptHoldPad(int first, int last, int button);
// Applies the rules of a frame now (PumpWindowMessages does this every frame).
void ApplyInputFrame(int frame);
// The key code of an SDL scancode (-1 when it has none), US or Japanese layout.
int KeyCodeOfScancode(int sdl_scancode, bool japanese_layout);
// Hundredths of a degree of an SDL hat value (-1 when centred).
int HatHundredths(int sdl_hat);

// ---- Text ----
// Renders a Shift-JIS line as DrawFontText would and gives its size; false
// when nothing would be drawn. pixels (optional) gets the ARGB buffer.
bool RenderTextLine(const char* text, unsigned int colour, int* width, int* height,
                    std::vector<unsigned int>* pixels);
// Shift-JIS to UTF-8 as the text module converts it.
std::string ShiftJisToUtf8(const char* text);
// True when the system font was found and opened.
bool TextFontAvailable();
