// The game flow.
#include "flow/flow.h"

#include <cstdlib>
#include <cstring>

#include "dos/dos.h"
#include "dos/joy_mouse.h"
#include "dos/kbd.h"
#include "dos/portcfg.h"
#include "dos/text.h"
#include "flow/flow_files.h"
#include "flow/flow_menus.h"
#include "flow/flow_race.h"
#include "flow/flow_screens.h"
#include "gfx/gfx.h"
#include "gfx/pic.h"
#include "host/host.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "render/render.h"
#include "sound/api.h"
#include "sound/driver.h"

flow_race_routines flow_race = {};

int hcd_random() {
  uint32_t seed = ds_u32(ds::random_seed) * 1103515245u + 12345u;
  ds_set_u32(ds::random_seed, seed);
  return int((seed >> 16) & 0x7FFF);
}

namespace {

// The music switch, the pause and the effects switch (Ctrl+Q, P, S).
void sound_command_key(uint8_t c) {
  uint8_t station = ds_u8(ds::radio_station);
  bool speaker_race = ds_i16(ds::sound_device) == 0 && ds_u16(ds::game_state) == GAME_STATE_RACE;
  switch (c) {
    case 0x11: {
      uint8_t off = ds_u8(ds::music_off) ? 0 : 1;
      ds_set_u8(ds::music_off, off);
      if (off) music_stop(0);
      else music_for_state(station);
      message_box(1 + off);
      break;
    }
    case 0x12:
      message_box(17);
      music_for_state(station);
      break;
    case 0x13: {
      uint8_t off = ds_u8(ds::sfx_off) ? 0 : 1;
      ds_set_u8(ds::sfx_off, off);
      if (off) {
        sfx_play(0);
        if (speaker_race) music_for_state(station);  // the speaker plays the music again
      } else if (speaker_race && !ds_u8(ds::music_off)) {
        music_stop(0);
      }
      message_box(3 + off);
      break;
    }
  }
}

constexpr uint8_t JOY_KEY_ENTER = 13;
constexpr uint8_t JOY_FIRE_BIT = 16;
constexpr uint8_t GFX_ERR_NO_MEMORY = 8;

// Step 2 of key_poll: the joystick's key, with joy_drive_bits refreshed.
uint16_t joystick_key() {
  ds_set_u8(ds::joy_drive_bits, 0);
  if (!ds_u16(ds::joystick_on)) return 0;
  ds_set_u16(ds::joy_x_prev, ds_u16(ds::joy_x));
  ds_set_u16(ds::joy_y_prev, ds_u16(ds::joy_y));
  if (joy_read()) {
    ds_set_u8(ds::joy_drive_bits, uint8_t(ds_u8(ds::joy_drive_bits) + JOY_FIRE_BIT));
    joystick_direction();
    return JOY_KEY_ENTER;
  }
  joystick_direction();
  return ds_u8(uint16_t(ds::joy_key_table + (ds_u8(ds::joy_drive_bits) & 15)));
}

// Widens one axis's calibration to take in the reading.
void widen(uint16_t value, uint16_t min_var, uint16_t max_var) {
  if (value < ds_u16(min_var)) ds_set_u16(min_var, value);
  if (value > ds_u16(max_var)) ds_set_u16(max_var, value);
}

}  // namespace

uint16_t joystick_keys() { return joystick_key(); }

namespace {

// The global command characters: key_poll acts on them and returns no key.
void command_key(uint8_t c) {
  switch (c) {
    case 0x14:
      ds_set_u16(ds::joystick_on, 1);
      message_box(5);
      break;
    case 0x15:
      ds_set_u8(ds::joy_drive_bits, 0);
      ds_set_u16(ds::joystick_on, 0);
      message_box(6);
      break;
    case 0x16: {
      uint8_t off = ds_u8(ds::engine_sound_off) ? 0 : 1;
      ds_set_u8(ds::engine_sound_off, off);
      message_box(41 + off);
      break;
    }
    case 0x17:
      ds_set_u8(ds::joystick_analog, 1);
      message_box(47);
      break;
    case 0x18:
      ds_set_u8(ds::joystick_analog, 0);
      message_box(48);
      break;
    case KEY_ESC:
      if (ds_u16(ds::game_state) != GAME_STATE_RACE) {
        message_box(18);
      } else if (!ds_u8(ds::replay_on)) {
        message_box(38);
        if (ds_u8(ds::msg_answer)) {
          ds_set_u16(ds::race_phase, RACE_PHASE_LEG_END);
          ds_set_u8(ds::leg_index, ds_u8(ds::leg_count));
        }
      }
      break;
    default:
      sound_command_key(c);
      break;
  }
}

bool is_command_char(uint8_t c) { return (c >= 0x11 && c <= 0x18) || c == KEY_ESC; }

}  // namespace

