/*
 * Read side of a packed archive format: a 12-byte key derived from a string, exclusive-or
 * scrambling lined up with file positions, upper-cased and zero-padded name keys with a byte sum,
 * little-endian parsing of the header, file entries and directories, and an LZ decoder. The format
 * version picks every size and field width: version 6 and up use 8-byte fields and lower versions
 * 4-byte ones, while versions below 4 lack the code page and versions below 2 lack the stored
 * size. ReadAndUnscramble joins the plain file reader to XorWithKey.
 */
#include "archive/pack_format.h"

#include <cstring>

// Fills every key byte when the key string is null or empty, before the per-position operations.
const unsigned char kArchiveKeyFiller = 0xA7;
// Every byte of the fallback key, which skips the key operations.
const unsigned char kArchiveFallbackKeyByte = 0x5B;

namespace {
// One operation per key position: exclusive-or, then rotate left, then
// complement when asked.
struct KeyOp {
  unsigned char x;
  unsigned char rotate;
  bool invert;
};
// Entry i acts on key byte i, in the order exclusive-or, rotate, complement; changing any entry
// changes the key made from every string.
const KeyOp kKeyOps[ARCHIVE_KEY_SIZE] = {
    {0x3C, 1, false}, {0x00, 0, true},  {0x5A, 3, false}, {0x91, 0, false},
    {0x17, 5, true},  {0xE2, 2, false}, {0x00, 4, true},  {0x6D, 7, false},
    {0xB8, 6, false}, {0x2F, 0, true},  {0xC4, 3, true},  {0x73, 1, false},
};

// Rotation counts are taken mod 8, and 0 returns the byte unchanged; 0x81 rotated by 1 gives 0x03.
unsigned char Rotl(unsigned char b, int r) {
  r &= 7;
  return r ? (unsigned char)((b << r) | (b >> (8 - r))) : b;
}
}  // namespace

// Sizes follow the offsets parsed below: a version 6 header ends with the 8-byte code page at 40,
// 48 bytes in all; versions 4 and 5 add a 4-byte code page to the 24-byte early header.
int ArchiveHeaderSize(int version) { return version >= 6 ? 48 : (version >= 4 ? 28 : 24); }
// Version 6 entries hold eight 8-byte fields; versions 2 to 5 end with the 4-byte stored size at
// 40, which earlier entries lack.
int ArchiveFileEntrySize(int version) { return version >= 6 ? 64 : (version >= 2 ? 44 : 40); }
// Four fields of 8 or 4 bytes.
int ArchiveDirectorySize(int version) { return version >= 6 ? 32 : 16; }

int CharFormatOfCodePage(int version, uint64_t code_page) {
  // Versions below 4 have no code page field, and a value with any upper 32 bit set matches none
  // of the known pages.
  if (version < 4 || (code_page >> 32) != 0) return CHAR_FORMAT_DEFAULT;
  switch ((uint32_t)code_page) {
    case 932: return CHAR_FORMAT_SHIFT_JIS;
    case 949: return CHAR_FORMAT_UHC;
    case 950: return CHAR_FORMAT_BIG5;
    case 936: return CHAR_FORMAT_GB2312;
    default: return CHAR_FORMAT_DEFAULT;
  }
}

void MakeArchiveKey(const char* key_string, ArchiveKey* key) {
  size_t n = key_string ? strlen(key_string) : 0;
  // The string repeats to fill the key: "abc" gives a, b, c, a, b, c and so on for all 12 bytes.
  for (int i = 0; i < ARCHIVE_KEY_SIZE; ++i)
    key->bytes[i] = n ? (unsigned char)key_string[(size_t)i % n] : kArchiveKeyFiller;
  for (int i = 0; i < ARCHIVE_KEY_SIZE; ++i) {
    unsigned char b = Rotl((unsigned char)(key->bytes[i] ^ kKeyOps[i].x), kKeyOps[i].rotate);
    key->bytes[i] = kKeyOps[i].invert ? (unsigned char)~b : b;
  }
}

void MakeFallbackKey(ArchiveKey* key) {
  memset(key->bytes, kArchiveFallbackKeyByte, sizeof key->bytes);
}

