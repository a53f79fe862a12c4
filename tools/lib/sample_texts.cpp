/*
 * Writes the text files and option defaults of the sample data set. Fixed tables of area names,
 * balance values, item, equipment and pause help, stage messages and staff lines are joined into
 * files of CRLF-terminated lines. The Japanese copies are converted to Shift-JIS through iconv,
 * and the English copies are written as they are. WriteSampleTexts produces both language trees in
 * one pass over the tables. WriteSampleOptions writes only the option files that are not yet
 * present, and every writer keeps going after a failed file, returning overall success as a bool.
 */
#include "lib/sample_texts.h"

#include <iconv.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "lib/sample_files.h"

namespace {

// Every line, the last included, ends in CR LF.
const char* const kCrLf = "\r\n";

// An empty vector gives an empty string.
std::string Lines(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + kCrLf;
  return s;
}

// --- area names (shared by both languages; drawn with the bitmap font) ----
const char* const kAreaNames[6][2] = {
    {"AREA 1", "THE DROWNED VALLEY"},  {"AREA 2", "IRON WORKS"},
    {"AREA 3", "EMBER CAVERNS"},       {"AREA 4", "SIGNAL TOWER"},
    {"AREA 5", "UNDERGROUND RIVER"},   {"AREA 6", "THE CITADEL"},
};

// --- balance table: the built-in defaults ---------------------------------
const int kBalance[6][4] = {
    {2500, 2000, 1500, 1000}, {2050, 1700, 1350, 1000}, {1600, 1400, 1200, 1000},
    {550, 700, 850, 1000},    {700, 800, 900, 1000},    {850, 900, 950, 1000},
};
// Headings pair index-for-index with the rows of kBalance.
const char* const kBalanceHeadings[6] = {"interval 0", "interval 1", "interval 2",
                                         "bullet speed 0", "bullet speed 1", "bullet speed 2"};

// --- items, equipment help, pause help, messages ---------------------------
struct Text4 {
  // Four lines per language; an empty string marks an unused line, which each output file treats
  // in its own way below.
  const char* en[4];
  const char* jp[4];
};

// item.txt has no headings, so an entry's position is its only index; repeated entries each keep
// their own slot.
const Text4 kItems[] = {
    {{"LIFE CAPSULE", "Restores some health and", "recharges the weapons.", ""},
     {"ライフカプセル", "体力を少し回復し、", "武器をチャージする。", ""}},
    {{"KEY CARD", "Opens locked doors", "in this area.", ""},
     {"キーカード", "このエリアの", "扉を開ける。", ""}},
    {{"KEY CARD", "Opens locked doors", "in this area.", ""},
     {"キーカード", "このエリアの", "扉を開ける。", ""}},
    {{"GOGGLES", "Hidden passages show", "through the walls.", ""},
     {"ゴーグル", "隠し通路が", "透けて見える。", ""}},
    {{"HANDGUN", "A reliable sidearm.", "Never runs dry.", ""},
     {"ハンドガン", "頼れる拳銃。", "弾切れなし。", ""}},
    {{"MACHINE GUN", "Rapid fire.", "Hold SHOT.", ""},
     {"マシンガン", "連射する。", "ショットを押し続ける。", ""}},
    {{"SHOTGUN", "A wide spread", "at close range.", ""},
     {"ショットガン", "近距離で", "広く撃つ。", ""}},
    {{"ROCKET", "Blasts everything", "near the impact.", ""},
     {"ロケット", "着弾点の周りを", "吹き飛ばす。", ""}},
    {{"HOMING", "Seeks out", "the nearest target.", ""},
     {"ホーミング", "一番近い敵を", "追いかける。", ""}},
    {{"LIGHTNING", "A beam that", "chains between foes.", ""},
     {"ライトニング", "敵から敵へ", "伝わるビーム。", ""}},
    {{"DISRUPTER", "Breaks armour", "and shields.", ""},
     {"ディスラプター", "装甲とシールドを", "破る。", ""}},
    {{"UPGRADE POINT", "Spend it in the shop", "on weapon levels.", ""},
     {"アップグレードポイント", "ショップで", "武器レベルに使う。", ""}},
    {{"KEY CARD", "Opens locked doors.", "", ""}, {"キーカード", "扉を開ける。", "", ""}},
    {{"KEY CARD", "Opens locked doors.", "", ""}, {"キーカード", "扉を開ける。", "", ""}},
    {{"HEART", "Raises the most", "health you can have.", ""},
     {"ハート", "最大体力が", "上がる。", ""}},
    {{"ROLLING DASH", "Boost while crouching", "to roll through bullets.", ""},
     {"ローリングダッシュ", "しゃがみながらブーストで", "弾をすり抜ける。", ""}},
    {{"GOGGLES II", "Even the deepest", "passages show.", ""},
     {"ゴーグルII", "深い隠し通路も", "見える。", ""}},
    {{"POWER UP", "Upgrades the boost.", "", ""}, {"パワーアップ", "ブーストを強化する。", "", ""}},
    {{"POWER UP II", "Upgrades the armour.", "", ""}, {"パワーアップII", "装甲を強化する。", "", ""}},
    {{"LARGE LIFE", "Restores much health.", "", ""}, {"大ライフ", "体力を大きく回復する。", "", ""}},
};

// The pause menu's help, one entry per row (LOAD CHECKPOINT, QUIT).
const Text4 kPauseHelp[2] = {
    {{"LOAD CHECKPOINT", "Go back to a saved game.", "UP/DOWN choose, SHOT confirms.", ""},
     {"チェックポイント", "セーブしたゲームに戻る。", "上下で選び、ショットで決定。", ""}},
    {{"QUIT", "Leave the game for the title.", "Progress since the last save is lost.", ""},
     {"終了", "タイトルに戻る。", "最後のセーブからの進行は失われる。", ""}},
};

// The equipment screen's entries: 0..7 the weapons (the first line ends
// where the screen appends the level), 8 the area map, 9 the shop, 10
// energy, 11 upgrades, 12 health, 13..15 one to three keys, 16 the goggles,
// 17 the rolling dash, 18 unused, 19 the second goggles.
const Text4 kInventory[20] = {
    {{"DRILL", "Breaks blocks and foes up close.", "Never runs dry.", ""},
     {"ドリル", "近くのブロックと敵を砕く。", "弾切れなし。", ""}},
    {{"HANDGUN", "A reliable sidearm.", "Never runs dry.", ""},
     {"ハンドガン", "頼れる拳銃。", "弾切れなし。", ""}},
    {{"MACHINE GUN  LV", "Rapid fire. Hold SHOT.", "", ""},
     {"マシンガン  LV", "連射する。ショットを押し続ける。", "", ""}},
    {{"SHOTGUN  LV", "A wide spread at close range.", "", ""},
     {"ショットガン  LV", "近距離で広く撃つ。", "", ""}},
    {{"ROCKET  LV", "Blasts everything near the impact.", "", ""},
     {"ロケット  LV", "着弾点の周りを吹き飛ばす。", "", ""}},
    {{"HOMING  LV", "Seeks out the nearest target.", "", ""},
     {"ホーミング  LV", "一番近い敵を追いかける。", "", ""}},
    {{"LIGHTNING  LV", "A beam that chains between foes.", "", ""},
     {"ライトニング  LV", "敵から敵へ伝わるビーム。", "", ""}},
    {{"DISRUPTER  LV", "Breaks armour and shields.", "", ""},
     {"ディスラプター  LV", "装甲とシールドを破る。", "", ""}},
    {{"AREA MAP", "SHOT shows the map of this area.", "LEFT/RIGHT scroll it.", ""},
     {"エリアマップ", "ショットでこのエリアの地図を見る。", "左右でスクロール。", ""}},
    {{"UPGRADE SHOP", "SHOT opens the shop.", "Spend points on levels.", ""},
     {"アップグレードショップ", "ショットでショップを開く。", "ポイントでレベルを上げる。", ""}},
    {{"ENERGY", "The boost and the rolling dash", "draw on it.", ""},
     {"エネルギー", "ブーストとローリングダッシュが", "使う。", ""}},
    {{"UPGRADES", "Armour and boost improvements.", "", ""},
     {"アップグレード", "装甲とブーストの強化。", "", ""}},
    {{"HEALTH", "The most health you can have.", "", ""},
     {"体力", "最大体力。", "", ""}},
    {{"KEY CARD", "Opens one locked door.", "", ""}, {"キーカード", "扉を一つ開ける。", "", ""}},
    {{"KEY CARDS", "Two doors can be opened.", "", ""}, {"キーカード", "扉を二つ開けられる。", "", ""}},
    {{"KEY CARDS", "Three doors can be opened.", "", ""}, {"キーカード", "扉を三つ開けられる。", "", ""}},
    {{"GOGGLES", "Hidden passages show", "through the walls.", ""},
     {"ゴーグル", "隠し通路が", "透けて見える。", ""}},
    {{"ROLLING DASH", "Boost while crouching", "to roll through bullets.", ""},
     {"ローリングダッシュ", "しゃがみながらブーストで", "弾をすり抜ける。", ""}},
    {{"", "", "", ""}, {"", "", "", ""}},
    {{"GOGGLES II", "Even the deepest", "passages show.", ""},
     {"ゴーグルII", "深い隠し通路も", "見える。", ""}},
};

// stage and number select the file path, and en and jp are written separately, one list per
// language.
struct Message {
  int stage, number;
  std::vector<const char*> en, jp;
};

// Each entry becomes one file per language.
const Message kMessages[] = {
    {1, 0,
     {"The valley is flooded and the works are silent.", "Find the way to the iron works.",
      "Press UP at a sign to read it again."},
     {"谷は水に沈み、工場は静まり返っている。", "製鉄所への道を探せ。",
      "看板の前で上を押すともう一度読める。"}},
    {1, 1,
     {"Hold SHOT to fire. JUMP twice for a second jump.", "Boost with ROCKET."},
     {"ショットで撃つ。ジャンプ二回で二段ジャンプ。", "ロケットでブースト。"}},
    {1, 2, {"A save terminal lies ahead.", "Stand before it to save."},
     {"この先にセーブ端末がある。", "前に立つとセーブできる。"}},
    {101, 0, {"The iron works hum with machines.", "Watch for falling blades."},
     {"製鉄所には機械の音が響く。", "落ちてくる刃に注意。"}},
    {201, 0, {"Heat rises from the caverns below."}, {"地下の洞窟から熱気が上がってくる。"}},
    {301, 0, {"The tower still sends its signal."}, {"塔はまだ信号を送り続けている。"}},
    {401, 0, {"The river runs under the city."}, {"川は街の下を流れている。"}},
    {320, 0, {"Scorch marks cross the hall.", "The flying machine has gone on ahead."},
     {"広間には焦げ跡が走っている。", "飛行機械は先へ飛び去った。"}},
    {501, 0, {"The citadel waits.", "There is no way back."},
     {"城塞が待っている。", "もう後戻りはできない。"}},
};

// Written one entry per line in order; the spacer entries are a single space, not an empty string.
const char* const kStaff[] = {
    "GLIMSPARK",  " ",           "GAME DESIGN",  "THE GLIMSPARK TEAM", " ",
    "PROGRAM",    "THE GLIMSPARK TEAM", " ",     "GRAPHICS",     "PLACEHOLDER PICTURES",
    " ",          "SOUND",       "PLACEHOLDER TONES", " ",       "THANK YOU FOR PLAYING",
};

}  // namespace

