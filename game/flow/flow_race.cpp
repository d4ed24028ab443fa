// The race set-up and the race loop.
#include "flow/flow_race.h"

#include <cstdlib>
#include <string>

#include "dos/dos.h"
#include "dos/joy_mouse.h"
#include "dos/portcfg.h"
#include "dos/timer.h"
#include "enhanced/enh_keys.h"
#include "flow/flow.h"
#include "flow/flow_files.h"
#include "flow/flow_menus.h"
#include "flow/flow_random.h"
#include "flow/flow_screens.h"
#include "gfx/gfx.h"
#include "gfx/view.h"
#include "host/host.h"
#include "hud/hud.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "image/race_routines.h"
#include "render/render.h"
#include "sim/sim_controls.h"
#include "sound/api.h"
#include "sound/driver.h"

namespace {

// The rivals' files: the mode the name file opens with and the data's tail.
struct rival_files {
  uint16_t car, name, name_mode, data_tail, data;
};
constexpr rival_files RIVALS[2] = {
    {ds::rival1_car, ds::rival1_name, ds::rival1_name_mode, ds::tail_rival1_data, ds::rival1_data},
    {ds::rival2_car, ds::rival2_name, ds::rival2_name_mode, ds::tail_rival2_data, ds::rival2_data},
};
constexpr uint16_t RIVAL_NAME_BYTES = 19;
constexpr uint16_t RIVAL_DATA_ROOM = 2280;  // each rival's data ends where the next begins
constexpr uint16_t RIVAL_PATH_CODE = uint16_t(ds::path_0aca + 2);

constexpr uint16_t CAR_TABLE_ENTRIES = 14;
constexpr uint32_t NO_RIVALS = 0x22AF002F;
constexpr uint16_t PAIR_COLOUR_WORDS = 256;
constexpr uint16_t PAIR_COLOUR_DARKER = 0x0202;
constexpr uint16_t ROAD_POS_ENTRIES = 3, ROAD_POS_ENTRY_BYTES = 8;

constexpr uint8_t SURFACE_WIND = 28, SURFACE_RAIN = 29, SURFACE_SNOW = 30, SURFACE_FINISH = 31;
constexpr int16_t WIND_TOP = 4, WIND_STEP = 2, FALL_TOP = 8, FALL_STEP = 4;

constexpr int CRASH_SHAKE_STEPS = 40;
constexpr int COCKPIT_ROW_AFTER_ROLL = 103;
constexpr uint8_t MSG_PLAYER_TURN = 9;

bool car_in_use(uint16_t index) {
  return index < CAR_TABLE_ENTRIES && ds_u8(uint16_t(ds::car_table + index * CAR_CODE_WIDTH)) == 'C';
}

// The leg's own files are named "C:" + course code + a letter + a tail.
void scene_path_set(uint8_t letter, uint16_t tail) {
  ds_set_u8(ds::scene_path_letter, letter);
  ds_copy_string(ds::scene_path_tail, tail);
}

}  // namespace

// ---- rivals ---------------------------------------------------------------------------------

void race_opponents_pick() {
  uint16_t a = ds_u16(ds::car_choice);
  uint8_t r1 = 0, r2 = 0;
  if (!portcfg.random_rivals) {
    uint8_t cars = ds_u8(ds::car_count);
    if (cars == 2) {
      r1 = r2 = uint8_t(a ^ 1);
    } else if (cars >= 3) {
      if (a == 0) r1 = 2, r2 = 1;
      else if (a == 1) r1 = 0, r2 = 2;
      else r1 = 0, r2 = 1;
    }
    // A car the table does not hold races as the player's car.
    if (!car_in_use(r1)) r1 = uint8_t(a);
    if (!car_in_use(r2)) r2 = uint8_t(a);
  } else if (ds_u8(ds::rivals_on)) {
    uint8_t others[CAR_TABLE_ENTRIES];
    int n = 0;
    for (uint16_t i = 0; i < CAR_TABLE_ENTRIES; i++)
      if (i != a && car_in_use(i)) others[n++] = uint8_t(i);
    if (n == 0) {
      r1 = r2 = uint8_t(a);
    } else {
      int r = hcd_random() % n;
      r1 = others[r];
      others[r] = others[n - 1];
      r2 = n > 1 ? others[hcd_random() % (n - 1)] : r1;
    }
  }
  ds_set_u8(ds::rival1_car, r1);
  ds_set_u8(ds::rival2_car, r2);
}

