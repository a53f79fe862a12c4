/*
 * Writes data files under a root folder: each path is root/rel, parent folders are made first, and
 * bytes go to a ".part" file that is renamed over the target only after writing and closing
 * succeed.
 */
#include "lib/sample_files.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

bool MakeDataFolder(const std::string& root, const std::string& rel) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(root) / rel, ec);
  return !ec;
}

bool WriteDataFile(const std::string& root, const std::string& rel, const void* data, size_t size) {
  std::filesystem::path p = std::filesystem::path(root) / rel;
  std::error_code ec;
  std::filesystem::create_directories(p.parent_path(), ec);
  if (ec) return false;
  // written beside and renamed, so a stopped run never leaves half a file
  std::filesystem::path tmp = p;
  tmp += ".part";
  FILE* f = fopen(tmp.c_str(), "wb");
  if (!f) return false;
  // A size of 0 skips fwrite, so an empty file is still created.
  bool ok = size == 0 || fwrite(data, 1, size, f) == size;
  // fclose runs even after a short write so the handle is freed; a failed close also fails the
  // write.
  ok = fclose(f) == 0 && ok;
  if (ok) {
    std::filesystem::rename(tmp, p, ec);
    ok = !ec;
  }
  // On any failure the leftover .part file is removed.
  if (!ok) std::filesystem::remove(tmp, ec);
  return ok;
}

bool WriteDataFile(const std::string& root, const std::string& rel, const std::vector<unsigned char>& bytes) {
  return WriteDataFile(root, rel, bytes.data(), bytes.size());
}

bool WriteDataText(const std::string& root, const std::string& rel, const std::string& text) {
  return WriteDataFile(root, rel, text.data(), text.size());
}
