#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "archive/pack_layer.h"
#include "files_test_util.h"
#include "lib/packwriter.h"
#include "platform/filetable.h"
#include "platform/kit_files.h"

namespace {

PackNode Node(const std::string& name, const std::string& data) {
  PackNode n;
  n.name = name;
  n.data = data;
  return n;
}

PackNode Dir(const std::string& name, std::vector<PackNode> children) {
  PackNode n;
  n.name = name;
  n.is_directory = true;
  n.children = std::move(children);
  return n;
}

void WritePackFile(const std::string& path, const PackNode& root, int version = 5) {
  PackOptions o;
  o.version = version;
  std::vector<unsigned char> img = BuildPack(root, o);
  WriteBytes(path, std::string(img.begin(), img.end()));
}

std::string ReadThrough(const char* path) {
  std::vector<unsigned char> bytes;
  if (!ReadWholeFile(path, &bytes)) return "<none>";
  return std::string(bytes.begin(), bytes.end());
}

// A game folder in a temporary folder with the layer started there; the
// pack-file layer's table is the one in use.
class PackLayer : public testing::Test {
 protected:
  void SetUp() override {
    root_ = MakeTempFolder();
    game_ = root_ + "/game";
    MakeFolder(game_);
    MakeFolder(game_ + "/data");
    MakeFolder(game_ + "/data/img");
    WriteBytes(game_ + "/data/img/a.bmp", "plain a");
    WriteBytes(game_ + "/data/img/b.bmp", "plain b");
    WriteBytes(game_ + "/data/x.bmp", "plain x");
    cwd_.reset(new ScopedCwd(game_));
    EndArchiveLayer();
    ASSERT_EQ(InitArchiveLayer(), 0);
    InstallFileFunctions(ArchiveFileFunctions());
    SetOpenFileCapacity(0);
    SetErrorLogEnabled(true);
    SetErrorLogPath((root_ + "/Log.txt").c_str());
    ClearErrorLogRecent();
  }
  void TearDown() override {
    EndArchiveLayer();
    cwd_.reset();
    InstallFileFunctions(nullptr);
    SetErrorLogPath(nullptr);
    SetOpenFileCapacity(0);
  }
  std::string root_, game_;
  std::unique_ptr<ScopedCwd> cwd_;
};

TEST_F(PackLayer, PackedFilesComeFirst) {
  WritePackFile(game_ + "/data.dxa",
                Dir("", {Dir("IMG", {Node("A.BMP", "packed a")}), Node("x.bmp", "packed x")}));
  for (const char* p : {"data/img/a.bmp", "Data\\IMG/a.BMP", "data/../data/img/a.bmp",
                        "./data/img/./a.bmp"})
    EXPECT_EQ(ReadThrough(p), "packed a") << p;
  EXPECT_EQ(ReadThrough("data/../data/x.bmp"), "packed x");
  // Missing from the pack: no plain fallback, and the third message is logged.
  EXPECT_EQ(ReadThrough("data/img/b.bmp"), "<none>");
  EXPECT_NE(strstr(ErrorLogRecent(), "ＤＸＡファイルの中に指定のファイルは見つかりませんでした\n"),
            nullptr);
  // Files outside the packed folder are plain.
  WriteBytes(game_ + "/other.txt", "o");
  EXPECT_EQ(ReadThrough("other.txt"), "o");
  // Every file under the pack shares one archive slot.
  EXPECT_EQ(ArchiveSlotsInUse(), 1);
}

TEST_F(PackLayer, PackNameInAnyCaseAndDeeperPacks) {
  WritePackFile(game_ + "/DATA.DXA", Dir("", {Dir("img", {Node("a.bmp", "upper pack")})}), 6);
  WritePackFile(game_ + "/data/Img.dxa", Dir("", {Node("A.bmp", "img pack")}), 2);
  EXPECT_EQ(ReadThrough("data/img/a.bmp"), "upper pack");  // the shorter prefix first
  unlink((game_ + "/DATA.DXA").c_str());
  CloseUnreferencedArchives();
  // The pack found last no longer opens: no search again, the plain file.
  EXPECT_EQ(ReadThrough("DATA/IMG/a.bmp"), "plain a");
  EXPECT_EQ(ArchiveSlotsInUse(), 0);
  // Once another pack has been found, the walk meets the deeper one.
  MakeFolder(game_ + "/more");
  WritePackFile(game_ + "/more.dxa", Dir("", {Node("m.txt", "packed m")}));
  EXPECT_EQ(ReadThrough("more/m.txt"), "packed m");
  EXPECT_EQ(ReadThrough("DATA/IMG/a.bmp"), "img pack");
}

TEST_F(PackLayer, CorruptPackPassedOverAndPacksAboveIgnored) {
  WriteBytes(game_ + "/data.dxa", std::string(64, 'z'));
  EXPECT_EQ(ReadThrough("data/img/a.bmp"), "plain a");
  unlink((game_ + "/data.dxa").c_str());
  // A pack beside the game folder (above it) captures nothing.
  WritePackFile(root_ + "/game.dxa", Dir("", {Dir("data", {Dir("img", {Node("a.bmp", "evil")})})}));
  EXPECT_EQ(ReadThrough("data/img/a.bmp"), "plain a");
  EXPECT_EQ(ReadThrough("../game/data/img/a.bmp"), "plain a");
  EXPECT_EQ(ArchiveSlotsInUse(), 0);
}

// A pack made with other key constants is passed over for the loose folder,
// and said once on stderr, naming the pack, however often it is tried.
TEST_F(PackLayer, ForeignPackIsNamedOnceOnStderr) {
  PackOptions other;
  other.key = PACK_KEY_WRONG;
  std::vector<unsigned char> img = BuildPack(Dir("", {Dir("img", {Node("a.bmp", "foreign")})}), other);
  WriteBytes(game_ + "/data.dxa", std::string(img.begin(), img.end()));
  MakeFolder(game_ + "/more");
  WriteBytes(game_ + "/more/m.txt", "plain m");
  WriteBytes(game_ + "/more.dxa", std::string(64, 'z'));
  MakeFolder(game_ + "/good");
  WritePackFile(game_ + "/good.dxa", Dir("", {Node("g.txt", "packed g")}));
  testing::internal::CaptureStderr();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ReadThrough("data/img/a.bmp"), "plain a");
    EXPECT_EQ(ReadThrough("data/x.bmp"), "plain x");
    EXPECT_EQ(ReadThrough("more/m.txt"), "plain m");
    EXPECT_EQ(ReadThrough("good/g.txt"), "packed g");
    CloseUnreferencedArchives();
  }
  const std::string err = testing::internal::GetCapturedStderr();
  std::vector<std::string> lines;
  for (size_t at = 0, end; (end = err.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(err.substr(at, end - at));
  ASSERT_EQ(lines.size(), 2u) << err;
  EXPECT_NE(lines[0].find("data.dxa"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("mkpack"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("more.dxa"), std::string::npos) << lines[1];
}

TEST_F(PackLayer, HandlesSlotsAndLimits) {
  WritePackFile(game_ + "/data.dxa", Dir("", {Dir("img", {Node("a.bmp", "0123456789")})}));
  FileHandle f = ArchiveOpenFile("data/img/a.bmp", 0, 1, 0);
  EXPECT_EQ(f, 0xF0000000u);
  FileHandle g = ArchiveOpenFile("data/x.bmp", 0, 1, 0);  // absent from the pack
  EXPECT_EQ(g, 0u);
  char buf[16];
  EXPECT_EQ(ArchiveRead(buf, 0, 5, f), 0);  // element size 0 reads nothing
  EXPECT_EQ(ArchiveRead(buf, SIZE_MAX / 2, 4, f), 0);
  EXPECT_EQ(ArchiveRead(buf, 4, 3, f), 2);  // 10 bytes: two whole elements
  EXPECT_EQ(ArchiveEof(f), 0);
  EXPECT_EQ(ArchiveRead(buf, 1, 1, f), 0);
  EXPECT_EQ(ArchiveEof(f), -1);
  EXPECT_EQ(ArchiveSeek(f, 0, 2), 0);
  EXPECT_EQ(ArchiveTell(f), 10);
  EXPECT_EQ(ArchiveIdleCheck(f), 1);
  for (FileHandle bad : {0u, 0xF0000001u, 0x00000000u, 0xF0FFFFFFu, 1u}) {
    EXPECT_EQ(ArchiveTell(bad), -1);
    EXPECT_EQ(ArchiveSeek(bad, 0, 0), -1);
    EXPECT_EQ(ArchiveRead(buf, 1, 1, bad), -1);
    EXPECT_EQ(ArchiveEof(bad), -1);
    EXPECT_EQ(ArchiveIdleCheck(bad), -1);
    EXPECT_EQ(ArchiveCloseFile(bad), -1);
  }
  EXPECT_EQ(ArchiveCloseFile(f), 0);
  EXPECT_EQ(ArchiveCloseFile(f), -1);
  // The archive stays open with no files, and is found again.
  EXPECT_EQ(ArchiveSlotsInUse(), 1);
  EXPECT_EQ(ArchiveSlotReferences(0), 0);
  f = ArchiveOpenFile("DATA/IMG/A.BMP", 0, 1, 0);
  EXPECT_EQ(f, 0xF0000000u);
  EXPECT_EQ(ArchiveSlotsInUse(), 1);
  EXPECT_EQ(ArchiveSlotReferences(0), 1);
  ArchiveCloseFile(f);
  CloseUnreferencedArchives();
  EXPECT_EQ(ArchiveSlotsInUse(), 0);
  // The cached pack is opened again by its path.
  EXPECT_EQ(ReadThrough("data/img/a.bmp"), "0123456789");

  // A full table of open files gives 0 and the first message.
  SetOpenFileCapacity(3);
  std::vector<FileHandle> open;
  for (int i = 0; i < 3; ++i) open.push_back(ArchiveOpenFile("data/img/a.bmp", 0, 1, 0));
  for (FileHandle h : open) EXPECT_NE(h, 0u);
  EXPECT_EQ(open[2], 0xF0000002u);
  ClearErrorLogRecent();
  EXPECT_EQ(ArchiveOpenFile("data/img/a.bmp", 0, 1, 0), 0u);
  EXPECT_STREQ(ErrorLogRecent(), "同時に開けるファイルの数が限界を超えました\n");
  for (FileHandle h : open) ArchiveCloseFile(h);
}

// Files still open when the layer ends are closed as before, each once.
TEST_F(PackLayer, FilesCloseAfterTheLayerEnds) {
  WritePackFile(game_ + "/data.dxa", Dir("", {Dir("img", {Node("a.bmp", "packed a")})}));
  FileHandle packed = ArchiveOpenFile("data/img/a.bmp", 0, 1, 0);
  WriteBytes(game_ + "/other.txt", "o");
  FileHandle plain = ArchiveOpenFile("other.txt", 0, 1, 0);
  ASSERT_NE(packed, 0u);
  ASSERT_NE(plain, 0u);
  ASSERT_EQ(EndArchiveLayer(), 0);
  EXPECT_EQ(ArchiveSlotsInUse(), 1);  // still referenced by the open file
  EXPECT_EQ(ArchiveCloseFile(packed), 0);
  EXPECT_EQ(ArchiveCloseFile(plain), 0);
  EXPECT_EQ(ArchiveCloseFile(packed), -1);
  EXPECT_EQ(ArchiveCloseFile(plain), -1);
  EXPECT_EQ(ArchiveCloseFile(0xF0000005u), -1);
  EXPECT_EQ(ArchiveTell(packed), -1);
  CloseUnreferencedArchives();
  EXPECT_EQ(ArchiveSlotsInUse(), 0);
  ASSERT_EQ(InitArchiveLayer(), 0);
  EXPECT_EQ(ReadThrough("data/img/a.bmp"), "packed a");
}

TEST_F(PackLayer, LinesListingsAndPaths) {
  WritePackFile(game_ + "/data.dxa",
                Dir("", {Dir("txt", {Node("staff.txt", "one\r\ntwo\r\n")}),
                         Dir("img", {Node("a.bmp", "1"), Node("c.bmp", "2")})}));
  int h = OpenLineReader("data/txt/staff.txt", 0);
  ASSERT_NE(h, 0);
  char line[64];
  EXPECT_EQ(ReadNextLine(line, sizeof line, h), 3);
  EXPECT_STREQ(line, "one");
  EXPECT_EQ(ReadNextLine(line, sizeof line, h), 3);
  EXPECT_STREQ(line, "two");
  EXPECT_EQ(ReadNextLine(line, sizeof line, h), -1);
  CloseLineReader(h);

  FileInfo info;
  int f = ArchiveFindFirst("data/img/*.bmp", &info);
  ASSERT_GE(f, 0);
  std::vector<std::string> names{info.name};
  while (ArchiveFindNext(f, &info) == 0) names.push_back(info.name);
  EXPECT_EQ(ArchiveFindClose(f), 0);
  EXPECT_EQ(names, (std::vector<std::string>{"a.bmp", "c.bmp"}));
  EXPECT_EQ(ArchiveFindFirst("data/none/*", &info), -1);
  EXPECT_EQ(ArchiveSlotReferences(0), 0);  // no reference left behind

  std::string key;
  std::vector<std::string> real;
  MakeFullPath(&key, "Data\\img/../IMG/./a.bmp", &real);
  char cwd[512];
  ASSERT_EQ(ArchiveGetCurrentDirectory(cwd), 0);
  std::string want = cwd;
  for (char& c : want) c = (char)toupper((unsigned char)c);
  EXPECT_EQ(key, want + "/DATA/IMG/A.BMP");
  EXPECT_EQ(real.back(), "a.bmp");
  MakeFullPath(&key, "/../../x", nullptr);
  EXPECT_EQ(key, "/X");
}

}  // namespace
