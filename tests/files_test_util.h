// Helpers for the file-layer tests: a fresh temporary folder per test.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

inline std::string MakeTempFolder() {
  // mkdtemp replaces the six X's with a unique suffix and creates the folder.
  std::string base = std::string(testing::TempDir()) + "glimspark_filesXXXXXX";
  // mkdtemp rewrites its argument in place, so it gets a writable NUL-terminated copy; on failure
  // the result is an empty string.
  std::vector<char> name(base.begin(), base.end());
  name.push_back(0);
  const char* made = mkdtemp(name.data());
  return made ? std::string(made) : std::string();
}

inline void MakeFolder(const std::string& path) { mkdir(path.c_str(), 0755); }

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  // ASSERT_NE here returns only from this helper, not from the calling test.
  ASSERT_NE(f, nullptr) << path;
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

inline std::string ReadBytes(const std::string& path) {
  std::string s;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return s;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  fclose(f);
  return s;
}

// Changes into a folder for the life of the object.
struct ScopedCwd {
  std::string old;
  explicit ScopedCwd(const std::string& dir) {
    char buf[4096];
    // If getcwd fails, the destructor changes back to "." instead.
    old = getcwd(buf, sizeof buf) ? buf : ".";
    EXPECT_EQ(chdir(dir.c_str()), 0);
  }
  // The (void)! silences chdir's unused-result warning; a failed return is ignored.
  ~ScopedCwd() { (void)!chdir(old.c_str()); }
};
