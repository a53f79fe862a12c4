// The kit's file layer: whole-file reads and the text-line reader through the
// file-function table, plain whole-file reads and atomic writes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "archive/pack_layer.h"
#include "platform/filetable.h"
#include "platform/handles.h"
#include "platform/internal.h"
#include "platform/kit_files.h"
#include "platform/paths.h"

// ---- the plain-file table --------------------------------------------------

namespace {
FileHandle PlainOpen(const char* path, int cache, int, int async) {
  return OpenPlainFile(path, cache, 1, async);
}
int PlainClose(FileHandle f) { return ClosePlainFile(f); }
int64_t PlainTell(FileHandle f) { return GetPlainFilePosition(f); }
int PlainSeek(FileHandle f, int64_t off, int origin) { return SeekPlainFile(f, off, origin); }
int64_t PlainRead(void* buf, size_t size, size_t count, FileHandle f) {
  if (GetPlainFilePosition(f) < 0) return -1;
  return (int64_t)ReadPlainFile(buf, size, count, f);
}
int PlainEof(FileHandle f) {
  int r = IsPlainFileAtEnd(f);
  return r < 0 ? -1 : (r ? -1 : 0);
}
int PlainIdle(FileHandle f) { return GetPlainFilePosition(f) < 0 ? -1 : IsPlainFileIdle(f); }
int PlainSetDirectory(const char* path) {
  if (path) (void)!chdir(ResolveGamePath(path).c_str());
  return 0;
}
int PlainGetDirectory(char* buffer) {
  if (!getcwd(buffer, 512)) buffer[0] = 0;
  return 0;
}

const FileFunctionTable kPlainTable = {
    PlainOpen, PlainClose, PlainTell, PlainSeek, PlainRead, PlainEof, PlainIdle,
    PlainSetDirectory, PlainGetDirectory, FindFirstPlainFile, FindNextPlainFile,
    EndPlainFileSearch,
};
// Until a table is installed, the pack-file layer's is used (it starts
// itself on its first open).
const FileFunctionTable* g_installed = nullptr;
const FileFunctionTable* Table() { return g_installed ? g_installed : ArchiveFileFunctions(); }
}  // namespace

const FileFunctionTable* PlainFileFunctions() { return &kPlainTable; }
void InstallFileFunctions(const FileFunctionTable* table) {
  g_installed = table ? table : &kPlainTable;
}
const FileFunctionTable* GetFileFunctions() { return Table(); }

// ---- whole files -----------------------------------------------------------

// Larger files are refused rather than allocated.
static const int64_t kMaxWholeFile = 1LL << 30;

bool ReadWholeFile(const char* path, std::vector<unsigned char>* out) {
  out->clear();
  if (!path || !*path) return false;
  const FileFunctionTable* t = Table();
  FileHandle f = t->open(path, 0, 1, 0);
  if (f == 0) return false;
  bool ok = false;
  if (t->seek(f, 0, 2) == 0) {
    int64_t size = t->tell(f);
    if (size >= 0 && size <= kMaxWholeFile && t->seek(f, 0, 0) == 0) {
      out->resize((size_t)size);
      ok = size == 0 || t->read(out->data(), (size_t)size, 1, f) == 1;
    }
  }
  t->close(f);
  if (!ok) out->clear();
  return ok;
}

bool ReadPlainWholeFile(const char* path, std::vector<unsigned char>* out) {
  out->clear();
  if (!path || !*path) return false;
  PlainFile f = OpenPlainFile(path, 0, 1, 0);
  if (f == 0) return false;
  bool ok = false;
  if (SeekPlainFile(f, 0, 2) == 0) {
    int64_t size = GetPlainFilePosition(f);
    if (size >= 0 && size <= kMaxWholeFile && SeekPlainFile(f, 0, 0) == 0) {
      out->resize((size_t)size);
      ok = size == 0 || ReadPlainFile(out->data(), (size_t)size, 1, f) == 1;
    }
  }
  ClosePlainFile(f);
  if (!ok) out->clear();
  return ok;
}

bool PlainFileExists(const char* path) {
  if (!path || !*path) return false;
  PlainFile f = OpenPlainFile(path, 0, 1, 0);
  if (f == 0) return false;
  ClosePlainFile(f);
  return true;
}