namespace {

// The rival's name from the first bytes of its car's list file (a missing
// file leaves it as it was), and its data, cut at its room.
void rival_load(const rival_files &rival) {
  uint16_t code = uint16_t(ds::car_table + ds_u8(rival.car) * CAR_CODE_WIDTH);
  ds_copy(RIVAL_PATH_CODE, code, CAR_CODE_LEN);
  uint16_t tail_at = uint16_t(RIVAL_PATH_CODE + CAR_CODE_LEN);
  ds_copy_string(tail_at, ds::tail_rival_name);
  uint16_t stream = crt_fopen(ds::path_0aca, rival.name_mode);
  if (stream) {
    crt_fread(ds_far(rival.name), 1, RIVAL_NAME_BYTES, stream);
    crt_fclose(stream);
  }
  ds_copy_string(tail_at, rival.data_tail);
  file_load_near_max(ds::path_0aca, rival.data, RIVAL_DATA_ROOM);
}

}  // namespace

// ---- the leg map and the stage ---------------------------------------------------------------

namespace {

// pair_colours as the image or the last leg map gave them, and as they were
// last written darker: the darkening always starts from the clean words.
uint16_t pair_clean[PAIR_COLOUR_WORDS];
uint16_t pair_written[PAIR_COLOUR_WORDS];
bool pair_written_valid;

uint16_t pair_at(uint16_t i) { return uint16_t(ds::pair_colours + 2 * i); }

// Takes as clean every word that the leg map just loaded or that something
// else rewrote since the last darkening (the menus' scene loads its own leg
// map); a word rewritten to exactly its darker value passes for unchanged.
void pair_colours_refresh(uint16_t loaded) {
  uint32_t loaded_end = uint32_t(ds::leg_map) + loaded;
  for (uint16_t i = 0; i < PAIR_COLOUR_WORDS; i++) {
    uint16_t word = ds_u16(pair_at(i));
    bool from_file = uint32_t(pair_at(i)) + 2 <= loaded_end;
    if (from_file || !pair_written_valid || word != pair_written[i]) pair_clean[i] = word;
  }
}

// In the 256-colour mode by day every colour word above 0x0F0F is drawn
// 0x0202 darker.
void pair_colours_set(bool darker) {
  for (uint16_t i = 0; i < PAIR_COLOUR_WORDS; i++) {
    uint16_t word = pair_clean[i];
    if (darker && word > 0x0F0F) word = uint16_t(word - PAIR_COLOUR_DARKER);
    ds_set_u16(pair_at(i), word);
    pair_written[i] = word;
  }
  pair_written_valid = true;
}

void pair_colours_grid() {
  for (uint16_t row = 0; row < 16; row++)
    for (uint16_t col = 0; col < 16; col++)
      ds_set_u16(pair_at(uint16_t(row * 16 + col)), uint16_t(row * 256 + col));
}

// The return-to-road memory starts on the leg's start, not on the last leg.
void road_pos_hist_seed() {
  uint16_t heading = uint16_t(uint8_t(ds_u8(ds::obj_heading) + 64) << 8);
  for (uint16_t e = 0; e < ROAD_POS_ENTRIES; e++) {
    uint16_t at = uint16_t(ds::road_pos_hist + e * ROAD_POS_ENTRY_BYTES);
    ds_set_u16(at, ds_u16(ds::spr_x));
    ds_set_u16(uint16_t(at + 2), ds_u16(ds::spr_z));
    ds_set_u16(uint16_t(at + 4), ds_u16(ds::spr_y));
    ds_set_u16(uint16_t(at + 6), heading);
  }
}

}  // namespace

void leg_map_load() {
  bool menu = ds_u8(ds::menu_view) != 0;
  uint16_t loaded = 0;
  if (!menu) {
    scene_path_set(uint8_t('A' + ds_u8(ds::leg_index)), ds::tail_leg_map);
    loaded = leg_map_file_load(ds::scene_path);
  }
  if (!ds_u8(ds::rivals_on) || menu) ds_set_u32(ds::rival_state, NO_RIVALS);
  uint16_t mode = ds_u16(ds::gfx_mode_chosen);
  if (mode == 9 || mode == 13) {
    pair_colours_grid();
  } else if (mode == GFX_MODE_VGA) {
    pair_colours_refresh(loaded);
    pair_colours_set(ds_u8(ds::debug_night) == 0);
  }
}