// Tries CP932 and then SHIFT_JIS; if neither converter opens, the input comes back unchanged as
// UTF-8. Output is gathered through a 256-byte buffer, appending whatever each iconv call
// produced.
std::string ToShiftJis(const std::string& utf8) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == (iconv_t)-1) cd = iconv_open("SHIFT_JIS", "UTF-8");
  if (cd == (iconv_t)-1) return utf8;
  std::string out;
  // iconv takes a non-const char**, so the input is copied into a mutable buffer.
  std::vector<char> in(utf8.begin(), utf8.end());
  char* ip = in.data();
  size_t il = in.size();
  char buf[256];
  while (il > 0) {
    char* op = buf;
    size_t ol = sizeof buf;
    // A full buffer also returns -1 with little room left; the loop then just converts the rest
    // into a fresh buffer.
    size_t r = iconv(cd, &ip, &il, &op, &ol);
    out.append(buf, (size_t)(op - buf));
    // An error with more than 8 bytes of room is taken as an unmappable character. It becomes one
    // '?', and its lead byte and 10xxxxxx continuation bytes are skipped: E2 80 94 drops all
    // three.
    if (r == (size_t)-1 && il > 0 && ol > 8) {
      // an unmappable byte: skip one UTF-8 character
      out += '?';
      ip++;
      il--;
      while (il > 0 && ((unsigned char)*ip & 0xC0) == 0x80) {
        ip++;
        il--;
      }
    }
  }
  // The descriptor is closed only on the path where a converter opened.
  iconv_close(cd);
  return out;
}

