/*
 * Reads and writes the one-line files of decimal numbers. OpenNumberReader loads the whole file
 * into memory, and each ReadNumberField overload parses the next field through ReadField with its
 * own range, moving pos past it. A failure sticks through the failed flag, so a caller can read
 * every field and check once at the end. Writing gathers fields in NumberWriter::text, and
 * CommitNumberFile adds CR LF before handing the line to WriteFileAtomic.
 */
#include "platform/numfile.h"

#include <climits>
#include <cstdio>

#include "platform/kit_files.h"

bool OpenNumberReader(NumberReader* reader, const char* path) {
  reader->data.clear();
  reader->pos = 0;
  reader->failed = false;
  if (!ReadPlainWholeFile(path, &reader->data)) {
    reader->failed = true;
    return false;
  }
  return true;
}

static bool IsSpace(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Skips leading whitespace, takes one optional sign and needs at least one digit. Digits are
// consumed even after overflow, so pos ends past the whole field. Example "  -12 7": two spaces
// skipped, v = 12, pos stops at the space before 7, and -12 is returned.
static bool ReadField(NumberReader* r, long long lo, long long hi, long long* out) {
  if (r->failed) return false;
  size_t p = r->pos;
  const size_t n = r->data.size();
  while (p < n && IsSpace(r->data[p])) ++p;
  bool negative = false;
  if (p < n && (r->data[p] == '-' || r->data[p] == '+')) negative = r->data[p++] == '-';
  if (p >= n || r->data[p] < '0' || r->data[p] > '9') {
    r->failed = true;
    return false;
  }
  long long v = 0;
  bool overflow = false;
  while (p < n && r->data[p] >= '0' && r->data[p] <= '9') {
    const int digit = r->data[p] - '0';
    // Checked before the step: the next value must still fit.
    if (!overflow && v > (9223372036854775807LL - digit) / 10) overflow = true;
    if (!overflow) v = v * 10 + digit;
    ++p;
  }
  r->pos = p;
  if (negative) v = -v;
  if (overflow || v < lo || v > hi) {
    r->failed = true;
    return false;
  }
  *out = v;
  return true;
}

bool ReadNumberField(NumberReader* reader, int* value) {
  long long v;
  if (!ReadField(reader, INT_MIN, INT_MAX, &v)) return false;
  *value = static_cast<int>(v);
  return true;
}

bool ReadNumberField(NumberReader* reader, short* value) {
  long long v;
  if (!ReadField(reader, SHRT_MIN, SHRT_MAX, &v)) return false;
  *value = static_cast<short>(v);
  return true;
}

bool ReadNumberField(NumberReader* reader, long long* value) {
  // Narrower than the type: 922337203685477581 is one past LLONG_MAX / 10 and fails.
  return ReadField(reader, LLONG_MIN / 10, LLONG_MAX / 10, value);
}

void WriteNumberField(NumberWriter* writer, long long value) {
  char buf[32];
  snprintf(buf, sizeof buf, "%lld", value);
  // A space goes only between fields, matching what ReadField skips.
  if (!writer->text.empty()) writer->text += ' ';
  writer->text += buf;
}

bool CommitNumberFile(NumberWriter* writer, const char* path) {
  std::string line = writer->text + "\r\n";
  return WriteFileAtomic(path, line.data(), line.size());
}
