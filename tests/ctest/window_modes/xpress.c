/* Sends real X input events through the XTest extension, for the window
 * tests: "xpress KEYSYM down|up" presses or releases the key of a keysym name
 * (e.g. Return, Left, KP_1); "xpress move X Y" moves the pointer. Exit status
 * 0 on success, 2 on bad arguments, 3 without a display or XTest. */
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
  int move = argc == 4 && strcmp(argv[1], "move") == 0;
  if (!move && argc != 3) {
    fprintf(stderr, "usage: xpress KEYSYM down|up | xpress move X Y\n");
    return 2;
  }
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "xpress: no display\n");
    return 3;
  }
  int event_base, error_base, major, minor;
  if (!XTestQueryExtension(d, &event_base, &error_base, &major, &minor)) {
    fprintf(stderr, "xpress: no XTest extension\n");
    XCloseDisplay(d);
    return 3;
  }
  int status = 0;
  if (move) {
    XTestFakeMotionEvent(d, -1, atoi(argv[2]), atoi(argv[3]), CurrentTime);
  } else {
    KeySym sym = XStringToKeysym(argv[1]);
    KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
    int down = strcmp(argv[2], "down") == 0;
    if (code == 0 || (!down && strcmp(argv[2], "up") != 0)) {
      fprintf(stderr, "xpress: bad key or action: %s %s\n", argv[1], argv[2]);
      status = 2;
    } else {
      XTestFakeKeyEvent(d, code, down ? True : False, CurrentTime);
    }
  }
  XSync(d, False);
  XCloseDisplay(d);
  return status;
}
