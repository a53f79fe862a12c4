// A fresh, empty game folder for one test: created under the test temp
// folder, entered on construction, left (and removed) on destruction.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

class ScopedGameFolder {
 public:
  ScopedGameFolder() {
    char cwd[4096];
    // If getcwd fails, old_ stays empty and the destructor does not change back.
    if (getcwd(cwd, sizeof cwd)) old_ = cwd;
    std::string templ = std::string(testing::TempDir()) + "glimspark_XXXXXX";
    // mkdtemp overwrites the trailing XXXXXX in place, so the template must be a writable buffer;
    // on failure path_ stays empty and the constructor records a failure.
    char* made = mkdtemp(&templ[0]);
    if (made) path_ = made;
    if (path_.empty() || chdir(path_.c_str()) != 0) ADD_FAILURE() << "cannot enter " << path_;
  }
  ~ScopedGameFolder() {
    if (!old_.empty() && chdir(old_.c_str()) != 0) ADD_FAILURE() << "cannot go back";
    std::error_code ec;
    // Passing an error_code makes a failed removal silent instead of throwing from the destructor.
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  void MakeDir(const char* rel) {
    std::error_code ec;
    std::filesystem::create_directories(rel, ec);
    EXPECT_FALSE(ec) << rel;
  }
  void Write(const char* rel, const std::string& text) {
    FILE* f = fopen(rel, "wb");
    // In a void helper, ASSERT returns only from Write, not from the calling test.
    ASSERT_NE(f, nullptr) << rel;
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
  }
  std::string Read(const char* rel) {
    FILE* f = fopen(rel, "rb");
    // A missing file reads as the marker "<missing>", so tests can compare it like contents.
    if (!f) return "<missing>";
    std::string s;
    char buf[256];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    fclose(f);
    return s;
  }
  bool Exists(const char* rel) { return access(rel, F_OK) == 0; }
  const std::string& path() const { return path_; }

 private:
  std::string old_, path_;
};
