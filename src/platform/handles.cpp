/*
 * Hands out integer handles from one map, shared by every kind, from handle to its kind and table
 * index, guarded by a single mutex that every function takes. A handle stays live from NewHandle
 * until ReleaseHandle erases it. Lookups check the kind as well, so a handle of one kind never
 * yields another kind's index.
 */
#include "platform/handles.h"

#include <mutex>
#include <unordered_map>

namespace {
struct Entry {
  int kind;
  int index;
};
std::mutex g_lock;
std::unordered_map<int, Entry> g_handles;
int g_next = 1;
}  // namespace

int NewHandle(int kind, int index) {
  std::lock_guard<std::mutex> hold(g_lock);
  int h = g_next;
  // Handles only grow; 0 and -1 are never handed out.
  g_next = g_next == 0x7FFFFFFF ? 1 : g_next + 1;
  g_handles[h] = Entry{kind, index};
  return h;
}

int HandleIndex(int handle, int kind) {
  std::lock_guard<std::mutex> hold(g_lock);
  auto it = g_handles.find(handle);
  if (it == g_handles.end() || it->second.kind != kind) return -1;
  return it->second.index;
}

int HandleKindOf(int handle) {
  std::lock_guard<std::mutex> hold(g_lock);
  auto it = g_handles.find(handle);
  return it == g_handles.end() ? HANDLE_NONE : it->second.kind;
}

void ReleaseHandle(int handle) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_handles.erase(handle);
}

int LiveHandleCount(int kind) {
  std::lock_guard<std::mutex> hold(g_lock);
  // HANDLE_NONE counts every live handle at once; any other kind needs a full scan of the map.
  if (kind == HANDLE_NONE) return static_cast<int>(g_handles.size());
  int n = 0;
  for (const auto& e : g_handles) n += e.second.kind == kind;
  return n;
}
