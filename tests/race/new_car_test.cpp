// A new car (life_reset): after F6 or a crash it stands on the oldest of the
// saved road positions, otherwise where it is; the colour remap and the
// detail level are applied again; the last car's damage, gear, crash,
// replay and overlay state is cleared; no police car pursues it.
#include <gtest/gtest.h>

#include "image/ds_map.h"
#include "image/mem.h"
#include "image/race_routines.h"
#include "race_fixture.h"
#include "sim/sim_replay.h"

namespace {

// What a new car starts with, and the value each field had before.
struct field_case {
  const char *name;
  uint16_t at;
  int bytes;  // 1 or 2
  uint16_t before, after;
};

const field_case NEW_CAR_FIELDS[] = {
    {"car_damage", ds::car_damage, 2, 0x4321, 0},
    {"flash_frames", ds::flash_frames, 1, 2, 0},
    {"gate_angle and the byte above it", ds::gate_angle, 2, 0x0505, 0},
    {"car_roll", ds::car_roll, 1, 0xFD, 0},
    {"slope_roll", ds::slope_roll, 1, 3, 0},
    {"pitch_rate_base", ds::pitch_rate_base, 2, 0xFFF0, 0},
    {"slope_pitch", ds::slope_pitch, 2, 24, 0},
    {"replay_on", ds::replay_on, 1, 2, 0},
    {"crash_pending", ds::crash_pending, 1, 1, 0},
    {"replay_request", ds::replay_request, 1, 1, 0},
    {"overrev_phase", ds::overrev_phase, 1, 3, 0},
    {"chase_view", ds::chase_view, 1, 1, 0},
    {"shake_frames", ds::shake_frames, 1, 9, 0},
    {"sprite_list_count", ds::sprite_list_count, 2, 77, 0},
    {"steer_key_held", ds::steer_key_held, 1, 1, 0},
    {"drive_bits", ds::drive_bits, 1, 0x21, 0},
    {"throttle_settle", ds::throttle_settle, 1, 1, 0},
    {"gear_changed", ds::gear_changed, 1, 1, 0},
    {"replay_paused", ds::replay_paused, 1, 1, 0},
    {"replay_exit", ds::replay_exit, 1, 1, 0},
    {"throttle", ds::throttle, 1, 30, 0},
    {"wiper_phase", ds::wiper_phase, 1, 6, 0},
    {"the first screen drop", ds::screen_drops, 1, 0x11, 0},
    {"the last screen drop", uint16_t(ds::screen_drops + 63), 1, 0x22, 0},
    {"sprite 0's id", ds::spr_id, 2, 0x010B, 0},
    {"sprite 8's id", uint16_t(ds::spr_id + 16), 2, 4, 0},
    {"clock_phase and the byte above it", ds::clock_phase, 2, 0x1234, 0xFF00},
    {"radar_shown", ds::radar_shown, 1, 3, 255},
    {"light_timer", ds::light_timer, 1, 40, 1},
    {"gear_pos: neutral", ds::gear_pos, 1, 5, 1},
    {"crash_grace", ds::crash_grace, 1, 0, 50},
    {"return_road_req", ds::return_road_req, 1, 1, 0},
};

void put(uint16_t at, int bytes, uint16_t v) {
  if (bytes == 1) ds_set_u8(at, uint8_t(v));
  else ds_set_u16(at, v);
}

uint16_t get(uint16_t at, int bytes) { return bytes == 1 ? ds_u8(at) : ds_u16(at); }

int pursuits_cleared;

class NewCar : public RaceImage {
 protected:
  void SetUp() override {
    RaceImage::SetUp();
    race_routines.police_pursuit_clear = [] { pursuits_cleared++; };
    pursuits_cleared = 0;
    // Three saved road positions, newest first, and the car elsewhere.
    const uint16_t hist[12] = {0x1100, 0x0220, 400, 0x4000, 0x1200, 0x0230, 410, 0x4040,
                               0x1300, 0x0240, 420, 0x80C0};
    for (int i = 0; i < 12; i++) ds_set_u16(uint16_t(ds::road_pos_hist + 2 * i), hist[i]);
    ds_set_u16(ds::eye_height, 20);
    ds_set_u16(ds::spr_x, 0x2000);
    ds_set_u16(ds::spr_z, 0x0300);
    ds_set_u16(ds::spr_y, 500);
    ds_set_u16(ds::car_heading_view, 0xC000);
  }
};

TEST_F(NewCar, EveryFieldStartsAfresh) {
  for (const field_case &f : NEW_CAR_FIELDS) put(f.at, f.bytes, f.before);
  life_reset();
  for (const field_case &f : NEW_CAR_FIELDS) EXPECT_EQ(get(f.at, f.bytes), f.after) << f.name;
  EXPECT_EQ(pursuits_cleared, 1);
}

struct place_case {
  const char *what;
  uint8_t return_road_req, replay_request;
  bool to_road;
};

const place_case PLACE_CASES[] = {
    {"after F6", 1, 0, true},
    {"after a crash", 0, 1, true},
    {"a car lost otherwise, or a leg's start", 0, 0, false},
};

TEST_F(NewCar, AfterF6OrACrashTheCarStandsOnTheOldestRoadPosition) {
  for (const place_case &c : PLACE_CASES) {
    SCOPED_TRACE(c.what);
    SetUp();
    ds_set_u8(ds::return_road_req, c.return_road_req);
    ds_set_u8(ds::replay_request, c.replay_request);
    life_reset();
    if (c.to_road) {
      EXPECT_EQ(ds_u16(ds::spr_x), 0x1300);
      EXPECT_EQ(ds_u16(ds::obj_x), 0x1300);
      EXPECT_EQ(ds_u16(ds::spr_z), 0x0240);
      EXPECT_EQ(ds_u16(ds::obj_z), 0x0240);
      EXPECT_EQ(ds_u16(ds::spr_y), 420);
      EXPECT_EQ(ds_u16(ds::obj_y8), (420 - 20) * 8);
      EXPECT_EQ(ds_u16(ds::car_heading_view), 0x80C0);
      EXPECT_EQ(ds_u16(ds::obj_heading), 0x4040);  // (0x80 - 64) in both bytes
    } else {
      EXPECT_EQ(ds_u16(ds::spr_x), 0x2000);
      EXPECT_EQ(ds_u16(ds::spr_z), 0x0300);
      EXPECT_EQ(ds_u16(ds::spr_y), 500);
      EXPECT_EQ(ds_u16(ds::car_heading_view), 0xC000);
    }
  }
}

// The colour remap and the detail level, as a new car finds them.
TEST_F(NewCar, AppliesTheColourRemapAndTheDetailLevel) {
  struct row {
    uint8_t detail;
    uint16_t near;
  } rows[] = {{0, 768}, {1, 1088}, {2, 1792}};
  for (const row &r : rows) {
    ds_set_u8(ds::debug_night, 0);
    ds_set_u16(ds::snow_level, 4);
    for (uint16_t k = 0; k < 32; k++) ds_set_u8(uint16_t(TEST_REMAP + k), 0xEE);
    ds_set_u8(ds::detail_level, r.detail);
    ds_set_u16(ds::near_dist, 0);
    life_reset();
    EXPECT_EQ(ds_u16(ds::near_dist), r.near) << int(r.detail);
    EXPECT_EQ(ds_u8(uint16_t(TEST_REMAP + 8)), 0);  // by day code 8 is drawn in colour 0
    EXPECT_EQ(ds_u8(uint16_t(TEST_REMAP + 2)), 7);  // and in snow code 2 white
    EXPECT_EQ(ds_u8(uint16_t(TEST_REMAP + 5)), 5);
  }
}

}  // namespace