// All files are attempted even after a failure, and the result is false if any write failed.
bool WriteSampleTexts(const std::string& root) {
  bool ok = true;
  for (int a = 0; a < 6; a++) {
    char path[64];
    // Gives area01.txt through area06.txt.
    snprintf(path, sizeof path, "data/txt/area%02d.txt", a + 1);
    // The third line is the name the save and load screens list.
    ok = WriteDataText(root, path, Lines({kAreaNames[a][0], kAreaNames[a][1], kAreaNames[a][1]})) && ok;
  }
  // Each block is a heading, four values and an empty line, e.g. "interval 0", 2500, 2000, 1500,
  // 1000, "".
  std::vector<std::string> bal;
  for (int b = 0; b < 6; b++) {
    bal.push_back(kBalanceHeadings[b]);
    for (int r = 0; r < 4; r++) bal.push_back(std::to_string(kBalance[b][r]));
    bal.push_back("");
  }
  ok = WriteDataText(root, "data/balance.txt", Lines(bal)) && ok;

  // jp is 0 for English and 1 for Japanese; enc converts only in the Japanese pass.
  for (int jp = 0; jp <= 1; jp++) {
    const char* lang = jp ? "jp" : "en";
    auto enc = [&](const char* s) { return jp ? ToShiftJis(s) : std::string(s); };
    // Already Shift-JIS bytes, so this is pushed directly and never passed through enc.
    const std::string full_space = "\x81\x40";  // a full-width space alone ends an item
    // item.txt: a first line, then four lines per item
    std::vector<std::string> items = {jp ? ToShiftJis("アイテム説明") : "ITEM TEXTS"};
    for (const Text4& t : kItems) {
      const char* const* l = jp ? t.jp : t.en;
      for (int k = 0; k < 4; k++) {
        // An empty slot becomes a lone space, or a full-width space in Japanese, so every item
        // keeps exactly four lines. KEY CARD with two unused slots gives two such filler lines.
        if (l[k][0] == '\0') {
          items.push_back(jp ? full_space : " ");
        } else {
          items.push_back(enc(l[k]));
        }
      }
    }
    ok = WriteDataText(root, std::string("data/txt/") + lang + "/item.txt", Lines(items)) && ok;
    // inventory.txt: 20 entries of a heading and four lines
    std::vector<std::string> inv;
    for (int i = 0; i < 20; i++) {
      const Text4& t = kInventory[i];
      const char* const* l = jp ? t.jp : t.en;
      // Headings run "#0" to "#19". Unlike item.txt, unused lines stay empty here, so entry 18 is
      // a heading and four empty lines.
      inv.push_back("#" + std::to_string(i));
      for (int k = 0; k < 4; k++) inv.push_back(enc(l[k]));
    }
    ok = WriteDataText(root, std::string("data/txt/") + lang + "/inventory.txt", Lines(inv)) && ok;
    std::vector<std::string> pause;
    for (const Text4& t : kPauseHelp) {
      const char* const* l = jp ? t.jp : t.en;
      // Each row's heading is "#" followed by that row's first line, then the row's four lines.
      pause.push_back(std::string("#") + l[0]);
      for (int k = 0; k < 4; k++) pause.push_back(enc(l[k]));
    }
    ok = WriteDataText(root, std::string("data/txt/") + lang + "/PauseMenu.txt", Lines(pause)) && ok;
    for (const Message& m : kMessages) {
      char path[64];
      // Stage 101, message 0 in English gives data/txt/en/stage101/msg00.txt.
      snprintf(path, sizeof path, "data/txt/%s/stage%03d/msg%02d.txt", lang, m.stage, m.number);
      std::vector<std::string> lines;
      for (const char* l : jp ? m.jp : m.en) lines.push_back(enc(l));
      // For stage 1, message 1 in English this makes three lines: two text lines, then the empty
      // line.
      lines.push_back("");  // an empty line ends the message
      ok = WriteDataText(root, path, Lines(lines)) && ok;
    }
  }
  // The staff file is shared by both languages and written once.
  std::vector<std::string> staff(std::begin(kStaff), std::end(kStaff));
  ok = WriteDataText(root, "data/txt/staff.txt", Lines(staff)) && ok;
  return ok;
}

