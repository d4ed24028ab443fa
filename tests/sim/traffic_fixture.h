// The traffic tests' scene: the sample image with its fixed-point tables, a
// face block, the sample's vehicle models and a car model, a lane block, and
// an empty object table; helpers to put vehicles and lane lists in.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "hcd_test_support.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "image/race_routines.h"
#include "sample/sample_cars.h"
#include "sample/sample_course_things.h"

namespace traffic_test {

constexpr uint16_t FACE_SEG = 0x4000, LANE_SEG = 0x6000, VEHICLE_SEG = 0x7000, CAR_SEG = 0x7800;
constexpr uint16_t ORDER_OFF = 16000, KEY_OFF = 19200, REMAP_OFF = 22400;

inline uint16_t word_of(uint16_t table, uint16_t entry) { return ds_u16(uint16_t(table + 2 * entry)); }
inline void word_put(uint16_t table, uint16_t entry, uint16_t v) { ds_set_u16(uint16_t(table + 2 * entry), v); }

inline void bytes_put(uint16_t seg, const std::vector<uint8_t> &v) {
  for (size_t i = 0; i < v.size() && i < 0x10000; i++) seg_wr8(seg, uint16_t(i), v[i]);
}

// A vehicle in the object table: type, place (world units), height x 8 and
// heading bytes (shown and aimed at).
inline void vehicle_put(uint16_t entry, uint16_t type, uint16_t x, uint16_t z, uint16_t y8 = 0x800,
                        uint8_t heading = 0) {
  word_put(ds::obj_type, entry, type);
  word_put(ds::obj_x, entry, x);
  word_put(ds::obj_z, entry, z);
  word_put(ds::obj_y8, entry, y8);
  word_put(ds::obj_heading, entry, uint16_t(heading << 8 | heading));
  for (uint16_t t : {ds::obj_tilt, ds::veh_step, ds::veh_cell, ds::veh_lane, ds::obj_vstart, ds::obj_vcount,
                     ds::obj_fstart, ds::obj_fcount})
    word_put(t, entry, 0);
}

inline void table_counts(uint16_t entries) {
  ds_set_u16(ds::obj_count, entries);
  ds_set_u16(ds::obj_vehicle_count, entries);
  ds_set_u16(ds::obj_moving_count, entries);
}

// A lane record: link and control word, height, X and Z inside the cell.
struct lane_rec {
  uint16_t link, height, x, z;
};

// Lane lists by cell model written into the lane block (the others empty).
inline void lanes_write(const std::vector<std::pair<uint8_t, std::vector<lane_rec>>> &lists) {
  std::vector<uint8_t> v(512, 0);
  v.push_back(0);  // the empty list at 512
  for (int m = 0; m < 256; m++) v[size_t(2 * m)] = 0, v[size_t(2 * m + 1)] = 2;
  for (const auto &l : lists) {
    uint16_t at = uint16_t(v.size());
    v[size_t(2 * l.first)] = uint8_t(at), v[size_t(2 * l.first + 1)] = uint8_t(at >> 8);
    v.push_back(uint8_t(l.second.size()));
    for (const lane_rec &r : l.second)
      for (uint16_t w : {r.link, r.height, r.x, r.z}) v.push_back(uint8_t(w)), v.push_back(uint8_t(w >> 8));
  }
  bytes_put(LANE_SEG, v);
}

class TrafficTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_load_sample_image();
    race_routines_reset();
    ds_set_u32(ds::face_buf_ptr, far_make(FACE_SEG, 0));
    ds_set_u32(ds::face_order_ptr, far_make(FACE_SEG, ORDER_OFF));
    ds_set_u32(ds::face_key_ptr, far_make(FACE_SEG, KEY_OFF));
    ds_set_u32(ds::colour_remap_ptr, far_make(FACE_SEG, REMAP_OFF));
    for (int k = 0; k < 32; k++) seg_wr8(FACE_SEG, uint16_t(REMAP_OFF + k), uint8_t(k & 15));
    ds_set_u16(ds::gfx_mode_chosen, 13);
    bytes_put(VEHICLE_SEG, sample_vehicle_models_file());
    ds_set_u32(ds::vehicle_models_ptr, far_make(VEHICLE_SEG, 0));
    bytes_put(CAR_SEG, sample_car_model_file(SAMPLE_CARS[0].model));
    ds_set_u32(ds::object_models_ptr, far_make(CAR_SEG, 0));
    ds_set_u32(ds::lane_buf_ptr, far_make(LANE_SEG, 0));
    for (uint16_t e = 0; e < 160; e++) vehicle_put(e, 0, 0, 0);
    table_counts(0);
    ds_set_u16(ds::near_dist, 1792);
    ds_set_u16(ds::mid_dist, 3584);
    ds_set_u16(ds::static_counts, 0);
    ds_set_u16(uint16_t(ds::static_counts + 2), 0);
    ds_set_u16(ds::face_count, 0);
    ds_set_u16(ds::vertex_count, 0);
    for (uint16_t v : {ds::menu_view, ds::chase_view, ds::replay_on, ds::rivals_on, ds::sound_on, ds::gate_angle,
                       ds::police_cooldown, ds::catch_frames, ds::tickets, ds::colour_tick, ds::light_phase})
      ds_set_u8(v, 0);
    ds_set_u16(ds::lighthouse_obj, 0xFFFF);
    ds_set_u16(ds::gate_objs, 0xFFFF);
    ds_set_u16(uint16_t(ds::gate_objs + 2), 0xFFFF);
    ds_set_u8(ds::gear_changed, 1);
    ds_set_u16(ds::skill, 0);
    ds_set_u16(ds::rain_level, 0);
    ds_set_u16(ds::snow_level, 0);
    ds_set_u16(ds::police_turn_car, 0);
    const uint16_t speeds[4] = {28, 48, 68, 110};
    for (uint16_t i = 0; i < 4; i++) word_put(ds::speed_class, i, speeds[i]);
    ds_set_u8(ds::uturn_wait, 4);
    ds_set_u16(ds::veh_hit_radius, 160);
    ds_set_u32(ds::random_seed, 0);
    ds_set_u16(ds::cam_x, 0);
    ds_set_u16(ds::cam_z, 0);
  }
  void TearDown() override { race_routines_reset(); }
};

}  // namespace traffic_test
