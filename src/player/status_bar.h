// The status bar and the overlays drawn over the play view after every
// stage frame: boss gauge, black fade, health/energy/weapon slots, danger
// tint and the frame-rate line; and the shop purchases of the pause screens.
#pragma once

constexpr int CREDIT_LINES = 64, CREDIT_LINE_BYTES = 64;

// The credit roll: the ending fills the lines and sets the count; the status
// bar draws them rising 1 px per frame, 30 px apart, until the last one has
// left the top. Every stage load sets the count and the scroll back to 0.
extern char g_credit_lines[CREDIT_LINES][CREDIT_LINE_BYTES];
extern short g_credit_line_count;
extern short g_credit_scroll;
void ResetCreditScroll();

void DrawHud();
// A rectangle of one colour, filled or outlined (fill 0); the blended one is
// filled at the given alpha and leaves the blend mode at none.
void DrawBox(int x1, int y1, int x2, int y2, int r, int g, int b, int fill);
void DrawBlendedBox(int x1, int y1, int x2, int y2, int r, int g, int b, int alpha);
void DrawFpsReadout();
// The message window with the lines typed so far (the last 16 shown).
void DrawMessageWindow();
// Which lines the message window shows: first..typed (typed -1: none), the
// typed line cut at typed_column bytes (-1: whole, once everything is typed).
struct MessageWindowView {
  int first, typed, typed_column;
};
void GetMessageWindowView(MessageWindowView* view);
// Width of the boss gauge in px (1..150).
int BossGaugeWidth(int hp, int total);
// The 16-frame pulse of the boss gauge and the weapon-bonus box:
// trunc(|cos(32 x count)| x peak) on the 1024-step table, peak at counts
// 0, 16, 32.., nothing at 8, 24...
int PulseLevel(int count, int peak);
// 1 while the status bar contents show (room frame 16 on, before exit frame 144).
int StatusBarContentsShown();
// Shop row 0..7 (weapons 2..7, upgrade level, maximum health): buys one level
// when it is affordable and below its cap; 1 when bought.
int BuyShopRow(int row);
// Price of a shop row at the present levels.
int ShopRowPrice(int row);