void key_poll(uint16_t *out) {
  *out = 0;
  if (ds_u8(ds::input_off)) return;
  uint8_t c = ds_u8(ds::last_char);
  ds_set_u8(ds::last_char, 0);
  key_wait_note(c);
  uint16_t key;
  if (c == 0) {
    key = joystick_keys();
  } else if (is_command_char(c)) {
    command_key(c);
    return;
  } else {
    key = c;
  }
  *out = key;
  ds_set_u8(ds::command_char, uint8_t(key));
  if (key) ds_set_u8(ds::key_hit, 1);
}

// ---- what the scripted keys' waits ask ---------------------------------------------

namespace {

bool keys_awaited;  // the screen's last look at last_char found nothing

}  // namespace

void key_wait_note(uint8_t c) { keys_awaited = c == 0; }
void key_wait_reset() { keys_awaited = false; }

bool flow_script_probe(const char *name, long *value) {
  struct answer {
    const char *name;
    long (*value)();
  };
  static const answer answers[] = {
      {"game_state", [] { return long(ds_u16(ds::game_state)); }},
      {"race_phase", [] { return long(ds_u16(ds::race_phase)); }},
      {"leg", [] { return long(ds_u8(ds::leg_index)); }},
      {"frame", [] { return long(ds_u16(ds::frame_count)); }},
      {"leg_frame", [] { return long(race_leg_frames()); }},
      {"key_wait", [] { return long(keys_awaited && ds_u8(ds::last_char) == 0); }},
  };
  for (const answer &a : answers) {
    if (strcmp(name, a.name) != 0) continue;
    *value = a.value();
    return true;
  }
  return false;
}

void joystick_direction() {
  uint16_t x = ds_u16(ds::joy_x), y = ds_u16(ds::joy_y);
  widen(x, ds::joy_x_min, ds::joy_x_max);
  widen(y, ds::joy_y_min, ds::joy_y_max);
  uint16_t xc = ds_u16(ds::joy_x_centre), xmin = ds_u16(ds::joy_x_min), xmax = ds_u16(ds::joy_x_max);
  uint16_t yc = ds_u16(ds::joy_y_centre), ymin = ds_u16(ds::joy_y_min), ymax = ds_u16(ds::joy_y_max);
  uint8_t bits = ds_u8(ds::joy_drive_bits);
  if (x > uint16_t(xc + uint16_t(xmax - xc) / 8)) bits = uint8_t(bits + 8);
  else if (x < uint16_t(xc - uint16_t(xc - xmin) / 4)) bits = uint8_t(bits + 4);
  if (y > uint16_t(yc + uint16_t(ymax - yc) / 6)) bits = uint8_t(bits + 2);
  else if (y < uint16_t(yc - uint16_t(yc - ymin) / 4)) bits = uint8_t(bits + 1);
  ds_set_u8(ds::joy_drive_bits, bits);
}

// ---- memory blocks -----------------------------------------------------------------

