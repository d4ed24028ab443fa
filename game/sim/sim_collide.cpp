// Collisions and the camera placement.
#include "sim/sim_collide.h"

#include <algorithm>
#include <cstdint>

#include "image/ds_map.h"
#include "image/mem.h"
#include "image/race_routines.h"
#include "render/render_object.h"
#include "render/render_overlay.h"
#include "render/render_world.h"
#include "sim/sim_physics.h"
#include "sound/api.h"
#include "sound/driver.h"

namespace {

constexpr uint16_t SUN_ENTRY = 8;        // sprite entry of the sun or moon
constexpr uint16_t CRASH_MARK_ENTRY = 7; // sprite entry marking the object hit
constexpr uint16_t SUN_RISE = 960;       // the sun stands this much above the camera
constexpr uint16_t MARK_RISE = 48;       // the marker stands this much above the object
constexpr uint16_t SUN_SPRITE = 4, MOON_SPRITE = 5;

// The sun's place from the camera for each sun_dir (0 +Z, 1 +X+Z, 2 +X, ...
// 7 -X+Z): 2304 units away, the diagonals at 2304 / sqrt 2.
struct offset {
  int16_t x, z;
};
constexpr int16_t SUN_FAR = 2304, SUN_DIAG = 1629;
constexpr offset SUN_OFFSETS[8] = {{0, SUN_FAR},          {SUN_DIAG, SUN_DIAG},   {SUN_FAR, 0},
                                   {SUN_DIAG, -SUN_DIAG}, {0, -SUN_FAR},          {-SUN_DIAG, -SUN_DIAG},
                                   {-SUN_FAR, 0},         {-SUN_DIAG, SUN_DIAG}};

uint16_t table_word(uint16_t table, uint16_t entry) { return ds_u16(ds_elem(table, entry, 2)); }
void table_set(uint16_t table, uint16_t entry, uint16_t v) { ds_set_u16(ds_elem(table, entry, 2), v); }

void sprite_place(uint16_t entry, uint16_t x, uint16_t z, uint16_t y) {
  table_set(ds::spr_x, entry, x);
  table_set(ds::spr_z, entry, z);
  table_set(ds::spr_y, entry, y);
}

// In the wreck phase of a crash replay, sprite entry 7 marks the object hit.
void crash_mark_place() {
  uint16_t p = ds_u16(ds::crash_object);
  if (ds_u8(ds::replay_on) != 2 || p == 0) return;
  sprite_place(CRASH_MARK_ENTRY, ds_u16(uint16_t(ds::obj_x + p)), ds_u16(uint16_t(ds::obj_z + p)),
               uint16_t((ds_u16(uint16_t(ds::obj_y8 + p)) >> 3) + MARK_RISE));
}

// The chase camera orbits the car at chase_cam_range, on the side the yaw
// byte turns away from: one quadrant of the quarter-wave sine per 64 steps.
void chase_orbit(uint16_t *x, uint16_t *z) {
  uint8_t yaw = ds_u8(ds::chase_cam_yaw);
  uint8_t q = yaw >> 6;
  ds_set_u8(ds::chase_quadrant, q);
  uint16_t j = uint16_t(2 * (yaw & 63));
  uint16_t sn = rseg_u16(uint16_t(rseg::quarter_sine + 2 * j)) >> 8;
  uint16_t cs = rseg_u16(uint16_t(rseg::quarter_sine + 2 * (128 - j))) >> 8;
  uint16_t range = ds_u8(ds::chase_cam_range);
  uint16_t h4 = uint16_t(4 * ((sn * range) >> 8)), g4 = uint16_t(4 * ((cs * range) >> 8));
  switch (q) {
    case 0: *x = uint16_t(*x - h4), *z = uint16_t(*z - g4); break;
    case 1: *x = uint16_t(*x - g4), *z = uint16_t(*z + h4); break;
    case 2: *x = uint16_t(*x + h4), *z = uint16_t(*z + g4); break;
    default: *x = uint16_t(*x + g4), *z = uint16_t(*z - h4); break;
  }
}

void sun_place(uint16_t height) {
  uint16_t id = ds_u8(ds::weather_on) ? 0 : ds_u8(ds::debug_night) ? MOON_SPRITE : SUN_SPRITE;
  table_set(ds::spr_id, SUN_ENTRY, id);
  const offset &o = SUN_OFFSETS[ds_u8(ds::sun_dir) & 7];
  sprite_place(SUN_ENTRY, uint16_t(ds_u16(ds::cam_x) + o.x), uint16_t(ds_u16(ds::cam_z) + o.z),
               uint16_t(height + SUN_RISE));
}

// ---- the car against the frame's faces and sprites ----------------------------------

constexpr uint16_t CRASH_SPEED = 20;  // from this ground_speed on a wall or a solid sprite is a crash
constexpr uint16_t FACE_BYTES = 10, FACE_LIMIT = 1600;
constexpr uint16_t SPRITE_LIST_LIMIT = 152;

// Face classes: the top five bits of a face record's word 3.
constexpr uint16_t WALL = 1, HARD_WALL = 2, FENCE_PART = 24, RAIL_PART = 25, PLATE = 26, BREAKABLE = 27;

// Object models and words of the knock-down contacts.
constexpr uint16_t MODEL_BITS = 0x3F;
constexpr uint16_t FELL_FENCE = 9, FELL_RAIL = 11;
constexpr uint16_t LOOSE_MODEL = 57, LOOSE_TYPE = 0x3039;  // held, moving, model 57
constexpr uint8_t KNOCK_FRAMES = 5;

// Sprite contact classes: the top three bits of the id word.
constexpr uint16_t CONTACT_BITS = 0xE000;
constexpr uint16_t SMALL_THING = 0x2000, SMALL_DAMAGING = 0x4000, SOLID = 0x6000, SPLASH = 0x8000,
                   MESSAGE_A = 0xA000, MESSAGE_B = 0xC000, NOISY = 0xE000;
constexpr uint16_t KNOCKED_OVER = 31;  // the sprite a small thing becomes
constexpr uint8_t GATE_ARM = 16;       // the crossing gate's arm sprite (low byte)
constexpr uint8_t GATE_SHUT = 48;      // from this gate_angle on the arm is in the way
constexpr uint16_t MESSAGE_A_NUMBER = 13, MESSAGE_B_NUMBER = 24;
constexpr uint8_t SPLAT_WET = 192;

constexpr uint8_t SFX_SMALL_HIT = 3, SFX_KNOCK = 5, SFX_NOISY = 13, SFX_LOOSE = 18;
constexpr uint8_t CRASH_SHAKE = 16;

// The object among entries count - 1 down to 1 whose faces of this frame
// hold face index `face`; 0 when none does.
uint16_t face_owner(uint16_t face, uint16_t count) {
  for (uint16_t j = count; j-- > 1;) {
    uint32_t first = table_word(ds::obj_fstart, j), faces = table_word(ds::obj_fcount, j);
    if (face >= first && face < first + faces) return j;
  }
  return 0;
}

// The face's vertex heights reach into the car's height band.
bool face_in_band(uint16_t seg, uint16_t record) {
  uint16_t corners = uint16_t((seg_rd16(seg, record) >> 14) + 1);
  int16_t low = INT16_MAX, high = INT16_MIN;
  for (uint16_t i = 0; i < corners; i++) {
    uint16_t v = seg_rd16(seg, uint16_t(record + 2 * i)) & 0x7FF;
    int16_t y = ds_i16(ds_elem(ds::vtx_y, v, 2));
    low = std::min(low, y);
    high = std::max(high, y);
  }
  uint16_t car_y = table_word(ds::spr_y, 0), half = ds_u16(ds::car_half_height);
  return high >= int16_t(car_y - half) && low <= int16_t(car_y + half);
}

// A wall face in the band: a crash at speed or on a hard wall, else the car
// bounces back. True when the walk ends.
bool wall_contact(uint16_t seg, uint16_t record, uint16_t face_class, uint16_t face) {
  if (!face_in_band(seg, record)) return false;
  if (face_class == HARD_WALL || ds_u16(ds::ground_speed) >= CRASH_SPEED) {
    ds_set_u8(ds::crash_pending, uint8_t(face_class));
    ds_set_u8(ds::wall_hit, uint8_t(face_class));
    ds_set_u16(ds::near_hit, face);
    return true;
  }
  bounce_back();
  return false;
}

void model_set(uint16_t j, uint16_t model) {
  table_set(ds::obj_type, j, uint16_t((table_word(ds::obj_type, j) & ~MODEL_BITS) | model));
}

// A fence or rail part falls, a breakable object breaks; the scene is built
// again and the car may be damaged. A face that no object owns knocks
// nothing down, and nothing happens.
void knock_down(uint16_t face_class, uint16_t face) {
  uint16_t j = face_owner(face, obj_entries_in_use());
  if (j == 0) return;
  uint8_t effect = SFX_KNOCK;
  if (face_class == FENCE_PART) model_set(j, FELL_FENCE);
  else if (face_class == RAIL_PART) model_set(j, FELL_RAIL);
  else if ((table_word(ds::obj_type, j) & MODEL_BITS) != LOOSE_MODEL)
    table_set(ds::obj_type, j, uint16_t(table_word(ds::obj_type, j) | 1));  // the broken form
  else {
    table_set(ds::obj_type, j, LOOSE_TYPE);
    table_set(ds::veh_step, j, 0);
    table_set(ds::veh_lane, j, 0);
    effect = SFX_LOOSE;
  }
  sfx_play_ax(effect);
  ds_set_u16(ds::built_cell, 0xFFFF);
  ds_set_u8(ds::shake_frames, KNOCK_FRAMES);
  ds_set_u8(ds::bump_frames, KNOCK_FRAMES);
  random_damage();
}

// ---- sprites --------------------------------------------------------------------------

// A small thing knocked: a bump and a shake; the damaging kind may harm the car.
void small_thing_hit(uint16_t e, uint16_t id) {
  ds_set_u8(ds::bump_frames, 1);
  sfx_play_ax(SFX_SMALL_HIT);
  ds_set_u8(ds::shake_frames, KNOCK_FRAMES);
  table_set(ds::spr_id, e, uint16_t(id | 1));
  if ((id & CONTACT_BITS) == SMALL_THING) table_set(ds::spr_id, e, KNOCKED_OVER);
  else random_damage();
}

// A solid sprite: a bounce at walking pace, else a crash unless it is the
// gate arm still raised high enough to pass under.
void solid_hit(uint16_t id) {
  if (ds_u16(ds::ground_speed) < CRASH_SPEED) {
    bounce_back();
    return;
  }
  if (uint8_t(id) == GATE_ARM && ds_u8(ds::gate_angle) < GATE_SHUT) return;
  ds_set_u8(ds::crash_pending, 1);
}

// The sprites that vanish when touched: a splash on the windscreen, a
// message, a noise.
void pick_up(uint16_t e, uint16_t contact) {
  table_set(ds::spr_id, e, 0);
  switch (contact) {
    case SPLASH:
      windscreen_splat(ds_u16(ds::random_seed), (ds_u16(ds::random_seed2) & 8) ? SPLAT_WET : 0);
      break;
    case MESSAGE_A: ds_set_u16(ds::pending_message, MESSAGE_A_NUMBER); break;
    case MESSAGE_B: ds_set_u16(ds::pending_message, MESSAGE_B_NUMBER); break;
    default: sfx_play_ax(SFX_NOISY); break;
  }
}

}  // namespace

