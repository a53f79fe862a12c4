/*
 * Defines every game-wide global declared in core/globals.h with its starting value. Most start at
 * zero, and the non-zero ones set the first state of the loops and menus.
 */
#include "core/globals.h"

char g_keep_running = 1;
int g_stage_loop_done = 0;
int g_leave_reason = LEAVE_NONE;
short g_stage_code = 0;
short g_area = 0;
short g_difficulty = 0;
short g_next_stage_code = 0;
short g_previous_stage_code = 0;
char g_keep_checkpoint = 0;
char g_reuse_stage_assets = 0;
char g_stage_assets_loaded = 0;
short g_restart_graphics = 0;
int g_frame_count = 0;
// 17 ms caps the rate at about 58.8 frames per second.
short g_frame_ms = 17;
short g_blink_phase = 0;
char g_fire_enabled = 0;
char g_stage_exit = 0;
int g_stage_exit_timer = 0;
short g_status_bar_hidden = 0;
int g_fade_alpha = 0;

short g_boss_counter = 0;
int g_boss_hp = 0;
int g_boss_hp_total = 0;
int g_danger_level = 0;

int g_draw_screen = 0;
int g_copy_screen = 0;
char g_frame_pending = 0;
int g_last_frame_ms = 0;
int g_fps_frames = 0;
int g_fps_sample_ms = 0;
int g_fps = 0;

char g_paused = 0;
short g_pause_screen = PAUSE_MENU;
short g_pause_cursor = 0;
short g_equipment_column = 0;
char g_menu_armed = 0;
char g_confirm_dialog_open = 0;
// The QUIT confirmation opens with NO selected.
short g_confirm_cursor = 1;
short g_shop_input_delay = 0;
char g_open_shop_request = 0;
short g_pause_tick = 0;
int g_area_map_scroll = 0;

// No save slot has been chosen yet.
short g_current_save_slot = -1;
char g_screenshot_blocked = 0;
char g_reopen_config = 0;
char g_display_cursor_keep = 0;
// One lit flag per save terminal, all off at start.
char g_terminal_lit[9] = {};

char g_difficulty_labels[5][8] = {};
char g_difficulty_names[5][8] = {};
char g_area_names[6][3][64] = {};
