// Plain files, folder listings, path resolution, locks, tagged memory, the
// error log and the character rules.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/kit_files.h"
#include "platform/kit_plainfile.h"
#include "platform/paths.h"

// ---- character rules ------------------------------------------------------

int GetCharFormat() { return CHAR_FORMAT_SHIFT_JIS; }

// Formats from CHAR_FORMAT_UHC through CHAR_FORMAT_GB2312 (by their numeric order) treat any byte
// from 0x80 as a lead; every other format uses the Shift-JIS lead ranges.
int IsDoubleByteLead(unsigned char b, int format) {
  if (format >= CHAR_FORMAT_UHC && format <= CHAR_FORMAT_GB2312) return b >= 0x80;
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Walks from the start because a trail byte cannot be told apart on its own. A lead byte just
// before the NUL counts as single, and an index past the end gives CHAR_KIND_SINGLE. Example
// "\x82\xA0A": index 1 is TRAIL, index 2 is SINGLE.
int GetCharKindAt(const char* text, size_t index, int format) {
  size_t i = 0;
  while (text[i] != 0) {
    if (IsDoubleByteLead((unsigned char)text[i], format) && text[i + 1] != 0) {
      if (i == index) return CHAR_KIND_LEAD;
      if (i + 1 == index) return CHAR_KIND_TRAIL;
      i += 2;
    } else {
      if (i == index) return CHAR_KIND_SINGLE;
      ++i;
    }
    if (i > index) break;
  }
  return CHAR_KIND_SINGLE;
}

// Double-byte pairs are stepped over whole, so a trail byte that happens to lie in 'a'..'z' is
// left unchanged.
void UpperCaseAscii(char* text, int format) {
  for (size_t i = 0; text[i] != 0;) {
    unsigned char c = (unsigned char)text[i];
    if (IsDoubleByteLead(c, format)) {
      if (text[i + 1] == 0) return;  // a lead byte before the end stands alone
      i += 2;
      continue;
    }
    if (c >= 'a' && c <= 'z') text[i] = (char)(c - 'a' + 'A');
    ++i;
  }
}

void UpperCaseAscii(char* text) { UpperCaseAscii(text, GetCharFormat()); }

// Pairs are skipped so a trail byte equal to ch is not matched. Returns nullptr when absent; ch 0
// is never found, since the loop stops at the NUL.
const char* FindSingleByteChar(const char* text, int ch, int format) {
  for (size_t i = 0; text[i] != 0;) {
    unsigned char c = (unsigned char)text[i];
    if (IsDoubleByteLead(c, format) && text[i + 1] != 0) {
      i += 2;
      continue;
    }
    if (c == (unsigned char)ch) return text + i;
    ++i;
  }
  return nullptr;
}

// ---- locks ---------------------------------------------------------------

void InitLock(KitLock* lock) { lock->impl = new std::recursive_mutex; }
// impl is reset to null so later AcquireLock and ReleaseLock calls do nothing.
void DeleteLock(KitLock* lock) {
  delete static_cast<std::recursive_mutex*>(lock->impl);
  lock->impl = nullptr;
}
// The mutex is recursive: the same thread may acquire again and must release as many times.
void AcquireLock(KitLock* lock) {
  if (lock->impl) static_cast<std::recursive_mutex*>(lock->impl)->lock();
}
void ReleaseLock(KitLock* lock) {
  if (lock->impl) static_cast<std::recursive_mutex*>(lock->impl)->unlock();
}

// ---- tagged memory -------------------------------------------------------

void* AllocTaggedMemory(size_t size, const char* tag) {
  // A size of 0 is turned into 1 byte so a successful zero-size request yields a real block for
  // FreeTaggedMemory. On failure the message goes to the error log and null is returned.
  void* p = malloc(size ? size : 1);
  if (!p) {
    char msg[160];
    snprintf(msg, sizeof msg, "memory: %zu bytes for %s could not be allocated\n", size,
             tag ? tag : "?");
    AppendErrorLog(msg);
  }
  return p;
}

void FreeTaggedMemory(void* block) { free(block); }

// ---- error log -----------------------------------------------------------

namespace {
bool g_log_enabled = true;
std::string g_log_path = "Log.txt";
std::string g_log_recent;
}  // namespace

// Only -1 when logging is off or text is null; 0 even when the file cannot be opened. The
// in-memory copy stops growing once it reaches 64 KiB (the last append may pass that). The file is
// opened and closed on every call, its path resolved through ResolveGamePath each time.
int AppendErrorLog(const char* text) {
  if (!g_log_enabled || !text) return -1;
  if (g_log_recent.size() < 65536) g_log_recent += text;
  FILE* f = fopen(ResolveGamePath(g_log_path.c_str()).c_str(), "ab");
  if (f) {
    fputs(text, f);
    fclose(f);
  }
  return 0;
}
void SetErrorLogEnabled(bool enabled) { g_log_enabled = enabled; }
bool IsErrorLogEnabled() { return g_log_enabled; }
// A null path restores the default name.
void SetErrorLogPath(const char* path) { g_log_path = path ? path : "Log.txt"; }
const char* ErrorLogRecent() { return g_log_recent.c_str(); }
void ClearErrorLogRecent() { g_log_recent.clear(); }

// ---- paths ---------------------------------------------------------------

std::vector<std::string> SplitGamePath(const char* path, bool* absolute) {
  // Example "\Data//Map.dat": absolute, components {"Data", "Map.dat"}. "." and ".." stay as
  // components; ResolveGamePath deals with them.
  std::vector<std::string> parts;
  *absolute = path[0] == '/' || path[0] == '\\';
  std::string cur;
  for (const char* p = path;; ++p) {
    if (*p == 0 || *p == '/' || *p == '\\') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
      if (*p == 0) break;
    } else {
      cur += *p;
    }
  }
  return parts;
}

