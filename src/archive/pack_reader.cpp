#include "archive/pack_reader.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Decoded files larger than this are refused rather than allocated.
const uint64_t kMaxEntrySize = 1ULL << 30;

int Version(const Archive* a) { return a->header.version; }

uint64_t AllOnes(const Archive* a) { return a->layout32 ? 0xFFFFFFFFULL : ~0ULL; }

// True when [offset, offset + length) lies within size.
bool Within(uint64_t offset, uint64_t length, uint64_t size) {
  return offset <= size && length <= size - offset;
}

bool GetDirectory(const Archive* a, uint64_t dir, ArchiveDirectory* out) {
  const uint64_t base = a->header.directory_table_address;
  const int w = ArchiveDirectorySize(Version(a));
  if (dir > a->header.head_size || !Within(base, dir, a->header.head_size) ||
      !Within(base + dir, (uint64_t)w, a->header.head_size))
    return false;
  ParseArchiveDirectory(a->tables + base + dir, Version(a), out);
  return true;
}

// Entry i of a directory, checked against the tables block.
bool GetDirectoryEntry(const Archive* a, const ArchiveDirectory& d, uint64_t i,
                       ArchiveFileEntry* out) {
  const uint64_t w = (uint64_t)ArchiveFileEntrySize(Version(a));
  const uint64_t size = a->header.head_size;
  if (i >= d.file_count || d.file_count > size / w) return false;
  const uint64_t base = a->header.file_table_address;
  if (!Within(base, d.file_head_address, size)) return false;
  const uint64_t at = base + d.file_head_address;
  if (!Within(at, (i + 1) * w, size)) return false;
  ParseArchiveFileEntry(a->tables + at + i * w, Version(a), out);
  return true;
}

// The name entry of a file entry: its search form (4 + L*4 bytes) and the
// original name, both inside the tables block. nullptr when out of bounds.
const unsigned char* GetNameEntry(const Archive* a, const ArchiveFileEntry& e,
                                  const char** original, size_t* original_len) {
  const uint64_t size = a->header.head_size;
  if (!Within(e.name_address, 4, size)) return nullptr;
  const unsigned char* p = a->tables + e.name_address;
  const uint64_t l = ReadLe(p, 2);
  if (!Within(e.name_address, 4 + l * 4, size)) return nullptr;
  if (original) {
    uint64_t start = e.name_address + 4 + l * 4;
    const void* nul = memchr(a->tables + start, 0, (size_t)(size - start));
    if (!nul) return nullptr;
    *original = reinterpret_cast<const char*>(a->tables + start);
    *original_len = (size_t)(static_cast<const unsigned char*>(nul) - (a->tables + start));
  }
  return p;
}

bool NameMatches(const Archive* a, const ArchiveFileEntry& e, const NameKey* key) {
  const unsigned char* p = GetNameEntry(a, e, nullptr, nullptr);
  if (!p) return false;
  if (ReadLe(p, 2) != key->length || ReadLe(p + 2, 2) != key->parity) return false;
  return memcmp(p + 4, key->bytes, (size_t)key->length * 4) == 0;
}

bool IsDirectoryEntry(const ArchiveFileEntry& e) {
  return (e.attributes & ARCHIVE_DIRECTORY_BIT) != 0;
}

