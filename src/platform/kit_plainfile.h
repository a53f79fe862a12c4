// Platform services under the file layer: plain files, folder listings,
// locks, tagged memory, the error log and the multibyte character rules.
// The pack-file reader and the map loader use these; game code reads data
// through kit_files.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/kit_time.h"

// ---- character rules ------------------------------------------------------
enum CharFormat {
  CHAR_FORMAT_DEFAULT = 0,
  CHAR_FORMAT_SHIFT_JIS = 1,
  CHAR_FORMAT_UHC = 2,
  CHAR_FORMAT_BIG5 = 3,
  CHAR_FORMAT_GB2312 = 4,
};
// The process's format: Shift-JIS.
int GetCharFormat();
// 1 when b starts a double-byte character in that format, else 0.
int IsDoubleByteLead(unsigned char b, int format);
enum { CHAR_KIND_SINGLE = 0, CHAR_KIND_LEAD = 1, CHAR_KIND_TRAIL = 2 };
// Whether the byte at index is a single byte, a lead byte or a trail byte,
// walking the text from its start (a lead byte before the NUL counts as single).
int GetCharKindAt(const char* text, size_t index, int format);
// Upper-cases a-z in place; double-byte characters are left unchanged.
void UpperCaseAscii(char* text, int format);
void UpperCaseAscii(char* text);
// First occurrence of byte ch outside double-byte characters, or nullptr.
const char* FindSingleByteChar(const char* text, int ch, int format);

// ---- locks (re-entrant by the same thread, like a critical section) -------
struct KitLock {
  void* impl;
};
void InitLock(KitLock* lock);
void DeleteLock(KitLock* lock);
void AcquireLock(KitLock* lock);
void ReleaseLock(KitLock* lock);

// ---- tagged memory -------------------------------------------------------
// nullptr on failure (reported to the error log). Size 0 gives a valid block.
void* AllocTaggedMemory(size_t size, const char* tag);
void FreeTaggedMemory(void* block);

// ---- error log -----------------------------------------------------------
// Appends text to the log file, only while logging is on (it is on until
// SetLogFileEnabled(0)). Returns 0, or -1 when logging is off.
int AppendErrorLog(const char* text);
void SetErrorLogEnabled(bool enabled);
bool IsErrorLogEnabled();
// The log file ("Log.txt" in the game folder unless changed).
void SetErrorLogPath(const char* path);
// Everything appended since the last call (also while the file cannot be
// written). For tests.
const char* ErrorLogRecent();
void ClearErrorLogRecent();

// ---- plain files ---------------------------------------------------------
typedef uint32_t PlainFile;  // 0 = none
// Opens a regular file for reading; the path is resolved without regard to
// ASCII case per component. 0 on failure. The cache, share and async
// arguments are accepted and ignored: every read completes within its call.
PlainFile OpenPlainFile(const char* path, int cache, int share, int async);
int ClosePlainFile(PlainFile file);
// Elements read (a partial last element is consumed but not counted). Sets
// the end flag when fewer bytes than asked were read. Size 0 reads nothing.
size_t ReadPlainFile(void* buffer, size_t size, size_t count, PlainFile file);
// origin 0 start, 1 current, 2 end. 0 on success, -1 on failure (a negative
// result position, an invalid handle). Clears the end flag.
int SeekPlainFile(PlainFile file, int64_t offset, int origin);
int64_t GetPlainFilePosition(PlainFile file);
int IsPlainFileAtEnd(PlainFile file);
// Always 1: there are no asynchronous reads.
int IsPlainFileIdle(PlainFile file);
int PlainFileOpenCount();

// ---- folder listings -----------------------------------------------------
struct FileInfo {
  char name[260];
  int is_directory;
  uint64_t size;
  LocalDateTime created;
  LocalDateTime last_written;
};
// Lists the folder part of pattern ("Option/sav/*.*") with Windows wildcard
// rules: '*' and '?', letter case ignored, "*.*" and "*" match every name.
// Entries come sorted by name, "." and ".." included. A handle (>= 0) with
// the first match in info, or -1 when the folder cannot be listed or nothing
// matches.
int FindFirstPlainFile(const char* pattern, FileInfo* info);
// 0 with the next match, -1 when none is left.
int FindNextPlainFile(int search, FileInfo* info);
int EndPlainFileSearch(int search);
// Deletes a file (the stand-in for the Windows delete of the data reset).
// 1 on success, 0 on failure; folders are never deleted.
int DeletePlainFile(const char* path);

// Windows file time (100 ns units since 1601-01-01 UTC) to local date and time.
void ConvertFileTimeToDate(uint64_t file_time, LocalDateTime* out);

// ---- the map loader's reads (stand-ins for the Windows open/read/close) --
// 0 when the file cannot be opened (never through pack files).
PlainFile OpenFileForReading(const char* path);
// Reads up to size bytes; *got receives the count. 1 on success (also at
// the end of the file, with fewer bytes), 0 for an invalid handle.
int ReadFileBytes(PlainFile file, void* buffer, uint32_t size, uint32_t* got);
int CloseFileHandle(PlainFile file);