void near_face_hits() {
  uint32_t block = ds_u32(ds::face_buf_ptr);
  uint16_t seg = far_seg(block);
  uint16_t order = ds_u16(ds::face_order_ptr), keys = ds_u16(ds::face_key_ptr);
  uint16_t limit = ds_u16(ds::near_hit_dist);
  uint16_t faces = std::min(ds_u16(ds::face_count), FACE_LIMIT);
  for (uint16_t i = 0; i < faces && seg_rd16(seg, uint16_t(keys + 2 * i)) <= limit; i++) {
    uint16_t record = seg_rd16(seg, uint16_t(order + 2 * i));
    uint16_t face_class = seg_rd16(seg, uint16_t(record + 6)) >> 11;
    uint16_t face = uint16_t(uint16_t(record - far_off(block)) / FACE_BYTES);
    switch (face_class) {
      case WALL:
      case HARD_WALL:
        if (wall_contact(seg, record, face_class, face)) return;
        break;
      case PLATE: plate_fold_down(far_make(seg, record)); break;
      case FENCE_PART:
      case RAIL_PART:
      case BREAKABLE: knock_down(face_class, face); break;
      default: break;
    }
  }
}

void sprite_collisions() {
  if (ds_u8(ds::chase_view)) return;
  uint16_t limit = ds_u16(ds::sprite_hit_dist);
  for (uint16_t k = std::min(ds_u16(ds::sprite_list_count), SPRITE_LIST_LIMIT); k-- > 0;) {
    if (table_word(ds::sprite_key, k) >= limit) return;
    uint16_t e = uint16_t(table_word(ds::sprite_list, k) >> 1);
    uint16_t id = table_word(ds::spr_id, e);
    if (id < SMALL_THING) continue;
    uint16_t contact = id & CONTACT_BITS;
    if (contact == SMALL_THING || contact == SMALL_DAMAGING) small_thing_hit(e, id);
    else if (contact == SOLID) {
      solid_hit(id);
      return;
    } else pick_up(e, contact);
  }
}

