// The text-line reader over untrusted bytes, with every buffer size the
// first byte picks: no read or write outside the buffer, and every call
// makes progress until the end.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/filetable.h"
#include "platform/kit_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (size > 1025) size = 1025;  // long inputs with tiny buffers add nothing but time
  const int buffer_size = data[0] % 96 + 1;
  static std::string path = [] {
    char buf[64];
    snprintf(buf, sizeof buf, "%s/fuzz_linereader_%d.txt",
             access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp", (int)getpid());
    return std::string(buf);
  }();
  static const int cleanup = atexit([] { unlink(path.c_str()); });
  (void)cleanup;
  InstallFileFunctions(nullptr);
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return 0;
  fwrite(data + 1, 1, size - 1, f);
  fclose(f);
  int h = OpenLineReader(path.c_str(), 0);
  if (!h) return 0;
  std::vector<char> buf((size_t)buffer_size);
  size_t calls = 0;
  for (;;) {
    int n = ReadNextLine(buf.data(), buffer_size, h);
    if (n < 0) break;
    if (n >= buffer_size && buffer_size > 1) __builtin_trap();
    // Each call takes at least one byte, an empty line two at most per line end.
    if (++calls > 2 * size + 2) __builtin_trap();
  }
  CloseLineReader(h);
  return 0;
}
