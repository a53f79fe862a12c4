/*
 * Lets callers address files inside pack archives as if they were loose files, falling back to the
 * plain file when no pack covers a path. Three tables hold the state: reference-counted archive
 * slots keyed by an identity path, open-file records, and find handles. Each file function either
 * goes to an archive entry stream or to the plain-file calls, depending on the record's kind.
 * FindArchiveForPath picks the archive and takes a reference; closing a file or a find gives that
 * reference back. Only opening and closing a file take g_lock; tell, seek, read and the find
 * functions work without it.
 */
#include "archive/pack_layer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "platform/kit_files.h"
#include "platform/paths.h"

namespace {

// count is the number of open files, finds and callers holding the archive; at 0 the slot stays
// filled until CloseUnreferencedArchives frees it.
struct ArchiveSlot {
  int count;
  Archive archive;
  std::string path;  // the identity: the upper-case absolute path
};

// kind decides which member is live: plain for 0, archive_slot and stream for 1.
struct OpenFileRecord {
  int kind;  // 1 inside an archive, 0 a plain file
  PlainFile plain;
  int archive_slot;
  EntryStream stream;
};

// used marks an occupied element of g_finds; kind 1 uses archive_slot and find, kind 0 uses the
// plain search id.
struct FindHandle {
  bool used;
  int kind;
  int archive_slot;
  ArchiveFind* find;
  int plain;
};

// The cache holds no reference of its own, so slot is only a hint that OpenArchiveShared checks
// against path before trusting it.
struct ArchiveCache {
  int slot;
  std::string path;       // identity of the pack file
  std::string real_path;  // where it lies on disk
  size_t prefix_length;   // bytes of the key form it covers (0 = nothing cached)
};

// g_archive_count is kept equal to the number of non-null entries in g_archives.
ArchiveSlot* g_archives[ARCHIVE_SLOTS];
int g_archive_count = 0;
OpenFileRecord* g_open_files[OPEN_FILE_SLOTS];
int g_open_file_count = 0;
// Lowered only by SetOpenFileCapacity; the slot array stays OPEN_FILE_SLOTS long.
int g_open_file_capacity = OPEN_FILE_SLOTS;
std::vector<FindHandle> g_finds;
ArchiveCache g_archive_cache{-1, std::string(), std::string(), 0};
bool g_started = false;
// Guards the archive and open-file tables while a file is opened or closed.
KitLock g_lock{nullptr};
// Captured once at start, so a later change of the current folder does not move the top of the
// pack search.
std::vector<std::string> g_game_folder;  // real form, one component per element

const char kMessageTableFull[] = "同時に開けるファイルの数が限界を超えました\n";
const char kMessageNoMemory[] = "ファイルの情報を格納するメモリの確保に失敗しました\n";
const char kMessageNotInPack[] = "ＤＸＡファイルの中に指定のファイルは見つかりませんでした\n";

// Doubles the buffer on ERANGE, so it tries 4096, 8192 and so on up to 2 MiB; if the 2 MiB attempt
// also fails, the result is "/".
std::string CurrentFolder() {
  std::vector<char> buf(4096);
  for (;;) {
    if (getcwd(buf.data(), buf.size())) return std::string(buf.data());
    if (errno != ERANGE || buf.size() > (1u << 20)) return std::string("/");
    buf.resize(buf.size() * 2);
  }
}

std::vector<std::string> SplitFolder(const std::string& folder) {
  bool absolute;
  // The process's own paths are taken byte by byte and split on '/' only
  // through the same splitter (a name on disk never holds '\' here).
  return SplitGamePath(folder.c_str(), &absolute);
}

// Archives left without references by an earlier start and end are released before the game folder
// is taken.
void StartLayer() {
  InitLock(&g_lock);
  CloseUnreferencedArchives();
  g_game_folder = SplitFolder(CurrentFolder());
  g_started = true;
}

// A handle is 0xF in the top four bits plus a slot in the low 28 bits, so 0xF0000005 gives slot 5;
// any other top bits, or a slot of 32768 or more, gives nullptr.
OpenFileRecord* RecordOf(FileHandle file) {
  if ((file & 0xF0000000u) != 0xF0000000u) return nullptr;
  uint32_t slot = file & 0x0FFFFFFFu;
  if (slot >= OPEN_FILE_SLOTS) return nullptr;
  return g_open_files[slot];
}

// Only lowers the count and never below 0; the archive itself is closed later by
// CloseUnreferencedArchives.
void DropReference(int slot) {
  if (slot < 0 || slot >= ARCHIVE_SLOTS || !g_archives[slot]) return;
  if (g_archives[slot]->count > 0) --g_archives[slot]->count;
}

// Folds each component of parts[from, to) through FoldCase and joins them with sep.
std::string JoinKey(const std::vector<std::string>& parts, size_t from, size_t to, char sep) {
  std::string s;
  for (size_t i = from; i < to; ++i) {
    if (i > from) s += sep;
    s += FoldCase(parts[i]);
  }
  return s;
}

}  // namespace

