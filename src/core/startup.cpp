#include "core/startup.h"

#include "platform/kit.h"

int GameMain() {
  ChangeWindowMode(1);
  SetLogFileEnabled(0);
  if (InitPlatform() == -1) return 1;
  SetWindowCaption("GLIMSPARK");
  SetScreenMode(1280, 720, 32, 60);
  while (PumpWindowMessages() == 0) {
    PresentBackBuffer();
  }
  ShutdownPlatform();
  return 0;
}