namespace {

bool mode_vga() { return ds_u16(ds::gfx_mode_chosen) == GFX_MODE_VGA; }

struct mem_block {
  uint16_t pointer;
  uint16_t size_vga, size_other;
};

const mem_block MEM_BLOCKS[] = {
    {ds::face_buf_ptr, 22448, 22448},      {ds::sprite_buf_ptr, 53264, 53264},
    {ds::scene_buf_ptr, 63460, 63460},     {ds::stage_buf_ptr, 65000, 65000},
    {ds::work_block_ptr, 30736, 30736},    {ds::vehicle_models_ptr, 32240, 32240},
    {ds::lane_buf_ptr, 7790, 7790},        {ds::water_pic_ptr, 4820, 3910},
    {ds::glass_pic_ptr, 7430, 4980},       {ds::music_buf_ptr, 3630, 3630},
    {ds::object_models_ptr, 2280, 2280},   {ds::replay_pic_ptr, 890, 890},
    {ds::cockpit_pic_ptr, 275, 275},
};

// Pointers into a block: the offset word moves, the segment stays.
struct sub_pointer {
  uint16_t pointer, base;
  uint16_t offset;
};

const sub_pointer SUB_POINTERS[] = {
    {ds::face_order_ptr, ds::face_buf_ptr, 16000},   {ds::face_key_ptr, ds::face_buf_ptr, 19200},
    {ds::colour_remap_ptr, ds::face_buf_ptr, 22400}, {ds::stage_part0_ptr, ds::stage_buf_ptr, 0},
    {ds::stage_part1_ptr, ds::stage_buf_ptr, 13600}, {ds::stage_part2_ptr, ds::stage_buf_ptr, 27000},
    {ds::stage_part3_ptr, ds::stage_buf_ptr, 39900}, {ds::stage_part4_ptr, ds::stage_buf_ptr, 45900},
    {ds::stage_part5_ptr, ds::stage_buf_ptr, 51300}, {ds::stage_part6_ptr, ds::stage_buf_ptr, 61300},
};

}  // namespace

void mem_alloc_all() {
  bool vga = mode_vga();
  for (const mem_block &b : MEM_BLOCKS) {
    uint32_t p = crt_fmalloc(vga ? b.size_vga : b.size_other);
    if (!p) fatal_exit(1);
    ds_set_u32(b.pointer, p);
  }
  for (const sub_pointer &s : SUB_POINTERS) {
    uint32_t base = ds_u32(s.base);
    ds_set_u32(s.pointer, (base & 0xFFFF0000u) | uint16_t(uint16_t(base) + s.offset));
  }
  if (!lzw_alloc()) fatal_exit(1);
}

void mem_free_all() {
  for (const mem_block &b : MEM_BLOCKS) {
    crt_ffree(ds_u32(b.pointer));
    ds_set_u32(b.pointer, 0);
  }
  if (ds_u16(ds::lzw_dict_seg)) lzw_free();
  ds_set_u16(ds::lzw_dict_seg, 0);
}

// ---- configuration ------------------------------------------------------------------

void config_load() {
  ds_set_u16(ds::bios_mode_saved, uint16_t(gfx_get_mode()));
  ds_set_u16(ds::video_adapter, uint16_t(gfx_detect()));
  gfx_set_mode(int16_t(ds_u16(ds::bios_mode_saved)));

  uint16_t stream = crt_fopen(ds::cfg_file_name, ds::cfg_open_mode);
  ds_set_u16(ds::file_handle, stream);
  ds_set_u16(ds::gfx_mode_chosen, ds_u8(ds::default_gfx_mode));
  if (stream) {
    // The first word is the DOS set-up's adapter choice: read and dropped.
    crt_fread(ds_far(ds::sound_device), 2, 1, stream);
    crt_fread(ds_far(ds::sound_device), 2, 1, stream);
    crt_fread(ds_far(ds::cfg_word3), 2, 1, stream);
    crt_fclose(stream);
    if (ds_u16(ds::sound_device) != 0) ds_set_u16(ds::sound_device, 4);
  } else {
    ds_set_u16(ds::cfg_word3, 0);
    ds_set_u16(ds::sound_device, 4);
  }
  portcfg_apply_config();

  gfx_set_mode(int16_t(ds_u16(ds::gfx_mode_chosen)));
  gfx_set_visible_page(0);
  if (gfx_alloc_page(1) == GFX_ERR_NO_MEMORY) fatal_exit(1);
  gfx_set_copy_page(1);
  gfx_set_draw_page(1);
  ds_set_u16(ds::page1_seg, gfx_get_draw_seg());
  gfx_set_draw_page(0);
  ds_set_u16(ds::page0_seg, gfx_get_draw_seg());
}

