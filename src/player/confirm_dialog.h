// The YES/NO dialog's picture; its input is UpdateConfirmDialog.
#pragma once

// Draws the dialog over a black veil with the cursor at g_confirm_cursor:
// overwrite 1 asks "overwrite?", 0 asks "really?".
void DrawConfirmDialog(int overwrite);