void stage_load_objects() {
  bool menu = ds_u8(ds::menu_view) != 0;
  view_setup();
  ds_set_u8(ds::rpm_gauge, 0);
  ds_set_u16(ds::odometer_whole, 0);
  ds_set_u8(ds::odometer_frac, 0);
  ds_set_u16(ds::pending_message, 0);
  ds_set_u16(ds::race_phase, RACE_PHASE_DRIVING);
  ds_set_u16(ds::race_phase_seen, RACE_PHASE_DRIVING);
  ds_set_u8(ds::replay_request, 0);

  if (!menu) {
    scene_path_set(ds_u8(uint16_t(ds::leg_letters + ds_u8(ds::leg_index))), ds::tail_sprites);
    sprite_file_load(ds::scene_path);
  }
  leg_map_load();
  road_pos_hist_seed();

  if (!menu) {
    race_call(race_routines.sprites_prescale);
    race_call(race_routines.enh_sprites_loaded);
    // The course's stage, vehicles and lanes: their tails replace the
    // leg's letter.
    ds_copy_string(ds::scene_path_letter, ds::tail_stage);
    file_load_far(ds::scene_path, ds_u32(ds::stage_buf_ptr));
    ds_set_u8(ds::scene_loaded, 0);
    ds_set_u8(ds::scene_path_letter, 0);
    if (!ds_u8(ds::course_no_models)) {
      ds_copy_string(ds::scene_path_letter, ds::tail_vehicles);
      file_load_far(ds::scene_path, ds_u32(ds::vehicle_models_ptr));
      ds_copy_string(ds::scene_path_letter, ds::tail_lanes);
      file_load_far(ds::scene_path, ds_u32(ds::lane_buf_ptr));
    }
  }
  ds_copy_string(uint16_t(ds::car_path + 2 + CAR_CODE_LEN), ds::tail_car_model);
  file_load_far(ds::car_path, ds_u32(ds::object_models_ptr));

  if (ds_u8(ds::rivals_on) && !menu)
    for (const rival_files &rival : RIVALS) rival_load(rival);

  leg_state_reset();
  if (!menu) pal_fade_out_01F4_1C72();
}

void car_leg_reset() {
  ds_set_u8(ds::mirror_redraw, 1);
  ds_set_u8(ds::on_ground, 0);
  ds_set_u32(ds::odometer_acc, 0);
  race_call(race_routines.replay_clear);
  ds_set_u8(ds::shake_frames, 1);
  screen_shake_step();
  if (!ds_u8(ds::menu_view) && ds_u8(ds::cars_left)) music_for_state(ds_u8(ds::radio_station));
  race_call(race_routines.life_reset);

  ds_set_u16(ds::car_pitch, 0);
  ds_set_u16(ds::offroad_frames, 0);
  ds_set_u32(ds::engine_rpm, 0);
  ds_set_u8(ds::car_reset_req, 0);
  ds_set_u32(ds::car_vel_y, 0);
  ds_set_u32(ds::car_speed, 0);
  ds_set_u32(ds::rpm_inertia, 0);

  uint16_t heading = uint16_t(uint8_t(ds_u8(ds::obj_heading) + 64) << 8);
  ds_set_u16(ds::car_heading_view, heading);
  ds_set_u16(ds::travel_heading, heading);
  ds_set_u16(ds::car_heading, heading);
  ds_set_u8(ds::wheel_pos, 16);
  ds_set_u8(ds::compass_last, 255);

  ds_set_u32(ds::car_x, uint32_t(int32_t(ds_i16(ds::spr_x))) << 7);
  ds_set_u32(ds::car_z, uint32_t(int32_t(ds_i16(ds::spr_z))) << 7);
  uint16_t wheels = uint16_t(ds_u16(ds::spr_y) - ds_u16(ds::eye_height));
  ds_set_u16(ds::ground_y, wheels);
  ds_set_u32(ds::car_y, uint32_t(int32_t(int16_t(wheels))) << 7);
  mouse_set_pos(160, 100);
}

void leg_set_up() {
  stage_load_objects();
  car_leg_reset();
  // The top bar's reset rebuilds the world: the leg's sprites were just
  // loaded over the vertex arrays.
  race_call(race_routines.hud_reset_topbar);
}

