// Path rules of the file layer on a case-sensitive file system: both '/' and
// '\' separate components, and a component that does not exist under its own
// name is matched without regard to ASCII case (the exact name wins, else the
// smallest name byte by byte among those that differ only in case).
#pragma once

#include <string>
#include <vector>

// Splits on '/' and '\'; empty components are dropped. *absolute is set when
// the path begins with a separator.
std::vector<std::string> SplitGamePath(const char* path, bool* absolute);
// ASCII a-z upper-cased, every other byte unchanged.
std::string FoldCase(const std::string& text);
// The name in folder dir (a path usable with the system calls, "" or "." for
// the current folder) that stands for name: name itself when it exists, else
// a case-folded match. False when there is none. With cached set, the folder's
// listing is kept and reused while the folder's modification time is unchanged.
bool FindNameInFolder(const std::string& dir, const std::string& name, bool cached,
                      std::string* found);
// Joins a folder and a name with '/'.
std::string JoinPath(const std::string& dir, const std::string& name);
void ClearFolderCache();