// ---- player records ---------------------------------------------------------------------

namespace {

// The record of current_player; 0 for a player number outside 1..4.
uint16_t player_record() {
  uint8_t p = ds_u8(ds::current_player);
  if (p < 1 || p > PLAYERS_MAX) return 0;
  return uint16_t(ds::player_records + (p - 1) * PLAYER_RECORD_SIZE);
}

}  // namespace

void player_rec_load() {
  if (uint16_t rec = player_record()) ds_copy(ds::leg_time, rec, PLAYER_BLOCK_SIZE);
}

void player_rec_save() {
  if (uint16_t rec = player_record()) ds_copy(rec, ds::leg_time, PLAYER_BLOCK_SIZE);
}

// ---- the race's bookkeeping ----------------------------------------------------------------

namespace {

constexpr uint32_t SCORE_CAP = 1000000;
constexpr uint8_t MINUTES_MAX = 255;
constexpr uint8_t CARS_AT_START = 5;
constexpr uint8_t CARS_PER_LEG = 2;
constexpr uint16_t CARS_LEFT_IN_RECORD = 24;
constexpr uint16_t LEG_BYTES_IN_RECORD = 10;
constexpr uint16_t LEG_RESULT_BYTES = 8;

uint32_t hundredths(uint8_t minutes, uint8_t seconds, uint8_t tenths) {
  return uint32_t(tenths) * 10 + uint32_t(seconds) * 100 + uint32_t(minutes) * 6000;
}

uint8_t average_speed(uint32_t sixtieths, uint32_t time) {
  return time ? uint8_t(sixtieths * 6000 / time) : 0;
}

// The players who take turns: a damaged play disk must not reach past the
// four records.
uint8_t players_in_race() {
  uint8_t n = ds_u8(ds::player_count);
  return n < 1 ? 1 : n > PLAYERS_MAX ? uint8_t(PLAYERS_MAX) : n;
}

// The first leg HCD_START_LEG asks for (0: none), read once by start_leg_read.
long start_leg_asked;

// The debugging aid applied to a race: a number n with 0 < n < leg_count.
void start_leg_apply() {
  if (start_leg_asked > 0 && start_leg_asked < ds_u8(ds::leg_count))
    ds_set_u8(ds::leg_index, uint8_t(start_leg_asked));
}

}  // namespace

