// mkpack DIR OUT [--version N]: packs the contents of folder DIR into the
// pack file OUT (compressing each file where that makes it smaller).
// mkpack --check DIR PACK: reads every file under DIR through the game's
// file layer from the folder of PACK, where PACK stands for a folder named
// like DIR, and compares the bytes (every other path in upper case).
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "archive/pack_layer.h"
#include "lib/packwriter.h"
#include "platform/filetable.h"
#include "platform/kit_files.h"

namespace {

// Recursive walk sorted by name within each folder, so the order and the odd/even indices in Check
// are stable. Entries that stat fails on are skipped, only regular files are listed, and an
// unopenable folder adds nothing.
void ListFiles(const std::string& dir, const std::string& rel, std::vector<std::string>* out) {
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  std::vector<std::string> names;
  while (struct dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(n);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) {
    struct stat st;
    std::string path = dir + "/" + n;
    if (stat(path.c_str(), &st) != 0) continue;
    std::string r = rel.empty() ? n : rel + "/" + n;
    if (S_ISDIR(st.st_mode)) {
      ListFiles(path, r, out);
    } else if (S_ISREG(st.st_mode)) {
      out->push_back(r);
    }
  }
}

// Check changes folder later, so relative arguments are fixed against the current folder first; if
// getcwd fails, "." is used.
std::string AbsolutePath(const std::string& p) {
  if (!p.empty() && p[0] == '/') return p;
  char buf[4096];
  return std::string(getcwd(buf, sizeof buf) ? buf : ".") + "/" + p;
}

int Check(const char* dir_arg, const char* pack_arg) {
  std::string dir = AbsolutePath(dir_arg);
  std::string pack = AbsolutePath(pack_arg);
  // AbsolutePath guarantees a slash: /x/y/data.pak splits into the folder /x/y and the prefix
  // data.
  size_t slash = pack.rfind('/');
  std::string game = pack.substr(0, slash);
  std::string prefix = pack.substr(slash + 1);
  size_t dot = prefix.rfind('.');
  if (dot != std::string::npos) prefix = prefix.substr(0, dot);
  std::vector<std::string> files;
  ListFiles(dir, "", &files);
  // The game's file layer resolves paths relative to the current folder, so the check runs from
  // the pack's folder.
  if (chdir(game.c_str()) != 0) {
    fprintf(stderr, "mkpack: cannot enter %s\n", game.c_str());
    return 1;
  }
  // Ending and restarting the archive layer resets its state before the archive-backed file
  // functions are installed for ReadWholeFile.
  EndArchiveLayer();
  InitArchiveLayer();
  InstallFileFunctions(ArchiveFileFunctions());
  int bad = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    std::vector<unsigned char> loose, packed;
    ReadPlainWholeFile((dir + "/" + files[i]).c_str(), &loose);
    std::string game_path = prefix + "/" + files[i];
    // Odd-indexed files are asked for in upper case, e.g. data/a.txt at index 1 becomes
    // DATA/A.TXT, to exercise case-insensitive lookup.
    if (i % 2) {
      for (char& c : game_path) c = (char)toupper((unsigned char)c);
    }
    // A failed read counts as a difference too.
    if (!ReadWholeFile(game_path.c_str(), &packed) || packed != loose) {
      fprintf(stderr, "mkpack: %s differs in the pack\n", game_path.c_str());
      ++bad;
    }
  }
  // Every read must have been served from a single archive slot.
  if (ArchiveSlotsInUse() != 1) {
    fprintf(stderr, "mkpack: the files did not all come from one pack\n");
    ++bad;
  }
  printf("%zu files checked, %d differ\n", files.size(), bad);
  return bad ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && strcmp(argv[1], "--check") == 0) return Check(argv[2], argv[3]);
  const char* dir = nullptr;
  const char* out = nullptr;
  PackOptions options;
  for (int i = 1; i < argc; ++i) {
    // --version N may appear anywhere, and atoi turns a non-number into 0. The first two other
    // arguments are DIR and OUT; a third clears dir so the usage message prints.
    if (strcmp(argv[i], "--version") == 0 && i + 1 < argc) {
      options.version = atoi(argv[++i]);
    } else if (!dir) {
      dir = argv[i];
    } else if (!out) {
      out = argv[i];
    } else {
      dir = nullptr;
      break;
    }
  }
  // Only versions 0 to 6 are accepted; exit code 2 means usage, 1 a read or write failure.
  if (!dir || !out || options.version < 0 || options.version > 6) {
    fprintf(stderr, "usage: mkpack DIR OUT [--version 0-6] | mkpack --check DIR PACK\n");
    return 2;
  }
  PackNode root;
  if (!PackTreeFromFolder(dir, &root)) {
    fprintf(stderr, "mkpack: cannot read %s\n", dir);
    return 1;
  }
  std::vector<unsigned char> image = BuildPack(root, options);
  // The whole pack image is built in memory before anything is written to OUT.
  if (!WriteFileAtomic(out, image.data(), image.size())) {
    fprintf(stderr, "mkpack: cannot write %s\n", out);
    return 1;
  }
  return 0;
}
