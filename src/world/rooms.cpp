// Room tables, camera zones and room rules.
#include "world/rooms.h"

#include "core/globals.h"
#include "player/player_control.h"
#include "player/weapons.h"
#include "core/sound.h"
#include "player/player.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/stage_map.h"
#include "world/camera.h"

// Maps stage codes, read as area code / 100 + 1 and room code % 100, to entry doors, exit
// destinations, background styles and sky pictures. ApplyCameraZones is the per-frame entry point:
// it moves the camera limits from the stage map's zones, then dispatches by area to the music
// rules and the stage-specific rules. Those rules keep their state across frames in the sound and
// camera globals and in g_stage_vars.
double g_stage_reals[6];
// Entry 0 is the step counter of the stage 320 defeat sequence and the gate that lets stage 523
// play a requested track. Its start value of -1 reads as not started for both.
int16_t g_stage_vars[6] = {-1, -1, -1, -1, -1, -1};
uint8_t g_area_end_band[2];
int16_t g_energy_warning = 0;
double g_scene_level = 0.0;

static bool InList(int m, const int* list, int n) {
  for (int i = 0; i < n; i++)
    if (list[i] == m) return true;
  return false;
}
#define IN(m, ...) ([&] { static const int l_[] = {__VA_ARGS__}; return InList(m, l_, (int)(sizeof(l_) / sizeof(l_[0]))); }())

int EntryDoorCodeFrom(int code, int previous_code) {
  // Returns the door of the new room that the player comes in by: a fixed door for the links
  // between areas, otherwise the previous room number. Example: entering 13 from 101 gives a = 1,
  // p = 2, m = 1, so door 14, and ExitDestinationFrom(13, 14) leads back to 101.
  int a = code / 100 + 1;
  int p = previous_code / 100 + 1;
  int m = previous_code % 100;
  switch (a) {
    case 1:
      if (p == 2 && m == 1) return 14;
      if (p == 2 && m == 16) return 23;
      if (p == 3) return 21;
      if (p == 4) return 27;
      if (p == 5) return 31;
      break;
    case 2:
      if (p == 1 && m == 13) return 0;
      if (p == 1 && m == 22) return 17;
      break;
    case 3:
    case 5:
      if (p == 1) return 0;
      break;
    case 4:
      if (p == 1) return 0;
      if (p == 6) return 28;
      break;
    case 6:
      if (p == 4) return 0;
      break;
  }
  return m;
}

int ExitDestinationFrom(int stage_code, int d) {
  int a = stage_code / 100 + 1;
  switch (a) {
    case 1:
      if (d == 14) return 101;
      if (d == 21) return 201;
      if (d == 23) return 116;
      if (d == 27) return 331;
      if (d == 31) return 401;
      break;
    case 2:
      if (d == 0) return 13;
      if (d == 17) return 22;
      break;
    case 3:
      if (d == 0) return 20;
      break;
    case 4:
      if (d == 0) return 26;
      if (d == 28) return 501;
      break;
    case 5:
      if (d == 0) return 30;
      break;
    case 6:
      if (d == 0) return 327;
      break;
  }
  return (a - 1) * 100 + d;
}

int BackgroundStyleOf(int code) {
  int a = code / 100 + 1;
  int m = code % 100;
  switch (a) {
    case 1:
      if (IN(m, 4, 6, 16, 17, 25, 28, 29, 30)) return 2;
      if (IN(m, 2, 5, 7, 8, 12, 13, 15, 18, 19, 20, 22, 24, 26, 33, 34)) return 3;
      if (IN(m, 9, 32)) return 4;
      if (m == 10) return 5;
      if (IN(m, 11, 35, 36)) return 6;
      return 1;
    case 2:
      if (IN(m, 9, 10, 19)) return 2;
      if (IN(m, 1, 4, 8, 13, 14)) return 3;
      if (m == 11) return 4;
      if (m == 12) return 5;
      return 1;
    case 3:
      if (IN(m, 6, 7, 9, 16)) return 2;
      if (IN(m, 1, 3, 8, 10, 11, 15)) return 3;
      return 1;
    case 4:
      if (IN(m, 7, 21)) return 2;
      if (m == 14) return 4;
      if (IN(m, 15, 17)) return 5;
      if (m == 20) return 6;
      if (m == 0 || m == 12 || m == 28 || m >= 32) return 1;
      return 3;
    case 5:
      if (IN(m, 1, 4, 7)) return 3;
      if (IN(m, 0, 2, 5, 10, 14, 19) || m >= 23) return 1;
      return 2;
    case 6:
      if (m == 3) return 3;
      if (m == 23) return 4;
      if (m == 24) return 5;
      if (m == 4) return 1;
      return 2;
  }
  return 1;
}

