/*
 * Builds pack archive images in memory. BuildPack walks a PackNode tree breadth first into a file
 * table and a directory table, writes each name as a key entry followed by the plain name, stores
 * each file's bytes raw or compressed by LzEncode, then joins header, tables and data area in the
 * chosen order. It reports every final offset in a PackLayout, lets the optional patch hook edit
 * the plain image, and scrambles last. PackTreeFromFolder fills a PackNode tree from a directory
 * on disk.
 */
#include "lib/packwriter.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>

#include "archive/pack_format.h"

namespace {

// Overwrites width bytes in place, so out must already reach past at + width; AppendLe grows the
// vector instead.
void PutLe(std::vector<unsigned char>* out, uint64_t at, uint64_t value, int width) {
  for (int i = 0; i < width; ++i) (*out)[at + (uint64_t)i] = (unsigned char)(value >> (8 * i));
}

void AppendLe(std::vector<unsigned char>* out, uint64_t value, int width) {
  for (int i = 0; i < width; ++i) out->push_back((unsigned char)(value >> (8 * i)));
}

int CharFormatFor(const PackOptions& o) { return CharFormatOfCodePage(o.version, o.code_page); }

}  // namespace

// An entry is a 2-byte length in 4-byte units, a 2-byte parity and then the key bytes.
std::vector<unsigned char> PackNameEntry(const std::string& name, int char_format) {
  NameKey key;
  int n = 0;
  std::vector<unsigned char> out;
  if (MakeNameKey(name.c_str(), &key, char_format, &n) != 0) {
    // Too long for a key: write the plain form anyway (a malformed fixture).
    std::string up = name;
    uint32_t parity = 0;
    for (char& c : up) {
      if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
      parity += (unsigned char)c;
    }
    // Word count leaving at least one zero byte after the name: 9 characters give (9 + 4) / 4 = 3
    // words, 16 bytes with the 4-byte prefix.
    size_t l = (up.size() + 4) / 4;
    AppendLe(&out, l, 2);
    AppendLe(&out, parity & 0xFFFF, 2);
    out.insert(out.end(), up.begin(), up.end());
    out.resize(4 + l * 4, 0);
    return out;
  }
  // The key's length counts 4-byte words, hence the bytes copied are four times that.
  AppendLe(&out, key.length, 2);
  AppendLe(&out, key.parity, 2);
  out.insert(out.end(), key.bytes, key.bytes + key.length * 4);
  return out;
}