bool WriteFileAtomic(const char* path, const void* data, size_t size) {
  if (!path || !*path) return false;
  // The folder must exist (it is never created); an existing file whose name
  // differs only in case is replaced under its own name.
  std::string real = ResolveGamePath(path);
  size_t cut = real.rfind('/');
  std::string dir = cut == std::string::npos ? "." : (cut == 0 ? "/" : real.substr(0, cut));
  struct stat st;
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  mode_t mode = 0644;
  if (stat(real.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return false;
    // A read-only file is left as it is: the rename would replace it, since
    // only the folder's permission counts for that. Its mode bits decide as
    // well as access(): root passes every access() check, yet a file with no
    // write bit is read-only to it too. The new file keeps the old one's mode.
    if ((st.st_mode & 0222) == 0 || access(real.c_str(), W_OK) != 0) return false;
    mode = st.st_mode & 0777;
  }
  std::string tmpl = real + ".tmpXXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back(0);
  int fd = mkstemp(name.data());
  if (fd < 0) return false;
  const char* p = static_cast<const char*>(data);
  size_t done = 0;
  bool ok = true;
  while (done < size) {
    ssize_t n = write(fd, p + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    done += (size_t)n;
  }
  if (ok) ok = fchmod(fd, mode) == 0 && fsync(fd) == 0;
  if (close(fd) != 0) ok = false;
  if (ok) ok = rename(name.data(), real.c_str()) == 0;
  if (!ok) {
    unlink(name.data());
    return false;
  }
  int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
  return true;
}

// ---- the text-line reader ------------------------------------------------

namespace {
const int HANDLE_LINE_READER = 3;
struct LineReader {
  bool used;
  FileHandle file;
  const FileFunctionTable* table;
};
std::vector<LineReader> g_readers;

LineReader* FindReader(int handle) {
  int i = HandleIndex(handle, HANDLE_LINE_READER);
  if (i < 0 || (size_t)i >= g_readers.size() || !g_readers[i].used) return nullptr;
  return &g_readers[i];
}
}  // namespace

int OpenLineReader(const char* path, int flags) {
  if (!path || !*path) return 0;
  const FileFunctionTable* t = Table();
  FileHandle f = t->open(path, 0, 1, 0);
  if (f == 0) return 0;
  size_t i = 0;
  while (i < g_readers.size() && g_readers[i].used) ++i;
  if (i == g_readers.size()) g_readers.push_back(LineReader{});
  g_readers[i] = LineReader{true, f, t};
  return NewHandle(HANDLE_LINE_READER, (int)i);
}

int CloseLineReader(int handle) {
  LineReader* r = FindReader(handle);
  if (!r) return -1;
  r->table->close(r->file);
  *r = LineReader{};
  ReleaseHandle(handle);
  return 0;
}

// Reads up to size - 1 bytes from the current position, returns the line
// before its LF (a CR before the LF is dropped) and seeks to just behind the
// line end. A line that does not fit is cut at size - 1 bytes, or one byte
// earlier when a double-byte character would be split there, and continues
// at the next call; the line end of a line that exactly fills the buffer
// lies beyond the read, so the next call gives an empty line. -1 when no byte
// is left; the buffer is then left as it was.
int ReadNextLine(char* buffer, int size, int handle) {
  LineReader* r = FindReader(handle);
  if (!r || !buffer || size < 2) return -1;
  const FileFunctionTable* t = r->table;
  if (t->eof(r->file) != 0) return -1;
  int64_t start = t->tell(r->file);
  if (start < 0) return -1;
  std::vector<char> tmp((size_t)size - 1);
  int64_t got = t->read(tmp.data(), 1, tmp.size(), r->file);
  while (t->idle(r->file) == 0) {
  }
  if (got <= 0) {
    t->seek(r->file, start, 0);
    return -1;
  }
  const size_t n = (size_t)got;
  size_t len;
  size_t consumed;
  const void* lf = memchr(tmp.data(), '\n', n);
  if (lf) {
    size_t at = (size_t)(static_cast<const char*>(lf) - tmp.data());
    len = (at > 0 && tmp[at - 1] == '\r') ? at - 1 : at;
    consumed = at + 1;
  } else if (n < tmp.size()) {
    // The last line of the file, without a line end.
    len = (n > 0 && tmp[n - 1] == '\r') ? n - 1 : n;
    consumed = n;
  } else {
    // The line goes on. A CR in the last place belongs to the line end.
    size_t limit = tmp[n - 1] == '\r' ? n - 1 : n;
    const int format = GetCharFormat();
    size_t i = 0;
    while (i < limit) {
      if (IsDoubleByteLead((unsigned char)tmp[i], format)) {
        if (i + 1 >= limit) break;
        i += 2;
      } else {
        ++i;
      }
    }
    if (i == 0) i = limit > 0 ? limit : 1;  // always make progress
    len = i > n ? n : i;
    consumed = len;
  }
  memcpy(buffer, tmp.data(), len);
  buffer[len] = 0;
  t->seek(r->file, start + (int64_t)consumed, 0);
  return (int)len;
}

// ---- start and stop --------------------------------------------------------

namespace {
char g_start_directory[512];
}

// The kit starts the pack-file layer and installs its file functions, then
// notes the current folder; at the end it puts the folder back and ends the
// layer.
int FilesInit() {
  InitArchiveLayer();
  InstallFileFunctions(ArchiveFileFunctions());
  Table()->get_directory(g_start_directory);
  return 0;
}

void FilesShutdown() {
  if (g_start_directory[0]) Table()->set_directory(g_start_directory);
  EndArchiveLayer();
}
