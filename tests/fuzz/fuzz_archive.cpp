// Pack files from untrusted bytes: opened in memory (copied and in place)
// and as a stream from disk, then looked up, read and listed.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "archive/pack_reader.h"

namespace {

// Each path below is tried as an entry name: plain, nested, rooted, parent, dotted,
// doubled-separator, forward-slash and trailing-separator forms. A path that fails to open is
// skipped. An opened entry is read in 256-byte chunks, at most 64 reads, so an entry that never
// reports its end still stops.
void Exercise(Archive* a) {
  static const char* const kPaths[] = {"A", "B\\C", "IMG\\A.BMP", "D\\f.bin", "..\\x", "\\a",
                                       "a/b/c/d", "X.TXT", "A\\\\B", "A\\.\\B", "A/../B",
                                       "A\\"};
  for (const char* p : kPaths) {
    EntryStream s;
    if (OpenArchiveEntry(&s, a, p, 0) != 0) continue;
    char buf[256];
    for (int i = 0; i < 64 && ReadArchiveEntry(&s, buf, sizeof buf) > 0; ++i) {
    }
    // A negative seek with origin 2, then a 13-byte read, runs whether or not the chunked reads
    // above reached the end.
    SeekArchiveEntry(&s, -7, 2);
    ReadArchiveEntry(&s, buf, 13);
    CloseArchiveEntry(&s);
  }
  // The results of these directory changes are ignored; each only has to run without fault on odd
  // forms such as a doubled separator, a parent step and the root.
  ChangeArchiveDirectory(a, "A\\B", 1, nullptr);
  ChangeArchiveDirectory(a, "..", 1, nullptr);
  ChangeArchiveDirectory(a, "A\\\\B\\", 0, nullptr);
  ChangeArchiveDirectory(a, "\\", 1, nullptr);
  for (const char* pat : {"*", "*.*", "A\\*", "?\\?*"}) {
    FileInfo info;
    ArchiveFind* f = ArchiveFindFirstEntry(a, pat, &info);
    if (!f) continue;
    // The first match plus at most 256 more bounds a listing that never reports its end.
    for (int i = 0; i < 256 && ArchiveFindNextEntry(f, &info) == 0; ++i) {
    }
    ArchiveFindFree(f);
  }
}

// The name includes the process id so parallel fuzz processes write different files; /dev/shm is
// used when writable, else /tmp.
std::string TempPath() {
  char buf[64];
  snprintf(buf, sizeof buf, "%s/fuzz_archive_%d.dxa",
           access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp", (int)getpid());
  return buf;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Archive a;
  ClearArchive(&a);
  // The input is copied because the in-place open works on the buffer it is given, and the check
  // after it compares that buffer with the untouched input.
  std::vector<unsigned char> image(data, data + size);
  if (size > 0 && OpenArchiveFromMemory(&a, image.data(), size, 1, 0, nullptr, nullptr) == 0) {
    Exercise(&a);
    CloseArchive(&a);
  }
  if (size > 0 && OpenArchiveFromMemory(&a, image.data(), size, 0, 0, nullptr, nullptr) == 0) {
    Exercise(&a);
    CloseArchive(&a);
    // The second open passes 0 where the first passed 1, and this check treats it as the in-place
    // mode: once closed, the buffer must hold the input bytes again, or the run traps.
    if (memcmp(image.data(), data, size) != 0) __builtin_trap();  // in place must restore
  }
  // Both statics run once per process: the path is fixed, and one exit handler removes the file;
  // it rebuilds the same name from the same process id.
  static const std::string path = TempPath();
  static const int cleanup = atexit([] { unlink(TempPath().c_str()); });
  (void)cleanup;
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return 0;
  // An empty input still produces a file, so the stream open also sees zero bytes.
  fwrite(data, 1, size, f);
  fclose(f);
  if (OpenArchiveFileStream(&a, path.c_str(), nullptr) == 0) {
    Exercise(&a);
    CloseArchive(&a);
  }
  return 0;
}
