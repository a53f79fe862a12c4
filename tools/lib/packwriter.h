// Writes pack files for the tests and the mkpack tool (the game itself only
// reads them). It shares the key and name-key routines with the reader.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum PackCompression { PACK_STORE = 0, PACK_LZ = 1, PACK_AUTO = 2, PACK_DEFAULT = -1 };
enum PackKeyChoice { PACK_KEY_DEFAULT = 0, PACK_KEY_FALLBACK = 1, PACK_KEY_WRONG = 2 };

struct PackNode {
  std::string name;
  bool is_directory = false;
  std::string data;
  uint32_t attributes = 0;  // 0x10 is added for directories
  uint64_t created = 0, accessed = 0, written = 0;  // Windows file times
  int compression = PACK_DEFAULT;                   // PACK_DEFAULT: the options' choice
  std::vector<PackNode> children;
};

// Where the writer put things (offsets in the file), for malformed fixtures.
struct PackLayout {
  uint64_t header_size = 0;
  uint64_t tables_offset = 0;  // the name table starts here
  uint64_t file_table_offset = 0;
  uint64_t directory_table_offset = 0;
  uint64_t data_offset = 0;
  int entry_size = 0;
  // One per file-table entry, in table order.
  struct Entry {
    const PackNode* node;
    uint64_t entry_offset;  // of its ArchiveFileEntry
    uint64_t name_offset;   // of its name entry
    uint64_t data_offset;   // of its stored bytes (files) / directory record (directories)
    uint64_t stored_size;   // bytes in the data area
    bool compressed;
  };
  std::vector<Entry> entries;
};

struct PackOptions {
  int version = 5;
  uint64_t code_page = 932;
  int key = PACK_KEY_DEFAULT;
  int compression = PACK_AUTO;
  bool tables_after_data = true;
  // Called on the unscrambled image before it is scrambled.
  std::function<void(std::vector<unsigned char>* image, const PackLayout& layout)> patch;
};

// The root node's name is not stored; its children are the archive's root.
std::vector<unsigned char> BuildPack(const PackNode& root, const PackOptions& options,
                                     PackLayout* layout = nullptr);

// An LZ block (D, S, K, tokens) for data.
std::vector<unsigned char> LzEncode(const unsigned char* data, size_t size);

// The search form of a name: u16 L, u16 parity, L x 4 bytes (format 0/1).
std::vector<unsigned char> PackNameEntry(const std::string& name, int char_format);

// A tree of a folder on disk (names sorted); false when it cannot be read.
bool PackTreeFromFolder(const std::string& dir, PackNode* root);
