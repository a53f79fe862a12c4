// GLIMSPARK entry point. The game reads no command line.
#include "core/startup.h"
#include "platform/kit_system.h"

int main(int argc, char** argv) {
  (void)argc;
  EnterGameFolder(argv[0]);
  return GameMain();
}
