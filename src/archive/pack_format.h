// The pack-file format: header, tables, the 12-byte key scramble, the name
// search keys and the LZ decoder. Every number read from a pack is checked
// before use by the reader (pack_reader.cpp); the routines here take explicit
// lengths and never read or write outside them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/kit_plainfile.h"

enum {
  ARCHIVE_MAGIC = 0x5844,  // the bytes 'D' 'X'
  ARCHIVE_MAX_VERSION = 6,
  ARCHIVE_DIRECTORY_BIT = 0x10,
  ARCHIVE_KEY_SIZE = 12,
  NAME_KEY_BYTES = 1024,
};

// The constants of the key. Shared by the reader and the pack writer.
extern const unsigned char kArchiveKeyFiller;
extern const unsigned char kArchiveFallbackKeyByte;

struct ArchiveHeader {
  uint16_t magic;
  uint16_t version;
  uint32_t head_size;
  uint64_t data_address;
  uint64_t name_table_address;
  uint64_t file_table_address;
  uint64_t directory_table_address;
  uint64_t code_page;
};

// One entry of the file table in either layout.
struct ArchiveFileEntry {
  uint64_t name_address;
  uint64_t attributes;
  uint64_t created;
  uint64_t accessed;
  uint64_t written;
  uint64_t data_address;
  uint64_t data_size;
  uint64_t stored_size;  // all ones (in the width of the layout) = stored raw
};

struct ArchiveDirectory {
  uint64_t self;
  uint64_t parent;
  uint64_t file_count;
  uint64_t file_head_address;
};

struct ArchiveKey {
  unsigned char bytes[ARCHIVE_KEY_SIZE];
};

struct NameKey {
  unsigned char bytes[NAME_KEY_BYTES];
  uint16_t parity;
  uint16_t length;  // L, in 4-byte units
};

// Header sizes in the file: 24 (v0-3), 28 (v4-5), 48 (v6).
int ArchiveHeaderSize(int version);
// File-table entry sizes: 40 (v0-1), 44 (v2-5), 64 (v6).
int ArchiveFileEntrySize(int version);
int ArchiveDirectorySize(int version);
// The CharFormat given by a code page (format 0 before version 4).
int CharFormatOfCodePage(int version, uint64_t code_page);

// key_string nullptr or empty: the default key made from the filler byte.
void MakeArchiveKey(const char* key_string, ArchiveKey* key);
void MakeFallbackKey(ArchiveKey* key);
void XorWithKey(void* bytes, uint64_t length, uint64_t key_position, const ArchiveKey* key);
// Reads length bytes at the file's position and unscrambles them at
// key_position (-1: the file position before the read). 0, or -1 when the
// file holds fewer bytes.
int ReadAndUnscramble(PlainFile file, void* buffer, uint64_t length, const ArchiveKey* key,
                      int64_t key_position);

// The search form of the component at text (up to NUL, '\' or '/'). 0, or -1
// when the component is longer than a key can hold. *count receives the
// bytes taken.
int MakeNameKey(const char* text, NameKey* key, int format, int* count);

// Decodes an LZ block of block_size bytes. With dest nullptr only D is
// returned. With dest, the block is decoded into dest_size bytes; the result
// is D, or -1 when the block breaks its limits (S outside 9..block_size,
// D != dest_size, a token cut short, a width-3 distance, a distance before
// the start of the output, or output beyond D).
int64_t LzDecode(const unsigned char* block, uint64_t block_size, unsigned char* dest,
                 uint64_t dest_size);

// Little-endian field reads from a buffer (the caller checks the bounds).
uint64_t ReadLe(const unsigned char* p, int width);
// Parses the unscrambled header bytes (at least ArchiveHeaderSize(version)).
void ParseArchiveHeader(const unsigned char* bytes, ArchiveHeader* out);
void ParseArchiveFileEntry(const unsigned char* bytes, int version, ArchiveFileEntry* out);
void ParseArchiveDirectory(const unsigned char* bytes, int version, ArchiveDirectory* out);
// True when the entry is stored without compression.
bool IsStoredRaw(const ArchiveFileEntry& entry, int version);
