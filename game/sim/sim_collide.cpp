// Collisions and the camera placement.
#include "sim/sim_collide.h"

#include "image/ds_map.h"
#include "image/mem.h"
#include "image/race_routines.h"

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

uint16_t sprite_word(uint16_t table, uint16_t entry) { return ds_u16(ds_elem(table, entry, 2)); }
void sprite_set(uint16_t table, uint16_t entry, uint16_t v) { ds_set_u16(ds_elem(table, entry, 2), v); }

void sprite_place(uint16_t entry, uint16_t x, uint16_t z, uint16_t y) {
  sprite_set(ds::spr_x, entry, x);
  sprite_set(ds::spr_z, entry, z);
  sprite_set(ds::spr_y, entry, y);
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
  sprite_set(ds::spr_id, SUN_ENTRY, id);
  const offset &o = SUN_OFFSETS[ds_u8(ds::sun_dir) & 7];
  sprite_place(SUN_ENTRY, uint16_t(ds_u16(ds::cam_x) + o.x), uint16_t(ds_u16(ds::cam_z) + o.z),
               uint16_t(height + SUN_RISE));
}

}  // namespace

void camera_pos_update() {
  crash_mark_place();
  uint16_t x = sprite_word(ds::spr_x, 0), z = sprite_word(ds::spr_z, 0);
  ds_set_u16(ds::car_anchor, x);
  ds_set_u16(uint16_t(ds::car_anchor + 2), z);

  uint16_t height;
  if (!ds_u8(ds::chase_view)) {
    height = sprite_word(ds::spr_y, 0);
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

void sim_collide_install() { race_routines.camera_pos_update = camera_pos_update; }
