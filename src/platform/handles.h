// One handle space for images and sounds, so a handle of one kind can never
// be taken for the other, and a released handle is never valid again.
#pragma once

enum HandleKind { HANDLE_NONE = 0, HANDLE_IMAGE = 1, HANDLE_SOUND = 2 };

// A new handle (> 0) naming entry `index` of the kind's own table.
int NewHandle(int kind, int index);
// The table index of a live handle of that kind, else -1.
int HandleIndex(int handle, int kind);
// The kind of a live handle, else HANDLE_NONE.
int HandleKindOf(int handle);
void ReleaseHandle(int handle);
// Live handles of a kind (HANDLE_NONE: of every kind).
int LiveHandleCount(int kind);
