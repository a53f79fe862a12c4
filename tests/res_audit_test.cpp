// The generated sample data set holds every file the game's tables name,
// each at least as large as the game cuts it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/images.h"
#include "core/sound.h"
#include "lib/sample_pictures.h"
#include "lib/sample_sounds.h"
#include "lib/sample_texts.h"
#include "res_sample_tree.h"

namespace {

// Returns at most n bytes from the file's start: an empty vector when it cannot be opened, and
// fewer than n when the file is shorter, so callers check the size before indexing.
std::vector<unsigned char> ReadHead(const std::string& path, size_t n) {
  std::vector<unsigned char> b(n);
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return {};
  b.resize(fread(b.data(), 1, n, f));
  fclose(f);
  return b;
}

// The top byte is cast to unsigned so a set high bit does not shift into the sign of an int; bytes
// 10 00 00 00 give 16 here and 0x10000000 from Be32.
uint32_t Le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }
uint32_t Be32(const unsigned char* p) { return (uint32_t)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

// Width and height from a BMP or PNG header; false when it is neither.
bool PictureSize(const std::string& path, int* w, int* h) {
  // A BMP needs 26 bytes to reach its height field: width is the little-endian word at offset 18
  // and height the one at 22.
  std::vector<unsigned char> b = ReadHead(path, 32);
  if (b.size() >= 26 && b[0] == 'B' && b[1] == 'M') {
    *w = (int)Le32(&b[18]);
    // A negative BMP height marks rows stored top-down, so -448 is read back as 448.
    int32_t hh = (int32_t)Le32(&b[22]);
    *h = hh < 0 ? -hh : hh;
    return true;
  }
  // A PNG starts with its signature and then the IHDR chunk, whose big-endian width and height sit
  // at offsets 16 and 20, so 24 bytes are enough.
  if (b.size() >= 24 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') {
    *w = (int)Be32(&b[16]);
    *h = (int)Be32(&b[20]);
    return true;
  }
  return false;
}

void CheckEntry(const std::string& root, const ImageLoad& e, const char* path, int* checked) {
  int w = 0, h = 0;
  std::string full = root + "/" + path;
  ASSERT_TRUE(PictureSize(full, &w, &h)) << path;
  // the file type follows the extension
  std::string p = path;
  // Any path not ending in ".png" is expected to hold a BMP, so its first byte must be 'B'.
  bool png = p.size() > 4 && p.compare(p.size() - 4, 4, ".png") == 0;
  EXPECT_EQ(ReadHead(full, 1)[0], png ? 0x89 : 'B') << path;
  // A sheet entry must be large enough for its whole grid, so 16 columns of 16-pixel cells need a
  // width of at least 256; a single picture only needs a nonzero size.
  if (e.count > 0) {
    EXPECT_GE(w, e.cols * e.cell_w) << path;
    EXPECT_GE(h, e.rows * e.cell_h) << path;
  } else {
    EXPECT_GT(w, 0) << path;
    EXPECT_GT(h, 0) << path;
  }
  (*checked)++;
}

TEST(SampleData, EveryPictureTheTablesLoadIsThereAndLargeEnough) {
  std::string root = SampleTree();
  int checked = 0;
  std::vector<const ImageList*> lists = {&kPlayerImageList, &kCommonImageList, &kStandardImageList};
  for (int a = 0; a < 6; a++) lists.push_back(&kAreaImageLists[a]);
  for (int i = 0; i < kStageImageListCount; i++) lists.push_back(&kStageImageLists[i].list);
  for (const ImageList* l : lists) {
    for (int i = 0; i < l->count; i++) {
      // Entries without a path load nothing and are skipped.
      if (l->entries[i].path) CheckEntry(root, l->entries[i], l->entries[i].path, &checked);
    }
  }
  for (int area = 1; area <= 6; area++) {
    for (int i = 0; i < kTileImageCount; i++) {
      const TileImageLoad& t = kTileImageList[i];
      // Tiles marked for area one only are checked just for area 1; each other tile path is a
      // format filled with the area number.
      if (t.area_one_only && area != 1) continue;
      char path[64];
      snprintf(path, sizeof path, t.load.path, area);
      CheckEntry(root, t.load, path, &checked);
    }
  }
  // Sky pictures are not in the tables and must match 896 by 448 exactly, not just reach a
  // minimum.
  for (int i = 0; i < kSkyPictureCount; i++) {
    char path[64];
    snprintf(path, sizeof path, "data/map/area%02d/sky%02d.bmp", kSkyPictures[i].area,
             kSkyPictures[i].number);
    int w = 0, h = 0;
    ASSERT_TRUE(PictureSize(root + "/" + path, &w, &h)) << path;
    EXPECT_EQ(w, 896);
    EXPECT_EQ(h, 448);
  }
  // The lower bound fails the test if the tables, or the loops over them, check far fewer files
  // than expected.
  EXPECT_GT(checked, 600);
}

TEST(SampleData, EverySoundTextAndOptionFileIsThere) {
  std::string root = SampleTree();
  const char* paths[128];
  int n = ListAllSoundPaths(paths, 128);
  for (int i = 0; i < n; i++) {
    std::vector<unsigned char> b = ReadHead(root + "/" + paths[i], 4);
    std::string p = paths[i];
    // Sounds that are not ".ogg" must be RIFF files.
    bool ogg = p.compare(p.size() - 4, 4, ".ogg") == 0;
    ASSERT_EQ(b.size(), 4u) << p;
    EXPECT_EQ(std::string(b.begin(), b.end()), ogg ? "OggS" : "RIFF") << p;
  }
  const char* texts[] = {
      "data/balance.txt",         "data/txt/area01.txt",          "data/txt/area06.txt",
      "data/txt/staff.txt",       "data/txt/en/item.txt",         "data/txt/jp/item.txt",
      "data/txt/en/inventory.txt", "data/txt/jp/inventory.txt",   "data/txt/en/PauseMenu.txt",
      "data/txt/jp/PauseMenu.txt", "data/txt/en/stage001/msg00.txt", "data/txt/jp/stage001/msg00.txt",
      "Option/volumese.dat",      "Option/volumemusic.dat",       "Option/screen.dat",
      "Option/jap.dat",           "Option/confKey12.dat",         "Option/confPad7.dat",
  };
  for (const char* t : texts) EXPECT_TRUE(std::filesystem::is_regular_file(root + "/" + t)) << t;
  EXPECT_TRUE(std::filesystem::is_directory(root + "/Option/sav"));
  EXPECT_TRUE(std::filesystem::is_directory(root + "/ScreenShots"));
}

TEST(SampleData, OptionFilesAreNeverOverwritten) {
  std::string dir = std::string(testing::TempDir()) + "/res_options_keep";
  std::filesystem::remove_all(dir);
  // A value written beforehand must survive WriteSampleOptions, while screen.dat, which is
  // missing, must still be created.
  ASSERT_TRUE(WriteDataText(dir, "Option/volumese.dat", "5\r\n"));
  ASSERT_TRUE(WriteSampleOptions(dir));
  std::ifstream f(dir + "/Option/volumese.dat");
  std::string s;
  std::getline(f, s);
  // getline stops at the LF and leaves the CR of the CRLF ending in the string.
  EXPECT_EQ(s, "5\r");
  std::ifstream g(dir + "/Option/screen.dat");
  std::getline(g, s);
  EXPECT_EQ(s, "31\r");  // a 1280 x 720 window
  std::filesystem::remove_all(dir);
}

TEST(SampleData, JapaneseTextsAreShiftJis) {
  // ASCII passes through unchanged, while the hiragana becomes its two Shift JIS bytes.
  EXPECT_EQ(ToShiftJis("あA"), std::string("\x82\xA0" "A"));
  std::string root = SampleTree();
  std::ifstream f(root + "/data/txt/jp/stage001/msg00.txt", std::ios::binary);
  std::string line;
  std::getline(f, line);
  ASSERT_FALSE(line.empty());
  EXPECT_GE((unsigned char)line[0], 0x81);  // a lead byte, not UTF-8's 0xE3
  EXPECT_NE((unsigned char)line[0], 0xE3);
  // The limit counts the trailing CR that getline leaves in the line.
  EXPECT_LE(line.size(), 85u);  // fits the message window's line with its CR
}

TEST(SampleData, EncodersGiveTheSameBytesEveryRun) {
  std::vector<int16_t> tone = MakeTone(22050, 300, 440, 440, false);
  // Encoding the same input twice must give identical bytes; of the pictures, only one PNG and one
  // BMP spec are rendered and compared.
  EXPECT_EQ(EncodeOggVorbis(tone, 22050, 0.0f), EncodeOggVorbis(tone, 22050, 0.0f));
  for (const PictureSpec& s : CollectPictureSpecs()) {
    if (s.path == "data/font.png" || s.path == "data/jiki/man/jiki_00.bmp") {
      EXPECT_EQ(EncodeImageFor(s.path, RenderPicture(s)), EncodeImageFor(s.path, RenderPicture(s)));
    }
  }
}

}  // namespace
