// The pack-file layer: the twelve file functions the kit's file layer calls.
// A path is made absolute; for each folder on it below the game's folder,
// shortest first, a pack file named after the folder with the extension
// "DXA" (any letter case) is tried, and the first that opens as an archive
// holds the file. With no such pack file the plain file is opened.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/pack_reader.h"
#include "platform/filetable.h"

enum {
  ARCHIVE_SLOTS = 4096,
  OPEN_FILE_SLOTS = 32768,
  ARCHIVE_HANDLE_BASE = (int)0xF0000000u,
};

FileHandle ArchiveOpenFile(const char* path, int cache, int unused, int async);
int ArchiveCloseFile(FileHandle file);
int64_t ArchiveTell(FileHandle file);
int ArchiveSeek(FileHandle file, int64_t offset, int origin);
int64_t ArchiveRead(void* buffer, size_t size, size_t count, FileHandle file);
int ArchiveEof(FileHandle file);
int ArchiveIdleCheck(FileHandle file);
int ArchiveSetCurrentDirectory(const char* path);
int ArchiveGetCurrentDirectory(char* buffer512);
int ArchiveFindFirst(const char* pattern, FileInfo* info);
int ArchiveFindNext(int find, FileInfo* info);
int ArchiveFindClose(int find);

// The table above, in slot order.
const FileFunctionTable* ArchiveFileFunctions();

// Starts the layer; the current folder becomes the game's folder, the top
// of every pack-file search. -1 when already started.
int InitArchiveLayer();
int EndArchiveLayer();
void CloseUnreferencedArchives();
// A g_archives slot with one reference taken, or -1. key_path is the
// archive's identity (upper-case form); real_path is opened.
int OpenArchiveShared(int hint, const std::string& key_path, const std::string& real_path,
                      void* image, uint64_t size, int copy, int keep_scrambled, int whole,
                      int async);
// The absolute form of a path: the current folder and the path's components
// with "." and ".." resolved. *key_form is upper-cased and '/'-joined; the
// real form keeps the letter case, one component per element.
int MakeFullPath(std::string* key_form, const char* path, std::vector<std::string>* real_form);
// 0 with the slot (one reference taken), the archive's identity and the
// path inside it ('\'-joined), or -1 when no pack file holds the path.
int FindArchiveForPath(const char* path, int* slot, std::string* archive_path,
                       std::string* inner_path);

// For tests: the number of occupied archive slots, an archive's reference
// count, and a smaller table of open files.
int ArchiveSlotsInUse();
int ArchiveSlotReferences(int slot);
void SetOpenFileCapacity(int capacity);