void race_leg_account() {
  // Time from the race clock (tenths, seconds, minutes).
  uint8_t tenths = ds_u8(ds::race_clock), seconds = ds_u8(uint16_t(ds::race_clock + 1));
  uint8_t minutes = ds_u8(uint16_t(ds::race_clock + 2));
  ds_set_u8(ds::leg_time, minutes);
  ds_set_u8(uint16_t(ds::leg_time + 1), seconds);
  ds_set_u8(uint16_t(ds::leg_time + 2), tenths);

  // Distance from the odometer, in miles when the car is not metric.
  uint8_t whole = ds_u8(ds::odometer_whole), frac = ds_u8(ds::odometer_frac);
  if (!ds_u8(ds::units_metric)) {
    uint16_t t = uint16_t(uint16_t(whole * 256 + frac * 256 / 60) * 5);
    whole = uint8_t(t >> 11);
    frac = uint8_t((((t >> 3) & 255) * 60) >> 8);
  }
  ds_set_u8(ds::leg_distance, whole);
  ds_set_u8(uint16_t(ds::leg_distance + 1), frac);

  uint32_t time = hundredths(minutes, seconds, tenths);
  uint32_t d = uint32_t(frac) + uint32_t(whole) * 60;
  uint8_t avg = average_speed(d, time);
  ds_set_u8(ds::leg_avg_speed, avg);

  uint16_t v = uint16_t((ds_u16(ds::skill) + 4) * avg);
  uint32_t par = ds_u16(ds::leg_par);
  uint32_t score;
  if (d != 0 && ds_u8(ds::cars_left) != 0)
    score = (par * v * 20u) / d;
  else
    score = uint32_t(v) * (d < par ? d : par) / 96;
  if (score > SCORE_CAP) score = SCORE_CAP;
  ds_set_u32(ds::last_leg_score, score);
  ds_set_u32(ds::leg_score, score);
  ds_set_u32(ds::total_score, ds_u32(ds::total_score) + score);
  ds_set_u16(ds::game_state, GAME_STATE_RACE_OVER);

  // Totals: the time with its carries, the minutes stopping at 255.
  uint16_t tt = uint16_t(ds::total_time);
  unsigned t_tenths = ds_u8(uint16_t(tt + 2)) + tenths;
  unsigned carry = 0;
  if (t_tenths > 9) t_tenths -= 10, carry = 1;
  unsigned t_seconds = ds_u8(uint16_t(tt + 1)) + seconds + carry;
  carry = 0;
  if (t_seconds > 59) t_seconds -= 60, carry = 1;
  unsigned t_minutes = ds_u8(tt);
  if (t_minutes == MINUTES_MAX) carry = 0;
  t_minutes += minutes + carry;
  if (t_minutes > MINUTES_MAX) t_minutes = MINUTES_MAX;
  ds_set_u8(tt, uint8_t(t_minutes));
  ds_set_u8(uint16_t(tt + 1), uint8_t(t_seconds));
  ds_set_u8(uint16_t(tt + 2), uint8_t(t_tenths));

  uint16_t td = uint16_t(ds::total_distance);
  unsigned t_frac = ds_u8(uint16_t(td + 1)) + frac;
  uint8_t t_whole = ds_u8(td);
  if (t_frac > 59) t_frac -= 60, t_whole = uint8_t(t_whole + 1);
  t_whole = uint8_t(t_whole + whole);
  ds_set_u8(td, t_whole);
  ds_set_u8(uint16_t(td + 1), uint8_t(t_frac));

  uint32_t total_time = hundredths(uint8_t(t_minutes), uint8_t(t_seconds), uint8_t(t_tenths));
  ds_set_u8(ds::total_avg_speed, average_speed(uint32_t(t_whole) * 60 + t_frac, total_time));
  ds_set_u32(ds::total_score_shown, ds_u32(ds::total_score));
}

namespace {

void call(void (*routine)()) {
  if (routine) routine();
}

// Steps c to k for the current player; false when the race was ended early.
bool race_leg_for_player(uint8_t *last_leg_done) {
  ds_set_u32(ds::last_leg_score, 0);
  ds_set_u16(ds::leg_distance, 0);
  ds_set_u16(ds::game_state, GAME_STATE_RACE);
  for (uint16_t i = 0; i < LEG_RESULT_BYTES; i++) ds_set_u8(uint16_t(ds::leg_time + i), 0);

  flow_race.race_run();
  call(flow_race.opponent_results);
  race_leg_account();

  if (ds_u8(ds::leg_index) != ds_u8(ds::leg_count)) music_for_state(ds_u8(ds::radio_station));
  ds_set_u16(ds::work_page, 0);
  gfx_set_draw_page(0);
  gfx_set_colour(0);
  gfx_fill_rect(0, 319, 0, 199);
  pal_apply();

  if (ds_u8(ds::leg_index) == ds_u8(ds::leg_count)) {
    ds_set_u32(ds::total_score, 0);
    ds_set_u16(ds::menu_choice, 0);
    return false;
  }
  if (ds_u8(ds::cars_left)) {
    ds_set_u8(ds::cars_left, uint8_t(ds_u8(ds::cars_left) + CARS_PER_LEG));
    *last_leg_done = ds_u8(ds::leg_index);
  }
  call(flow_race.leg_banner_draw);
  call(flow_race.leg_results);
  player_rec_save();
  if (ds_u8(ds::player_count) != 1 || ds_u8(ds::rivals_on) != 0) call(flow_race.race_status_screen);
  return true;
}

}  // namespace

void start_leg_read() {
  start_leg_asked = 0;
  const char *text = getenv("HCD_START_LEG");
  if (!text || !*text) return;
  char *end = nullptr;
  long n = strtol(text, &end, 10);
  if (*end == '\0') start_leg_asked = n;
}