std::string FoldCase(const std::string& text) {
  std::string s = text;
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
  return s;
}

std::string JoinPath(const std::string& dir, const std::string& name) {
  // "" and "." give the bare name so relative lookups stay relative; a trailing '/' (as in "/")
  // avoids a doubled separator.
  if (dir.empty() || dir == ".") return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

namespace {
// The folder's modification time, device and inode at the time of listing; a change in any of them
// invalidates the listing.
struct FolderListing {
  struct timespec mtime;
  dev_t dev;
  ino_t ino;
  std::map<std::string, std::string> by_folded;  // folded name -> smallest real name
};
std::mutex g_folder_lock;
std::map<std::string, FolderListing> g_folder_cache;

// Names are appended, not replaced, and include "." and ".." as readdir returns them.
bool ListFolder(const std::string& dir, std::vector<std::string>* names) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return false;
  while (struct dirent* e = readdir(d)) names->push_back(e->d_name);
  closedir(d);
  return true;
}

// Among names equal after folding, keeps the byte-wise smallest; *found is untouched when none
// matches.
bool FoldedMatch(const std::vector<std::string>& names, const std::string& name,
                 std::string* found) {
  const std::string want = FoldCase(name);
  bool any = false;
  for (const std::string& n : names) {
    if (FoldCase(n) != want) continue;
    if (!any || n < *found) *found = n;
    any = true;
  }
  return any;
}
}  // namespace

void ClearFolderCache() {
  std::lock_guard<std::mutex> hold(g_folder_lock);
  g_folder_cache.clear();
}

// Uncached: lstat of the exact name first (so a dangling link still counts as present), then a
// folded match over a fresh listing. Cached: the folder must stat as a directory, and its listing
// is rebuilt only when needed.
bool FindNameInFolder(const std::string& dir, const std::string& name, bool cached,
                      std::string* found) {
  if (name.empty()) return false;
  const std::string dir_or_dot = dir.empty() ? "." : dir;
  if (!cached) {
    struct stat st;
    if (lstat(JoinPath(dir, name).c_str(), &st) == 0) {
      *found = name;
      return true;
    }
    std::vector<std::string> names;
    if (!ListFolder(dir, &names)) return false;
    return FoldedMatch(names, name, found);
  }
  struct stat dst;
  if (stat(dir_or_dot.c_str(), &dst) != 0 || !S_ISDIR(dst.st_mode)) return false;
  std::lock_guard<std::mutex> hold(g_folder_lock);
  FolderListing& l = g_folder_cache[dir_or_dot];
  if (l.mtime.tv_sec != dst.st_mtim.tv_sec || l.mtime.tv_nsec != dst.st_mtim.tv_nsec ||
      l.dev != dst.st_dev || l.ino != dst.st_ino || l.by_folded.empty()) {
    std::vector<std::string> names;
    // Cleared first so a failed listing leaves the map empty and the next call lists again.
    l.by_folded.clear();
    if (!ListFolder(dir, &names)) return false;
    // Sorted so the first name stored for each folded key is the smallest.
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) {
      std::string f = FoldCase(n);
      if (!l.by_folded.count(f)) l.by_folded[f] = n;
    }
    l.mtime = dst.st_mtim;
    l.dev = dst.st_dev;
    l.ino = dst.st_ino;
  }
  auto it = l.by_folded.find(FoldCase(name));
  if (it == l.by_folded.end()) return false;
  // The exact name wins over the smallest folded one.
  if (it->second != name) {
    struct stat st;
    // Needed because the map keeps only the smallest name for each folded key, so the exact
    // spelling is checked on disk.
    if (lstat(JoinPath(dir, name).c_str(), &st) == 0) {
      *found = name;
      return true;
    }
  }
  *found = it->second;
  return true;
}