void XorWithKey(void* bytes, uint64_t length, uint64_t key_position, const ArchiveKey* key) {
  unsigned char* p = static_cast<unsigned char*>(bytes);
  // Byte n of the data meets key byte (key_position + n) mod 12, so a piece handled alone comes
  // out as it would inside the whole; this first loop runs until the key index wraps to 0.
  uint64_t k = key_position % ARCHIVE_KEY_SIZE;
  uint64_t i = 0;
  while (i < length && k != 0) {
    p[i++] ^= key->bytes[k];
    k = (k + 1) % ARCHIVE_KEY_SIZE;
  }
  // Whole 12-byte groups as three 32-bit words.
  uint32_t w[3];
  // The words are copied from the key in memory order and applied to the data in the same order,
  // so the result equals the bytewise exclusive-or on any byte order.
  memcpy(w, key->bytes, sizeof w);
  for (; i + ARCHIVE_KEY_SIZE <= length; i += ARCHIVE_KEY_SIZE) {
    for (int j = 0; j < 3; ++j) {
      uint32_t v;
      memcpy(&v, p + i + 4 * j, 4);
      v ^= w[j];
      memcpy(p + i + 4 * j, &v, 4);
    }
  }
  // With position 10 and length 30, bytes 0 and 1 take key bytes 10 and 11, bytes 2 to 25 go as
  // two groups, and bytes 26 to 29 take key bytes 0 to 3. Applying it twice gives the data back.
  for (k = 0; i < length; ++i, ++k) p[i] ^= key->bytes[k];
}

int ReadAndUnscramble(PlainFile file, void* buffer, uint64_t length, const ArchiveKey* key,
                      int64_t key_position) {
  // With a negative key_position the offset before the read is the key position; a failed position
  // query or a short read gives -1, and zero length reads nothing.
  int64_t before = GetPlainFilePosition(file);
  if (before < 0) return -1;
  if (length == 0) return 0;
  // The SIZE_MAX test keeps the cast from cutting the length where size_t is narrower than 64
  // bits.
  if (length > SIZE_MAX || ReadPlainFile(buffer, (size_t)length, 1, file) != 1) return -1;
  XorWithKey(buffer, length, key_position < 0 ? (uint64_t)before : (uint64_t)key_position, key);
  return 0;
}

// Builds the key of one path component, stopping at NUL, '\\' or '/'; count receives the bytes
// taken, which is also the index of the byte that stopped it. A component longer than
// NAME_KEY_BYTES - 4 bytes gives -1.
int MakeNameKey(const char* text, NameKey* key, int format, int* count) {
  uint32_t parity = 0;
  int n = 0;
  const int limit = NAME_KEY_BYTES - 4;  // room for at least one zero byte
  for (;;) {
    unsigned char c = (unsigned char)text[n];
    if (c == 0 || c == '\\' || c == '/') break;
    if (IsDoubleByteLead(c, format)) {
      // The pair's second byte is copied as it is, without upper-casing.
      unsigned char d = (unsigned char)text[n + 1];
      if (d == 0) {  // a lead byte before the end stands alone
        if (n + 1 > limit) return -1;
        key->bytes[n++] = c;
        parity += c;
        break;
      }
      if (n + 2 > limit) return -1;
      key->bytes[n] = c;
      key->bytes[n + 1] = d;
      parity += c + d;
      n += 2;
      continue;
    }
    if (n + 1 > limit) return -1;
    // Only ASCII lower case changes, so names match regardless of case.
    if (c >= 'a' && c <= 'z') c = (unsigned char)(c - 'a' + 'A');
    key->bytes[n++] = c;
    parity += c;
  }
  // Rounds up past at least one zero byte: n = 5 pads to 8 with length 2, and n = 4 also pads to
  // 8, with four zeros. "ab" gives 'A', 'B', 0, 0, length 1, parity 0x41 + 0x42 = 0x83.
  int padded = (n + 4) / 4 * 4;
  memset(key->bytes + n, 0, (size_t)(padded - n));
  key->length = (uint16_t)((n + 4) / 4);
  key->parity = (uint16_t)(parity & 0xFFFF);
  if (count) *count = n;
  return 0;
}