// ---- start, end and shared archives --------------------------------------

int InitArchiveLayer() {
  // Starting again fails, but ArchiveOpenFile starts the layer itself when needed.
  if (g_started) return -1;
  StartLayer();
  return 0;
}

// Archives still referenced by open files or finds stay open after the end.
int EndArchiveLayer() {
  if (!g_started) return -1;
  CloseUnreferencedArchives();
  DeleteLock(&g_lock);
  g_started = false;
  return 0;
}

void CloseUnreferencedArchives() {
  for (int i = 0; i < ARCHIVE_SLOTS; ++i) {
    ArchiveSlot* s = g_archives[i];
    if (!s || s->count > 0) continue;
    CloseArchive(&s->archive);
    delete s;
    g_archives[i] = nullptr;
    --g_archive_count;
  }
}

// Tries the hinted slot first, then scans for the same identity; a match only gains a reference,
// so the image, copy, whole and async arguments apply only to a fresh open.
int OpenArchiveShared(int hint, const std::string& key_path, const std::string& real_path,
                      void* image, uint64_t size, int copy, int keep_scrambled, int whole,
                      int async) {
  if (hint >= 0 && hint < ARCHIVE_SLOTS && g_archives[hint] && g_archives[hint]->path == key_path) {
    ++g_archives[hint]->count;
    return hint;
  }
  int empty = -1;
  for (int i = 0; i < ARCHIVE_SLOTS; ++i) {
    if (!g_archives[i]) {
      if (empty < 0) empty = i;
      continue;
    }
    if (g_archives[i]->path == key_path) {
      ++g_archives[i]->count;
      return i;
    }
  }
  // A full table is thinned by dropping archives nobody references before giving up.
  if (g_archive_count >= ARCHIVE_SLOTS) {
    CloseUnreferencedArchives();
    if (g_archive_count >= ARCHIVE_SLOTS) return -1;
  }
  // No empty slot was recorded when the table was full, so one is searched again after the
  // clean-up freed some.
  if (empty < 0 || g_archives[empty]) {
    empty = -1;
    for (int i = 0; i < ARCHIVE_SLOTS && empty < 0; ++i)
      if (!g_archives[i]) empty = i;
    if (empty < 0) return -1;
  }
  ArchiveSlot* s = new (std::nothrow) ArchiveSlot();
  if (!s) return -1;
  ClearArchive(&s->archive);
  int r;
  if (image) {
    r = OpenArchiveFromMemory(&s->archive, image, size, copy, keep_scrambled, nullptr,
                              real_path.c_str());
  } else if (whole) {
    r = OpenArchiveFileWhole(&s->archive, real_path.c_str(), nullptr, async);
  } else {
    r = OpenArchiveFileStream(&s->archive, real_path.c_str(), nullptr);
  }
  // A failed open leaves the tables unchanged.
  if (r != 0) {
    delete s;
    return -1;
  }
  // The new slot starts with one reference: the caller's.
  s->count = 1;
  s->path = key_path;
  g_archives[empty] = s;
  ++g_archive_count;
  return empty;
}

// ---- paths -------------------------------------------------------------------