// Searches the current directory for an entry of the wanted kind.
bool FindInCurrent(const Archive* a, const NameKey* key, bool directory, ArchiveFileEntry* out) {
  ArchiveDirectory d;
  if (!GetDirectory(a, a->current_directory, &d)) return false;
  for (uint64_t i = 0; i < d.file_count; ++i) {
    ArchiveFileEntry e;
    if (!GetDirectoryEntry(a, d, i, &e)) return false;
    if (IsDirectoryEntry(e) != directory) continue;
    if (NameMatches(a, e, key)) {
      *out = e;
      return true;
    }
  }
  return false;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Checks the header's addresses against the file and the tables block.
bool CheckHeader(const Archive* a) {
  const ArchiveHeader& h = a->header;
  if (h.version > ARCHIVE_MAX_VERSION) return false;
  if ((uint64_t)ArchiveHeaderSize(h.version) > a->file_size) return false;
  if (!Within(h.name_table_address, h.head_size, a->file_size)) return false;
  if (h.data_address > a->file_size) return false;
  if (h.file_table_address > h.head_size) return false;
  return Within(h.directory_table_address, (uint64_t)ArchiveDirectorySize(h.version),
                h.head_size);
}

// A pack that shows the magic under neither key was made with other key
// constants (the filler byte, the per-position operations and the fallback
// byte are this game's own) or is no pack at all. It is passed over, and its
// folder read from disk; that is said once per pack on stderr, as the layer
// tries the pack again at every lookup.
void ReportForeignPack(const char* path) {
  static std::set<std::string> reported;
  const std::string name = path && *path ? path : "(a pack in memory)";
  if (!reported.insert(name).second) return;
  fprintf(stderr,
          "glimspark: %s is not a pack this game can open (made with other key constants, "
          "or damaged); repack its folder with mkpack or use the loose folder\n",
          name.c_str());
}

// Reads and checks the magic and header through the plain file; fills the
// key (default, else the fallback) and the header.
bool ReadHeaderFromFile(Archive* a, const char* key_string) {
  unsigned char head[48];
  MakeArchiveKey(key_string, &a->key);
  if (ReadAndUnscramble(a->file, head, 4, &a->key, 0) != 0) return false;
  if (ReadLe(head, 2) != ARCHIVE_MAGIC) {
    MakeFallbackKey(&a->key);
    if (SeekPlainFile(a->file, 0, 0) != 0) return false;
    if (ReadAndUnscramble(a->file, head, 4, &a->key, 0) != 0) return false;
    if (ReadLe(head, 2) != ARCHIVE_MAGIC) {
      ReportForeignPack(a->path);
      return false;
    }
  }
  const int version = (int)ReadLe(head + 2, 2);
  if (version > ARCHIVE_MAX_VERSION) return false;
  if (ReadAndUnscramble(a->file, head + 4, (uint64_t)ArchiveHeaderSize(version) - 4, &a->key,
                        4) != 0)
    return false;
  ParseArchiveHeader(head, &a->header);
  a->layout32 = version < 6 ? 1 : 0;
  a->char_format = CharFormatOfCodePage(version, a->header.code_page);
  return true;
}

bool ReadTablesFromFile(Archive* a) {
  if (!CheckHeader(a)) return false;
  a->tables = static_cast<unsigned char*>(AllocTaggedMemory(a->header.head_size, "pack tables"));
  if (!a->tables) return false;
  a->tables_owned = true;
  if (SeekPlainFile(a->file, (int64_t)a->header.name_table_address, 0) != 0) return false;
  const int64_t key_position = Version(a) >= 5 ? 0 : -1;
  return ReadAndUnscramble(a->file, a->tables, a->header.head_size, &a->key, key_position) == 0;
}

int64_t PlainFileSize(PlainFile f) {
  if (SeekPlainFile(f, 0, 2) != 0) return -1;
  int64_t size = GetPlainFilePosition(f);
  if (SeekPlainFile(f, 0, 0) != 0) return -1;
  return size;
}

void ReleaseArchive(Archive* a) {
  if (a->file) ClosePlainFile(a->file);
  if (a->tables_owned) FreeTaggedMemory(a->tables);
  a->file = 0;
  a->tables = nullptr;
  a->tables_owned = false;
}

bool CopyPath(Archive* a, const char* path) {
  a->path[0] = 0;
  if (!path) return true;
  size_t n = strlen(path);
  if (n >= sizeof a->path) return false;
  memcpy(a->path, path, n + 1);
  return true;
}

// Walks every file of a directory tree of an in-memory image and
// exclusive-ors its stored bytes at key position = its data size. Each
// directory is walked once, so a directory entry that points back at itself
// or at an ancestor ends the walk there; the walk keeps its own stack, so a
// deep tree cannot exhaust the program's.
void ScrambleTree(Archive* a, uint64_t root) {
  std::set<uint64_t> seen;
  std::vector<uint64_t> pending{root};
  while (!pending.empty()) {
    const uint64_t directory = pending.back();
    pending.pop_back();
    if (!seen.insert(directory).second) continue;
    ArchiveDirectory d;
    if (!GetDirectory(a, directory, &d)) continue;
    for (uint64_t i = 0; i < d.file_count; ++i) {
      ArchiveFileEntry e;
      if (!GetDirectoryEntry(a, d, i, &e)) break;
      if (IsDirectoryEntry(e)) {
        pending.push_back(e.data_address);
        continue;
      }
      if (e.data_size == 0) continue;
      const uint64_t len = IsStoredRaw(e, Version(a)) ? e.data_size : e.stored_size;
      if (!Within(a->header.data_address, e.data_address, a->image_size)) continue;
      const uint64_t at = a->header.data_address + e.data_address;
      if (!Within(at, len, a->image_size)) continue;
      // Stored bytes that overlap the tables would change the tables this walk
      // reads, and the walk at the close would no longer undo this one.
      const uint64_t t = a->header.name_table_address;
      if (at < t + a->header.head_size && t < at + len) continue;
      XorWithKey(a->image + at, len, e.data_size, &a->key);
    }
  }
}

int ScrambleFileData(Archive* a, uint64_t directory) {
  if (!a->in_memory || !a->image) return -1;
  ScrambleTree(a, directory);
  return 0;
}

}  // namespace

