/*
 * Runs the platform file layer against real files in a fresh temporary folder per test: line
 * reading, path resolution that ignores case, atomic replacement, plain reads, seeks and deletes,
 * double-byte rules, the error log and file-time conversion. Tests that use relative names first
 * enter their folder with ScopedCwd, because ResolveGamePath and the calls built on it match each
 * component against what exists under the current folder.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "files_test_util.h"
#include "platform/filetable.h"
#include "platform/kit_files.h"
#include "platform/kit_plainfile.h"
#include "platform/paths.h"

namespace {

// Every result of ReadNextLine until -1, as "text" or "#0" / "#-1".
std::vector<std::string> ReadAllLines(const std::string& path, int size) {
  std::vector<std::string> out;
  int h = OpenLineReader(path.c_str(), 0);
  EXPECT_NE(h, 0);
  if (!h) return out;
  // Eight '#' bytes follow the given size, so byte size stays '#' unless the reader writes past
  // the size it was given.
  std::vector<char> buf((size_t)size + 8, '#');
  for (int guard = 0; guard < 100; ++guard) {
    int n = ReadNextLine(buf.data(), size, h);
    if (n < 0) {
      out.push_back("#-1");
      break;
    }
    EXPECT_EQ(buf[(size_t)n], 0);
    EXPECT_EQ(buf[(size_t)size], '#');  // nothing written past the buffer
    // An empty line is kept as "#0" and the end as "#-1", so neither can pass for a line of text.
    out.push_back(n == 0 ? "#0" : std::string(buf.data(), (size_t)n));
  }
  CloseLineReader(h);
  return out;
}

// With size 5 a call holds 4 bytes and the NUL: "abcdefgh\r\n" gives "abcd" and "efgh", and the CR
// LF left behind a full buffer then reads as an empty line. A lead byte that would take the fourth
// slot waits for the next call, so "abc\x82\xa0" splits before the pair, while in "ab\x82\xa0z"
// the pair fits.
TEST(LineReader, LinesAndLineEnds) {
  InstallFileFunctions(nullptr);
  std::string dir = MakeTempFolder();
  struct Case {
    std::string text;
    int size;
    std::vector<std::string> want;
  } cases[] = {
      {"a\r\nb\r\n", 64, {"a", "b", "#-1"}},
      {"a\r\nb", 64, {"a", "b", "#-1"}},
      {"a\r\n\r\n", 64, {"a", "#0", "#-1"}},
      {"a\nb\n", 64, {"a", "b", "#-1"}},                 // lone LF
      {"", 64, {"#-1"}},
      {"abcdefgh\r\nx\r\n", 5, {"abcd", "efgh", "#0", "x", "#-1"}},  // a long line continues
      {"abcd\r\nx\r\n", 5, {"abcd", "#0", "x", "#-1"}},  // exactly full, then an empty line
      {"abc\r\nx\r\n", 5, {"abc", "#0", "x", "#-1"}},    // the CR is the last byte read
      // A double-byte character at the cut starts the next call.
      {"abc\x82\xa0\r\n", 5, {"abc", "\x82\xa0", "#-1"}},
      {"ab\x82\xa0z\r\n", 5, {"ab\x82\xa0", "z", "#-1"}},
  };
  int k = 0;
  for (const Case& c : cases) {
    std::string p = dir + "/lines" + std::to_string(k++) + ".txt";
    WriteBytes(p, c.text);
    EXPECT_EQ(ReadAllLines(p, c.size), c.want) << "case " << k;
  }
}

TEST(LineReader, EndLeavesBufferAndBadHandles) {
  InstallFileFunctions(nullptr);
  std::string dir = MakeTempFolder();
  WriteBytes(dir + "/b.txt", "12\r\n");
  int h = OpenLineReader((dir + "/b.txt").c_str(), 0);
  ASSERT_NE(h, 0);
  char buf[80];
  ASSERT_EQ(ReadNextLine(buf, sizeof buf, h), 2);
  // Marks the buffer so the check below shows that the -1 results at the end write nothing into
  // it.
  strcpy(buf, "kept");
  EXPECT_EQ(ReadNextLine(buf, sizeof buf, h), -1);
  EXPECT_EQ(ReadNextLine(buf, sizeof buf, h), -1);
  EXPECT_STREQ(buf, "kept");
  EXPECT_EQ(CloseLineReader(h), 0);
  EXPECT_EQ(CloseLineReader(h), -1);  // released
  // A closed handle, handle 0 and -1 are all refused with -1; opening a missing file gives handle
  // 0.
  EXPECT_EQ(ReadNextLine(buf, sizeof buf, h), -1);
  EXPECT_EQ(ReadNextLine(buf, sizeof buf, 0), -1);
  EXPECT_EQ(CloseLineReader(-1), -1);
  EXPECT_EQ(OpenLineReader((dir + "/missing.txt").c_str(), 0), 0);
}

TEST(Paths, CaseInsensitiveComponentsAndSeparators) {
  std::string dir = MakeTempFolder();
  MakeFolder(dir + "/Data");
  MakeFolder(dir + "/Data/img");
  WriteBytes(dir + "/Data/img/A.bmp", "x");
  ScopedCwd cwd(dir);
  EXPECT_EQ(ResolveGamePath("data/IMG/a.BMP"), "Data/img/A.bmp");
  EXPECT_EQ(ResolveGamePath("data\\img\\a.bmp"), "Data/img/A.bmp");
  EXPECT_EQ(ResolveGamePath("./data/../DATA/img/a.bmp"), "Data/img/A.bmp");
  // A missing name is kept as given (a file to be created).
  EXPECT_EQ(ResolveGamePath("data/img/New.bmp"), "Data/img/New.bmp");
  // The exact name wins; otherwise the smallest of the case variants.
  WriteBytes(dir + "/Data/img/a.bmp", "y");
  // A.bmp and a.bmp now both exist: the exact a.bmp wins, and A.BMP, matching neither exactly,
  // takes A.bmp because 'A' (0x41) sorts before 'a' (0x61).
  EXPECT_EQ(ResolveGamePath("data/img/a.bmp"), "Data/img/a.bmp");
  EXPECT_EQ(ResolveGamePath("data/img/A.BMP"), "Data/img/A.bmp");
  std::vector<unsigned char> bytes;
  ASSERT_TRUE(ReadPlainWholeFile("DATA/IMG/a.bmp", &bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "y");
  EXPECT_FALSE(ReadPlainWholeFile("data/img", &bytes));  // a folder is not a file
}

TEST(Files, AtomicWrite) {
  std::string dir = MakeTempFolder();
  MakeFolder(dir + "/Option");
  ScopedCwd cwd(dir);
  ASSERT_TRUE(WriteFileAtomic("option/a.dat", "1\r\n", 3));
  EXPECT_EQ(ReadBytes(dir + "/Option/a.dat"), "1\r\n");
  ASSERT_TRUE(WriteFileAtomic("OPTION/A.DAT", "22\r\n", 4));  // replaces, keeps its name
  EXPECT_EQ(ReadBytes(dir + "/Option/a.dat"), "22\r\n");
  EXPECT_FALSE(WriteFileAtomic("nofolder/a.dat", "1", 1));  // folders are never made
  FileInfo info;
  int s = FindFirstPlainFile("Option/*.*", &info);
  ASSERT_GE(s, 0);
  std::vector<std::string> names{info.name};
  while (FindNextPlainFile(s, &info) == 0) names.push_back(info.name);
  EndPlainFileSearch(s);
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "a.dat"}));  // no temporary left
}

// A read-only file is not replaced: the mode bits count as well as access(),
// so this holds for root too, who may write anything.
TEST(Files, AtomicWriteLeavesReadOnlyFilesAlone) {
  std::string dir = MakeTempFolder();
  MakeFolder(dir + "/Option");
  ScopedCwd cwd(dir);
  const std::string path = dir + "/Option/a.dat";
  struct Case {
    mode_t mode;
    bool written;
  } cases[] = {{0444, false}, {0400, false}, {0555, false}, {0600, true}, {0644, true}, {0200, true}};
  // Without the owner's write bit (0444, 0400, 0555) the old text stays; with it (0600, 0644, even
  // write-only 0200) the file is replaced and the new one keeps the old mode.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::oct << c.mode);
    WriteBytes(path, "old\r\n");
    ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
    EXPECT_EQ(WriteFileAtomic("Option/a.dat", "new\r\n", 5), c.written);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.mode);  // unchanged, or kept by the new file
    // Restores read and write so ReadBytes can open a 0200 file and the next case can rewrite it.
    chmod(path.c_str(), 0644);
    EXPECT_EQ(ReadBytes(path), c.written ? "new\r\n" : "old\r\n");
    FileInfo info;
    int s = FindFirstPlainFile("Option/*.*", &info);
    ASSERT_GE(s, 0);
    int count = 1;
    while (FindNextPlainFile(s, &info) == 0) ++count;
    EndPlainFileSearch(s);
    EXPECT_EQ(count, 3);  // ".", ".." and a.dat: no temporary left
  }
}

TEST(PlainFiles, ReadSeekEndAndDelete) {
  std::string dir = MakeTempFolder();
  WriteBytes(dir + "/ten.bin", "0123456789");
  PlainFile f = OpenPlainFile((dir + "/TEN.bin").c_str(), 0, 1, 0);
  ASSERT_NE(f, 0u);
  char b[16];
  // Counts whole 4-byte elements: 2 of them take bytes 0-7 of the ten.
  EXPECT_EQ(ReadPlainFile(b, 4, 2, f), 2u);
  EXPECT_EQ(IsPlainFileAtEnd(f), 0);
  // The last 2 bytes are less than one element, so 0 is returned, yet they are consumed: the
  // position is 10 and the end flag is set.
  EXPECT_EQ(ReadPlainFile(b, 4, 1, f), 0u);  // 2 bytes: a partial element is not counted
  EXPECT_EQ(IsPlainFileAtEnd(f), 1);
  EXPECT_EQ(GetPlainFilePosition(f), 10);
  EXPECT_EQ(ReadPlainFile(b, 0, 5, f), 0u);
  // SIZE_MAX / 2 times 3 overflows size_t, so nothing is read.
  EXPECT_EQ(ReadPlainFile(b, SIZE_MAX / 2, 3, f), 0u);  // size x count overflows
  // Origin 2 counts from the end: -3 puts the position at 7 and clears the end flag, so the next
  // read returns "789".
  EXPECT_EQ(SeekPlainFile(f, -3, 2), 0);
  EXPECT_EQ(IsPlainFileAtEnd(f), 0);
  EXPECT_EQ(ReadPlainFile(b, 1, 3, f), 3u);
  EXPECT_EQ(std::string(b, 3), "789");
  EXPECT_EQ(SeekPlainFile(f, -1, 0), -1);
  EXPECT_EQ(ClosePlainFile(f), 0);
  EXPECT_EQ(ClosePlainFile(f), -1);
  EXPECT_EQ(ReadPlainFile(b, 1, 1, f), 0u);

  // The map loader's reads: exact counts.
  PlainFile m = OpenFileForReading((dir + "/ten.bin").c_str());
  ASSERT_NE(m, 0u);
  uint32_t got = 0;
  // Returns 1 and stores the count actually read: 8, then the 2 that remain although 8 were asked
  // for.
  EXPECT_EQ(ReadFileBytes(m, b, 8, &got), 1);
  EXPECT_EQ(got, 8u);
  EXPECT_EQ(ReadFileBytes(m, b, 8, &got), 1);
  EXPECT_EQ(got, 2u);
  EXPECT_EQ(CloseFileHandle(m), 1);
  EXPECT_EQ(OpenFileForReading((dir + "/none.bin").c_str()), 0u);

  // The first delete matches ten.bin despite the case and returns 1; a second try, or a folder,
  // returns 0.
  EXPECT_EQ(DeletePlainFile((dir + "/Ten.BIN").c_str()), 1);
  EXPECT_EQ(DeletePlainFile((dir + "/ten.bin").c_str()), 0);
  EXPECT_EQ(DeletePlainFile(dir.c_str()), 0);
}

TEST(CharRules, LeadBytesKindsAndUpperCase) {
  // The second argument picks the lead range: 0x80 is not a lead under 1 but is under 2, and 0xA0
  // likewise under 4.
  EXPECT_TRUE(IsDoubleByteLead(0x81, 1));
  EXPECT_TRUE(IsDoubleByteLead(0xFC, 0));
  EXPECT_FALSE(IsDoubleByteLead(0xA0, 1));  // half-width kana
  EXPECT_FALSE(IsDoubleByteLead(0x80, 1));
  EXPECT_TRUE(IsDoubleByteLead(0x80, 2));
  EXPECT_TRUE(IsDoubleByteLead(0xA0, 4));
  // "\x95\x5c" is one character whose second byte is a backslash.
  const char* t = "a\x95\\b";
  EXPECT_EQ(GetCharKindAt(t, 1, 1), CHAR_KIND_LEAD);
  EXPECT_EQ(GetCharKindAt(t, 2, 1), CHAR_KIND_TRAIL);
  EXPECT_EQ(GetCharKindAt(t, 3, 1), CHAR_KIND_SINGLE);
  // The only backslash is a trail byte, so the search passes it; in "x\\y" it is found at offset
  // 1.
  EXPECT_EQ(FindSingleByteChar(t, '\\', 1), nullptr);
  EXPECT_EQ(FindSingleByteChar("x\\y", '\\', 1) - "x\\y", 0 + 1);
  // Only single-byte ASCII letters are raised: 0x61 after the lead 0x82 is a trail and stays, and
  // the lone 0x81 before the NUL is kept without eating the terminator.
  char up[] = "ab\x82\x61z\x81";  // full-width letter left alone; lead before NUL
  UpperCaseAscii(up, 1);
  EXPECT_STREQ(up, "AB\x82\x61Z\x81");
}

TEST(ErrorLog, OnlyWhileEnabled) {
  std::string dir = MakeTempFolder();
  SetErrorLogPath((dir + "/Log.txt").c_str());
  ClearErrorLogRecent();
  SetErrorLogEnabled(false);
  // While disabled the append returns -1 and writes nothing, so the file ends up holding only
  // "on\n".
  EXPECT_EQ(AppendErrorLog("off\n"), -1);
  SetErrorLogEnabled(true);
  EXPECT_EQ(AppendErrorLog("on\n"), 0);
  EXPECT_STREQ(ErrorLogRecent(), "on\n");
  EXPECT_EQ(ReadBytes(dir + "/Log.txt"), "on\n");
  SetErrorLogPath(nullptr);
  ClearErrorLogRecent();
}

TEST(FileTimes, WindowsFileTimeToDate) {
  setenv("TZ", "UTC", 1);
  tzset();
  LocalDateTime d;
  // 2001-02-03 04:05:06 UTC.
  ConvertFileTimeToDate((11644473600ULL + 981173106ULL) * 10000000ULL, &d);
  EXPECT_EQ(d.year, 2001);
  EXPECT_EQ(d.month, 2);
  EXPECT_EQ(d.day, 3);
  EXPECT_EQ(d.hour, 4);
  EXPECT_EQ(d.minute, 5);
  EXPECT_EQ(d.second, 6);
}

}  // namespace