int MakeFullPath(std::string* key_form, const char* path, std::vector<std::string>* real_form) {
  // Starts from the current folder; an absolute path replaces it. Example: current folder /home/g
  // with "../x" gives the components home, x.
  std::vector<std::string> parts = SplitFolder(CurrentFolder());
  if (path) {
    bool absolute = false;
    std::vector<std::string> rel = SplitGamePath(path, &absolute);
    if (absolute) parts.clear();
    for (const std::string& c : rel) {
      if (c == ".") continue;
      if (c == "..") {
        if (!parts.empty()) parts.pop_back();  // never above the root
        continue;
      }
      parts.push_back(c);
    }
  }
  // The key form always starts with '/', so the root alone is "/".
  if (key_form) *key_form = "/" + JoinKey(parts, 0, parts.size(), '/');
  if (real_form) *real_form = parts;
  return 0;
}

int FindArchiveForPath(const char* path, int* slot, std::string* archive_path,
                       std::string* inner_path) {
  std::string key;
  std::vector<std::string> real;
  MakeFullPath(&key, path, &real);
  auto inner_from = [&](size_t components) {
    return JoinKey(real, components, real.size(), '\\');
  };

  // The pack file found last covers this path too.
  const ArchiveCache& c = g_archive_cache;
  // A cache hit needs the cached prefix followed by '/'. Example: prefix "/G/DATA" (7 bytes) and
  // key "/G/DATA/IMG/A.PNG" give the inner path "IMG\A.PNG".
  if (c.prefix_length > 0 && key.size() > c.prefix_length &&
      key.compare(0, c.prefix_length, c.path, 0, c.prefix_length) == 0 &&
      key[c.prefix_length] == '/') {
    // A cached pack that no longer opens finds nothing: the walk below is
    // not tried again, and the caller takes the plain file.
    int s = OpenArchiveShared(c.slot, c.path, c.real_path, nullptr, 0, 0, 0, 0, 0);
    if (s < 0) return -1;
    if (slot) *slot = s;
    if (archive_path) *archive_path = c.path;
    if (inner_path) {
      *inner_path = key.substr(c.prefix_length + 1);
      for (char& ch : *inner_path) ch = ch == '/' ? '\\' : ch;
    }
    return 0;
  }

  // Walk the folders below the game's folder, shortest first.
  if (real.size() <= g_game_folder.size()) return -1;
  for (size_t i = 0; i < g_game_folder.size(); ++i)
    if (real[i] != g_game_folder[i]) return -1;
  std::string dir = "/" + [&]() {
    std::string s;
    for (size_t i = 0; i < g_game_folder.size(); ++i) s += (i ? "/" : "") + g_game_folder[i];
    return s;
  }();
  // The last component is the file itself and is never tried as a pack. Example: game folder /g
  // and /g/data/img/a.png try DATA.DXA in /g, then IMG.DXA in /g/data.
  for (size_t k = g_game_folder.size(); k + 1 < real.size(); ++k) {
    std::string pack_name;
    if (FindNameInFolder(dir, real[k] + ".DXA", true, &pack_name)) {
      std::string prefix_key = "/" + JoinKey(real, 0, k + 1, '/');
      std::string pack_key = prefix_key + ".DXA";
      std::string pack_real = JoinPath(dir, pack_name);
      // A pack that exists but does not open does not end the walk; the search goes on inside its
      // folder.
      int s = OpenArchiveShared(-1, pack_key, pack_real, nullptr, 0, 0, 0, 0, 0);
      if (s >= 0) {
        // The cache keeps the slot without a reference; the caller's reference is the one just
        // taken.
        g_archive_cache.slot = s;
        g_archive_cache.path = pack_key;
        g_archive_cache.real_path = pack_real;
        g_archive_cache.prefix_length = prefix_key.size();
        if (slot) *slot = s;
        if (archive_path) *archive_path = pack_key;
        if (inner_path) *inner_path = inner_from(k + 1);
        return 0;
      }
    }
    // Go down into the folder (any letter case); a missing one ends the walk.
    std::string sub;
    if (!FindNameInFolder(dir, real[k], true, &sub)) return -1;
    dir = JoinPath(dir, sub);
  }
  return -1;
}

// ---- the file functions ------------------------------------------------------