// ---- weather triggers -----------------------------------------------------------------------------

namespace {

// With the weather fix each kind of weather keeps its own direction, from
// program start on; without it the three share one byte of the data segment.
enum weather_kind { WEATHER_WIND, WEATHER_RAIN, WEATHER_SNOW };
uint8_t weather_dirs[3];

uint8_t weather_dir(weather_kind kind) {
  return portcfg.weather_fix ? weather_dirs[kind] : ds_u8(ds::weather_dir_shared);
}

void weather_dir_set(weather_kind kind, uint8_t rising) {
  if (portcfg.weather_fix) weather_dirs[kind] = rising;
  else ds_set_u8(ds::weather_dir_shared, rising);
}

}  // namespace

int16_t weather_level_step(int16_t level, bool rising, int16_t step, int16_t top) {
  if (rising) return level >= top - step ? top : int16_t(level + step);
  return level <= step ? 0 : int16_t(level - step);
}

namespace {

void weather_wind() {
  int16_t level = ds_i16(ds::wind_level);
  if (level == 0) weather_dir_set(WEATHER_WIND, 1);
  else if (level == WIND_TOP) weather_dir_set(WEATHER_WIND, 0);
  ds_set_i16(ds::wind_level, weather_level_step(level, weather_dir(WEATHER_WIND), WIND_STEP, WIND_TOP));
}

// Rain or snow: rising turns the weather on, falling to 0 turns it off.
void weather_fall(weather_kind kind, uint16_t level_var) {
  int16_t level = ds_i16(level_var);
  if (level == 0) weather_dir_set(kind, 1);
  else if (level == FALL_TOP) weather_dir_set(kind, 0);
  bool rising = weather_dir(kind);
  if (rising) ds_set_u8(ds::weather_on, 1);
  level = weather_level_step(level, rising, FALL_STEP, FALL_TOP);
  ds_set_i16(level_var, level);
  if (!rising && level == 0) ds_set_u8(ds::weather_on, 0);
  build_colour_remap();
}

}  // namespace

void weather_triggers() {
  uint8_t s = ds_u8(ds::surface);
  if (s == ds_u8(ds::trigger_surface)) return;
  if (ds_u8(ds::chase_view)) {
    // Without the fix the trigger is used up unseen; with it, it waits for
    // the cockpit view.
    if (!portcfg.weather_fix) ds_set_u8(ds::trigger_surface, s);
    return;
  }
  switch (s) {
    case SURFACE_WIND:
      weather_wind();
      break;
    case SURFACE_RAIN:
      weather_fall(WEATHER_RAIN, ds::rain_level);
      break;
    case SURFACE_SNOW:
      ds_set_u16(ds::rain_level, 0);
      weather_fall(WEATHER_SNOW, ds::snow_level);
      break;
    case SURFACE_FINISH:
      ds_set_u16(ds::race_phase, RACE_PHASE_LEG_END);
      break;
  }
  ds_set_u8(ds::trigger_surface, s);
}

// ---- the race log -------------------------------------------------------------------------------------

namespace {

int race_log;  // HCD_RACE_LOG, opened at the first race; 0 = none
bool race_log_checked;

const char RACE_LOG_HEADER[] =
    "leg,frame,tick_count,race_phase,car_x,car_y,car_z,car_heading,car_speed,gear,engine_rpm,"
    "throttle,surface,race_clock";

void race_log_start() {
  if (race_log_checked) return;
  race_log_checked = true;
  race_log = host_log_open("HCD_RACE_LOG");
  host_log_line(race_log, RACE_LOG_HEADER);
}

std::string two_digits(unsigned v) { return (v < 10 ? "0" : "") + std::to_string(v); }

// One line per frame: the leg (from 0), the leg's frame number, then the
// game's own values; the race clock as minutes:seconds.tenths.
void race_log_frame(uint32_t frame) {
  if (!race_log) return;
  std::string line = std::to_string(ds_u8(ds::leg_index));
  auto field = [&line](long long v) { line += "," + std::to_string(v); };
  field(frame);
  field(ds_u16(ds::tick_count));
  field(ds_u16(ds::race_phase));
  field(ds_i32(ds::car_x));
  field(ds_i32(ds::car_y));
  field(ds_i32(ds::car_z));
  field(ds_u16(ds::car_heading));
  field(ds_i32(ds::car_speed));
  field(ds_u8(ds::gear_pos));
  field(ds_u16(ds::engine_rpm));
  field(ds_u8(ds::throttle));
  field(ds_u8(ds::surface));
  line += "," + std::to_string(ds_u8(uint16_t(ds::race_clock + 2))) + ":" +
          two_digits(ds_u8(uint16_t(ds::race_clock + 1))) + "." +
          std::to_string(ds_u8(ds::race_clock));
  host_log_line(race_log, line.c_str());
}

}  // namespace

