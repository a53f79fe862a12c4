// The status bar and the overlays drawn over the play view after every
// stage frame: boss gauge, black fade, health/energy/weapon slots, danger
// tint and the frame-rate line; and the shop purchases of the pause screens.
#pragma once

void DrawHud();
void DrawFpsReadout();
// Width of the boss gauge in px (1..150).
int BossGaugeWidth(int hp, int total);
// 1 while the status bar contents show (room frame 16 on, before exit frame 144).
int StatusBarContentsShown();
// Shop row 0..7 (weapons 2..7, upgrade level, maximum health): buys one level
// when it is affordable and below its cap; 1 when bought.
int BuyShopRow(int row);
// Price of a shop row at the present levels.
int ShopRowPrice(int row);