int ClearArchive(Archive* a) {
  memset(a, 0, sizeof *a);
  return 0;
}

int OpenArchiveFileStream(Archive* a, const char* path, const char* key_string) {
  if (a->file || a->image) return -1;
  memset(&a->header, 0, sizeof a->header);
  if (!path || !CopyPath(a, path)) return -1;
  a->file = OpenPlainFile(path, 0, 1, 0);
  if (!a->file) return -1;
  int64_t size = PlainFileSize(a->file);
  a->file_size = size < 0 ? 0 : (uint64_t)size;
  if (size < 0 || !ReadHeaderFromFile(a, key_string) || !ReadTablesFromFile(a)) {
    ReleaseArchive(a);
    ClearArchive(a);
    return -1;
  }
  a->current_directory = 0;
  a->in_memory = a->caller_image = a->copy = a->keep_scrambled = 0;
  return 0;
}

int OpenArchiveFileWhole(Archive* a, const char* path, const char* key_string, int async) {
  if (OpenArchiveFileStream(a, path, key_string) != 0) return -1;
  bool ok = a->file_size <= SIZE_MAX;
  if (ok) {
    a->image = static_cast<unsigned char*>(AllocTaggedMemory(a->file_size, "pack image"));
    ok = a->image != nullptr;
  }
  if (ok) {
    a->image_size = a->file_size;
    ok = SeekPlainFile(a->file, 0, 0) == 0 &&
         (a->file_size == 0 || ReadPlainFile(a->image, (size_t)a->file_size, 1, a->file) == 1);
  }
  if (!ok) {
    FreeTaggedMemory(a->image);
    a->image = nullptr;
    ReleaseArchive(a);
    ClearArchive(a);
    return -1;
  }
  // The read is done within the call; unscramble the image now.
  ClosePlainFile(a->file);
  a->file = 0;
  a->in_memory = 1;
  a->caller_image = 0;
  if (Version(a) <= 4) {
    XorWithKey(a->image, a->image_size, 0, &a->key);
  } else {
    ScrambleFileData(a, 0);
  }
  a->whole_pending = 0;
  return 0;
}

int FinishWholeLoad(Archive* a) { return 1; }

