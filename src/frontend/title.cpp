// The title screen: the pictures drop in, a white flash and the title track,
// then the title menu, the difficulty menu with its best time, and the option
// pages as further states of the same frame loop.
#include "frontend/title.h"

#include <cstdio>

#include "core/end_frame.h"
#include "core/globals.h"
#include "core/input.h"
#include "core/sound.h"
#include "core/text.h"
#include "frontend/options.h"
#include "frontend/results.h"
#include "frontend/screens.h"
#include "platform/kit.h"

namespace {

void LoadTitlePictures(TitlePictures* p) {
  // A picture that fails to load keeps the handle LoadImageFile returns, and FreeTitlePictures
  // deletes all of them alike.
  p->back1 = LoadImageFile("data/titleback.bmp", 0);
  p->back2 = LoadImageFile("data/titleback_2.bmp", 0);
  p->back3 = LoadImageFile("data/titleback_3.bmp", 0);
  p->logo = LoadImageFile("data/titlelogo.bmp", 0);
  p->fore = LoadImageFile("data/titleback2.bmp", 0);
  p->overlay = LoadImageFile("data/oxb.bmp", 0);
  p->menu_bar = LoadImageFile("data/menu_bg.png", 0);
  p->menu_bar_selected = LoadImageFile("data/menu_bg_.png", 0);
  p->best_time_box = LoadImageFile("data/dialog2.bmp", 0);
  // The arrow handles start at -1 before LoadImageCells fills them: 2 cells, 2 across and 1 down,
  // each 32×32.
  for (int i = 0; i < 2; ++i) p->left_arrow[i] = p->right_arrow[i] = -1;
  LoadImageCells("data/select.png", 2, 2, 1, 32, 32, p->left_arrow, 0);
  LoadImageCells("data/selectR.png", 2, 2, 1, 32, 32, p->right_arrow, 0);
}

void FreeTitlePictures(TitlePictures* p) {
  int* all[] = {&p->back1, &p->back2, &p->back3, &p->logo, &p->fore, &p->overlay,
                &p->menu_bar, &p->menu_bar_selected, &p->best_time_box,
                &p->left_arrow[0], &p->left_arrow[1], &p->right_arrow[0], &p->right_arrow[1]};
  for (int* h : all) {
    // Each handle is reset to -1 after deletion, so the record holds no stale handles.
    DeleteHandle(*h, 0);
    *h = -1;
  }
}

void FillScreen(int r, int g, int b, int alpha) {
  SelectBlendMode(BLEND_MODE_ALPHA, alpha);
  DrawRect(0, 0, VIEW_WIDTH, SCREEN_HEIGHT, PackColor(r, g, b), 1);
  SelectBlendMode(BLEND_MODE_NONE, 0);
}

// The lowest pad button 0-7 held, as its logical number 4-11; 0 for none.
int SamplePressedPadButton() {
  int mask = GetPadButtons(1);
  // A mask of 0 or less, including one with the top bit set, counts as nothing held. Bits 4-11 are
  // checked lowest first, so a mask with bits 5 and 9 set gives 5.
  if (mask <= 0) return 0;
  for (int k = 0; k < 8; ++k) {
    if (mask & (1 << (4 + k))) return 4 + k;
  }
  return 0;
}

void DrawTitlePictures(const TitleScreen* t) {
  const TitlePictures& p = t->pictures;
  FillScreen(165, 145, 166, 255);
  // The layers fall at different rates. With d = 100, back2 is 130 down, back3 160 and fore 190,
  // while the logo sits 100 above y 128. All of them reach their rest places when d is 0.
  int d = t->drop;
  DrawImage(0, d, p.back1, 1);
  DrawImage(480, static_cast<int>(d * 1.3), p.back2, 1);
  DrawImage(0, static_cast<int>(d * 1.6), p.back3, 1);
  DrawImageRotated(448, 128 - d, 1.0, 0.0, p.logo, 1, 0);
  DrawImage(0, static_cast<int>(d * 1.9), p.fore, 1);
}

// The pictures drop in; once they have landed, the overlay, the flash
// and (on the landing frame) the boss-death sound and the title track.
void StepIntro(TitleScreen* t) {
  // The drop of 240 falls 2 per frame. Because g_fade_alpha goes 255, 247, 239, OK can skip the
  // drop from the third frame on. The flash does not fall until the pictures land.
  if (t->drop != 0) {
    t->drop = t->drop > 2 ? t->drop - 2 : 0;
    if (g_fade_alpha < 244 && MenuOkPressed()) t->drop = 0;
    return;
  }
  DrawImage(0, 0, t->pictures.overlay, 1);
  // The flash is 255 only on the first landed frame, so the sound and the track start once. After
  // that, 255 falls through odd values, and 1 becomes 0.
  if (t->flash == 255) {
    RequestSound(SE_BOSS_DEATH);
    if (g_settings.music_volume != 0) PlayMusicTrack(0);
  }
  t->flash = t->flash > 2 ? t->flash - 2 : 0;
}

// Rows of the title and difficulty menus: a bar and the text, the cursor
// row highlighted.
void DrawMenuRows(const TitleScreen* t, const char* const* rows, int count) {
  for (int i = 0; i < count; ++i) {
    // Rows are 24 pixels apart from y 277, so row 2 is at 325. The text sits 54 pixels right of
    // the bar and 3 pixels down.
    int y = 277 + 24 * i;
    bool on = t->cursor == i;
    DrawImage(42, y, on ? t->pictures.menu_bar_selected : t->pictures.menu_bar, 1);
    DrawLargeText(96, rows[i], on ? 1 : 0, y + 3);
  }
}

void RunStateHandler(TitleScreen* t) {
  switch (t->state) {
    case TITLE_STATE_MENU: UpdateTitleMenu(t); break;
    case TITLE_STATE_DIFFICULTY: UpdateDifficultyMenu(t); break;
    // Every state other than the two menus goes to the option pages.
    default: UpdateOptionPage(t); break;
  }
}

}  // namespace