void race_game() {
  if (!flow_race.race_run) {  // no race to drive: back to the menus
    ds_set_u16(ds::game_state, GAME_STATE_MENUS);
    return;
  }
  playdisk_verify();
  call(flow_race.race_opponents_pick);
  ds_set_u8(ds::leg_index, 0);
  start_leg_apply();
  ds_set_u8(ds::auto_gearbox, ds_u16(ds::skill) <= 2 ? 1 : 0);

  for (uint16_t p = 0; p < PLAYERS_MAX; p++) {
    uint16_t rec = uint16_t(ds::player_records + p * PLAYER_RECORD_SIZE);
    for (uint16_t i = 0; i < PLAYER_RECORD_SIZE; i++) ds_set_u8(uint16_t(rec + i), 0);
    ds_set_u8(uint16_t(rec + CARS_LEFT_IN_RECORD), CARS_AT_START);
  }

  uint8_t players = players_in_race();
  uint8_t last_leg_done = 0;
  for (; ds_u8(ds::leg_index) < ds_u8(ds::leg_count);
       ds_set_u8(ds::leg_index, uint8_t(ds_u8(ds::leg_index) + 1))) {
    for (uint16_t p = 0; p < PLAYERS_MAX; p++)
      for (uint16_t i = 0; i < LEG_BYTES_IN_RECORD; i++)
        ds_set_u8(uint16_t(ds::player_records + p * PLAYER_RECORD_SIZE + i), 0);
    for (uint8_t player = 1; player <= players; player++) {
      ds_set_u8(ds::current_player, player);
      player_rec_load();
      if (ds_u8(ds::cars_left) && !race_leg_for_player(&last_leg_done)) return;
    }
  }

  ds_set_u16(ds::game_state, GAME_STATE_SCORES);
  if (last_leg_done == uint8_t(ds_u8(ds::leg_count) - 1)) {
    uint32_t lowest = ds_u32(uint16_t(ds::top_scores + 4 * 6));
    for (uint8_t player = 1; player <= players; player++) {
      ds_set_u8(ds::current_player, player);
      player_rec_load();
      if (ds_u8(ds::cars_left) && ds_u32(ds::total_score) >= lowest) call(flow_race.top_score_enter);
    }
  }
  ds_set_u16(ds::menu_choice, 0);
}

// ---- the state machine -------------------------------------------------------------------