int OpenArchiveFromMemory(Archive* a, void* image, uint64_t size, int copy, int keep_scrambled,
                          const char* key_string, const char* path) {
  if (copy) keep_scrambled = 0;
  if (a->file || a->image || !image) return -1;
  if (!CopyPath(a, path)) return -1;
  MakeArchiveKey(key_string, &a->key);
  unsigned char* work = static_cast<unsigned char*>(image);
  if (copy) {
    if (size > SIZE_MAX) return -1;
    work = static_cast<unsigned char*>(AllocTaggedMemory((size_t)size, "pack copy"));
    if (!work) return -1;
    memcpy(work, image, (size_t)size);
    a->caller_image_ptr = static_cast<unsigned char*>(image);
  }
  auto fail = [&]() {
    if (copy) FreeTaggedMemory(work);
    ClearArchive(a);
    return -1;
  };
  a->file_size = size;
  a->image_size = size;
  unsigned char head[48];
  if (size < 4) return fail();
  memcpy(head, work, 4);
  XorWithKey(head, 4, 0, &a->key);
  if (ReadLe(head, 2) != ARCHIVE_MAGIC) {
    MakeFallbackKey(&a->key);
    memcpy(head, work, 4);
    XorWithKey(head, 4, 0, &a->key);
    if (ReadLe(head, 2) != ARCHIVE_MAGIC) {
      ReportForeignPack(path);
      return fail();
    }
  }
  const int version = (int)ReadLe(head + 2, 2);
  if (version > ARCHIVE_MAX_VERSION || size < (uint64_t)ArchiveHeaderSize(version)) return fail();
  memcpy(head, work, (size_t)ArchiveHeaderSize(version));
  XorWithKey(head, (uint64_t)ArchiveHeaderSize(version), 0, &a->key);
  ParseArchiveHeader(head, &a->header);
  a->layout32 = version < 6 ? 1 : 0;
  a->char_format = CharFormatOfCodePage(version, a->header.code_page);
  if (!CheckHeader(a)) return fail();
  const uint64_t tables_at = a->header.name_table_address;
  const uint64_t tables_key = version <= 4 ? tables_at : 0;
  a->image = work;
  if (keep_scrambled) {
    a->tables = static_cast<unsigned char*>(AllocTaggedMemory(a->header.head_size, "pack tables"));
    if (!a->tables) return fail();
    a->tables_owned = true;
    memcpy(a->tables, work + tables_at, a->header.head_size);
    XorWithKey(a->tables, a->header.head_size, tables_key, &a->key);
  } else {
    a->in_memory = 1;
    if (version <= 4) {
      XorWithKey(work, size, 0, &a->key);
    } else {
      XorWithKey(work + tables_at, a->header.head_size, 0, &a->key);
    }
    a->tables = work + tables_at;
    a->tables_owned = false;
    if (version >= 5) ScrambleFileData(a, 0);
  }
  a->in_memory = 1;
  a->caller_image = 1;
  a->copy = copy;
  a->keep_scrambled = keep_scrambled;
  a->current_directory = 0;
  return 0;
}

int CloseArchive(Archive* a) {
  if (!a->file && !a->image) return 0;
  if (a->file) {
    ReleaseArchive(a);  // stream mode
  } else if (!a->caller_image) {
    ReleaseArchive(a);  // whole mode
    FreeTaggedMemory(a->image);
  } else if (a->copy) {
    FreeTaggedMemory(a->image);
  } else if (a->keep_scrambled) {
    ReleaseArchive(a);
  } else {
    // In place: give the caller's bytes back as they were.
    if (Version(a) <= 4) {
      XorWithKey(a->image, a->image_size, 0, &a->key);
    } else {
      ScrambleFileData(a, 0);
      XorWithKey(a->tables, a->header.head_size, 0, &a->key);
    }
  }
  ClearArchive(a);
  return 0;
}

int CloseAndClearArchive(Archive* a) { return CloseArchive(a); }

void* GetArchiveImage(Archive* a) { return a->in_memory ? a->image : nullptr; }

int FindSubDirectory(Archive* a, const NameKey* key) {
  ArchiveFileEntry e;
  if (!FindInCurrent(a, key, true, &e)) return -1;
  ArchiveDirectory d;
  if (!GetDirectory(a, e.data_address, &d)) return -1;
  a->current_directory = e.data_address;
  return 0;
}

namespace {
// Moves to the parent of the current directory; -1 at the root.
int GoToParent(Archive* a) {
  ArchiveDirectory d;
  if (!GetDirectory(a, a->current_directory, &d)) return -1;
  if (d.parent == AllOnes(a)) return -1;
  ArchiveDirectory p;
  if (!GetDirectory(a, d.parent, &p)) return -1;
  a->current_directory = d.parent;
  return 0;
}

// Walks a path from the current directory, component by component. An empty
// component (a separator where a name would start: a leading separator, or a
// second one in a row) makes the root current; every other component must be
// a subdirectory of the current one and becomes current. "." and ".." are
// plain names here: they mean the current and the parent directory only as a
// whole path (ChangeArchiveDirectory). The walk ends at the end of the path
// or at a final separator. With *last given, the component that ends the
// path is left for the caller (a file name) and *last points at it; a final
// separator leaves it empty. key_out gets the key of the last component
// examined. False at the first component that is not a subdirectory.
bool WalkPath(Archive* a, const char* p, NameKey* key_out, const char** last) {
  NameKey local;
  NameKey* k = key_out ? key_out : &local;
  for (;;) {
    int n = 0;
    if (MakeNameKey(p, k, a->char_format, &n) != 0) return false;
    if (p[n] == 0 && last) {
      *last = p;
      return true;
    }
    if (n == 0 && p[n] != 0) {
      a->current_directory = 0;
    } else if (FindSubDirectory(a, k) != 0) {
      return false;
    }
    if (p[n] == 0) return true;
    p += n + 1;
    if (*p == 0 && !last) return true;  // a final separator
  }
}
}  // namespace