FileHandle ArchiveOpenFile(const char* path, int cache, int unused, int async) {
  // The layer starts itself on the first open.
  if (!path) return 0;
  if (!g_started) StartLayer();
  AcquireLock(&g_lock);
  // The count is checked against the capacity before any slot is searched, so a lowered capacity
  // refuses opens even while slots are free.
  if (g_open_file_count >= g_open_file_capacity) {
    ReleaseLock(&g_lock);
    AppendErrorLog(kMessageTableFull);
    return 0;
  }
  int slot = 0;
  while (slot < OPEN_FILE_SLOTS && g_open_files[slot]) ++slot;
  OpenFileRecord* r = slot < OPEN_FILE_SLOTS ? new (std::nothrow) OpenFileRecord() : nullptr;
  if (!r) {
    ReleaseLock(&g_lock);
    AppendErrorLog(slot < OPEN_FILE_SLOTS ? kMessageNoMemory : kMessageTableFull);
    return 0;
  }
  int archive_slot = -1;
  std::string inner;
  // The reference taken here belongs to the record and is returned by ArchiveCloseFile, or right
  // away when the entry fails to open.
  if (FindArchiveForPath(path, &archive_slot, nullptr, &inner) == 0) {
    r->kind = 1;
    r->archive_slot = archive_slot;
    // A name missing from the pack fails the open; the plain file is not tried then.
    if (OpenArchiveEntry(&r->stream, &g_archives[archive_slot]->archive, inner.c_str(), async) != 0) {
      AppendErrorLog(kMessageNotInPack);
      DropReference(archive_slot);
      delete r;
      ReleaseLock(&g_lock);
      return 0;
    }
  } else {
    r->kind = 0;
    r->archive_slot = -1;
    r->plain = OpenPlainFile(path, cache, 1, async);
    if (!r->plain) {
      delete r;
      ReleaseLock(&g_lock);
      return 0;
    }
  }
  g_open_files[slot] = r;
  ++g_open_file_count;
  ReleaseLock(&g_lock);
  // Builds the handle that RecordOf decodes.
  return (FileHandle)slot | 0xF0000000u;
}

// Also closes files left open when the layer was ended (the lock is gone
// then, and taking it does nothing).
int ArchiveCloseFile(FileHandle file) {
  // The lock is taken before the record is looked up, so a close cannot interleave with an open
  // touching the same tables.
  AcquireLock(&g_lock);
  OpenFileRecord* r = RecordOf(file);
  if (!r) {
    ReleaseLock(&g_lock);
    return -1;
  }
  if (r->kind == 1) {
    // The archive stays loaded after this; only its count falls.
    DropReference(r->archive_slot);
    CloseArchiveEntry(&r->stream);
  } else {
    ClosePlainFile(r->plain);
  }
  delete r;
  // RecordOf has already checked that the slot is in range.
  g_open_files[file & 0x0FFFFFFFu] = nullptr;
  --g_open_file_count;
  ReleaseLock(&g_lock);
  return 0;
}

int64_t ArchiveTell(FileHandle file) {
  OpenFileRecord* r = RecordOf(file);
  if (!r) return -1;
  return r->kind == 1 ? TellArchiveEntry(&r->stream) : GetPlainFilePosition(r->plain);
}

int ArchiveSeek(FileHandle file, int64_t offset, int origin) {
  OpenFileRecord* r = RecordOf(file);
  if (!r) return -1;
  return r->kind == 1 ? SeekArchiveEntry(&r->stream, offset, origin)
                      : SeekPlainFile(r->plain, offset, origin);
}

// Returns whole items: a partial item is dropped by got / size, so with size 4, count 3 and 10
// bytes left the result is 2. A size times count that overflows returns 0.
int64_t ArchiveRead(void* buffer, size_t size, size_t count, FileHandle file) {
  OpenFileRecord* r = RecordOf(file);
  if (!r) return -1;
  if (size == 0 || count == 0) return 0;
  if (count > SIZE_MAX / size) return 0;
  if (r->kind == 0) return (int64_t)ReadPlainFile(buffer, size, count, r->plain);
  uint64_t got = ReadArchiveEntry(&r->stream, buffer, (uint64_t)size * count);
  return (int64_t)(got / size);
}

