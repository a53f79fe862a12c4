// The camera step, scrolling, limits, loop wrap, shake and on-screen tests.
#include "world/camera.h"

Camera g_camera;