// ---- the race loop ---------------------------------------------------------------------------------

namespace {

// HCD_DEBUG_KEYS, read once: set with any value, even an empty one.
bool debug_keys_allowed() {
  static int allowed = -1;
  if (allowed < 0) allowed = getenv("HCD_DEBUG_KEYS") != nullptr;
  return allowed != 0;
}

void race_setup() {
  ds_set_u8(ds::sim_freeze, 0);
  enh_keys_race(1);
  debug_keys_allowed();
  race_log_start();
  playdisk_verify();
  ds_set_u8(ds::chase_view_shown, 0);
  ds_set_u16(ds::view_top_row, 16);
  ds_set_u8(ds::outside_layout, 0);
  ds_set_u8(ds::chase_view, 0);
  sfx_play(0);
  music_stop(0);
  leg_set_up();
  race_call(race_routines.cockpit_setup);
  race_call(race_routines.shifter_update);
  race_call(race_routines.wheel_update);
  race_call(race_routines.tach_draw);
  race_call(race_routines.odometer_draw);
  ds_set_u8(ds::last_char, 0);
}

// A crash: the overlay, 40 steps of shaking (rolling water after a fall
// into water), then the car is lost.
void crash_sequence() {
  bool water = ds_u8(ds::crash_kind) != 0;
  if (water) {
    race_call(race_routines.enh_stop);
    race_call(race_routines.water_overlay_start);
  } else {
    race_call(race_routines.broken_glass_overlay);
  }
  bool rolled = false;
  for (int i = 0; i < CRASH_SHAKE_STEPS; i++) {
    if (water && ds_u8(ds::water_roll_pending) == 1) {
      race_call(race_routines.water_roll_step);
      rolled = true;
    } else {
      bios_wait_ticks(1);
    }
    screen_shake_step();
  }
  if (rolled) {
    set_work_page(1);
    race_call(race_routines.cockpit_pictures_draw, COCKPIT_ROW_AFTER_ROLL);
    set_work_page(0);
    ds_set_u8(ds::pic_colour_base, 0);
  }
  ds_set_u8(ds::water_roll_pending, 0);
  ds_set_u8(ds::chase_cam_manual, 0);
  life_lost(0);
}

// The outside view entered or left since the loop last looked.
void chase_view_follow() {
  uint8_t chase = ds_u8(ds::chase_view), shown = ds_u8(ds::chase_view_shown);
  if (chase == 0 && shown != 0) race_call(race_routines.chase_view_exit);
  if (chase != 0 && chase != shown) race_call(race_routines.chase_view_enter);
  ds_set_u8(ds::chase_view_shown, chase);
}

// The frame's steps a and b: the debug keys, then the changes of the race
// phase and of the view; a restart of driving (phase 2) restarts the frame's
// clock and looks again.
void phase_handling(uint16_t *count, uint16_t *last_pass) {
  for (;;) {
    if (debug_keys_allowed()) ds_set_u8(ds::debug_keys, 1);
    uint16_t now = ds_u16(ds::tick_count);
    ds_set_u8(ds::frame_ticks_delta, uint8_t(now - *last_pass));
    *last_pass = now;
    bool phase_changed = ds_u16(ds::race_phase) != ds_u16(ds::race_phase_seen);
    if (ds_u8(ds::chase_view) == ds_u8(ds::chase_view_shown) && !phase_changed) return;

    if (ds_u8(ds::lever_area_dirty)) {
      gfx_copy_rect(208, 263, 104, 151, 248, 171, 1, 0);
      ds_set_u8(ds::lever_area_dirty, 0);
    }
    if (ds_u8(ds::car_reset_req)) car_leg_reset();
    race_call(race_routines.hud_reset_topbar);
    if (phase_changed) {
      ds_set_u8(ds::lever_area_dirty, 0);
      ds_set_u8(ds::lever_sub_step, 0);
      ds_set_u8(ds::lever_anim, 0);
      uint8_t target = ds_u8(uint16_t(ds::lever_table + ds_u8(ds::gear_pos)));
      ds_set_u8(ds::lever_target, target);
      ds_set_u8(ds::lever_pos, uint8_t(target + 1));
    } else if (ds_u8(ds::replay_request)) {
      crash_sequence();
    }
    chase_view_follow();
    if (ds_u8(ds::phase_hold)) ds_set_u8(ds::phase_hold, 0);
    else ds_set_u16(ds::race_phase_seen, ds_u16(ds::race_phase));

    if (ds_u16(ds::race_phase) != RACE_PHASE_RESTART) {
      set_work_page(0);
      return;
    }
    ds_set_u8(ds::gear_changed, 1);
    *count = ds_u16(ds::tick_count);
    ds_set_u16(ds::race_phase, RACE_PHASE_DRIVING);
  }
}

void instruments_update() {
  if (ds_u8(ds::replay_request) || ds_u8(ds::chase_view)) return;
  race_call(race_routines.shifter_update);
  race_call(race_routines.tach_draw);
  race_call(race_routines.odometer_draw);
  race_call(race_routines.odometer_update);
}

// One frame of the race (steps a to h).
void race_frame(uint16_t *count, uint16_t *last_pass) {
  phase_handling(count, last_pass);
  uint16_t message = ds_u16(ds::pending_message);
  if (message) {
    ds_set_u16(ds::pending_message, 0);
    message_box(message);
  }
  race_input(0);
  frame_update();
  frame_draw();
  race_input(1);
  instruments_update();
  uint16_t phase = ds_u16(ds::race_phase);
  if (phase != RACE_PHASE_RESTART && phase != RACE_PHASE_LEG_END) view_present();
  race_input(2);
  hcd_random();
  weather_triggers();
}

void race_end() {
  race_call(race_routines.enh_stop);
  enh_keys_race(0);
  if (ds_u8(ds::rivals_on)) race_call(race_routines.opponent_times_finalize);
  ds_set_u8(ds::shake_frames, 1);
  screen_shake_step();
  sfx_play(0);
  pal_black_01F4_1C56();
  set_work_page(0);
  gfx_set_colour(0);
  gfx_fill_rect(0, 319, 0, 199);
}

}  // namespace

