// Calls between the modules of the platform layer. Not for game code.
#pragma once

// True when GLIMSPARK_HEADLESS=1: no window, no audio device, virtual clock.
bool PlatformIsHeadless();

// The frame index: the number of PumpWindowMessages calls so far.
int PlatformFrameIndex();

// The working folder at start, before EnterGameFolder changed it (relative
// paths given in environment variables are taken from here).
const char* PlatformLaunchDir();

// Module start and stop, called by InitPlatform / ShutdownPlatform in this order:
// files, time, text, sound, input (and in reverse on shutdown).
int FilesInit();
void FilesShutdown();
int TimeInit(bool headless);
void TimeShutdown();
int TextInit();
void TextShutdown();
int SoundInit(bool headless);
void SoundShutdown();
int InputInit(bool headless);
void InputShutdown();

// Called by PumpWindowMessages with every SDL event it takes from the queue
// (the argument is an SDL_Event*), and once per frame after the events, with
// the new frame index (scripted input applies its rules for that frame here).
void InputHandleEvent(const void* sdl_event);
void InputBeginFrame(int frame_index);

// DeleteHandle (drawing module) hands sound handles to the sound module.
int SoundDeleteHandle(int handle);

// Draws a 32-bit ARGB buffer (alpha = coverage) with its top-left corner at
// (x, y) onto the current draw target, obeying the clip and the blend mode,
// not the tint. Used by the text module for rendered lines.
int RasterDrawArgbBuffer(int x, int y, const unsigned int* pixels, int width, int height,
                         int stride_pixels);
