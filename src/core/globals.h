// Game-wide state of the main loops, the frame and the stage exit, shared by
// most modules. All of it lives for the whole process.
#pragma once

// Why the frame loop of a stage ended.
enum LeaveReason {
  LEAVE_NONE = 0,
  LEAVE_DEATH = 1,
  LEAVE_GAME_COMPLETE = 2,
  LEAVE_LOADED_SAVE = 3,
  LEAVE_RESTORE_CHECKPOINT = 4,
};

// Window size (or full-screen mode) by the screen-mode option; any other
// value acts as 1280x720.
enum ScreenMode {
  SCREEN_MODE_640X480 = 0,
  SCREEN_MODE_1024X768 = 1,
  SCREEN_MODE_1280X800 = 2,
  SCREEN_MODE_1280X720 = 3,
};

// Pause screens, chosen by g_pause_screen (any value above 4 runs the area map).
enum PauseScreen {
  PAUSE_MENU = 0,
  PAUSE_EQUIPMENT = 1,
  PAUSE_SHOP = 2,
  PAUSE_AREA_MAP = 3,
  PAUSE_SHOP_EVENT = 4,
};

// The internal picture: a play view of VIEW_WIDTH x VIEW_HEIGHT above a
// 56-pixel status bar; SCREEN_HEIGHT is the whole picture, and the view's
// height while the status bar is hidden.
constexpr int VIEW_WIDTH = 896;
constexpr int VIEW_HEIGHT = 448;
constexpr int SCREEN_HEIGHT = 504;

// The stage code of the ending room (no pause there) and the code that
// means the game is complete.
constexpr int STAGE_ENDING_ROOM = 526;
constexpr int STAGE_GAME_COMPLETE = 101;

// --- the loops ---------------------------------------------------------
extern char g_keep_running;           // 1 = go on; 0 ends the game loop and the program
extern int g_stage_loop_done;             // 1 = the frame loop ends after this frame
extern int g_leave_reason;            // LeaveReason
extern short g_stage_code;            // (area - 1) * 100 + map number; 0 = none
extern short g_area;                  // 1..6, the area of the loaded room
extern short g_difficulty;            // Difficulty (core/balance.h)
extern short g_next_stage_code;       // room after the stage exit; <= 0: code + 1
extern short g_previous_stage_code;   // room just left through an exit; 0 otherwise
extern char g_keep_checkpoint;        // next load keeps the checkpoint number
extern char g_reuse_stage_assets;     // next load is the same room: skip its assets
extern char g_stage_assets_loaded;    // per-stage sheets and sounds are loaded
extern short g_restart_graphics;      // 0 normal, 1 restart asked, 2 just restarted
extern int g_frame_count;             // running frames of the room, mod 0x0FFFFFFF
extern short g_frame_ms;              // minimum frame length, 17
extern short g_blink_phase;           // 0..1023, +32 every frame, paused or not
extern char g_fire_enabled;           // 0 = the shot button must be released first
extern char g_stage_exit;             // 1 while the player leaves through an exit
extern int g_stage_exit_timer;        // frames of the stage exit; negative = held by a script
extern short g_status_bar_hidden;     // non-zero: the play view is 896x504
extern int g_fade_alpha;              // black fade of the view 0..255

// Boss gauge and counter, danger tint.
extern short g_boss_counter;
extern int g_boss_hp;
extern int g_boss_hp_total;
extern int g_danger_level;

// --- the frame's pictures and pacing ---------------------------------
extern int g_draw_screen;    // the 896x504 picture all drawing goes into
extern int g_copy_screen;    // a second one, for screenshots
extern char g_frame_pending; // g_draw_screen was selected and cleared for a frame
extern int g_last_frame_ms;  // clock at the end of the previous frame's wait
extern int g_fps_frames;
extern int g_fps_sample_ms;
extern int g_fps;

// --- pause screens (reset by the game loop, set up when the pause opens) --
extern char g_paused;
extern short g_pause_screen;        // PauseScreen
extern short g_pause_cursor;
extern short g_equipment_column;        // column of the equipment screen
extern char g_menu_armed;     // 1 once the directions were released after opening
extern char g_confirm_dialog_open;    // the QUIT confirmation is open
extern short g_confirm_cursor;      // 0 YES, 1 NO
extern short g_shop_input_delay;
extern char g_open_shop_request;    // a world event opens the event shop next frame
extern short g_pause_tick;          // 0..11, +1 per frozen frame
extern int g_area_map_scroll;

// --- front end state the loops and the frame read or write ----------------
extern short g_current_save_slot;   // -1 none
extern char g_screenshot_blocked;   // 1 = no screenshots
extern char g_reopen_config;        // the title opens at its configuration page
extern char g_display_cursor_keep;  // the title's remembered option-page cursor
extern char g_terminal_lit[9];      // save terminals used in this room

// --- texts filled at each outer-loop pass ---------------------------------
extern char g_difficulty_labels[5][8];  // right-aligned, for the status bar
extern char g_difficulty_names[5][8];   // left-aligned
extern char g_area_names[6][3][64];     // from "data/txt/area%02d.txt"