int BackgroundStyle(int code) {
  int m = code % 100;
  // Only area 1 rooms 11, 35 and 36 set this drift. SkyNumber calls BackgroundStyleOf directly, so
  // asking for the sky never touches the camera.
  if (code / 100 + 1 == 1 && (m == 11 || m == 35 || m == 36)) {
    // the background drifts left in these rooms
    g_camera.auto_scroll_x = -1.6;
    g_camera.auto_scroll_y = 0;
  }
  return BackgroundStyleOf(code);
}

int SkyNumber(int code) {
  int s = BackgroundStyleOf(code);
  int a = code / 100 + 1;
  switch (a) {
    case 1:
      if (s == 1) return 1;
      if (s == 2) return 2;
      if (s == 4 || s == 5) return 3;
      if (s == 6) return 4;
      return -1;
    case 2:
      if (s == 1) return 1;
      if (s == 2) return 2;
      if (s == 3) return -1;
      return 3;
    case 3:
      return s == 1 ? 1 : -1;
    case 4:
      return (s == 1 || s == 4 || s == 5) ? 1 : -1;
    case 5:
      return (s == 1 || s == 2) ? 1 : -1;
    case 6:
      return s == 1 ? 1 : -1;
  }
  return 1;
}

int EntryDoorCode(int code) { return EntryDoorCodeFrom(code, g_previous_stage_code); }

int ExitDestination(int d) { return ExitDestinationFrom(g_stage_code, d); }

// ---------------------------------------------------------------------------
// Camera zones and room rules.

void ApplyCameraZones() {
  const StageMap& m = g_stage_map;
  Camera& c = g_camera;
  for (int i = 0; i < CAMERA_ZONE_MAX; i++) {
    const CameraZone& b = m.bottom_zones[i];
    // A zone with limit_row -1 is unused. A zone applies when the player's x lies in (first_col *
    // 32, end_col * 32], and when several match, the last one in the array wins. limits_moving is
    // raised only when the target really changes.
    if (b.limit_row >= 0 && b.first_col * 32 < g_player.x && g_player.x <= b.end_col * 32) {
      double v = b.limit_row * 32;
      if (v != c.target_bottom) c.limits_moving = 1;
      c.target_bottom = v;
    }
    const CameraZone& t = m.top_zones[i];
    if (t.limit_row >= 0 && t.first_col * 32 < g_player.x && g_player.x <= t.end_col * 32) {
      double v = t.limit_row * 32;
      if (v != c.target_top) c.limits_moving = 1;
      c.target_top = v;
    }
  }
  // Areas 1, 2 and 6 run their own music rules, which end in UpdateRoomMusic for most rooms. Areas
  // 3 to 5 call it directly, after the area 4 stage rules.
  switch (g_area) {
    case 1:
      UpdateArea1Music();
      break;
    case 2:
      UpdateArea2Music();
      break;
    case 6:
      UpdateArea6Music();
      break;
    case 4:
      if (g_stage_code == 307) {
        UpdateStage307BottomLimit();
      } else if (g_stage_code == 318 || g_stage_code == 323) {
        c.look_mode = 1;
      } else if (g_stage_code == 320) {
        UpdateStage320Defeat();
      }
      UpdateRoomMusic();
      break;
    case 3:
    case 5:
      UpdateRoomMusic();
      break;
  }
}

static int MusicLevel(int slot) { return slot >= 0 && slot < 3 ? g_sounds.music_levels[slot] : -1; }

// Makes slot the fading slot and moves its level toward target by step.
static void FadeToward(int slot, int step, int target) {
  if (slot < 0 || slot > 2) return;
  g_sounds.fading_slot = (short)slot;
  FadeMusicSlot(slot, step, target);
}

// Fades the playing slot out; at level 0 the music stops and the levels
// return to full. Returns 1 once it stopped.
static int FadeOutPlaying(int slot) {
  FadeToward(slot, 4, 0);
  if (MusicLevel(slot) != 0) return 0;
  StopMusic();
  ResetMusicLevels();
  return 1;
}

void UpdateRoomMusic() {
  // Track 0 starts on the room's first frame. A request that differs from the playing slot fades
  // that slot out at step 4 and starts the request only once the old one has stopped. Nothing
  // happens while no slot is playing.
  if (g_frame_count == 1) PlayMusicTrack(0);
  int s = g_sounds.music_slot;
  int q = g_sounds.music_request;
  if (s < 0) return;
  if (q > 0 && s != q) {
    if (FadeOutPlaying(s)) PlayMusicTrack(q);
  } else if (q == 0 && s != 0) {
    FadeOutPlaying(s);  // a request back to 0: silence until the next room
  }
}

