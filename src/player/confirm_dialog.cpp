// The YES/NO dialog of the pause menu's QUIT, the save screen's overwrite and
// the title's DATA RESET.
#include "player/confirm_dialog.h"

#include "core/globals.h"
#include "core/images.h"
#include "core/text.h"
#include "platform/kit.h"

void DrawConfirmDialog(int overwrite) {
  SelectBlendMode(BLEND_MODE_ALPHA, 192);
  DrawRect(0, 0, VIEW_WIDTH, SCREEN_HEIGHT, PackColor(0, 0, 0), 1);
  SelectBlendMode(BLEND_MODE_NONE, 0);
  DrawImage(224, 168, g_images.confirm_dialog, 1);
  DrawLargeText(274, overwrite == 1 ? "overwrite?" : "really?", 1, 187);
  DrawLargeText(304, "YES", g_confirm_cursor == 0, 223);
  DrawLargeText(304, "NO", g_confirm_cursor == 1, 247);
  DrawLargeText(284, ">", 1, 223 + 24 * g_confirm_cursor);
}