// Output layout: 4 bytes of input size, 4 bytes of total output size, the escape byte K, then a
// stream where any byte other than K is a literal, K K is a literal K, and K followed by a control
// byte starts a match.
std::vector<unsigned char> LzEncode(const unsigned char* data, size_t size) {
  // K: the least frequent byte, so that few literals need the pair K, K.
  size_t freq[256] = {0};
  for (size_t i = 0; i < size; ++i) ++freq[data[i]];
  unsigned k = 0;
  // Ties go to the lowest byte value; an empty input gives K = 0.
  for (unsigned b = 1; b < 256; ++b)
    if (freq[b] < freq[k]) k = b;
  std::vector<unsigned char> out(9, 0);
  out[8] = (unsigned char)k;
  // Greedy matcher over 4-byte hash chains.
  const size_t kHashSize = 1 << 16;
  const int kChain = 48;
  // Distances up to 1 << 24 fit the 3-byte field after subtracting one, and 8195 = 4 + 8191 is the
  // longest match whose length code shifted right by 5 still fits one byte.
  const size_t kMaxDist = 1u << 24;
  const size_t kMaxLen = 8195;
  std::vector<int64_t> head(kHashSize, -1);
  std::vector<int64_t> prev(size, -1);
  auto hash = [&](size_t i) {
    uint32_t v;
    memcpy(&v, data + i, 4);
    // The top 16 bits of the 32-bit product index the 65536-entry head table.
    return (v * 2654435761u) >> 16;
  };
  auto insert = [&](size_t i) {
    // The last three positions have no 4-byte key and stay out of the chains.
    if (i + 4 > size) return;
    uint32_t h = hash(i);
    prev[i] = head[h];
    head[h] = (int64_t)i;
  };
  size_t i = 0;
  while (i < size) {
    size_t best_len = 0, best_dist = 0;
    if (i + 4 <= size) {
      int64_t cand = head[hash(i)];
      // Walks at most 48 earlier positions sharing the hash, newest first; hash collisions do no
      // harm because lengths are compared byte by byte.
      for (int c = 0; c < kChain && cand >= 0; ++c, cand = prev[(size_t)cand]) {
        size_t dist = i - (size_t)cand;
        if (dist > kMaxDist) break;
        size_t len = 0;
        size_t limit = std::min(kMaxLen, size - i);
        while (len < limit && data[(size_t)cand + len] == data[i + len]) ++len;
        if (len > best_len) {
          best_len = len;
          best_dist = dist;
          if (len == limit) break;
        }
      }
    }
    // Matches shorter than 4 bytes are sent as one literal, and the search moves on one byte.
    if (best_len >= 4) {
      unsigned m = (unsigned)(best_len - 4);
      uint32_t d = (uint32_t)(best_dist - 1);
      unsigned w = d < 0x100 ? 1 : (d < 0x10000 ? 2 : 3);
      // Control byte: bits 0..1 hold the distance byte count minus one, bit 2 flags an extra
      // length byte, and bits 3..7 hold the length code. Length 40 at distance 300 gives m = 36
      // and d = 299 in 2 bytes, c = (4 << 3) | 4 | 1 = 37, followed by 1, 0x2B, 0x01.
      unsigned c = (m < 32 ? m << 3 : ((m & 31) << 3) | 4) | (w - 1);
      out.push_back((unsigned char)k);
      // Values at or above K are written one higher, so no control byte equals K and K K stays
      // free for the literal.
      out.push_back((unsigned char)(c < k ? c : c + 1));
      if (c & 4) out.push_back((unsigned char)(m >> 5));
      for (unsigned b = 0; b < w; ++b) out.push_back((unsigned char)(d >> (8 * b)));
      // Every covered position goes into the chains, so later matches can start inside this one.
      for (size_t j = 0; j < best_len; ++j) insert(i + j);
      i += best_len;
    } else {
      out.push_back(data[i]);
      if (data[i] == k) out.push_back((unsigned char)k);
      insert(i);
      ++i;
    }
  }
  PutLe(&out, 0, size, 4);
  // The total size counts the 9 header bytes too.
  PutLe(&out, 4, out.size(), 4);
  return out;
}

