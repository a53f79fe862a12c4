// The file layer's table of twelve file functions. Every picture, sound,
// music and text read of the kit goes through it; the pack-file layer
// installs its own operations here at start-up, so those reads look into
// pack files first.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/kit_plainfile.h"

typedef uint32_t FileHandle;  // 0 = none

struct FileFunctionTable {
  FileHandle (*open)(const char* path, int cache, int unused, int async);  // 0 on failure
  int (*close)(FileHandle file);
  int64_t (*tell)(FileHandle file);
  int (*seek)(FileHandle file, int64_t offset, int origin);
  int64_t (*read)(void* buffer, size_t size, size_t count, FileHandle file);
  int (*eof)(FileHandle file);         // non-zero once a read has met the end
  int (*idle)(FileHandle file);        // 1 when no read is pending
  int (*set_directory)(const char* path);
  int (*get_directory)(char* buffer512);
  int (*find_first)(const char* pattern, FileInfo* info);  // -1 when nothing matches
  int (*find_next)(int search, FileInfo* info);
  int (*find_close)(int search);
};

// Installs a table (nullptr: the plain-file table).
void InstallFileFunctions(const FileFunctionTable* table);
const FileFunctionTable* GetFileFunctions();
const FileFunctionTable* PlainFileFunctions();