// Little-endian, width bytes up to 8: {0x34, 0x12} with width 2 gives 0x1234.
uint64_t ReadLe(const unsigned char* p, int width) {
  uint64_t v = 0;
  for (int i = width - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

void ParseArchiveHeader(const unsigned char* b, ArchiveHeader* h) {
  // Cleared first, so any field a version lacks reads as zero.
  memset(h, 0, sizeof *h);
  h->magic = (uint16_t)ReadLe(b, 2);
  h->version = (uint16_t)ReadLe(b + 2, 2);
  h->head_size = (uint32_t)ReadLe(b + 4, 4);
  if (h->version >= 6) {
    h->data_address = ReadLe(b + 8, 8);
    h->name_table_address = ReadLe(b + 16, 8);
    h->file_table_address = ReadLe(b + 24, 8);
    h->directory_table_address = ReadLe(b + 32, 8);
    h->code_page = ReadLe(b + 40, 8);
  } else {
    h->data_address = ReadLe(b + 8, 4);
    h->name_table_address = ReadLe(b + 12, 4);
    h->file_table_address = ReadLe(b + 16, 4);
    h->directory_table_address = ReadLe(b + 20, 4);
    h->code_page = h->version >= 4 ? ReadLe(b + 24, 4) : 0;
  }
}

void ParseArchiveFileEntry(const unsigned char* b, int version, ArchiveFileEntry* e) {
  if (version >= 6) {
    e->name_address = ReadLe(b, 8);
    e->attributes = ReadLe(b + 8, 8);
    e->created = ReadLe(b + 16, 8);
    e->accessed = ReadLe(b + 24, 8);
    e->written = ReadLe(b + 32, 8);
    e->data_address = ReadLe(b + 40, 8);
    e->data_size = ReadLe(b + 48, 8);
    e->stored_size = ReadLe(b + 56, 8);
    return;
  }
  // Before version 6 the addresses and sizes take 4 bytes but the three time stamps stay 8.
  e->name_address = ReadLe(b, 4);
  e->attributes = ReadLe(b + 4, 4);
  e->created = ReadLe(b + 8, 8);
  e->accessed = ReadLe(b + 16, 8);
  e->written = ReadLe(b + 24, 8);
  e->data_address = ReadLe(b + 32, 4);
  e->data_size = ReadLe(b + 36, 4);
  // Entries before version 2 have no stored size and get the all-ones raw mark.
  e->stored_size = version >= 2 ? ReadLe(b + 40, 4) : 0xFFFFFFFFu;
}

void ParseArchiveDirectory(const unsigned char* b, int version, ArchiveDirectory* d) {
  const int w = version >= 6 ? 8 : 4;
  d->self = ReadLe(b, w);
  d->parent = ReadLe(b + w, w);
  d->file_count = ReadLe(b + 2 * w, w);
  d->file_head_address = ReadLe(b + 3 * w, w);
}

bool IsStoredRaw(const ArchiveFileEntry& e, int version) {
  if (version < 2) return true;
  // An all-ones stored size, in the version's field width, marks a file kept uncompressed.
  return version >= 6 ? e.stored_size == ~0ULL : e.stored_size == 0xFFFFFFFFu;
}

// Block layout: 4-byte decoded size, 4-byte block size counting this 9-byte head, then the escape
// byte. With no dest it returns the decoded size alone; otherwise dest_size must equal it, and a
// malformed token, an overrun or a short result gives -1.
int64_t LzDecode(const unsigned char* block, uint64_t block_size, unsigned char* dest,
                 uint64_t dest_size) {
  if (block_size < 9) return -1;
  const uint64_t d = ReadLe(block, 4);
  const uint64_t s = ReadLe(block + 4, 4);
  if (!dest) return (int64_t)d;
  if (s < 9 || s > block_size || d != dest_size) return -1;
  const unsigned char k = block[8];
  const unsigned char* in = block + 9;
  uint64_t n = s - 9;
  uint64_t out = 0;
  while (n != 0) {
    unsigned char b0 = *in;
    if (b0 != k) {
      if (out >= d) return -1;
      dest[out++] = b0;
      ++in;
      --n;
      continue;
    }
    if (n < 2) return -1;
    unsigned char b1 = in[1];
    if (b1 == k) {
      if (out >= d) return -1;
      dest[out++] = k;
      in += 2;
      n -= 2;
      continue;
    }
    // Codes above the escape shift down one, freeing the escape value itself; the low 2 bits give
    // a 1- to 3-byte distance, bit 2 adds a high length byte, and the rest is the length less 4.
    // Escape 0x10 with token 0x10 0x21 0x05 gives c = 0x20, length 4 + 4 = 8, width 1, distance 5
    // + 1 = 6.
    unsigned c = b1 > k ? b1 - 1u : b1;
    uint64_t len = c >> 3;
    uint64_t used = 2;
    if (c & 4) {
      if (n < used + 1) return -1;
      len |= (uint64_t)in[used] << 5;
      ++used;
    }
    len += 4;
    unsigned width = (c & 3) + 1;
    if (width == 4 || n < used + width) return -1;
    uint64_t dist = ReadLe(in + used, (int)width) + 1;
    used += width;
    // The distance may not reach before the output's start, nor the length past its end.
    if (dist > out || len > d - out) return -1;
    // Copy in runs: a short distance repeats, doubling each time, which equals
    // the byte-by-byte copy.
    unsigned char* dst = dest + out;
    const unsigned char* src = dst - dist;
    uint64_t left = len;
    uint64_t run = dist;
    while (left > 0) {
      uint64_t m = run < left ? run : left;
      memcpy(dst, src, (size_t)m);
      dst += m;
      left -= m;
      // m never exceeds run, so each memcpy's source ends at or before its destination and they
      // never overlap; distance 2, length 7 copies 2, then 4, then 1 bytes, giving ABABABA as a
      // byte-by-byte copy would.
      run += m;  // the source stays put; the copied run grows
    }
    out += len;
    in += used;
    n -= used;
  }
  // Output short of the decoded size counts as failure.
  return out == d ? (int64_t)d : -1;
}