void crash_start() {
  if (ds_u8(ds::replay_request)) return;
  ds_set_u8(ds::replay_request, 1);
  music_stop(0);
  ds_set_u16(ds::crash_object, 0);
  ds_set_u8(ds::shake_frames, CRASH_SHAKE);
  ds_set_u16(ds::crash_object, uint16_t(2 * face_owner(ds_u16(ds::near_hit), obj_moving_in_use())));
}

void camera_pos_update() {
  crash_mark_place();
  uint16_t x = table_word(ds::spr_x, 0), z = table_word(ds::spr_z, 0);
  ds_set_u16(ds::car_anchor, x);
  ds_set_u16(uint16_t(ds::car_anchor + 2), z);

  uint16_t height;
  if (!ds_u8(ds::chase_view)) {
    height = table_word(ds::spr_y, 0);
    ds_set_u16(ds::chase_cam_pitch, ds_u16(ds::car_pitch));
    ds_set_u16(ds::chase_cam_y, height);
  } else {
    height = ds_u16(ds::chase_cam_y);
    chase_orbit(&x, &z);
  }

  ds_set_u16(ds::cam_x, x & 0x7FFF);
  ds_set_u16(ds::cam_z, z & 0x3FFF);
  sun_place(height);
  // The vertex scale: four times the position, the car's two top fraction bits below.
  ds_set_u16(ds::cam_x4, uint16_t((ds_u16(ds::cam_x) << 2) | (ds_u8(ds::car_frac) >> 6)));
  ds_set_u16(ds::cam_z4, uint16_t((ds_u16(ds::cam_z) << 2) | (ds_u8(uint16_t(ds::car_frac + 1)) >> 6)));
}

void sim_collide_install() {
  race_routines.camera_pos_update = camera_pos_update;
  race_routines.near_face_hits = near_face_hits;
  race_routines.crash_start = crash_start;
  race_routines.sprite_collisions = sprite_collisions;
}
