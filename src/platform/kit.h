// The game kit: every operation the game calls for its window, drawing,
// text, sound, input, files and time. Only src/platform/ implements these;
// the rest of the game includes this header and nothing from SDL.
//
// Conventions shared by every operation:
//  - images, sounds and open files are integer handles; a failed image or
//    sound load gives -1, a failed text-file open gives 0;
//  - an operation given 0, -1 or a released handle does nothing and returns -1;
//  - drawing state (target, clip, blend mode and parameter, tint, sampling)
//    is global and stays set until changed.
#pragma once

#include "platform/kit_system.h"
#include "platform/kit_draw.h"
#include "platform/kit_text.h"
#include "platform/kit_sound.h"
#include "platform/kit_input.h"
#include "platform/kit_files.h"
#include "platform/kit_time.h"
#include "platform/crt.h"