void race_pace(uint16_t count) {
  while (uint16_t(ds_u16(ds::tick_count) - count) < uint16_t(host_frame_ticks())) {
    hcd_random();
    host_pump();
  }
}

namespace {

uint32_t leg_frames;
void (*frame_watcher)(uint32_t frame);

}  // namespace

uint32_t race_leg_frames() { return leg_frames; }

void race_frame_watch(void (*watcher)(uint32_t frame)) { frame_watcher = watcher; }

void race_run() {
  leg_frames = 0;
  race_setup();
  if (ds_u8(ds::player_count) > 1) {
    ds_set_u8(ds::msg9_player_digit, uint8_t('0' + ds_u8(ds::current_player)));
    message_box(MSG_PLAYER_TURN);
  }
  uint16_t count = ds_u16(ds::tick_count);
  uint16_t last_pass = count;
  for (uint32_t frame = 0; ds_u16(ds::race_phase) != RACE_PHASE_LEG_END; frame++) {
    race_frame(&count, &last_pass);
    leg_frames = ds_u16(ds::race_phase) == RACE_PHASE_LEG_END ? 0 : frame + 1;
    race_log_frame(frame);
    race_pace(count);
    count = ds_u16(ds::tick_count);
    if (frame_watcher) frame_watcher(frame);
  }
  leg_frames = 0;
  race_end();
}

// ---- the live view behind the main menu ---------------------------------------------------------

namespace {

void menu_view_setup() { leg_set_up(); }

// The car on the start object turns as the object pass turns its heading
// towards the menu's heading byte.
void menu_view_frame() {
  frame_update();
  frame_draw();
  view_present();
}

}  // namespace

void flow_race_install() {
  flow_race = {};
  menu_view_hooks = {};
  flow_race.race_opponents_pick = race_opponents_pick;
  flow_race.race_run = race_run;
  menu_view_hooks.setup = menu_view_setup;
  menu_view_hooks.frame = menu_view_frame;
  pair_written_valid = false;
}