// Walks components left to right, replacing each with the name found in the folder built so far.
// Example: "data/../Save.dat" in a folder holding "SAVE.DAT": "data" is resolved, ".." removes it,
// and "Save.dat" becomes "SAVE.DAT". Null gives "" and an empty result gives ".".
std::string ResolveGamePath(const char* path) {
  if (!path) return std::string();
  bool absolute = false;
  std::vector<std::string> parts = SplitGamePath(path, &absolute);
  std::vector<std::string> out;
  bool unresolved = false;  // once a component is missing, the rest is taken as given
  for (const std::string& c : parts) {
    if (c == ".") continue;
    if (c == "..") {
      // A ".." cancels only a real name; leading ".." of a relative path pile up, and at the root
      // of an absolute path they are dropped.
      if (!out.empty() && out.back() != "..") {
        out.pop_back();
      } else if (!absolute) {
        out.push_back("..");
      }
      continue;
    }
    std::string dir = absolute ? "/" : "";
    for (size_t i = 0; i < out.size(); ++i) dir += (i ? "/" : "") + out[i];
    std::string found;
    // After the first missing component the rest is copied as given, so a path to a file not yet
    // created keeps its spelling.
    if (!unresolved && FindNameInFolder(dir, c, false, &found)) {
      out.push_back(found);
    } else {
      unresolved = true;
      out.push_back(c);
    }
  }
  std::string r = absolute ? "/" : "";
  for (size_t i = 0; i < out.size(); ++i) r += (i ? "/" : "") + out[i];
  if (r.empty()) r = ".";
  return r;
}

// ---- plain files ---------------------------------------------------------

namespace {
// fd -1 marks a free slot; pos is the layer's own offset, since reads use pread; generation counts
// reuses of the slot.
struct PlainSlot {
  int fd;
  int64_t pos;
  bool at_end;
  uint32_t generation;
};
std::mutex g_plain_lock;
std::vector<PlainSlot> g_plain;  // index + 1 in the low 16 bits, generation above
int g_plain_open = 0;

// Must be called with g_plain_lock held. A handle whose generation no longer matches the slot's
// (closed, then the slot reused) is rejected. Example: slot 0 on its third opening has generation
// 3, handle 0x30001.
PlainSlot* FindPlain(PlainFile file) {
  uint32_t index = (file & 0xFFFF);
  if (index == 0 || index > g_plain.size()) return nullptr;
  PlainSlot* s = &g_plain[index - 1];
  if (s->fd < 0 || s->generation != (file >> 16)) return nullptr;
  return s;
}
}  // namespace

// Only regular files are accepted. 0 means failure; a valid handle is never 0 because its low 16
// bits are index + 1.
PlainFile OpenPlainFile(const char* path, int, int, int) {
  if (!path || !*path) return 0;
  std::string real = ResolveGamePath(path);
  int fd = open(real.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return 0;
  }
  std::lock_guard<std::mutex> hold(g_plain_lock);
  size_t i = 0;
  while (i < g_plain.size() && g_plain[i].fd >= 0) ++i;
  if (i == g_plain.size()) {
    // At most 0xFFFF slots, so index + 1 fits in the low 16 bits.
    if (g_plain.size() >= 0xFFFF) {
      close(fd);
      return 0;
    }
    g_plain.push_back(PlainSlot{-1, 0, false, 0});
  }
  PlainSlot& s = g_plain[i];
  s.fd = fd;
  s.pos = 0;
  s.at_end = false;
  // The generation stays in 1..0xFFFF so it fits the upper 16 bits.
  s.generation = (s.generation + 1) & 0xFFFF;
  if (s.generation == 0) s.generation = 1;
  ++g_plain_open;
  return (s.generation << 16) | (uint32_t)(i + 1);
}

int ClosePlainFile(PlainFile file) {
  std::lock_guard<std::mutex> hold(g_plain_lock);
  PlainSlot* s = FindPlain(file);
  if (!s) return -1;
  close(s->fd);
  s->fd = -1;
  --g_plain_open;
  return 0;
}

