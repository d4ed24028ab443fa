// The instant replay and the new car.
#include "sim/sim_replay.h"

#include "image/ds_map.h"
#include "image/mem.h"
#include "image/race_routines.h"
#include "flow/flow_screens.h"
#include "render/render.h"
#include "render/render_world.h"
#include "sim/sim_controls.h"
#include "sim/sim_physics.h"

namespace {

constexpr uint16_t ROAD_POS_OLDEST = 2;  // road_pos_hist keeps three entries, newest first
constexpr uint16_t ROAD_POS_ENTRY_BYTES = 8;
constexpr uint16_t NEW_CAR_SPRITES = 9;  // sprite entries 0..8: the car, the wreck's pieces, the sun
constexpr uint16_t SCREEN_DROP_BYTES = 64;
constexpr uint16_t CLOCK_PHASE_FRESH = 0xFF00;  // clock_phase 0, the byte above it 0xFF
constexpr uint8_t RADAR_BLANK = 255;
constexpr uint8_t GEAR_NEUTRAL = 1;
constexpr uint8_t NEW_CAR_CRASH_GRACE = 50;

// The car's sprite and object entries at a map position, camera height and
// car_heading_view.
void car_place(uint16_t x, uint16_t z, uint16_t height, uint16_t heading) {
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

// The car stands on the oldest of the saved road positions: map X, map Z,
// camera height and car_heading_view, as the physics saved them.
void road_position_take() {
  uint16_t at = uint16_t(ds::road_pos_hist + ROAD_POS_OLDEST * ROAD_POS_ENTRY_BYTES);
  car_place(ds_u16(at), ds_u16(uint16_t(at + 2)), ds_u16(uint16_t(at + 4)), ds_u16(uint16_t(at + 6)));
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

// ---- the instant replay ---------------------------------------------------------------

namespace {

// The ring: 4096 bytes of the image below the data segment; every position
// wraps, byte by byte, so nothing outside it is ever touched.
constexpr uint32_t RING = IMAGE_LINEAR + img::replay_ring;
constexpr uint16_t RING_BYTES = 4096;
constexpr uint16_t RING_MASK = RING_BYTES - 1;
constexpr uint16_t SEARCH_WORDS = RING_BYTES / 2;
constexpr uint16_t MARKER = 0xFFFF;
constexpr uint16_t OFF_MARKER = 0xFFFE;
constexpr uint16_t RECORD_BYTES = 18;
constexpr uint16_t RING_RECORDS = RING_BYTES / RECORD_BYTES;  // more than a frame can hold

constexpr uint16_t MOVING_BIT = 0x2000;
constexpr uint16_t MODEL_MASK = 0x3F;
constexpr uint16_t TRAIN_FIRST = 18, TRAIN_LAST = 20;

constexpr uint8_t REPLAY_RECORDING = 0, REPLAY_PLAYING = 1, REPLAY_WRECK = 2;
constexpr uint8_t WRECK_FRAMES = 20;
constexpr uint8_t CRASH_WATER = 1;
constexpr uint16_t WRECK_DROP = 16;
constexpr uint16_t WRECK_CAR = 0x010B;  // the wrecked car's sprite
constexpr uint16_t WRECK_SPRITES = 8;   // entries 0..7: the wreck and its pieces
constexpr uint16_t CRASH_OBJECT_ENTRY = 7, CRASH_OBJECT_RISE = 28;
constexpr uint16_t REPLAY_ENDED_MESSAGE = 43;

constexpr int16_t REPLAY_CAM_PITCH = -16;
constexpr uint16_t REPLAY_CAM_RISE = 38;
constexpr uint16_t REPLAY_CAM_RANGE = 48;  // the range with roll 0 above it
constexpr uint8_t REPLAY_CAM_YAW = 16;

// An object's recorded words after its index word, in their order.
constexpr uint16_t OBJECT_FIELDS[] = {
    ds::obj_type, ds::obj_x, ds::obj_z, ds::obj_y8, ds::obj_heading, ds::veh_step, ds::veh_cell, ds::veh_lane,
};

uint16_t ring_next(uint16_t pos, uint16_t bytes) { return uint16_t((pos + bytes) & RING_MASK); }

uint16_t ring_word(uint16_t pos) {
  return uint16_t(mem_rd8(RING + (pos & RING_MASK)) | (mem_rd8(RING + ring_next(pos, 1)) << 8));
}

// Stores a word and gives the position behind it.
uint16_t ring_put(uint16_t pos, uint16_t v) {
  mem_wr8(RING + (pos & RING_MASK), uint8_t(v));
  mem_wr8(RING + ring_next(pos, 1), uint8_t(v >> 8));
  return ring_next(pos, 2);
}

// A recorded word never reads as a frame marker.
uint16_t off_marker(uint16_t v) { return v == MARKER ? OFF_MARKER : v; }

uint16_t entry_word(uint16_t table, uint16_t e) { return ds_u16(ds_elem(table, e, 2)); }

// One frame: the marker, the car's five words, then one record for each
// moving object drawn in the frame, from the last down to 1.
void frame_record() {
  uint16_t pos = ring_put(ds_u16(ds::replay_pos), MARKER);
  for (uint16_t v : {ds::spr_x, ds::spr_z, ds::spr_y, ds::car_heading_view, ds::car_pitch})
    pos = ring_put(pos, off_marker(ds_u16(v)));
  for (uint16_t e = obj_moving_in_use(); e-- > 1;) {
    if (!(entry_word(ds::obj_type, e) & MOVING_BIT) || !entry_word(ds::obj_fcount, e)) continue;
    uint16_t head = uint16_t((entry_word(ds::obj_tilt, e) & 0xFF00) | e);
    pos = ring_put(pos, head < OFF_MARKER ? head : OFF_MARKER);
    for (uint16_t table : OBJECT_FIELDS) pos = ring_put(pos, off_marker(entry_word(table, e)));
  }
  ds_set_u16(ds::replay_pos, pos);
  ds_set_u16(ds::replay_end, pos);
}

// The next marker from `pos` on, within one turn of the ring.
bool marker_find(uint16_t *pos) {
  for (uint16_t n = 0; n < SEARCH_WORDS; n++, *pos = ring_next(*pos, 2))
    if (ring_word(*pos) == MARKER) return true;
  return false;
}

// The car as a frame recorded it; gives the position behind its words.
uint16_t car_apply(uint16_t pos) {
  uint16_t w[5];
  for (uint16_t &v : w) {
    v = ring_word(pos);
    pos = ring_next(pos, 2);
  }
  car_place(w[0], w[1], w[2], w[3]);
  ds_set_u16(ds::car_pitch, w[4]);
  ds_set_u16(ds::obj_tilt, uint16_t(pitch_shear(uint8_t(w[4])) * 256));
  return pos;
}

// One object record back into the object table. A record whose index lies
// outside the moving objects (the tail of an overwritten frame read as one)
// is passed over.
void object_apply(uint16_t pos) {
  uint16_t head = ring_word(pos);
  uint16_t e = uint16_t(head & 0xFF);
  if (e >= obj_moving_in_use()) return;
  ds_set_u8(uint16_t(ds_elem(ds::obj_tilt, e, 2) + 1), uint8_t(head >> 8));
  for (uint16_t table : OBJECT_FIELDS) {
    pos = ring_next(pos, 2);
    ds_set_u16(ds_elem(table, e, 2), ring_word(pos));
  }
}

// The objects up to the next marker; false when none ends the frame.
bool objects_apply(uint16_t *pos) {
  for (uint16_t n = 0; n < RING_RECORDS; n++, *pos = ring_next(*pos, RECORD_BYTES)) {
    if (ring_word(*pos) == MARKER) return true;
    object_apply(*pos);
  }
  return false;
}

// The replay again from the oldest frame of the ring.
void replay_again() {
  race_call(race_routines.replay_panel_draw);
  ds_set_u8(ds::replay_exit, 0);
  ds_set_u8(ds::replay_on, REPLAY_PLAYING);
  for (uint16_t e = 0; e < WRECK_SPRITES; e++) ds_set_u16(ds_elem(ds::spr_id, e, 2), 0);
  ds_set_u16(ds::replay_pos, ring_next(ds_u16(ds::replay_end), 2));
}

void sprite_put(uint16_t e, uint16_t id, uint16_t x, uint16_t z, uint16_t height) {
  ds_set_u16(ds_elem(ds::spr_id, e, 2), id);
  ds_set_u16(ds_elem(ds::spr_x, e, 2), x);
  ds_set_u16(ds_elem(ds::spr_z, e, 2), z);
  ds_set_u16(ds_elem(ds::spr_y, e, 2), height);
}

// The pieces of the wreck around the car: three beside it, three scattered
// by the random word.
struct wreck_piece {
  uint16_t id;
  int16_t dx, dz, dy;
  bool scattered;
};
constexpr wreck_piece WRECK_PIECES[] = {
    {8, -2, -4, 12, false},     {7, 2, 3, -8, false},      {6, 8, 0, 0, false},
    {8, -68, -72, 28, true},    {7, -64, -65, 8, true},    {6, -58, -68, 16, true},
};

void wreck_scene(uint16_t g, uint16_t e, uint16_t b) {
  uint16_t seed = ds_u16(ds::random_seed);
  uint16_t r1 = uint16_t((seed >> 1) & 0x7F), r2 = uint16_t((seed >> 8) & 0x7F);
  sprite_put(0, WRECK_CAR, g, e, uint16_t(b - WRECK_DROP));
  uint16_t entry = 1;
  for (const wreck_piece &p : WRECK_PIECES) {
    uint16_t x = uint16_t(g + p.dx + (p.scattered ? r1 : 0));
    uint16_t z = uint16_t(e + p.dz + (p.scattered ? r2 : 0));
    sprite_put(entry++, p.id, x, z, uint16_t(b + p.dy));
  }
  uint16_t hit = ds_u16(ds::crash_object);
  if (!hit) return;
  uint16_t y8 = ds_u16(uint16_t(ds::obj_y8 + hit));
  sprite_put(CRASH_OBJECT_ENTRY, WRECK_CAR, ds_u16(uint16_t(ds::obj_x + hit)), ds_u16(uint16_t(ds::obj_z + hit)),
             uint16_t((y8 >> 3) + CRASH_OBJECT_RISE));
}

bool water_crash() { return ds_u8(ds::crash_kind) == CRASH_WATER; }

void car_y8_follow() {
  ds_set_u16(ds::obj_y8, uint16_t((ds_u16(ds::spr_y) - ds_u16(ds::eye_height)) * 8));
}

// The replay of a crash is over: the car sinks and the wreck is laid out.
void wreck_begin() {
  ds_set_u8(ds::replay_on, REPLAY_WRECK);
  ds_set_u8(ds::debris_step, WRECK_FRAMES);
  uint16_t g = ds_u16(ds::spr_x), e = ds_u16(ds::spr_z), b = ds_u16(ds::spr_y);
  ds_set_u16(ds::spr_y, uint16_t(b - WRECK_DROP));
  if (water_crash()) car_y8_follow();
  else wreck_scene(g, e, b);
}

// The replay is over: the wreck after a crash; otherwise message 43, and
// driving again unless the player asks for the replay once more.
void replay_over() {
  if (ds_u8(ds::replay_request)) {
    wreck_begin();
    return;
  }
  if (!ds_u8(ds::replay_exit)) {
    ds_set_u8(ds::last_char, 0);
    panel_erase(0);
    message_box(REPLAY_ENDED_MESSAGE);
    if (!ds_u8(ds::replay_exit)) {
      ds_set_u8(ds::replay_on, REPLAY_RECORDING);
      ds_set_u8(ds::chase_view, 0);
      ds_set_u16(ds::race_phase, 2);
      return;
    }
  }
  replay_again();
}

// One frame of playback: the next recorded frame, or the end.
void frame_play() {
  ds_set_u8(ds::gear_changed, 0);
  if (ds_u8(ds::replay_paused)) return;
  uint16_t pos = ds_u16(ds::replay_pos);
  if (!marker_find(&pos)) {
    replay_over();
    return;
  }
  pos = car_apply(ring_next(pos, 2));
  if (!objects_apply(&pos)) {
    replay_over();
    return;
  }
  ds_set_u16(ds::replay_pos, pos);
  if (pos == ds_u16(ds::replay_end)) replay_over();
}

bool train_car(uint16_t hit) {
  uint16_t model = uint16_t(ds_u16(uint16_t(ds::obj_type + hit)) & MODEL_MASK);
  return model >= TRAIN_FIRST && model <= TRAIN_LAST;
}

void word_add(uint16_t at, int16_t d) { ds_set_u16(at, uint16_t(ds_u16(at) + uint16_t(d))); }

// The crash object goes on by the car's last step on the map, and the car
// bounces back by as much.
void wreck_push() {
  int16_t dx = int16_t(ds_i32(ds::car_vel_x) >> 7), dz = int16_t(ds_i32(ds::car_vel_z) >> 7);
  uint16_t hit = ds_u16(ds::crash_object);
  if (hit && !train_car(hit)) {
    word_add(uint16_t(ds::obj_x + hit), dx);
    word_add(uint16_t(ds::obj_z + hit), dz);
  }
  for (uint16_t at : {ds::spr_x, ds::obj_x}) word_add(at, int16_t(-dx));
  for (uint16_t at : {ds::spr_z, ds::obj_z}) word_add(at, int16_t(-dz));
}

// One frame of the wreck scene; at its end the car is lost, unless the
// player asks for the replay again.
void wreck_step() {
  uint8_t left = ds_u8(ds::debris_step);
  if (left > 1) {
    ds_set_u8(ds::debris_step, uint8_t(left - 1));
    if (water_crash()) car_y8_follow();
    else wreck_push();
    return;
  }
  ds_set_u8(ds::debris_step, 0);
  if (!ds_u8(ds::replay_exit)) life_lost(0);
  if (ds_u8(ds::replay_exit)) replay_again();
}

}  // namespace

void replay_clear() { mem_fill(RING, 0, RING_BYTES); }

void replay_start() {
  if (ds_u8(ds::chase_view)) return;
  ds_set_u8(ds::replay_on, REPLAY_PLAYING);
  uint16_t pos = ds_u16(ds::replay_pos);
  ring_put(pos, MARKER);
  ds_set_u8(ds::chase_view, 1);
  ds_set_i16(ds::chase_cam_pitch, REPLAY_CAM_PITCH);
  ds_set_u8(ds::faces_dirty, 1);
  ds_set_u16(ds::replay_pos, ring_next(pos, 2));
  ds_set_u16(ds::chase_cam_rise, uint16_t(ds_u16(ds::eye_height) + REPLAY_CAM_RISE));
  ds_set_u16(ds::chase_cam_range, REPLAY_CAM_RANGE);
  ds_set_u8(ds::chase_cam_yaw, uint8_t((ds_u16(ds::travel_heading) >> 8) + REPLAY_CAM_YAW));
}

void replay_update() {
  switch (ds_u8(ds::replay_on)) {
    case REPLAY_RECORDING:
      frame_record();
      break;
    case REPLAY_PLAYING:
      frame_play();
      break;
    case REPLAY_WRECK:
      wreck_step();
      break;
  }
}

void sim_replay_install() {
  race_routines.life_reset = life_reset;
  race_routines.replay_clear = replay_clear;
  race_routines.replay_start = replay_start;
  race_routines.replay_update = replay_update;
}
