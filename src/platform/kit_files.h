// Files: text lines through the pack-aware file layer, and plain reads.
// Paths are the game's relative paths with '/' or '\'; each component is
// matched without regard to ASCII case when the exact name is missing.
#pragma once

#include <string>
#include <vector>

int OpenLineReader(const char* path, int flags);
// Length of the next line without its line end (at most size - 1 bytes, never
// splitting a double-byte character), 0 for an empty line, -1 at the end.
int ReadNextLine(char* buffer, int size, int handle);
int CloseLineReader(int handle);

// Reads a whole file through the file layer (pack files first).
bool ReadWholeFile(const char* path, std::vector<unsigned char>* out);
// Reads a whole plain file from disk (never through pack files).
bool ReadPlainWholeFile(const char* path, std::vector<unsigned char>* out);
// True when a plain file opens for reading there (as ReadPlainWholeFile reads).
bool PlainFileExists(const char* path);
// Resolves a game path to the name on disk (case-insensitive per component).
std::string ResolveGamePath(const char* path);
// Writes a file atomically (temporary file, then rename). No folder is created.
// An existing file that is read-only (no write bit, or not writable by this
// process) is left as it is and false returned; a replaced file keeps its mode.
bool WriteFileAtomic(const char* path, const void* data, size_t size);