int ChangeArchiveDirectory(Archive* a, const char* path, int restore, NameKey* key_out) {
  if (!path) return -1;
  const uint64_t before = a->current_directory;
  if (path[0] == 0) return 0;
  if (strcmp(path, ".") == 0) return 0;
  if (IsSeparator(path[0]) && path[1] == 0) {
    a->current_directory = 0;
    return 0;
  }
  if (strcmp(path, "..") == 0) return GoToParent(a);
  if (!WalkPath(a, path, key_out, nullptr)) {
    if (restore) a->current_directory = before;
    return -1;
  }
  return 0;
}

namespace {
bool FindFileEntry(const char* path, Archive* a, ArchiveFileEntry* out) {
  if (!path) return false;
  const uint64_t before = a->current_directory;
  bool found = false;
  const char* last = nullptr;
  if (WalkPath(a, path, nullptr, &last)) {
    NameKey key;
    int n = 0;
    found = MakeNameKey(last, &key, a->char_format, &n) == 0 && n > 0 &&
            FindInCurrent(a, &key, false, out);
  }
  a->current_directory = before;
  return found;
}
}  // namespace

bool FindFileEntry32(const char* path, Archive* a, ArchiveFileEntry* out) {
  return a->layout32 && FindFileEntry(path, a, out);
}

bool FindFileEntry64(const char* path, Archive* a, ArchiveFileEntry* out) {
  return !a->layout32 && FindFileEntry(path, a, out);
}

static bool LookUp(Archive* a, const char* path, ArchiveFileEntry* e) {
  return a->layout32 ? FindFileEntry32(path, a, e) : FindFileEntry64(path, a, e);
}

int GetEntryLocation(Archive* a, const char* path, uint32_t* offset, uint32_t* size) {
  ArchiveFileEntry e;
  if (!LookUp(a, path, &e)) return -1;
  if (offset) *offset = (uint32_t)(a->header.data_address + e.data_address);
  if (size) *size = (uint32_t)e.data_size;
  return 0;
}

int OpenArchiveEntry(EntryStream* s, Archive* a, const char* path, int async) {
  memset(s, 0, sizeof *s);
  s->archive = a;
  s->async = async;
  if (!a->file && !a->image) return -1;
  if (!a->in_memory) {
    s->file = OpenPlainFile(a->path, 0, 1, 0);
    if (!s->file) return -1;
  }
  auto fail = [&]() {
    if (s->file) ClosePlainFile(s->file);
    FreeTaggedMemory(s->decoded);
    FreeTaggedMemory(s->stored);
    memset(s, 0, sizeof *s);
    return -1;
  };
  if (!LookUp(a, path, &s->entry)) return fail();
  const ArchiveFileEntry& e = s->entry;
  const int version = Version(a);
  s->compressed = !IsStoredRaw(e, version);
  // Every stored byte must lie inside the archive.
  if (!Within(a->header.data_address, e.data_address, a->file_size)) return fail();
  const uint64_t at = a->header.data_address + e.data_address;
  const uint64_t stored_len = s->compressed ? e.stored_size : e.data_size;
  if (!Within(at, stored_len, a->file_size)) return fail();
  if (!s->compressed) return 0;
  // One token byte decodes to at most 2049 bytes (a 4-byte token of 8195),
  // so a block too short for its size is refused before any allocation.
  if (e.data_size > kMaxEntrySize || e.stored_size < 9 ||
      e.data_size > (e.stored_size - 9) * 2049)
    return fail();
  s->decoded = static_cast<unsigned char*>(AllocTaggedMemory((size_t)e.data_size, "pack entry"));
  if (!s->decoded) return fail();
  const unsigned char* block;
  if (a->in_memory && !a->keep_scrambled) {
    block = a->image + at;
  } else {
    s->stored = static_cast<unsigned char*>(AllocTaggedMemory((size_t)e.stored_size, "pack block"));
    if (!s->stored) return fail();
    const uint64_t key_position = version <= 4 ? at : e.data_size;
    if (a->in_memory) {
      memcpy(s->stored, a->image + at, (size_t)e.stored_size);
      XorWithKey(s->stored, e.stored_size, key_position, &a->key);
    } else {
      if (SeekPlainFile(s->file, (int64_t)at, 0) != 0) return fail();
      if (ReadAndUnscramble(s->file, s->stored, e.stored_size, &a->key, (int64_t)key_position) != 0)
        return fail();
    }
    block = s->stored;
  }
  if (LzDecode(block, e.stored_size, s->decoded, e.data_size) != (int64_t)e.data_size) return fail();
  FreeTaggedMemory(s->stored);
  s->stored = nullptr;
  return 0;
}