// Both kinds report -1 at the end and 0 otherwise.
int ArchiveEof(FileHandle file) {
  OpenFileRecord* r = RecordOf(file);
  if (!r) return -1;
  if (r->kind == 1) return IsArchiveEntryAtEnd(&r->stream);
  return IsPlainFileAtEnd(r->plain) ? -1 : 0;
}

int ArchiveIdleCheck(FileHandle file) {
  OpenFileRecord* r = RecordOf(file);
  if (!r) return -1;
  return r->kind == 1 ? FinishArchiveRead(&r->stream) : IsPlainFileIdle(r->plain);
}

// A failing chdir is ignored, the result is always 0, and the game folder stays where it was.
int ArchiveSetCurrentDirectory(const char* path) {
  if (path) (void)!chdir(ResolveGamePath(path).c_str());
  return 0;
}

// The buffer must hold 512 bytes: a 511-byte path plus its NUL fits, while a longer one leaves an
// empty string and returns -1.
int ArchiveGetCurrentDirectory(char* buffer512) {
  std::string cwd = CurrentFolder();
  if (cwd.size() > 511) {
    buffer512[0] = 0;
    return -1;
  }
  memcpy(buffer512, cwd.c_str(), cwd.size() + 1);
  return 0;
}

// Reuses the first unused element; g_finds only grows, and an element pushed for a failed search
// stays unused for the next search.
int ArchiveFindFirst(const char* pattern, FileInfo* info) {
  if (!pattern) return -1;
  size_t h = 0;
  while (h < g_finds.size() && g_finds[h].used) ++h;
  if (h == g_finds.size()) g_finds.push_back(FindHandle{});
  FindHandle f{true, 0, -1, nullptr, -1};
  std::string inner;
  int slot = -1;
  if (FindArchiveForPath(pattern, &slot, nullptr, &inner) == 0) {
    f.kind = 1;
    f.archive_slot = slot;
    // With no first match the reference taken by FindArchiveForPath is returned at once.
    f.find = ArchiveFindFirstEntry(&g_archives[slot]->archive, inner.c_str(), info);
    if (!f.find) {
      DropReference(slot);
      return -1;
    }
  } else {
    f.plain = FindFirstPlainFile(pattern, info);
    if (f.plain < 0) return -1;
  }
  g_finds[h] = f;
  return (int)h;
}

int ArchiveFindNext(int find, FileInfo* info) {
  if (find < 0 || (size_t)find >= g_finds.size() || !g_finds[find].used) return -1;
  FindHandle& f = g_finds[find];
  return f.kind == 1 ? ArchiveFindNextEntry(f.find, info) : FindNextPlainFile(f.plain, info);
}

// Resetting the element clears used, so ArchiveFindFirst can reuse it.
int ArchiveFindClose(int find) {
  if (find < 0 || (size_t)find >= g_finds.size() || !g_finds[find].used) return -1;
  FindHandle& f = g_finds[find];
  if (f.kind == 1) {
    ArchiveFindFree(f.find);
    DropReference(f.archive_slot);
  } else {
    EndPlainFileSearch(f.plain);
  }
  f = FindHandle{};
  return 0;
}

// The order must match the slots of FileFunctionTable.
const FileFunctionTable* ArchiveFileFunctions() {
  static const FileFunctionTable table = {
      ArchiveOpenFile, ArchiveCloseFile, ArchiveTell, ArchiveSeek,
      ArchiveRead, ArchiveEof, ArchiveIdleCheck, ArchiveSetCurrentDirectory,
      ArchiveGetCurrentDirectory, ArchiveFindFirst, ArchiveFindNext, ArchiveFindClose,
  };
  return &table;
}

// ---- for tests ------------------------------------------------------------

int ArchiveSlotsInUse() { return g_archive_count; }

int ArchiveSlotReferences(int slot) {
  if (slot < 0 || slot >= ARCHIVE_SLOTS || !g_archives[slot]) return -1;
  return g_archives[slot]->count;
}

void SetOpenFileCapacity(int capacity) {
  // Zero, a negative value or one above OPEN_FILE_SLOTS restores the full table.
  g_open_file_capacity = capacity <= 0 || capacity > OPEN_FILE_SLOTS ? OPEN_FILE_SLOTS : capacity;
}