void UpdateTitleMenu(TitleScreen* t) {
  t->cursor = MoveMenuCursor(t->cursor, 4);
  // OK is accepted only once the flash has fallen to 243, six frames after landing.
  if (t->flash <= 244 && MenuOkPressed()) {
    switch (t->cursor) {
      case 0:
        // The difficulty menu opens with its cursor on the current difficulty.
        t->cursor = g_difficulty;
        t->state = TITLE_STATE_DIFFICULTY;
        RequestSound(SE_OK);
        break;
      case 1: {
        int not_loaded = 1;
        // A return of 0 from the load screen leaves the title screen at once with result 0.
        if (RunLoadScreen(&not_loaded) == 0) {
          t->result = 0;
          t->leave = 1;
          g_stage_code = 0;
          return;
        }
        // Only a successful load starts play. A cancelled or failed load stays on the menu.
        if (not_loaded == 0) {
          t->play_chosen = 1;
          g_keep_checkpoint = 1;
          g_previous_stage_code = 0;
        }
        // With a cancelled load this sounds together with the load screen's
        // cancel sound.
        RequestSound(SE_OK);
        break;
      }
      case 2:
        t->cursor = 0;
        t->state = TITLE_STATE_CONFIG;
        RequestSound(SE_OK);
        break;
      default:
        t->result = 0;
        t->leave = 1;
        g_stage_code = 0;
        return;
    }
  }
  // Nothing is drawn on the frame the menu is left.
  if (t->state != t->previous_state) return;
  static const char* const kRows[4] = {"NEW GAME", "LOAD", "CONFIG", "QUIT"};
  DrawMenuRows(t, kRows, 4);
}

