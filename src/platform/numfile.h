// The option, save and results files: one line of decimal numbers separated
// by single spaces, ended by CR LF, read back field by field.
#pragma once

#include <string>
#include <vector>

struct NumberReader {
  std::vector<unsigned char> data;
  size_t pos;
  bool failed;  // once a field fails, every later field fails too
};

// Opens a plain file (never through pack files). False when it cannot be read.
bool OpenNumberReader(NumberReader* reader, const char* path);
// Reads the next decimal field. A missing, non-numeric or out-of-range field
// keeps *value, marks the reader failed and returns false.
bool ReadNumberField(NumberReader* reader, int* value);
bool ReadNumberField(NumberReader* reader, short* value);
bool ReadNumberField(NumberReader* reader, long long* value);

struct NumberWriter {
  std::string text;
};
void WriteNumberField(NumberWriter* writer, long long value);
// Ends the line with CR LF and writes the file atomically (temporary file,
// then rename). No folder is created; false when the file cannot be written.
bool CommitNumberFile(NumberWriter* writer, const char* path);