void UpdateArea1Music() {
  int code = g_stage_code;
  if (code != 1 && code != 2 && code != 3) {
    UpdateRoomMusic();
    return;
  }
  if (!IsAreaFlagSet(15)) {
    // the rain plays instead of the stage track
    g_sounds.fading_slot = 2;
    // On the first frame the rain slot is cut to 0 and the music is stopped, except when stage 2
    // starts from checkpoint 2. The rain then fades up to 255 in stages 1 and 3 and down to 0 in
    // stage 2.
    if (g_frame_count == 1 && !(code == 2 && g_progress.checkpoint_index == 2)) {
      FadeToward(2, 255, 0);
      StopMusic();
    }
    FadeToward(2, 4, code == 2 ? 0 : 255);
    PlayMusicTrack(2);
    return;
  }
  if (code == 3 && g_sounds.music_slot == 2) {
    if (FadeOutPlaying(2)) PlayMusicTrack(0);
    return;
  }
  UpdateRoomMusic();
}

void UpdateArea2Music() {
  switch (g_stage_code) {
    case 119:
      if (!IsAreaFlagSet(9)) {
        FadeToward(0, 4, 0);
        if (MusicLevel(0) == 0) StopMusic();
        return;
      }
      if (g_frame_count == 1) ResetMusicLevels();
      break;
    case 109:
    case 113:
      if (g_frame_count == 1) ResetMusicLevels();
      break;
    case 104:
      g_camera.look_mode = 1;
      break;
  }
  UpdateRoomMusic();
}

// The fade-out of stages 523 and 524: at level 0 the stage track stays
// silent until the levels are restored (a set change or a track switch).
// The mixer gets the 0 too: the next room starts slot 0 without a fade, so
// the level in the table alone would not keep it quiet.
static void FadeOutSilencingStageTrack(int slot) {
  if (slot < 0) return;
  if (FadeOutPlaying(slot)) SetMusicLevel(0, 0);
}

void UpdateArea6Music() {
  switch (g_stage_code) {
    case 523: {
      int q = g_sounds.music_request;
      int s = g_sounds.music_slot;
      // Stage 523 plays a requested track only once g_stage_vars[0] is 1 or more. Starting from
      // silence, it restores the levels first; otherwise it fades the old slot out before
      // switching. On every other frame it fades the playing slot into silence.
      if (q > 0 && g_stage_vars[0] >= 1) {
        if (s < 0) {
          ResetMusicLevels();
          PlayMusicTrack(q);
        } else if (s != q) {
          if (FadeOutPlaying(s)) PlayMusicTrack(q);
        }
      } else {
        FadeOutSilencingStageTrack(s);
      }
      return;
    }
    case 524:
      // Stage 524 stops the music on its first frame and later fades out whichever slot is marked
      // as fading. Returning here skips UpdateRoomMusic, so track 0 is never started.
      if (g_frame_count == 1) {
        StopMusic();
      } else {
        FadeOutSilencingStageTrack(g_sounds.fading_slot);
      }
      return;
    case 504:
      g_camera.look_mode = 1;
      break;
  }
  UpdateRoomMusic();
}

void UpdateStage307BottomLimit() {
  double b = g_player.y + 96;
  double v;
  // The bottom limit stays at 1024 while b is below 1024, follows b up to 1184, then grows twice
  // as fast up to 1344. Example: player y 1120 gives b 1216 and a limit of 1184 + 64 = 1248.
  if (b < 1024) v = 1024;
  else if (b < 1184) v = b;
  else v = 1184 + 2 * (b - 1184) > 1344 ? 1344 : 1184 + 2 * (b - 1184);
  g_camera.target_bottom = v;
  g_camera.limits_moving = 1;
}

void UpdateStage320Defeat() {
  int s = g_stage_vars[0];
  // Stage var 0 steps through the sequence: 0 or less waits for hp of 12 or less, 1 waits for the
  // death counter to start, 2 to 127 hold the death for 126 frames, 128 raises g_fade_alpha by 8
  // per frame, and 129 keeps the exit and sets area flag 54.
  if (g_progress.hp <= 12 && s <= 0) {
    KillPlayer();
    // the weapons are drained: minus half their capacity
    for (int w = 2; w <= 7; w++) {
      if (g_progress.weapon_level[w] < 0) continue;
      g_progress.weapon_charge[w] = (short)-(GetWeaponCapacity(w) / 2);
      g_progress.weapon_bonus_frames[w] = 0;
    }
    s = 1;
  }
  if (s == 1 && g_player.death_counter > 0) {
    g_player.death_counter = 1;
    s = 2;
  }
  if (s >= 2 && s <= 128) {
    g_stage_exit_timer = -1;
    g_player.death_counter = 32;  // held below the 64 that would end the stage
    if (s < 128) {
      s++;
    } else {
      g_fade_alpha = g_fade_alpha + 8 > 255 ? 255 : g_fade_alpha + 8;
      if (g_fade_alpha == 255) {
        g_stage_exit_timer = 159;
        g_player.death_counter = 0;
        g_stage_exit = 1;
        g_next_stage_code = 419;
        s = 129;
      }
    }
  }
  if (s == 129) {
    g_player.death_counter = 0;
    g_stage_exit = 1;
    SetAreaFlag(54);
  }
  g_stage_vars[0] = (short)s;
}