void UpdateDifficultyMenu(TitleScreen* t) {
  t->cursor = MoveMenuCursor(t->cursor, 5);
  if (MenuEscapePressed() || MenuCancelPressed()) {
    t->cursor = 0;
    t->state = TITLE_STATE_MENU;
    RequestSound(SE_CANCEL);
  } else if (MenuOkPressed()) {
    // RETURN (row 4) goes back to the menu with the OK sound, while Escape or cancel use the
    // cancel sound.
    if (t->cursor == 4) {
      t->cursor = 0;
      t->state = TITLE_STATE_MENU;
    } else {
      g_difficulty = t->cursor;
      const int start = GetStartStageOverride();
      // A positive start-stage override replaces stage 1.
      g_stage_code = (short)(start > 0 ? start : 1);
      t->play_chosen = 1;
    }
    RequestSound(SE_OK);
  }
  if (t->state != t->previous_state) return;
  static const char* const kRows[5] = {"EASY", "NORMAL", "HARD", "INSANE", "RETURN"};
  DrawMenuRows(t, kRows, 5);
  // Only rows 0-3 show a best time, and a time of 0 or less draws no box.
  if (t->cursor < 0 || t->cursor > 3) return;
  int time = g_results[t->cursor].entries[RESULTS_CATEGORY_NORMAL].best_time_frames;
  if (time <= 0) return;
  char text[48];
  FormatPlayTime(" BEST TIME", time, text, sizeof text);
  DrawImage(384, 96, t->pictures.best_time_box, 1);
  DrawLargeText(392, "RESULTS", 1, 104);
  DrawLargeText(392, text, 1, 136);
}

int RunTitleScreen() {
  TitleScreen t = {};
  // A graphics restart reopens the display page, and g_reopen_config overrides it with the config
  // page. Both flags are then cleared.
  t.state = g_restart_graphics != 0 ? TITLE_STATE_DISPLAY : TITLE_STATE_MENU;
  if (g_reopen_config == 1) t.state = TITLE_STATE_CONFIG;
  g_restart_graphics = 0;
  g_reopen_config = 0;
  g_frame_count = 0;
  g_current_save_slot = -1;
  t.result = 1;
  t.saved_screen_mode = g_settings.screen_mode;
  t.saved_windowed = g_settings.windowed;
  LoadTitlePictures(&t.pictures);
  g_fade_alpha = 255;
  LoadMusicSet(MUSIC_TITLE);
  t.drop = 240;
  t.flash = 255;

  for (;;) {
    t.previous_state = t.state;
    g_screenshot_blocked = 0;
    // The pad button and held key are sampled before PollInput. The key config page polls with 0.
    t.pressed_pad_button = SamplePressedPadButton();
    t.held_key = CaptureHeldKey();
    PollInput(t.state == TITLE_STATE_KEY_CONFIG ? 0 : 1);

    DrawTitlePictures(&t);
    StepIntro(&t);
    // Option pages black out the pictures fully. The difficulty menu only dims them by half.
    if (t.state >= 3) FillScreen(0, 0, 0, 255);
    if (t.state != TITLE_STATE_MENU) FillScreen(0, 0, 0, 128);

    // A handler first runs on the third frame of a state (state_frames 0, 1, 2), and only after
    // the drop has landed.
    if (t.state_frames > 1 && t.drop == 0) {
      RunStateHandler(&t);
      // Leaving here skips this frame's EndFrame.
      if (t.leave) break;
    }

    if (t.drop == 0 && t.flash > 0) FillScreen(255, 255, 255, t.flash);
    if (g_fade_alpha > 0) {
      FillScreen(0, 0, 0, g_fade_alpha);
      g_fade_alpha = g_fade_alpha > 8 ? g_fade_alpha - 8 : 0;
    }

    PlayRequestedSounds();
    int frame_result = EndFrame();
    // If a page requests a restart, the screen ends with g_restart_graphics still 1. The next call
    // reads it at the top to choose its opening page.
    if (frame_result == 0 || MenuEscapeHeld() || g_restart_graphics == 1) {
      t.result = 0;
      g_stage_code = 0;
      break;
    }

    g_frame_count = (g_frame_count + 1) % 0x0FFFFFFF;
    // state_frames stops at 8 and is reset after the increment whenever this frame's handler
    // changed the state.
    if (t.state_frames < 8) ++t.state_frames;
    if (t.state != t.previous_state) t.state_frames = 0;
    // The choice is checked after EndFrame, so the frame on which it was made is still shown.
    if (t.play_chosen) break;
  }

  FreeTitlePictures(&t.pictures);
  g_fade_alpha = 0;
  // Music is stopped only under the same volume condition that started it in StepIntro.
  if (g_settings.music_volume != 0) StopMusic();
  return t.result;
}