std::vector<unsigned char> BuildPack(const PackNode& root, const PackOptions& o,
                                     PackLayout* layout_out) {
  const int v = o.version;
  const bool wide = v >= 6;
  const int fw = wide ? 8 : 4;  // field width of the addresses
  const int entry_size = ArchiveFileEntrySize(v);
  const int dir_size = ArchiveDirectorySize(v);
  const int header_size = ArchiveHeaderSize(v);
  const int format = CharFormatFor(o);
  // Marks an absent value: the stored size of a raw file and the root's parent.
  const uint64_t all_ones = wide ? ~0ULL : 0xFFFFFFFFULL;

  // Directories breadth first; each directory's entries are contiguous.
  struct Dir {
    const PackNode* node;
    uint64_t record;       // offset in the directory table
    int64_t parent;        // record offset of the parent, -1 for the root
    uint64_t own_entry;    // offset of its own entry in the file table (0 for the root)
    uint64_t head;         // offset of its first entry in the file table
  };
  std::vector<Dir> dirs;
  std::deque<size_t> queue;
  // The root has record 0, no parent and no entry of its own in the file table.
  dirs.push_back(Dir{&root, 0, -1, 0, 0});
  queue.push_back(0);
  struct Pending {
    const PackNode* node;
    size_t dir_index;  // for directories: index in dirs
  };
  std::vector<Pending> order;  // file-table order
  while (!queue.empty()) {
    size_t di = queue.front();
    queue.pop_front();
    // All children of a directory are appended in one go, so its entries are contiguous from head.
    dirs[di].head = order.size() * (uint64_t)entry_size;
    for (const PackNode& child : dirs[di].node->children) {
      size_t child_dir = 0;
      if (child.is_directory) {
        child_dir = dirs.size();
        // Records follow discovery order at index times directory size, and each one names its
        // parent's record.
        dirs.push_back(Dir{&child, dirs.size() * (uint64_t)dir_size, (int64_t)dirs[di].record,
                           order.size() * (uint64_t)entry_size, 0});
        queue.push_back(child_dir);
      }
      order.push_back(Pending{&child, child_dir});
    }
  }

  // Name table.
  std::vector<unsigned char> names;
  std::vector<uint64_t> name_at;
  for (const Pending& p : order) {
    name_at.push_back(names.size());
    std::vector<unsigned char> e = PackNameEntry(p.node->name, format);
    names.insert(names.end(), e.begin(), e.end());
    // Each name-table entry is the key entry, the plain name, a zero byte and padding to a
    // multiple of 4.
    names.insert(names.end(), p.node->name.begin(), p.node->name.end());
    names.push_back(0);
    while (names.size() % 4) names.push_back(0);
  }

  // Data area.
  std::vector<unsigned char> data_area;
  PackLayout layout;
  layout.header_size = (uint64_t)header_size;
  layout.entry_size = entry_size;
  std::vector<unsigned char> files;
  for (size_t i = 0; i < order.size(); ++i) {
    const PackNode& n = *order[i].node;
    PackLayout::Entry le{&n, 0, 0, 0, 0, false};
    std::vector<unsigned char> e((size_t)entry_size, 0);
    uint64_t data_address = 0, data_size = 0, stored = all_ones;
    if (n.is_directory) {
      // A directory's entry points at its record in the directory table rather than at data.
      data_address = dirs[order[i].dir_index].record;
    } else {
      data_size = n.data.size();
      data_address = data_area.size();
      // A node's own compression mode overrides the option unless it is PACK_DEFAULT.
      int mode = n.compression == PACK_DEFAULT ? o.compression : n.compression;
      const unsigned char* bytes = reinterpret_cast<const unsigned char*>(n.data.data());
      std::vector<unsigned char> block;
      // Compression needs version 2 or later and non-empty data; under PACK_AUTO a block no
      // smaller than the input is dropped, so 100 bytes packing to 109 are stored raw.
      if (v >= 2 && mode != PACK_STORE && data_size > 0) {
        block = LzEncode(bytes, n.data.size());
        if (mode == PACK_AUTO && block.size() >= n.data.size()) block.clear();
      }
      if (!block.empty()) {
        stored = block.size();
        le.compressed = true;
        data_area.insert(data_area.end(), block.begin(), block.end());
        le.stored_size = block.size();
      } else {
        data_area.insert(data_area.end(), n.data.begin(), n.data.end());
        le.stored_size = data_size;
      }
      // Relative to the data area for now; made absolute once the layout is fixed below.
      le.data_offset = data_address;  // relative for now
    }
    if (n.is_directory) le.data_offset = data_address;
    // Bit 0x10 marks directories on top of the node's own attributes.
    uint64_t attrs = n.attributes | (n.is_directory ? 0x10u : 0u);
    int at = 0;
    auto field = [&](uint64_t value, int width) {
      for (int b = 0; b < width; ++b) e[(size_t)(at + b)] = (unsigned char)(value >> (8 * b));
      at += width;
    };
    // Field order: name offset, attributes, three 8-byte times, data address, size and, from
    // version 2, the stored size; the address fields are 4 or 8 bytes wide.
    field(name_at[i], fw);
    field(attrs, fw);
    field(n.created, 8);
    field(n.accessed, 8);
    field(n.written, 8);
    field(data_address, fw);
    field(data_size, fw);
    if (v >= 2) field(stored, fw);
    le.name_offset = name_at[i];
    le.entry_offset = files.size();
    files.insert(files.end(), e.begin(), e.end());
    layout.entries.push_back(le);
  }

  // Directory table.
  std::vector<unsigned char> dir_table;
  for (const Dir& d : dirs) {
    // Each record holds its own file-table entry, its parent's record (all ones for the root), its
    // child count and its first child's entry.
    AppendLe(&dir_table, d.parent < 0 ? 0 : d.own_entry, fw);
    AppendLe(&dir_table, d.parent < 0 ? all_ones : (uint64_t)d.parent, fw);
    AppendLe(&dir_table, d.node->children.size(), fw);
    AppendLe(&dir_table, d.head, fw);
  }

  // The file and directory table positions are kept relative to the start of the tables block.
  std::vector<unsigned char> tables = names;
  const uint64_t file_table_at = tables.size();
  tables.insert(tables.end(), files.begin(), files.end());
  const uint64_t dir_table_at = tables.size();
  tables.insert(tables.end(), dir_table.begin(), dir_table.end());

  // File layout: header, then data and tables in the chosen order.
  uint64_t tables_offset, data_offset;
  // Either the data follows the header with the tables behind it, or the tables come first.
  if (o.tables_after_data) {
    data_offset = (uint64_t)header_size;
    tables_offset = data_offset + data_area.size();
  } else {
    tables_offset = (uint64_t)header_size;
    data_offset = tables_offset + tables.size();
  }
  std::vector<unsigned char> image((size_t)(header_size + tables.size() + data_area.size()), 0);
  PutLe(&image, 0, ARCHIVE_MAGIC, 2);
  PutLe(&image, 2, (uint64_t)v, 2);
  PutLe(&image, 4, tables.size(), 4);
  // After magic, version and tables size come the data offset, the tables offset, the file and
  // directory table offsets inside the tables and, from version 4, the code page.
  PutLe(&image, 8, data_offset, fw);
  PutLe(&image, 8 + (uint64_t)fw, tables_offset, fw);
  PutLe(&image, 8 + 2 * (uint64_t)fw, file_table_at, fw);
  PutLe(&image, 8 + 3 * (uint64_t)fw, dir_table_at, fw);
  if (v >= 4) PutLe(&image, 8 + 4 * (uint64_t)fw, o.code_page, fw);
  memcpy(image.data() + tables_offset, tables.data(), tables.size());
  if (!data_area.empty()) memcpy(image.data() + data_offset, data_area.data(), data_area.size());

  layout.tables_offset = tables_offset;
  layout.file_table_offset = tables_offset + file_table_at;
  layout.directory_table_offset = tables_offset + dir_table_at;
  layout.data_offset = data_offset;
  // Makes every layout offset absolute now that the positions of the tables and the data are
  // known.
  for (PackLayout::Entry& le : layout.entries) {
    le.entry_offset += layout.file_table_offset;
    le.name_offset += tables_offset;
    le.data_offset += le.node->is_directory ? layout.directory_table_offset : data_offset;
  }
  // The hook sees the image before scrambling, so malformed fixtures can edit plain bytes.
  if (o.patch) o.patch(&image, layout);

  // Scramble last.
  ArchiveKey key;
  if (o.key == PACK_KEY_FALLBACK) {
    MakeFallbackKey(&key);
  } else if (o.key == PACK_KEY_WRONG) {
    MakeArchiveKey("not the key", &key);
  } else {
    MakeArchiveKey(nullptr, &key);
  }
  // Up to version 4 the whole image is one scrambled stream from position 0; later versions
  // scramble the header, the tables and each stored file block separately, each from position 0
  // and given the file's unpacked size.
  if (v <= 4) {
    XorWithKey(image.data(), image.size(), 0, &key);
  } else {
    XorWithKey(image.data(), (uint64_t)header_size, 0, &key);
    XorWithKey(image.data() + tables_offset, tables.size(), 0, &key);
    for (const PackLayout::Entry& le : layout.entries) {
      if (le.node->is_directory || le.node->data.empty()) continue;
      // A block that would run past the image end is left as it is.
      if (le.data_offset + le.stored_size > image.size()) continue;
      XorWithKey(image.data() + le.data_offset, le.stored_size, le.node->data.size(), &key);
    }
  }
  if (layout_out) *layout_out = layout;
  return image;
}

