// Placeholder kit operations until the real file layer lands.
#include <cstdio>

#include "platform/kit.h"

int OpenLineReader(const char*, int) { return 0; }
int ReadNextLine(char*, int, int) { return -1; }
int CloseLineReader(int) { return -1; }

// Appends 64 KiB chunks to out, which is emptied only after the file opens; a failed open leaves
// out untouched and returns false.
static bool ReadAll(const char* path, std::vector<unsigned char>* out) {
  FILE* f = fopen(path, "rb");
  if (!f) return false;
  out->clear();
  unsigned char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out->insert(out->end(), buf, buf + n);
  fclose(f);
  return true;
}
bool ReadWholeFile(const char* path, std::vector<unsigned char>* out) { return ReadAll(path, out); }
bool ReadPlainWholeFile(const char* path, std::vector<unsigned char>* out) { return ReadAll(path, out); }
// The path comes back unchanged, so it resolves against the current folder.
std::string ResolveGamePath(const char* path) { return path; }
bool WriteFileAtomic(const char* path, const void* data, size_t size) {
  FILE* f = fopen(path, "wb");
  if (!f) return false;
  bool ok = fwrite(data, 1, size, f) == size;
  // Success needs every byte written and a successful close, which flushes what stdio still
  // buffers.
  return fclose(f) == 0 && ok;
}

#include "platform/internal.h"
int FilesInit() { return 0; }
void FilesShutdown() {}