namespace {

constexpr uint16_t CWD_BUF_SIZE = 79;

// The strings whose first byte is the game's drive letter.
constexpr uint16_t DRIVE_LETTER_STRINGS[] = {
    ds::path_00da, ds::path_0a8a,  ds::path_0a9a, ds::playdisk_path, ds::car_path, ds::path_0aca,
    ds::scene_path, ds::path_1900, ds::path_1921, ds::path_1a01,    ds::path_1fb8,
};

// The resident pictures: name (the second for other modes) and block.
struct resident_picture {
  uint16_t name_vga, name_other, pointer;
};
constexpr uint16_t RES_NAME_COCKPIT = ds::resident_file_names;
constexpr uint16_t RES_NAME_WATER = 0x004D, RES_NAME_WATER_EGA = 0x0056;
constexpr uint16_t RES_NAME_REPLAY = 0x0062;
constexpr uint16_t RES_NAME_GLASS = 0x006B, RES_NAME_GLASS_EGA = 0x0074;
const resident_picture RESIDENT_PICTURES[] = {
    {RES_NAME_COCKPIT, RES_NAME_COCKPIT, ds::cockpit_pic_ptr},
    {RES_NAME_WATER, RES_NAME_WATER_EGA, ds::water_pic_ptr},
    {RES_NAME_REPLAY, RES_NAME_REPLAY, ds::replay_pic_ptr},
    {RES_NAME_GLASS, RES_NAME_GLASS_EGA, ds::glass_pic_ptr},
};

void game_start() {
  flow_race_install();
  start_leg_read();
  host_set_script_probe(flow_script_probe);
  key_wait_reset();
  ds_set_u16(ds::game_state, 0);
  ds_set_u8(ds::key_hit, 0);
  ds_set_u8(ds::playdisk_loaded, 0);
  ds_set_u8(ds::text_no_background, 0);

  crt_getcwd(ds::cwd_buf, CWD_BUF_SIZE);
  ds_set_u16(ds::game_state, 255);
  uint8_t drive = uint8_t(ds_u8(ds::cwd_buf) & ~0x20);
  for (uint16_t s : DRIVE_LETTER_STRINGS) ds_set_u8(s, drive);

  config_load();
  ega_pal_init();
  kbd_install();
  snd_init();
  mem_alloc_all();
  frame_buffers_init();

  bool vga = mode_vga();
  for (const resident_picture &r : RESIDENT_PICTURES) {
    ds_copy_string(ds::path_0a9a_name, vga ? r.name_vga : r.name_other);
    file_load_far(ds::path_0a9a, ds_u32(r.pointer));
  }

  ds_set_u16(ds::game_state, GAME_STATE_TITLE);
  mouse_init();
  mouse_show(0);
  mouse_set_range(2, 317, 2, 198);
}

void menus() {
  shared_scene_load();
  music_for_state(ds_u8(ds::radio_station));
  while (ds_u16(ds::game_state) == GAME_STATE_MENUS) {
    ds_set_u8(ds::leg_index, 0);
    ds_set_u16(ds::menu_choice, 0);
    main_menu();
    if (ds_u16(ds::menu_choice) == MENU_PLAYDISK) playdisk_prompt();
    if (ds_u16(ds::menu_choice) == MENU_COURSE) scene_select();
    if (ds_u16(ds::menu_choice) == MENU_CAR) car_select();
    if (ds_u16(ds::menu_choice) == MENU_OPTIONS) options_screen();
    if (ds_u16(ds::menu_choice) == MENU_START) ds_set_u16(ds::game_state, GAME_STATE_RACE);
  }
}

}  // namespace

void game_state_step() {
  switch (ds_u16(ds::game_state)) {
    case GAME_STATE_TITLE:
      title_sequence();
      shared_scene_load();
      if (playdisk_load() != 0) playdisk_prompt();
      ds_set_u16(ds::game_state, GAME_STATE_MENUS);
      menus();
      break;
    case GAME_STATE_SCORES:
      if (ds_u32(ds::top_scores) != 0 && flow_race.top_scores_screen) flow_race.top_scores_screen(0);
      ds_set_u16(ds::game_state, GAME_STATE_MENUS);
      break;
    case GAME_STATE_RACE_OVER:
      ds_set_u16(ds::game_state, GAME_STATE_MENUS);
      break;
    case GAME_STATE_MENUS:
      menus();
      break;
    case GAME_STATE_RACE:
      race_game();
      break;
    default:
      ds_set_u16(ds::game_state, GAME_STATE_MENUS);
      break;
  }
}

void game_main() {
  game_start();
  for (;;) game_state_step();
}

// ---- the exits ---------------------------------------------------------------------------

namespace {

void restore_screen_and_keyboard() {
  gfx_set_mode(int16_t(ds_u16(ds::bios_mode_saved)));
  text_exit_clear();
  kbd_restore();
}

}  // namespace

void exit_to_dos() {
  snd_shutdown();
  mem_free_all();
  gfx_free_page(1);
  restore_screen_and_keyboard();
  crt_exit(0);
}

void fatal_exit(int code) {
  snd_shutdown();
  switch (code) {
    case 4:
      restore_screen_and_keyboard();
      print_text_bios(ds::msg_fatal_4, 0, 0);
      break;
    case 1:
      mem_free_all();
      restore_screen_and_keyboard();
      print_text_bios(ds::msg_no_memory, 0, 0);
      print_text_bios(ds::ident_ram_text, 0, 1);
      break;
    default:
      mem_free_all();
      gfx_free_page(1);
      restore_screen_and_keyboard();
      print_text_bios(code == 2   ? ds::msg_fatal_2
                      : code == 3 ? ds::msg_fatal_3
                      : code == 5 ? ds::msg_fatal_5
                                  : ds::msg_fatal_4,
                      0, 0);
      break;
  }
  crt_exit(code);
}
