// The archive reader: opens one pack file (from disk as a stream, from disk
// whole, or from a memory image), finds directories and files in it by path
// and reads a stored file as a byte stream. Every read is synchronous: the
// async flags are accepted and the work is done within the call.
#pragma once

#include <cstdint>
#include <string>

#include "archive/pack_format.h"
#include "platform/kit_plainfile.h"

enum { ARCHIVE_PATH_BYTES = 1024 };

struct Archive {
  int layout32;  // 1 for versions 0-5, 0 for version 6
  ArchiveHeader header;
  int char_format;
  PlainFile file;            // stream mode: the archive file, open until the close
  unsigned char* image;      // memory and whole modes
  uint64_t image_size;
  unsigned char* tables;     // the unscrambled tables block
  bool tables_owned;         // a buffer of its own (else inside the image)
  uint64_t file_size;        // the bytes every address is checked against
  uint64_t current_directory;  // offset in the directory table
  char path[ARCHIVE_PATH_BYTES];
  ArchiveKey key;
  int in_memory;
  int caller_image;
  int copy;
  int keep_scrambled;
  unsigned char* caller_image_ptr;
  int whole_pending;
};

struct EntryStream {
  Archive* archive;
  ArchiveFileEntry entry;
  bool compressed;
  unsigned char* decoded;
  unsigned char* stored;
  PlainFile file;
  int at_end;
  uint64_t position;
  int async;
  int pending;
};

struct ArchiveFind {
  Archive* archive;
  char pattern[512];
  uint64_t directory;
  uint64_t index;
};

int ClearArchive(Archive* a);
int OpenArchiveFileStream(Archive* a, const char* path, const char* key_string);
int OpenArchiveFileWhole(Archive* a, const char* path, const char* key_string, int async);
int FinishWholeLoad(Archive* a);
int OpenArchiveFromMemory(Archive* a, void* image, uint64_t size, int copy, int keep_scrambled,
                          const char* key_string, const char* path);
int CloseArchive(Archive* a);
int CloseAndClearArchive(Archive* a);
void* GetArchiveImage(Archive* a);

int ChangeArchiveDirectory(Archive* a, const char* path, int restore, NameKey* key_out);
int FindSubDirectory(Archive* a, const NameKey* key);
// The entry of a file (not a directory) at path relative to the current
// directory; false when there is none.
bool FindFileEntry32(const char* path, Archive* a, ArchiveFileEntry* out);
bool FindFileEntry64(const char* path, Archive* a, ArchiveFileEntry* out);
int GetEntryLocation(Archive* a, const char* path, uint32_t* offset, uint32_t* size);

int OpenArchiveEntry(EntryStream* s, Archive* a, const char* path, int async);
// Bytes taken (at most length), 0 at the end.
uint64_t ReadArchiveEntry(EntryStream* s, void* buffer, uint64_t length);
int SeekArchiveEntry(EntryStream* s, int64_t offset, int origin);
int64_t TellArchiveEntry(EntryStream* s);
int IsArchiveEntryAtEnd(EntryStream* s);
int FinishArchiveRead(EntryStream* s);
int CloseArchiveEntry(EntryStream* s);

int ScrambleFileData32(Archive* a, uint64_t directory);
int ScrambleFileData64(Archive* a, uint64_t directory);

// nullptr when the directory cannot be entered or nothing matches.
ArchiveFind* ArchiveFindFirstEntry(Archive* a, const char* pattern, FileInfo* info);
int ArchiveFindNextEntry(ArchiveFind* find, FileInfo* info);
void ArchiveFindFree(ArchiveFind* find);
int SplitPath(const char* pattern, Archive* a, std::string* name, std::string* directory);
int WildcardMatch(const char* name, const char* pattern, Archive* a);