int PlainFileOpenCount() {
  std::lock_guard<std::mutex> hold(g_plain_lock);
  return g_plain_open;
}

// fd and pos are copied under the lock and the read runs without it; pread uses an explicit offset
// rather than the descriptor's. The slot is found again afterwards, and if the handle was closed
// meanwhile the read reports 0. Example: size 4, count 3, 10 bytes left: pos advances by 10,
// at_end is set, 2 is returned.
size_t ReadPlainFile(void* buffer, size_t size, size_t count, PlainFile file) {
  int fd;
  int64_t pos;
  {
    std::lock_guard<std::mutex> hold(g_plain_lock);
    PlainSlot* s = FindPlain(file);
    if (!s || size == 0 || count == 0) return 0;
    fd = s->fd;
    pos = s->pos;
  }
  // Guards the size * count product against overflow.
  if (count > SIZE_MAX / size) return 0;
  const size_t want = size * count;
  size_t got = 0;
  while (got < want) {
    ssize_t n = pread(fd, static_cast<char*>(buffer) + got, want - got, (off_t)(pos + got));
    // An interrupted read is retried; 0 (end of file) or an error ends the loop with what was read
    // so far.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += (size_t)n;
  }
  std::lock_guard<std::mutex> hold(g_plain_lock);
  PlainSlot* s = FindPlain(file);
  if (!s) return 0;
  s->pos = pos + (int64_t)got;
  if (got < want) s->at_end = true;
  return got / size;
}

// origin 0 is the start, 1 the current position, 2 the end (size from fstat). A negative or
// overflowing result gives -1 and leaves pos as it was; positions past the end are allowed, and
// at_end is cleared.
int SeekPlainFile(PlainFile file, int64_t offset, int origin) {
  std::lock_guard<std::mutex> hold(g_plain_lock);
  PlainSlot* s = FindPlain(file);
  if (!s) return -1;
  int64_t base = 0;
  if (origin == 1) {
    base = s->pos;
  } else if (origin == 2) {
    struct stat st;
    if (fstat(s->fd, &st) != 0) return -1;
    base = st.st_size;
  }
  if ((offset > 0 && base > INT64_MAX - offset) || base + offset < 0) return -1;
  s->pos = base + offset;
  s->at_end = false;
  return 0;
}

int64_t GetPlainFilePosition(PlainFile file) {
  std::lock_guard<std::mutex> hold(g_plain_lock);
  PlainSlot* s = FindPlain(file);
  return s ? s->pos : -1;
}

int IsPlainFileAtEnd(PlainFile file) {
  std::lock_guard<std::mutex> hold(g_plain_lock);
  PlainSlot* s = FindPlain(file);
  if (!s) return -1;
  return s->at_end ? 1 : 0;
}

// Reads complete before ReadPlainFile returns, so a file is always idle.
int IsPlainFileIdle(PlainFile file) { return 1; }

// ---- the map loader's reads ---------------------------------------------

PlainFile OpenFileForReading(const char* path) { return OpenPlainFile(path, 0, 1, 0); }

// 1 even on a short read (*got tells how much); 0 only for an invalid handle.
int ReadFileBytes(PlainFile file, void* buffer, uint32_t size, uint32_t* got) {
  if (got) *got = 0;
  if (GetPlainFilePosition(file) < 0) return 0;
  size_t n = ReadPlainFile(buffer, 1, size, file);
  if (got) *got = (uint32_t)n;
  return 1;
}

// 1 on success, 0 for an invalid handle.
int CloseFileHandle(PlainFile file) { return ClosePlainFile(file) == 0 ? 1 : 0; }

// ---- time ----------------------------------------------------------------

static void FromUnixTime(time_t t, LocalDateTime* out) {
  struct tm tm;
  memset(out, 0, sizeof *out);
  if (!localtime_r(&t, &tm)) return;
  out->year = tm.tm_year + 1900;
  out->month = tm.tm_mon + 1;
  out->day = tm.tm_mday;
  out->hour = tm.tm_hour;
  out->minute = tm.tm_min;
  out->second = tm.tm_sec;
}

// file_time counts 100 ns units; the division drops the sub-second part. Example:
// 116444736000000000 gives secs 0, the 1970 epoch in local time.
void ConvertFileTimeToDate(uint64_t file_time, LocalDateTime* out) {
  // 11644473600 seconds lie between 1601-01-01 and 1970-01-01.
  int64_t secs = (int64_t)(file_time / 10000000ULL) - 11644473600LL;
  FromUnixTime((time_t)secs, out);
}