namespace {

// The option files with the values a shipped game comes with: effects and
// music audible, a 1280 x 720 window, English, the default controls.
struct OptionFile {
  const char* path;
  int value;
};
// Each value is written as decimal text plus CRLF, e.g. "80\r\n" for volumese.dat.
const OptionFile kOptionFiles[] = {
    {"Option/volumese.dat", 80},   {"Option/volumemusic.dat", 70}, {"Option/screen.dat", 31},
    {"Option/jap.dat", 0},         {"Option/confKey0.dat", 30},    {"Option/confKey1.dat", 32},
    {"Option/confKey2.dat", 17},   {"Option/confKey3.dat", 31},    {"Option/confKey4.dat", 79},
    {"Option/confKey5.dat", 80},   {"Option/confKey6.dat", 81},    {"Option/confKey7.dat", 16},
    {"Option/confKey8.dat", 18},   {"Option/confKey9.dat", 57},    {"Option/confKey10.dat", 25},
    {"Option/confKey11.dat", 50},  {"Option/confKey12.dat", 29},   {"Option/confPad0.dat", 4},
    {"Option/confPad1.dat", 6},    {"Option/confPad2.dat", 9},     {"Option/confPad3.dat", 10},
    {"Option/confPad4.dat", 11},   {"Option/confPad5.dat", 8},     {"Option/confPad6.dat", 5},
    {"Option/confPad7.dat", 7},
};

}  // namespace

bool WriteSampleOptions(const std::string& root) {
  // && short-circuits: if Option/sav cannot be made, ScreenShots is not attempted, though the
  // option files still are.
  bool ok = MakeDataFolder(root, "Option/sav") && MakeDataFolder(root, "ScreenShots");
  for (const OptionFile& f : kOptionFiles) {
    std::error_code ec;
    // Existing files are skipped so settings already on disk survive; an error from exists counts
    // as absent, and a write is tried.
    if (std::filesystem::exists(std::filesystem::path(root) / f.path, ec)) continue;
    ok = WriteDataText(root, f.path, std::to_string(f.value) + kCrLf) && ok;
  }
  return ok;
}