uint64_t ReadArchiveEntry(EntryStream* s, void* buffer, uint64_t length) {
  Archive* a = s->archive;
  if (!a) return 0;
  const ArchiveFileEntry& e = s->entry;
  if (s->at_end) return 0;
  if (s->position >= e.data_size) {
    s->at_end = 1;
    return 0;
  }
  if (length > e.data_size - s->position) length = e.data_size - s->position;
  if (length == 0) return 0;
  if (s->compressed) {
    memcpy(buffer, s->decoded + s->position, (size_t)length);
  } else {
    const uint64_t at = a->header.data_address + e.data_address + s->position;
    const uint64_t key_position = Version(a) <= 4 ? at : e.data_size + s->position;
    if (a->in_memory) {
      memcpy(buffer, a->image + at, (size_t)length);
      if (a->keep_scrambled) XorWithKey(buffer, length, key_position, &a->key);
    } else {
      if (GetPlainFilePosition(s->file) != (int64_t)at && SeekPlainFile(s->file, (int64_t)at, 0) != 0)
        return 0;
      if (ReadAndUnscramble(s->file, buffer, length, &a->key, (int64_t)key_position) != 0) {
        // The archive file has shrunk under us: nothing more to give.
        s->at_end = 1;
        return 0;
      }
    }
  }
  s->position += length;
  s->at_end = 0;
  return length;
}

int SeekArchiveEntry(EntryStream* s, int64_t offset, int origin) {
  const int64_t size = (int64_t)s->entry.data_size;
  int64_t base = origin == 1 ? (int64_t)s->position : (origin == 2 ? size : 0);
  int64_t p;
  if (offset > 0 && base > INT64_MAX - offset) {
    p = size;
  } else {
    p = base + offset;
  }
  if (p < 0) p = 0;
  if (p > size) p = size;
  s->position = (uint64_t)p;
  s->at_end = 0;
  return 0;
}

int64_t TellArchiveEntry(EntryStream* s) { return (int64_t)s->position; }
int IsArchiveEntryAtEnd(EntryStream* s) { return s->at_end ? -1 : 0; }
int FinishArchiveRead(EntryStream* s) { return 1; }

int CloseArchiveEntry(EntryStream* s) {
  FreeTaggedMemory(s->decoded);
  FreeTaggedMemory(s->stored);
  if (s->file) ClosePlainFile(s->file);
  memset(s, 0, sizeof *s);
  return 0;
}

int ScrambleFileData32(Archive* a, uint64_t directory) {
  if (!a->in_memory) return -1;
  if (Version(a) < 5 || !a->layout32) return 0;
  return ScrambleFileData(a, directory);
}

int ScrambleFileData64(Archive* a, uint64_t directory) {
  if (!a->in_memory || a->layout32) return -1;
  return ScrambleFileData(a, directory);
}

// ---- listings --------------------------------------------------------------

int SplitPath(const char* pattern, Archive* a, std::string* name, std::string* directory) {
  const int format = a ? a->char_format : 0;
  size_t cut = std::string::npos;
  for (size_t i = 0; pattern[i] != 0;) {
    unsigned char c = (unsigned char)pattern[i];
    if (IsDoubleByteLead(c, format) && pattern[i + 1] != 0) {
      i += 2;
      continue;
    }
    if (c == '\\' || c == '/' || c == ':') cut = i;
    ++i;
  }
  if (cut == std::string::npos) {
    directory->clear();
    *name = pattern;
  } else {
    directory->assign(pattern, cut + 1);
    *name = pattern + cut + 1;
  }
  return 0;
}