// ---- folder listings -----------------------------------------------------

namespace {
// used marks a live slot; names holds the sorted matches; next is the index of the next name to
// report.
struct PlainSearch {
  bool used;
  std::string dir;
  std::vector<std::string> names;
  size_t next;
};
std::vector<PlainSearch> g_searches;

// Windows-style wildcard match without regard to ASCII case.
bool WildMatch(const char* name, const char* pat) {
  auto up = [](char c) { return (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c; };
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name) {
    // A '*' records where to backtrack; on a later mismatch it absorbs one more character of the
    // name and matching resumes after it. Example "*.DAT" against "map.dat": the star grows until
    // ".dat" matches.
    if (*pat == '*') {
      star = pat++;
      resume = name;
    } else if (*pat == '?' || (*pat && up(*pat) == up(*name))) {
      ++pat;
      ++name;
    } else if (star) {
      pat = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pat == '*') ++pat;
  // "x.*" also matches "x" (a name without an extension).
  if (pat[0] == '.' && pat[1] == '*') {
    pat += 2;
    while (*pat == '*') ++pat;
  }
  return *pat == 0;
}

// Folders report size 0; when stat fails only the name is filled. The creation time is taken from
// st_ctime.
void FillInfo(const std::string& dir, const std::string& name, FileInfo* info) {
  memset(info, 0, sizeof *info);
  snprintf(info->name, sizeof info->name, "%s", name.c_str());
  struct stat st;
  if (stat(JoinPath(dir, name).c_str(), &st) == 0) {
    info->is_directory = S_ISDIR(st.st_mode) ? 1 : 0;
    info->size = S_ISDIR(st.st_mode) ? 0 : (uint64_t)st.st_size;
    FromUnixTime(st.st_ctime, &info->created);
    FromUnixTime(st.st_mtime, &info->last_written);
  }
}
}  // namespace

// The folder part is resolved with the case rules and the name part matched by WildMatch. Names
// too long for info->name are skipped, and "." or ".." can match "*". -1 when nothing matches,
// with no slot taken; otherwise the slot index with the first entry filled.
int FindFirstPlainFile(const char* pattern, FileInfo* info) {
  if (!pattern || !info) return -1;
  std::string p = pattern;
  size_t cut = p.find_last_of("/\\");
  std::string dir_part = cut == std::string::npos ? "" : p.substr(0, cut + 1);
  std::string name_pat = cut == std::string::npos ? p : p.substr(cut + 1);
  std::string dir = dir_part.empty() ? "." : ResolveGamePath(dir_part.c_str());
  std::vector<std::string> names;
  if (!ListFolder(dir, &names)) return -1;
  std::sort(names.begin(), names.end());
  PlainSearch s;
  s.used = true;
  s.dir = dir;
  s.next = 0;
  for (const std::string& n : names)
    if (n.size() < sizeof info->name && WildMatch(n.c_str(), name_pat.c_str())) s.names.push_back(n);
  if (s.names.empty()) return -1;
  size_t i = 0;
  while (i < g_searches.size() && g_searches[i].used) ++i;
  if (i == g_searches.size()) g_searches.push_back(PlainSearch{});
  g_searches[i] = s;
  FillInfo(dir, g_searches[i].names[0], info);
  g_searches[i].next = 1;
  return (int)i;
}

// -1 once every name is reported, but the slot stays taken until EndPlainFileSearch. A null info
// skips the entry without filling it.
int FindNextPlainFile(int search, FileInfo* info) {
  if (search < 0 || (size_t)search >= g_searches.size() || !g_searches[search].used) return -1;
  PlainSearch& s = g_searches[search];
  if (s.next >= s.names.size()) return -1;
  if (info) FillInfo(s.dir, s.names[s.next], info);
  ++s.next;
  return 0;
}

int EndPlainFileSearch(int search) {
  if (search < 0 || (size_t)search >= g_searches.size() || !g_searches[search].used) return -1;
  // Resetting the slot marks it unused so FindFirstPlainFile can reuse it.
  g_searches[search] = PlainSearch{};
  return 0;
}

// 1 when deleted, 0 otherwise. Folders are refused; with lstat and unlink a symbolic link itself
// is removed, not its target.
int DeletePlainFile(const char* path) {
  if (!path) return 0;
  std::string real = ResolveGamePath(path);
  struct stat st;
  if (lstat(real.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return 0;
  return unlink(real.c_str()) == 0 ? 1 : 0;
}