bool PackTreeFromFolder(const std::string& dir, PackNode* root) {
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  std::vector<std::string> names;
  while (struct dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(n);
  }
  closedir(d);
  // Sorted, so the tree does not depend on the order in which readdir returns names.
  std::sort(names.begin(), names.end());
  root->is_directory = true;
  for (const std::string& n : names) {
    std::string path = dir + "/" + n;
    struct stat st;
    // Any entry that cannot be stat'ed or opened makes the whole call fail, keeping the children
    // added so far.
    if (stat(path.c_str(), &st) != 0) return false;
    PackNode child;
    child.name = n;
    // Unix seconds to Windows file time.
    uint64_t ft = ((uint64_t)st.st_mtime + 11644473600ULL) * 10000000ULL;
    // 11644473600 seconds separate 1601 from 1970, and file time counts 100-nanosecond units, so
    // mtime 0 becomes 116444736000000000; all three times take the modification time.
    child.created = child.accessed = child.written = ft;
    if (S_ISDIR(st.st_mode)) {
      if (!PackTreeFromFolder(path, &child)) return false;
      child.name = n;
    } else if (S_ISREG(st.st_mode)) {
      FILE* f = fopen(path.c_str(), "rb");
      if (!f) return false;
      char buf[65536];
      size_t got;
      while ((got = fread(buf, 1, sizeof buf, f)) > 0) child.data.append(buf, got);
      fclose(f);
    } else {
      // Entries that stat, which follows links, reports as neither directory nor regular file are
      // skipped.
      continue;
    }
    root->children.push_back(child);
  }
  return true;
}