int WildcardMatch(const char* name, const char* pattern, Archive* a) {
  const int format = a ? a->char_format : 0;
  const char* n = name;
  const char* p = pattern;
  while (*p) {
    unsigned char c = (unsigned char)*p;
    if (IsDoubleByteLead(c, format) && p[1] != 0) {
      if (n[0] != p[0] || n[1] != p[1]) return -1;
      n += 2;
      p += 2;
      continue;
    }
    if (c == '?') {
      if (*n == 0) return -1;
      ++n;
      ++p;
      continue;
    }
    if (c == '*') {
      while (*p == '*') ++p;
      if (*p == 0) return 0;  // a final '*' also matches an empty rest
      const char* hit = strchr(n, *p);
      if (!hit) return -1;
      n = hit + 1;
      ++p;
      continue;
    }
    if (*n != *p) return -1;
    ++n;
    ++p;
  }
  return *n == 0 ? 0 : -1;
}

namespace {
void FillFindInfo(const Archive* a, const ArchiveFileEntry* e, const char* dot_name,
                  FileInfo* info) {
  memset(info, 0, sizeof *info);
  if (!e) {
    snprintf(info->name, sizeof info->name, "%s", dot_name);
    info->is_directory = 1;
    return;
  }
  const char* original = "";
  size_t len = 0;
  GetNameEntry(a, *e, &original, &len);
  if (len >= sizeof info->name) len = sizeof info->name - 1;
  memcpy(info->name, original, len);
  info->name[len] = 0;
  info->is_directory = IsDirectoryEntry(*e) ? 1 : 0;
  info->size = a->layout32 ? (e->data_size & 0xFFFFFFFFu) : e->data_size;
  ConvertFileTimeToDate(e->created, &info->created);
  ConvertFileTimeToDate(e->written, &info->last_written);
}
}  // namespace

int ArchiveFindNextEntry(ArchiveFind* f, FileInfo* info) {
  Archive* a = f->archive;
  ArchiveDirectory d;
  if (!GetDirectory(a, f->directory, &d)) return -1;
  const bool root = d.parent == AllOnes(a);
  const uint64_t dots = root ? 1 : 2;
  for (uint64_t i = f->index; i < dots + d.file_count; ++i) {
    if (i < dots) {
      const char* dn = i == 0 ? "." : "..";
      if (WildcardMatch(dn, f->pattern, a) == 0) {
        f->index = i + 1;
        if (info) FillFindInfo(a, nullptr, dn, info);
        return 0;
      }
      continue;
    }
    ArchiveFileEntry e;
    if (!GetDirectoryEntry(a, d, i - dots, &e)) break;
    const unsigned char* ne = GetNameEntry(a, e, nullptr, nullptr);
    if (!ne) continue;
    // The search form is zero-padded, so it ends within its L x 4 bytes.
    const uint64_t l = ReadLe(ne, 2);
    if (l == 0) continue;
    std::string form(reinterpret_cast<const char*>(ne + 4), (size_t)l * 4);
    if (WildcardMatch(form.c_str(), f->pattern, a) == 0) {
      f->index = i + 1;
      if (info) FillFindInfo(a, &e, nullptr, info);
      return 0;
    }
  }
  f->index = dots + d.file_count;
  return -1;
}

ArchiveFind* ArchiveFindFirstEntry(Archive* a, const char* pattern, FileInfo* info) {
  if (!pattern || strlen(pattern) >= sizeof(ArchiveFind::pattern)) return nullptr;
  ArchiveFind* f = static_cast<ArchiveFind*>(AllocTaggedMemory(sizeof(ArchiveFind), "pack find"));
  if (!f) return nullptr;
  memset(f, 0, sizeof *f);
  f->archive = a;
  std::string name, dir;
  SplitPath(pattern, a, &name, &dir);
  std::vector<char> upper_name(name.begin(), name.end());
  upper_name.push_back(0);
  UpperCaseAscii(upper_name.data(), a->char_format);
  std::vector<char> upper_dir(dir.begin(), dir.end());
  upper_dir.push_back(0);
  UpperCaseAscii(upper_dir.data(), a->char_format);
  const uint64_t before = a->current_directory;
  if (upper_dir[0] != 0) {
    int r = ChangeArchiveDirectory(a, upper_dir.data(), 0, nullptr);
    f->directory = a->current_directory;
    a->current_directory = before;
    if (r != 0) {
      FreeTaggedMemory(f);
      return nullptr;
    }
  } else {
    f->directory = before;
  }
  snprintf(f->pattern, sizeof f->pattern, "%s", upper_name.data());
  f->index = 0;
  if (ArchiveFindNextEntry(f, info) != 0) {
    FreeTaggedMemory(f);
    return nullptr;
  }
  return f;
}

void ArchiveFindFree(ArchiveFind* f) { FreeTaggedMemory(f); }
