// The instant replay and the new car.
#include "sim/sim_replay.h"

#include "image/ds_map.h"
#include "image/mem.h"
#include "image/race_routines.h"
#include "render/render.h"

namespace {

constexpr uint16_t ROAD_POS_OLDEST = 2;  // road_pos_hist keeps three entries, newest first
constexpr uint16_t ROAD_POS_ENTRY_BYTES = 8;
constexpr uint16_t NEW_CAR_SPRITES = 9;  // sprite entries 0..8: the car, the wreck's pieces, the sun
constexpr uint16_t SCREEN_DROP_BYTES = 64;
constexpr uint16_t CLOCK_PHASE_FRESH = 0xFF00;  // clock_phase 0, the byte above it 0xFF
constexpr uint8_t RADAR_BLANK = 255;
constexpr uint8_t GEAR_NEUTRAL = 1;
constexpr uint8_t NEW_CAR_CRASH_GRACE = 50;

// The car stands on the oldest of the saved road positions: map X, map Z,
// camera height and car_heading_view, as the physics saved them.
void road_position_take() {
  uint16_t at = uint16_t(ds::road_pos_hist + ROAD_POS_OLDEST * ROAD_POS_ENTRY_BYTES);
  uint16_t x = ds_u16(at), z = ds_u16(uint16_t(at + 2));
  uint16_t height = ds_u16(uint16_t(at + 4)), heading = ds_u16(uint16_t(at + 6));
  ds_set_u16(ds::spr_x, x);
  ds_set_u16(ds::obj_x, x);
  ds_set_u16(ds::spr_z, z);
  ds_set_u16(ds::obj_z, z);
  ds_set_u16(ds::spr_y, height);
  ds_set_u16(ds::obj_y8, uint16_t((height - ds_u16(ds::eye_height)) * 8));
  ds_set_u16(ds::car_heading_view, heading);
  // The model's heading in both bytes: a byte angle a quarter turn behind.
  uint8_t model = uint8_t((heading >> 8) - 64);
  ds_set_u16(ds::obj_heading, uint16_t(model * 0x0101));
}

// The variables a new car starts with 0 in, byte by byte or word by word.
constexpr uint16_t NEW_CAR_ZERO_BYTES[] = {
    ds::return_road_req, ds::flash_frames,    ds::car_roll,       ds::slope_roll,   ds::replay_on,
    ds::crash_pending,   ds::replay_request,  ds::overrev_phase,  ds::chase_view,   ds::shake_frames,
    ds::steer_key_held,  ds::drive_bits,      ds::throttle_settle, ds::gear_changed, ds::replay_paused,
    ds::replay_exit,     ds::throttle,        ds::wiper_phase,
};
constexpr uint16_t NEW_CAR_ZERO_WORDS[] = {
    ds::car_damage, ds::gate_angle,  // the gate's angle with the byte above it
    ds::pitch_rate_base, ds::slope_pitch, ds::sprite_list_count,
};

void new_car_state() {
  for (uint16_t v : NEW_CAR_ZERO_BYTES) ds_set_u8(v, 0);
  for (uint16_t v : NEW_CAR_ZERO_WORDS) ds_set_u16(v, 0);
  for (uint16_t i = 0; i < SCREEN_DROP_BYTES; i++) ds_set_u8(uint16_t(ds::screen_drops + i), 0);
  for (uint16_t e = 0; e < NEW_CAR_SPRITES; e++) ds_set_u16(ds_elem(ds::spr_id, e, 2), 0);
  ds_set_u16(ds::clock_phase, CLOCK_PHASE_FRESH);
  ds_set_u8(ds::radar_shown, RADAR_BLANK);
  ds_set_u8(ds::light_timer, 1);
  ds_set_u8(ds::gear_pos, GEAR_NEUTRAL);
  ds_set_u8(ds::crash_grace, NEW_CAR_CRASH_GRACE);
}

}  // namespace

void life_reset() {
  if (ds_u8(ds::return_road_req) || ds_u8(ds::replay_request)) road_position_take();
  build_colour_remap();
  detail_apply();
  new_car_state();
  race_call(race_routines.police_pursuit_clear);
}

void sim_replay_install() { race_routines.life_reset = life_reset; }
