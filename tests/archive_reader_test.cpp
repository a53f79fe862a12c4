/*
 * Round-trips packs through the reader: a PackNode tree goes to BuildPack, and the bytes are
 * either written to a temp file or kept in a vector, then read back through the stream, whole-file
 * and from-memory open paths. ReadEntry and List wrap the entry-stream and find calls so that each
 * test compares plain strings and name lists. Every Archive is set up with ClearArchive before its
 * first open and needs CloseArchive before it is opened again. The cases cover versions 0 to 6
 * with both keys and both compression modes, where scrambling starts, seeking, path lookup,
 * directory changes, wildcards, and damaged or truncated packs.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "archive/pack_reader.h"
#include "files_test_util.h"
#include "lib/packwriter.h"

namespace {

// Every file gets the same created stamp and a written stamp a fixed amount later, so file times
// never differ between builds.
PackNode File(const std::string& name, const std::string& data, int compression = PACK_DEFAULT) {
  PackNode n;
  n.name = name;
  n.data = data;
  n.compression = compression;
  n.created = 126000000000000000ULL;
  n.written = 126000000000000000ULL + 10000000ULL * 3600;
  return n;
}

// The children are taken by value and moved in; the root is a Folder with the empty name.
PackNode Folder(const std::string& name, std::vector<PackNode> children) {
  PackNode n;
  n.name = name;
  n.is_directory = true;
  n.children = std::move(children);
  return n;
}

// A fixed seed gives the same bytes on every run, so a failing comparison can be reproduced.
std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, 0);
  for (auto& c : s) c = (char)rng();
  return s;
}

// A tree with nested folders, mixed case, duplicates and an empty file.
PackNode SampleTree(bool big) {
  // 400 short lines whose number cycles through 0 to 16, so the text repeats often and stays the
  // same across builds.
  std::string text;
  for (int i = 0; i < 400; ++i) text += "line " + std::to_string(i % 17) + "\r\n";
  // Order matters: A.BMP comes before a.bmp, so a case-insensitive lookup must resolve to "first".
  // ExpectSampleContent reads Tile.png as index 2 of this list and big.bin as index 4.
  std::vector<PackNode> img = {File("A.BMP", "first"), File("a.bmp", "second (shadowed)"),
                               File("Tile.png", text), File("empty.bin", "")};
  // 1 << 20 is 1,048,576 bytes; it becomes the fifth child, which is how ExpectSampleContent knows
  // the big tree is in use.
  if (big) img.push_back(File("big.bin", RandomBytes(1 << 20, 3)));
  return Folder("", {Folder("IMG", img),
                     Folder("txt", {Folder("jp", {File("msg.txt", text)})}),
                     File("top.txt", "top level"), File("A.B.BMP", "x")});
}

// Each call makes a new temp folder, so packs from different loop passes never overwrite one
// another.
std::string WritePack(const std::vector<unsigned char>& img) {
  std::string dir = MakeTempFolder();
  std::string path = dir + "/pack.dxa";
  WriteBytes(path, std::string(img.begin(), img.end()));
  return path;
}

// The whole content of an entry, or "<none>" when it does not open.
std::string ReadEntry(Archive* a, const char* path, size_t chunk = 4096) {
  // Reads in pieces of chunk bytes until a read returns 0, so a small chunk such as 7 makes one
  // entry take many reads.
  EntryStream s;
  // A failed open leaves nothing to close, so the function returns at once.
  if (OpenArchiveEntry(&s, a, path, 0) != 0) return "<none>";
  std::string out;
  std::vector<char> buf(chunk);
  for (;;) {
    uint64_t n = ReadArchiveEntry(&s, buf.data(), chunk);
    // A return of 0 ends the loop whether the entry is finished or a read failed, so a failure
    // shows up as shorter content.
    if (n == 0) break;
    out.append(buf.data(), (size_t)n);
  }
  CloseArchiveEntry(&s);
  return out;
}

void ExpectSampleContent(Archive* a, const PackNode& tree) {
  // children[0] is the IMG folder and its children[2] is Tile.png.
  const std::string text = tree.children[0].children[2].data;
  EXPECT_EQ(ReadEntry(a, "IMG\\A.BMP"), "first");  // the first of two equal names wins
  EXPECT_EQ(ReadEntry(a, "img/a.bmp"), "first");
  // A 7-byte chunk forces the text out in many small reads.
  EXPECT_EQ(ReadEntry(a, "IMG\\tile.PNG", 7), text);
  EXPECT_EQ(ReadEntry(a, "img\\empty.bin"), "");
  EXPECT_EQ(ReadEntry(a, "txt\\JP\\msg.txt"), text);
  EXPECT_EQ(ReadEntry(a, "\\top.txt"), "top level");
  EXPECT_EQ(ReadEntry(a, "IMG"), "<none>");  // a directory is no file
  EXPECT_EQ(ReadEntry(a, "IMG\\none.bmp"), "<none>");
  // Only SampleTree(true) has a fifth IMG child.
  if (tree.children[0].children.size() > 4) {
    EXPECT_EQ(ReadEntry(a, "img\\big.bin", 65536), tree.children[0].children[4].data);
  }
}

// 7 versions times 2 keys times 2 modes gives 28 packs, each opened in five ways.
TEST(PackReader, RoundTripEveryVersionKeyAndMode) {
  const PackNode small = SampleTree(false);
  const PackNode big = SampleTree(true);
  for (int version = 0; version <= 6; ++version) {
    for (int key : {PACK_KEY_DEFAULT, PACK_KEY_FALLBACK}) {
      for (int compression : {PACK_STORE, PACK_LZ}) {
        SCOPED_TRACE("version " + std::to_string(version) + " key " + std::to_string(key) +
                     " lz " + std::to_string(compression));
        PackOptions o;
        o.version = version;
        o.key = key;
        o.compression = compression;
        // For a fixed key the table position flips from one version to the next, so both layouts
        // occur across the run.
        o.tables_after_data = (version + key) % 2 == 0;
        const bool with_big = version == 1 || version == 6;
        // The 1 MiB tree is used only for versions 1 and 6 with the default key: 4 of the 28
        // packs.
        const PackNode& tree = with_big && key == PACK_KEY_DEFAULT ? big : small;
        std::vector<unsigned char> image = BuildPack(tree, o);
        std::string path = WritePack(image);

        Archive a;
        ClearArchive(&a);
        ASSERT_EQ(OpenArchiveFileStream(&a, path.c_str(), nullptr), 0);
        EXPECT_EQ(OpenArchiveFileStream(&a, path.c_str(), nullptr), -1);  // in use
        ExpectSampleContent(&a, tree);
        CloseArchive(&a);

        // A non-null image afterwards shows that this open path keeps the file's bytes in the
        // archive.
        ASSERT_EQ(OpenArchiveFileWhole(&a, path.c_str(), nullptr, 0), 0);
        EXPECT_NE(GetArchiveImage(&a), nullptr);
        ExpectSampleContent(&a, tree);
        CloseArchive(&a);

        // In place: the caller's bytes are as they were after the close.
        std::vector<unsigned char> mem = image;
        // The three flag pairs (0,0), (0,1) and (1,0) all have to read the same content; the
        // buffer is compared with the built image after the first and the last close.
        ASSERT_EQ(OpenArchiveFromMemory(&a, mem.data(), mem.size(), 0, 0, nullptr, nullptr), 0);
        ExpectSampleContent(&a, tree);
        CloseArchive(&a);
        EXPECT_EQ(mem, image);
        ASSERT_EQ(OpenArchiveFromMemory(&a, mem.data(), mem.size(), 0, 1, nullptr, nullptr), 0);
        ExpectSampleContent(&a, tree);
        CloseArchive(&a);
        ASSERT_EQ(OpenArchiveFromMemory(&a, mem.data(), mem.size(), 1, 0, nullptr, nullptr), 0);
        ExpectSampleContent(&a, tree);
        CloseArchive(&a);
        EXPECT_EQ(mem, image);
      }
    }
  }
}

TEST(PackReader, ScrambledBytesAndKeyPositions) {
  // Text that would show through if a part of the file were left plain.
  PackNode tree = Folder("", {File("f.txt", std::string(100, 'Q'), PACK_STORE)});
  // Versions 4 and 5 begin the key at different positions, checked byte by byte below.
  for (int version : {4, 5}) {
    PackOptions o;
    o.version = version;
    PackLayout layout;
    // The layout reports where BuildPack put each entry and its data.
    std::vector<unsigned char> image = BuildPack(tree, o, &layout);
    // No run of four Q survives, so the stored data is not left plain.
    EXPECT_EQ(std::string(image.begin(), image.end()).find("QQQQ"), std::string::npos);
    ArchiveKey key;
    // The key built with no password is the one the stored bytes are checked against.
    MakeArchiveKey(nullptr, &key);
    const uint64_t at = layout.entries[0].data_offset;
    // Version 4: the file offset; version 5: the data size (100, i.e. key byte 4).
    const uint64_t start = version == 4 ? at : 100;
    // Each stored byte XOR the key byte at (start + k) mod 12 must give 'Q'; in version 5, byte k
    // = 3 uses key index 103 mod 12 = 7.
    for (uint64_t k = 0; k < 100; ++k)
      ASSERT_EQ(image[at + k] ^ key.bytes[(start + k) % 12], 'Q') << version << " " << k;
  }
  // Versions 0-1 have 40-byte entries and never compress; 2 stores raw as all ones.
  PackOptions o;
  o.version = 1;
  o.compression = PACK_LZ;
  PackLayout layout;
  BuildPack(tree, o, &layout);
  // PACK_LZ was asked for, yet version 1 still gives 40-byte entries and an uncompressed entry.
  EXPECT_EQ(layout.entry_size, 40);
  EXPECT_FALSE(layout.entries[0].compressed);
  o.version = 2;
  o.compression = PACK_STORE;
  std::vector<unsigned char> image = BuildPack(tree, o, &layout);
  // From version 2 on an entry takes 44 bytes.
  EXPECT_EQ(layout.entry_size, 44);
  Archive a;
  ClearArchive(&a);
  ASSERT_EQ(OpenArchiveFromMemory(&a, image.data(), image.size(), 1, 0, nullptr, nullptr), 0);
  ArchiveFileEntry e;
  // The 32-bit lookup finds the file under an upper-case name, and its stored size holds the
  // all-ones value meaning raw.
  ASSERT_TRUE(FindFileEntry32("F.TXT", &a, &e));
  EXPECT_EQ(e.stored_size, 0xFFFFFFFFu);
  // The 64-bit lookup does not find the entry in a version 2 pack, although the 32-bit one does.
  EXPECT_FALSE(FindFileEntry64("F.TXT", &a, &e));
  // The raw entry reads back in full under the lower-case name.
  EXPECT_EQ(ReadEntry(&a, "f.txt"), std::string(100, 'Q'));
  CloseArchive(&a);
  // A 64-bit code page with a non-zero upper half gives format 0.
  o.version = 6;
  o.code_page = (1ULL << 32) | 949;
  image = BuildPack(tree, o);
  // The same Archive is reopened after CloseArchive without another ClearArchive.
  ASSERT_EQ(OpenArchiveFromMemory(&a, image.data(), image.size(), 1, 0, nullptr, nullptr), 0);
  EXPECT_EQ(a.char_format, 0);
  CloseArchive(&a);
}

// The tree holds a file and a folder that hold the same names at different levels (B, A.BMP), a
// two-level folder and a name with two dots, so lookups must follow folders exactly.
class PackStream : public testing::Test {
 protected:
  void SetUp() override {
    tree_ = Folder("", {File("TEN.BIN", "0123456789", PACK_STORE), File("B", "a file named B"),
                        Folder("A", {File("B", "file B inside A"), File("A.BMP", "ab"),
                                     Folder("X", {File("deep.txt", "deep")})}),
                        File("A.BMP", "a"), File("A.B.BMP", "ab")});
    // image_ must outlive a_, since the archive is opened on its bytes; TearDown closes a_ before
    // the fixture is destroyed.
    image_ = BuildPack(tree_, PackOptions());
    ClearArchive(&a_);
    // A failed ASSERT in SetUp stops the test before its body runs.
    ASSERT_EQ(OpenArchiveFromMemory(&a_, image_.data(), image_.size(), 1, 0, nullptr, nullptr), 0);
  }
  void TearDown() override { CloseArchive(&a_); }
  PackNode tree_;
  std::vector<unsigned char> image_;
  Archive a_;
};

// TEN.BIN is stored raw with 10 bytes, so positions are easy to follow.
TEST_F(PackStream, ReadsSeeksAndEndFlag) {
  EntryStream s;
  ASSERT_EQ(OpenArchiveEntry(&s, &a_, "ten.bin", 0), 0);
  char b[4];
  EXPECT_EQ(ReadArchiveEntry(&s, b, 4), 4u);
  EXPECT_EQ(ReadArchiveEntry(&s, b, 4), 4u);
  // 4 + 4 + 2 bytes reach the end with the third read.
  EXPECT_EQ(ReadArchiveEntry(&s, b, 4), 2u);
  EXPECT_EQ(IsArchiveEntryAtEnd(&s), 0);  // stopping exactly at the end sets nothing
  EXPECT_EQ(ReadArchiveEntry(&s, b, 4), 0u);
  EXPECT_EQ(IsArchiveEntryAtEnd(&s), -1);
  // Origin 0 counts from the start; 20 is past the 10-byte end and is held at 10, and a seek
  // clears the end flag.
  SeekArchiveEntry(&s, 20, 0);
  EXPECT_EQ(TellArchiveEntry(&s), 10);
  EXPECT_EQ(IsArchiveEntryAtEnd(&s), 0);
  // A negative position from the start is held at 0.
  SeekArchiveEntry(&s, -5, 0);
  EXPECT_EQ(TellArchiveEntry(&s), 0);
  // Origin 2 counts from the end: 10 - 3 = 7, so the read returns the last three bytes.
  SeekArchiveEntry(&s, -3, 2);
  EXPECT_EQ(ReadArchiveEntry(&s, b, 4), 3u);
  EXPECT_EQ(std::string(b, 3), "789");
  // Origin 1 counts from the current position: 10 after that read, minus 4 gives 6.
  SeekArchiveEntry(&s, -4, 1);
  EXPECT_EQ(TellArchiveEntry(&s), 6);
  // A huge forward step is held at the end instead of wrapping around.
  SeekArchiveEntry(&s, INT64_MAX, 1);
  EXPECT_EQ(TellArchiveEntry(&s), 10);
  CloseArchiveEntry(&s);
}

TEST_F(PackStream, LookupsAndDirectoryChanges) {
  ArchiveFileEntry e;
  EXPECT_FALSE(FindFileEntry32("B\\C.BMP", &a_, &e));  // B is a file, not a folder
  EXPECT_TRUE(FindFileEntry32("A\\B", &a_, &e));
  EXPECT_TRUE(FindFileEntry32("a/x/DEEP.TXT", &a_, &e));
  // A trailing separator leaves an empty file name, which matches nothing.
  EXPECT_FALSE(FindFileEntry32("A\\", &a_, &e));
  EXPECT_EQ(a_.current_directory, 0u);  // a lookup leaves the current folder alone

  EXPECT_EQ(ChangeArchiveDirectory(&a_, "..", 1, nullptr), -1);  // at the root
  EXPECT_EQ(ChangeArchiveDirectory(&a_, ".", 1, nullptr), 0);
  EXPECT_EQ(a_.current_directory, 0u);
  // A relative path with mixed case is walked from the root, the current folder.
  ASSERT_EQ(ChangeArchiveDirectory(&a_, "a\\x", 1, nullptr), 0);
  EXPECT_NE(a_.current_directory, 0u);
  EXPECT_TRUE(FindFileEntry32("deep.txt", &a_, &e));
  EXPECT_FALSE(FindFileEntry32("..\\A.BMP", &a_, &e));  // ".." is a name inside a path
  const uint64_t x = a_.current_directory;
  EXPECT_EQ(ChangeArchiveDirectory(&a_, "nothing\\here", 1, nullptr), -1);
  EXPECT_EQ(a_.current_directory, x);  // restored
  EXPECT_EQ(ChangeArchiveDirectory(&a_, "\\", 1, nullptr), 0);
  EXPECT_EQ(a_.current_directory, 0u);
  ASSERT_EQ(ChangeArchiveDirectory(&a_, "A", 1, nullptr), 0);
  // ".." as the whole path goes up one level, here from A back to the root.
  EXPECT_EQ(ChangeArchiveDirectory(&a_, "..", 1, nullptr), 0);
  EXPECT_EQ(a_.current_directory, 0u);
  uint32_t off = 0, size = 0;
  // The 32-bit location call gives the size of A\A.BMP, whose content "ab" is 2 bytes.
  EXPECT_EQ(GetEntryLocation(&a_, "A\\A.BMP", &off, &size), 0);
  EXPECT_EQ(size, 2u);
  EXPECT_EQ(GetEntryLocation(&a_, "A\\none", &off, &size), -1);
}

// Folders get a trailing "/" so that tests can tell them from files with the same name.
std::vector<std::string> List(Archive* a, const char* pattern) {
  std::vector<std::string> names;
  FileInfo info;
  ArchiveFind* f = ArchiveFindFirstEntry(a, pattern, &info);
  // A null handle means nothing matched, and there is nothing to free.
  if (!f) return names;
  do names.push_back(info.name + std::string(info.is_directory ? "/" : ""));
  while (ArchiveFindNextEntry(f, &info) == 0);
  ArchiveFindFree(f);
  return names;
}

// Inside a longer path an empty component makes the root current (it is not
// skipped), and "." and ".." are names like any other: they move only as a
// whole path.
TEST_F(PackStream, EmptyComponentsGoToTheRootAndDotsAreNamesInsideAPath) {
  // Steps into A and then into X relative to A, recording both folder values for the tables below.
  ASSERT_EQ(ChangeArchiveDirectory(&a_, "A", 1, nullptr), 0);
  const uint64_t in_a = a_.current_directory;
  ASSERT_EQ(ChangeArchiveDirectory(&a_, "X", 1, nullptr), 0);
  const uint64_t in_x = a_.current_directory;
  ArchiveFileEntry e;
  struct Lookup {
    const char* path;
    bool found;
  } lookups[] = {
      {"A\\\\TEN.BIN", true},        // A, then the root: TEN.BIN lies in the root only
      {"A\\X\\\\DEEP.TXT", false},  // DEEP.TXT lies in A\X, not in the root
      {"A//A.B.BMP", true},         // the root's A.B.BMP
      {"A\\.\\A.BMP", false},
      {"A\\X\\..\\A.BMP", false},
      {".\\TEN.BIN", false},
      {"\\A\\X\\DEEP.TXT", true},
  };
  for (const Lookup& l : lookups) {
    // Each lookup starts from the root and must leave the current folder there.
    a_.current_directory = 0;
    EXPECT_EQ(FindFileEntry32(l.path, &a_, &e), l.found) << l.path;
    EXPECT_EQ(a_.current_directory, 0u) << l.path;
  }
  struct Change {
    const char* path;
    int result;
    uint64_t current;  // afterwards, from A\X with restore 0
  } changes[] = {
      {"..", 0, in_a},        {".", 0, in_x},
      {"\\", 0, 0},           {"\\\\", 0, 0},
      {"\\A\\\\A", 0, in_a},  // root, A, root again, A
      {"\\A\\\\", 0, 0},      // a separator after a final-looking one: the root
      {"..\\", -1, in_x},     // no folder named ".." in A\X: the walk stops where it is
      {"\\A\\.\\X", -1, in_a},
      {"\\A\\X\\..", -1, in_x},
  };
  // Every change starts from A\X with restore 0, so a failed walk stays at the last folder it
  // reached: "\A\.\X" passes the root and A, finds no ".", and ends in A with -1.
  for (const Change& c : changes) {
    a_.current_directory = in_x;
    EXPECT_EQ(ChangeArchiveDirectory(&a_, c.path, 0, nullptr), c.result) << c.path;
    EXPECT_EQ(a_.current_directory, c.current) << c.path;
  }
  a_.current_directory = in_x;
  // With restore 1 the same failing path returns the current folder to where the call began.
  EXPECT_EQ(ChangeArchiveDirectory(&a_, "\\A\\.\\X", 1, nullptr), -1);
  EXPECT_EQ(a_.current_directory, in_x);  // put back
  a_.current_directory = 0;
  EXPECT_EQ(List(&a_, "A\\X\\..\\*"), std::vector<std::string>{});
  // The empty component goes back to the root, so T* finds TEN.BIN there.
  EXPECT_EQ(List(&a_, "A\\\\T*"), std::vector<std::string>{"TEN.BIN"});
}

TEST_F(PackStream, Listings) {
  // A root listing shows "." but no "..", followed by the entries in table order.
  EXPECT_EQ(List(&a_, "*"), (std::vector<std::string>{"./", "TEN.BIN", "B", "A/", "A.BMP",
                                                      "A.B.BMP"}));
  EXPECT_EQ(List(&a_, "*.bmp"), (std::vector<std::string>{"A.BMP"}));  // not A.B.BMP
  // Inside a pack "*.*" needs a dot in the name, and "?" matches "." too.
  EXPECT_EQ(List(&a_, "a\\*.*"), (std::vector<std::string>{"./", "../", "A.BMP"}));
  // "?" matches a one-character name, so "." is listed and ".." is not.
  EXPECT_EQ(List(&a_, "A/?"), (std::vector<std::string>{"./", "B", "X/"}));
  EXPECT_EQ(List(&a_, "A\\Y\\*"), std::vector<std::string>{});
  EXPECT_EQ(a_.current_directory, 0u);
  ASSERT_EQ(ChangeArchiveDirectory(&a_, "A", 1, nullptr), 0);
  const uint64_t here = a_.current_directory;
  EXPECT_EQ(List(&a_, "X\\Y\\*"), std::vector<std::string>{});
  EXPECT_EQ(a_.current_directory, here);  // a failed listing keeps the current folder
  EXPECT_EQ(List(&a_, "X\\d*"), (std::vector<std::string>{"deep.txt"}));
  FileInfo info;
  // FindFirst on an exact file path fills in its size ("deep", 4 bytes) and the file flag.
  ArchiveFind* f = ArchiveFindFirstEntry(&a_, "X\\DEEP.TXT", &info);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(info.size, 4u);
  EXPECT_EQ(info.is_directory, 0);
  ArchiveFindFree(f);

  // WildcardMatch returns 0 on a match and -1 otherwise; "*.BMP" rejects A.B.BMP with its two
  // dots, and the empty name matches "*".
  struct Match {
    const char* name;
    const char* pattern;
    int want;
  } matches[] = {
      {"A.BMP", "*.BMP", 0}, {"A.B.BMP", "*.BMP", -1}, {"A", "A*", 0}, {"", "*", 0},
      {"AB", "A?", 0},       {"A", "A?", -1},          {"ABC", "A*C", 0},
      {"\x82\xA0X", "\x82\xA0?", 0}, {"X", "X\x82", -1},  // a lead byte before the end
  };
  for (const Match& m : matches)
    EXPECT_EQ(WildcardMatch(m.name, m.pattern, &a_), m.want) << m.name << " " << m.pattern;
  std::string name, dir;
  // The folder part keeps its trailing separator and accepts either separator.
  SplitPath("A\\B/C*.X", &a_, &name, &dir);
  EXPECT_EQ(dir, "A\\B/");
  EXPECT_EQ(name, "C*.X");
  SplitPath("\x95\\X", &a_, &name, &dir);  // the '\' is a second byte
  EXPECT_EQ(dir, "");
}

// Malformed packs: every open or read fails cleanly (or reads what is there)
// and never touches memory outside its buffers.
TEST(PackReader, MalformedPacks) {
  // D\f.bin holds 3000 bytes asked for with LZ; raw.bin stays stored; the 300-byte name tests name
  // lengths.
  PackNode tree = Folder("", {Folder("D", {File("f.bin", std::string(3000, 'f'), PACK_LZ)}),
                              File("raw.bin", std::string(50, 'r'), PACK_STORE),
                              File(std::string(300, 'n'), "long name")});
  using Patch = std::function<void(std::vector<unsigned char>*, const PackLayout&)>;
  // Writes v little-endian at byte offset at: 0x00FFFFF0 becomes F0 FF FF 00.
  auto put32 = [](std::vector<unsigned char>* img, uint64_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) (*img)[at + (uint64_t)i] = (unsigned char)(v >> (8 * i));
  };
  // Entries in table order: D, raw.bin, long name, then D's f.bin.
  struct Case {
    // what names the case in the trace and also picks the version skips and the checks below by
    // substring; a null patch leaves the pack unpatched.
    const char* what;
    Patch patch;
    int key;
    bool archive_opens;
  } cases[] = {
      {"version 7", [&](auto* i, auto&) { (*i)[2] = 7; }, PACK_KEY_DEFAULT, false},
      {"wrong magic under both keys", nullptr, PACK_KEY_WRONG, false},
      {"head size past the end", [&](auto* i, auto&) { put32(i, 4, 0x7FFFFFF0); },
       PACK_KEY_DEFAULT, false},
      {"directory table past the tables",
       [&](auto* i, auto& l) { put32(i, 20, (uint32_t)(l.tables_offset + 100000)); },
       PACK_KEY_DEFAULT, false},
      {"name address past the table",
       [&](auto* i, auto& l) {
         // The first 32-bit field of every table entry is overwritten.
         for (auto& e : l.entries) put32(i, e.entry_offset, 0x00FFFFF0);
       },
       PACK_KEY_DEFAULT, true},
      {"name length past the table",
       [&](auto* i, auto& l) { put32(i, l.entries[1].name_offset, 0xFFFF); },
       PACK_KEY_DEFAULT, true},
      {"file count past the table",
       [&](auto* i, auto& l) { put32(i, l.directory_table_offset + 8, 0x0FFFFFFF); },
       PACK_KEY_DEFAULT, true},
      {"file head past the table",
       [&](auto* i, auto& l) { put32(i, l.directory_table_offset + 12, 0xFFFFFF00); },
       PACK_KEY_DEFAULT, true},
      {"a directory that points at itself",
       [&](auto* i, auto& l) {
         // D's entry names the root record; the root lists D, so walks loop.
         put32(i, l.entries[0].entry_offset + 32, 0);
       },
       PACK_KEY_DEFAULT, true},
      {"parent pointing at itself",
       [&](auto* i, auto& l) { put32(i, l.directory_table_offset + 16 + 4, 16); },
       PACK_KEY_DEFAULT, true},
      {"data past the end",
       [&](auto* i, auto& l) { put32(i, l.entries[1].entry_offset + 32, 0x7FFFFFFF); },
       PACK_KEY_DEFAULT, true},
      {"file data over the tables",
       [&](auto* i, auto& l) {
         // Makes raw.bin's data start where the file table begins.
         put32(i, l.entries[1].entry_offset + 32, (uint32_t)(l.file_table_offset - l.data_offset));
       },
       PACK_KEY_DEFAULT, true},
      {"data size past the end",
       [&](auto* i, auto& l) { put32(i, l.entries[1].entry_offset + 36, 0xFFFFFFF0); },
       PACK_KEY_DEFAULT, true},
      {"D differs from the data size",
       [&](auto* i, auto& l) { put32(i, l.entries[3].data_offset, 2999); }, PACK_KEY_DEFAULT,
       true},
      {"S beyond the stored size",
       [&](auto* i, auto& l) { put32(i, l.entries[3].data_offset + 4, 0x100000); },
       PACK_KEY_DEFAULT, true},
      {"S below 9", [&](auto* i, auto& l) { put32(i, l.entries[3].data_offset + 4, 8); },
       PACK_KEY_DEFAULT, true},
      {"stored size below 9",
       [&](auto* i, auto& l) { put32(i, l.entries[3].entry_offset + 40, 5); }, PACK_KEY_DEFAULT,
       true},
      {"a width-3 token",
       [&](auto* i, auto& l) {
         auto& d = l.entries[3];
         // The byte at offset 8 of the compressed block is copied to offset 10, and offset 11 is
         // set to a value that never equals it: k = 4 gives 3, k = 2 gives 4.
         unsigned char k = (*i)[d.data_offset + 8];
         (*i)[d.data_offset + 10] = k;
         (*i)[d.data_offset + 11] = (unsigned char)(k == 0 ? 4 : (k > 3 ? 3 : 4));
       },
       PACK_KEY_DEFAULT, true},
      {"a distance before the start",
       [&](auto* i, auto& l) {
         auto& d = l.entries[3];
         // Same scheme as above with 1 and 2: k = 1 gives 2 and k = 5 gives 1.
         unsigned char k = (*i)[d.data_offset + 8];
         (*i)[d.data_offset + 9] = 'f';
         (*i)[d.data_offset + 10] = k;
         (*i)[d.data_offset + 11] = (unsigned char)(k == 0 ? 2 : (k > 1 ? 1 : 2));  // width 2
         (*i)[d.data_offset + 12] = 0xFF;
         (*i)[d.data_offset + 13] = 0xFF;
       },
       PACK_KEY_DEFAULT, true},
      {"a final token cut short",
       [&](auto* i, auto& l) {
         // The block ends one byte into the distance of its only match.
         put32(i, l.entries[3].data_offset + 4, (uint32_t)l.entries[3].stored_size - 1);
       },
       PACK_KEY_DEFAULT, true},
  };
  // Every case runs against versions 3, 5 and 6.
  for (int version : {3, 5, 6}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " v" + std::to_string(version));
      // For version 6 only the unpatched case, version 7 and the patches into the compressed block
      // run.
      if (version == 6 && c.patch && std::string(c.what).find("width") == std::string::npos &&
          std::string(c.what).find("distance") == std::string::npos &&
          std::string(c.what).find("cut") == std::string::npos &&
          std::string(c.what) != "version 7")
        continue;  // the 32-bit field offsets above fit versions 0-5
      // Version 3 skips both cases whose names contain "stored size".
      if (version == 3 && std::string(c.what).find("stored size") != std::string::npos) continue;
      PackOptions o;
      o.version = version;
      o.key = c.key;
      o.patch = c.patch;
      o.compression = PACK_LZ;
      std::vector<unsigned char> image = BuildPack(tree, o);
      std::string path = MakeTempFolder() + "/bad.dxa";
      WriteBytes(path, std::string(image.begin(), image.end()));
      Archive a;
      ClearArchive(&a);
      // The same image is tried first as a file and then in memory, and both opens must agree with
      // archive_opens.
      int r = OpenArchiveFileStream(&a, path.c_str(), nullptr);
      EXPECT_EQ(r == 0, c.archive_opens);
      std::vector<std::string> got;
      if (r == 0) {
        // ".." inside a path and a repeated D also walk the damaged folder links, including the
        // one that points at itself.
        for (const char* p : {"D\\f.bin", "raw.bin", "D\\..\\raw.bin", "D\\D\\D\\f.bin"})
          got.push_back(ReadEntry(&a, p));
        // The listings are thrown away; they are there to run the find code on the damaged tables.
        List(&a, "*");
        List(&a, "D\\*");
        CloseArchive(&a);
      }
      // In memory, also in place (which walks every folder to unscramble).
      std::vector<unsigned char> mem = image;
      r = OpenArchiveFromMemory(&a, mem.data(), mem.size(), 0, 0, nullptr, nullptr);
      EXPECT_EQ(r == 0, c.archive_opens);
      if (r == 0) {
        ReadEntry(&a, "D\\f.bin");
        CloseArchive(&a);
      }
      // Even a damaged pack must leave the caller's buffer as it was after the close.
      EXPECT_EQ(mem, image);
      // These cases damage only f.bin's compressed block, so f.bin must fail to open while raw.bin
      // still reads all 50 bytes.
      if (std::string(c.what).find("token") != std::string::npos ||
          std::string(c.what).find("distance") != std::string::npos ||
          std::string(c.what).find("D differs") != std::string::npos ||
          std::string(c.what).find("S ") == 0) {
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got[0], "<none>");
        EXPECT_EQ(got[1], std::string(50, 'r'));  // the other files still read
      }
    }
  }
  // A 300-byte name is a valid name: found, and listed cut to 259 bytes.
  std::vector<unsigned char> image = BuildPack(tree, PackOptions());
  Archive a;
  ClearArchive(&a);
  ASSERT_EQ(OpenArchiveFromMemory(&a, image.data(), image.size(), 1, 0, nullptr, nullptr), 0);
  // The lookup uses upper case N against the stored lower-case name.
  EXPECT_EQ(ReadEntry(&a, std::string(300, 'N').c_str()), "long name");
  std::vector<std::string> names = List(&a, "N*");
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0], std::string(259, 'n'));
  CloseArchive(&a);
  // Not a pack at all, and truncated packs.
  for (size_t cut : {0u, 3u, 20u, 40u, 100u}) {
    // Prefixes of 0, 3, 20, 40 and 100 bytes; min keeps a cut within the image.
    std::vector<unsigned char> t(image.begin(), image.begin() + (long)std::min(cut, image.size()));
    std::string path = MakeTempFolder() + "/cut.dxa";
    WriteBytes(path, std::string(t.begin(), t.end()));
    EXPECT_EQ(OpenArchiveFileStream(&a, path.c_str(), nullptr), -1) << cut;
    // The empty prefix is tried only as a file, not through the memory open.
    if (!t.empty()) {
      EXPECT_EQ(OpenArchiveFromMemory(&a, t.data(), t.size(), 1, 0, nullptr, nullptr), -1);
    }
  }
}

}  // namespace
