// The picture load tables: every entry fits its row, each list keeps to its
// own rows, and a file is always cut the same way.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/images.h"

namespace {

// Pairs a load list with the label printed in failure messages, so a broken entry can be traced to
// its list.
struct Named {
  std::string name;
  const ImageList* list;
};

// Gathers every list the tests scan: player, common, standard, the six area lists and each stage
// list, the last labelled by the first stage code it serves.
std::vector<Named> AllLists() {
  std::vector<Named> all = {{"player", &kPlayerImageList},
                            {"common", &kCommonImageList},
                            {"standard", &kStandardImageList}};
  for (int a = 0; a < 6; a++) all.push_back({"area " + std::to_string(a + 1), &kAreaImageLists[a]});
  for (int i = 0; i < kStageImageListCount; i++) {
    all.push_back({"stage " + std::to_string(kStageImageLists[i].codes[0]), &kStageImageLists[i].list});
  }
  return all;
}

// Only these six targets are kind tables; any other target is something like a menu text and is
// not bound to the area and stage row ranges.
bool IsKindTable(int t) {
  return t == IMG_ENEMY || t == IMG_PART || t == IMG_BULLET || t == IMG_MISSILE || t == IMG_EFFECT ||
         t == IMG_BEAM;
}

// The rows of a kind table an area (or stage) list may write.
bool InRows(int t, int row, bool stage) {
  // Each kind has a band for area lists and a higher band for stage lists. For example, a bullet
  // on row 18 passes for an area list but fails for a stage list, which needs 20 to 25. Beams and
  // non-kind targets fall to false, so no area or stage entry may write them.
  switch (t) {
    case IMG_ENEMY:
    case IMG_PART: return stage ? row >= 30 && row <= 39 : row >= 16 && row <= 29;
    case IMG_BULLET: return stage ? row >= 20 && row <= 25 : row >= 16 && row <= 19;
    case IMG_MISSILE: return stage ? row >= 8 && row <= 9 : row >= 6 && row <= 7;
    case IMG_EFFECT: return stage ? row >= 34 && row <= 35 : row >= 30 && row <= 33;
    default: return false;
  }
}

// ImageTargetRow returns null for a target and row that do not exist and otherwise writes the
// row's cell count into size. A count of 0 loads the picture whole into one cell: with first 3 it
// needs a size of at least 4.
TEST(ImageTables, EveryEntryFitsItsRowAndIsAWholeSheet) {
  for (const Named& n : AllLists()) {
    for (int i = 0; i < n.list->count; i++) {
      const ImageLoad& e = n.list->entries[i];
      if (e.target == IMG_MENU_TEXTS) continue;
      int size = 0;
      ASSERT_NE(ImageTargetRow(e.target, e.row, &size), nullptr) << n.name << " #" << i;
      int cells = e.count == 0 ? 1 : e.count;
      EXPECT_GE(e.first, 0) << n.name << " " << e.path;
      EXPECT_LE(e.first + cells, size) << n.name << " " << e.path;
      if (e.count > 0) {
        // The cells cut from a sheet must fit its grid: a 4 by 2 sheet can give at most 8.
        EXPECT_LE(e.count, e.cols * e.rows) << n.name << " " << e.path;
        EXPECT_GT(e.cell_w, 0) << e.path;
        EXPECT_GT(e.cell_h, 0) << e.path;
      }
    }
  }
  // Tile loads get only the row-fit check, without the sheet checks.
  for (int i = 0; i < kTileImageCount; i++) {
    const ImageLoad& e = kTileImageList[i].load;
    int size = 0;
    ASSERT_NE(ImageTargetRow(e.target, e.row, &size), nullptr);
    EXPECT_LE(e.first + (e.count ? e.count : 1), size);
  }
}

TEST(ImageTables, AreaAndStageListsWriteOnlyTheirOwnRows) {
  for (int a = 0; a < 6; a++) {
    const ImageList& l = kAreaImageLists[a];
    for (int i = 0; i < l.count; i++) {
      EXPECT_TRUE(InRows(l.entries[i].target, l.entries[i].row, false))
          << "area " << a + 1 << " " << l.entries[i].path;
    }
  }
  for (int s = 0; s < kStageImageListCount; s++) {
    const ImageList& l = kStageImageLists[s].list;
    for (int i = 0; i < l.count; i++) {
      EXPECT_TRUE(InRows(l.entries[i].target, l.entries[i].row, true))
          << "stage " << kStageImageLists[s].codes[0] << " " << l.entries[i].path;
    }
  }
  // the standard set keeps to the standard rows, but for part rows 22 and 23
  for (int i = 0; i < kStandardImageList.count; i++) {
    const ImageLoad& e = kStandardImageList.entries[i];
    ASSERT_TRUE(IsKindTable(e.target)) << e.path;
    // Beams may use any row; missiles keep to rows 0 to 5 and the other kinds to rows 0 to 15,
    // below every area band.
    bool standard = e.target == IMG_BEAM || (e.target == IMG_MISSILE ? e.row <= 5 : e.row <= 15);
    bool jet_rows = e.target == IMG_PART && (e.row == 22 || e.row == 23);
    EXPECT_TRUE(standard || jet_rows) << e.path;
  }
  // Player and common lists may touch a kind table only as effects on rows up to 29, under the
  // area effect rows 30 to 33.
  for (const ImageList* l : {&kPlayerImageList, &kCommonImageList}) {
    for (int i = 0; i < l->count; i++) {
      int t = l->entries[i].target;
      EXPECT_TRUE(!IsKindTable(t) || (t == IMG_EFFECT && l->entries[i].row <= 29));
    }
  }
}

TEST(ImageTables, AFileIsAlwaysCutIntoTheSameCellsAndNeverAlsoLoadedWhole) {
  // The first entry seen for a path sets its key and every later entry must match it. A whole load
  // keys as (0, 0), so it clashes with any cut of the same file.
  std::map<std::string, std::tuple<int, int>> cell;  // path -> cell size (0, 0 = whole)
  int entries = 0;
  for (const Named& n : AllLists()) {
    for (int i = 0; i < n.list->count; i++) {
      const ImageLoad& e = n.list->entries[i];
      if (e.path == nullptr) continue;
      entries++;
      auto key = std::make_tuple(e.count ? (int)e.cell_w : 0, e.count ? (int)e.cell_h : 0);
      auto it = cell.find(e.path);
      if (it == cell.end()) {
        cell[e.path] = key;
      } else {
        EXPECT_EQ(it->second, key) << e.path;
      }
    }
  }
  // Guards against empty lists, which would let the loop pass without checking anything.
  EXPECT_GT(entries, 0);
}

TEST(ImageTables, StageListsCoverTheFortyFourCodes) {
  std::set<int> codes;
  for (int i = 0; i < kStageImageListCount; i++) {
    // A list names up to seven codes, and a 0 ends its list early. A false second from insert
    // means a code sits in two lists.
    for (int k = 0; k < 7 && kStageImageLists[i].codes[k] != 0; k++) {
      EXPECT_TRUE(codes.insert(kStageImageLists[i].codes[k]).second) << "twice: " << kStageImageLists[i].codes[k];
    }
  }
  std::set<int> want = {1,   6,   8,   10,  15,  30,  111, 115, 119, 120, 201, 205, 207, 213, 214,
                        302, 303, 307, 309, 310, 313, 315, 317, 318, 320, 323, 326, 406, 412, 417,
                        419, 503, 504, 506, 508, 509, 516, 520, 523, 524, 525, 526, 527, 528};
  EXPECT_EQ(codes, want);
  // Code 2 has no list, while 508 and 516 share one, so one list may serve several codes.
  EXPECT_EQ(FindStageImageList(2), nullptr);
  EXPECT_EQ(FindStageImageList(516), FindStageImageList(508));
}

}  // namespace
