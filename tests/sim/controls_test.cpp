// The controls without a picture: the chase camera keys, the gated lever,
// the joystick and mouse steering, the weather level steps, and the code
// pointers of the key commands.
#include <gtest/gtest.h>

#include "image/codeptr.h"
#include "image/modules.h"
#include "sim_fixture.h"

using namespace sim_test;

namespace {

TEST(Controls, TheRegistryHoldsTheKeyCommandsBesideTheSoundDriver) {
  test_load_sample_image();
  codeptr_reset();
  modules_init();
  EXPECT_EQ(codeptr_count(), 68);
  // Every entry of the sample's key tables has its routine.
  for (int c = 0x40; c <= 0x7F; c++)
    EXPECT_TRUE(codeptr_known(CODESEG_KEYS, rseg_u16(uint16_t(rseg::key_commands + 2 * (c - 0x40))))) << c;
  for (int f = 0; f < 10; f++) EXPECT_TRUE(codeptr_known(CODESEG_KEYS, ds_u16(uint16_t(ds::fkey_commands + 2 * f))));
}

TEST(Controls, ChaseCameraKeys) {
  struct row {
    uint8_t bits;
    uint8_t range, yaw;
    int16_t pitch;
    uint16_t rise;
  } rows[] = {
      {ACCEL, 56, 0x10, 0, 100},         // closer (from 67: the low bits cleared first)
      {BRAKE, 72, 0x10, 0, 100},         // farther
      {LEFT, 64, 0x14, 0, 100},          {RIGHT, 64, 0x0C, 0, 100},
      {ACCEL | RIGHT, 64, 0x10, 8, 100}, {BRAKE | RIGHT, 64, 0x10, -8, 100},
      {ACCEL | LEFT, 64, 0x10, 0, 104},  {BRAKE | LEFT, 64, 0x10, 0, 96},
      {ACCEL | BRAKE, 64, 0x10, 0, 100},  // no movement for other pairs
  };
  for (const row &r : rows) {
    SCOPED_TRACE(int(r.bits));
    car_on_road(0);
    ds_set_u8(ds::chase_view, 1);
    ds_set_u8(ds::chase_cam_range, 67);
    ds_set_u8(ds::chase_cam_yaw, 0x10);
    ds_set_i16(ds::chase_cam_pitch, 0);
    ds_set_u16(ds::chase_cam_rise, 100);
    ds_set_u8(ds::kbd_drive_bits, r.bits);
    controls_poll();
    EXPECT_EQ(ds_u8(ds::chase_cam_range), r.range);
    EXPECT_EQ(ds_u8(ds::chase_cam_yaw), r.yaw);
    EXPECT_EQ(ds_i16(ds::chase_cam_pitch), r.pitch);
    EXPECT_EQ(ds_u16(ds::chase_cam_rise), r.rise);
    EXPECT_EQ(ds_u8(ds::chase_cam_manual), 1);
    EXPECT_EQ(ds_u8(ds::throttle), 0);  // never the car
    EXPECT_EQ(gear(), 0);
  }
  // The limits: no closer than 16, no wrap past 248, pitch and rise bounded.
  car_on_road(0);
  ds_set_u8(ds::chase_view, 1);
  const struct {
    uint8_t bits;
    uint16_t var;
    int start, end;
  } limits[] = {{ACCEL, ds::chase_cam_range, 16, 16}, {BRAKE, ds::chase_cam_range, 248, 248},
                {ACCEL | RIGHT, ds::chase_cam_pitch, 48, 48}, {BRAKE | RIGHT, ds::chase_cam_pitch, -24, -24},
                {ACCEL | LEFT, ds::chase_cam_rise, 320, 320}, {BRAKE | LEFT, ds::chase_cam_rise, 46, 46}};
  for (const auto &l : limits) {
    if (l.var == ds::chase_cam_range) ds_set_u8(l.var, uint8_t(l.start));
    else ds_set_u16(l.var, uint16_t(l.start));
    ds_set_u8(ds::kbd_drive_bits, l.bits);
    controls_poll();
    EXPECT_EQ(l.var == ds::chase_cam_range ? int(ds_u8(l.var)) : int(ds_i16(l.var)), l.end) << int(l.bits);
  }
}

TEST(Controls, GatedLeverChangesGateByKeyAndGearInsideItByItself) {
  car_on_road(1, 3);  // manual gearbox, gates of two gears
  ASSERT_EQ(ds_u8(ds::gate_size), 2);
  // The lever goes to the second car's picture of the new gear: positions
  // 0, 2, 4, 6, 9, 11, 14 for reverse, neutral, first .. fifth.
  struct row {
    void (*key)();
    uint8_t from, to, lever;
  } rows[] = {
      {gear_up_gate, 1, 2, 4},    // neutral to first
      {gear_up_gate, 2, 4, 9},    // first to third: the next gate
      {gear_up_gate, 3, 4, 9},    // second to third
      {gear_up_gate, 4, 6, 14},   // third to fifth
      {gear_up_gate, 6, 6, 14},   // no gate above
      {gear_down_gate, 6, 5, 11}, // fifth to fourth: the last gear of the gate below
      {gear_down_gate, 5, 3, 6},  // fourth to second
      {gear_down_gate, 3, 1, 2},  // second: out of the first gate to neutral
      {gear_down_gate, 2, 1, 2},
      {gear_down_gate, 1, 0, 0},
  };
  for (const row &r : rows) {
    ds_set_u8(ds::gear_pos, r.from);
    r.key();
    EXPECT_EQ(ds_u8(ds::gear_pos), r.to) << int(r.from);
    EXPECT_EQ(ds_u8(ds::lever_target), r.lever) << int(r.from);
  }
  // Inside a gate the gearbox shifts by itself: up at the shift point
  // unless the gate ends there, down with the throttle shut.
  struct shift_row {
    uint8_t from;
    uint16_t rpm;
    uint8_t throttle, to;
  } shifts[] = {{2, 5600, 30, 3}, {3, 5600, 30, 3}, {4, 5600, 30, 5}, {3, 1000, 0, 2}, {4, 1000, 0, 4}, {3, 1000, 10, 3}};
  for (const shift_row &s : shifts) {
    ds_set_u8(ds::gear_pos, s.from);
    ds_set_u16(ds::engine_rpm, s.rpm);
    ds_set_u8(ds::throttle, s.throttle);
    auto_shift();
    EXPECT_EQ(ds_u8(ds::gear_pos), s.to) << int(s.from) << " at " << s.rpm;
  }
}

TEST(Controls, ShiftModifierWithThePedalsChangesGear) {
  car_on_road(0, 3);
  ds_set_u8(ds::kbd_drive_bits, SHIFT | ACCEL);
  controls_poll();
  EXPECT_EQ(gear(), 1);
  controls_poll();  // the lever still moves: no second shift
  EXPECT_EQ(gear(), 1);
  ds_set_u8(ds::lever_pos, ds_u8(ds::lever_target));
  ds_set_u8(ds::throttle, 20);
  ds_set_u8(ds::kbd_drive_bits, SHIFT | BRAKE);
  controls_poll();
  EXPECT_EQ(gear(), 0);
  EXPECT_EQ(ds_u8(ds::throttle), 18);  // the brake branch follows
  EXPECT_EQ(ds_u8(ds::brake_bits), 1);
}

// Enter held with the accelerator changes up each time the lever picture
// has arrived in its new gate (a step every other frame, two steps a gear
// on the straight lever): several changes in a row, never two while the
// lever moves.
TEST(Controls, EnterChangesUpAgainEachTimeTheLeverArrives) {
  car_on_road(0, 3);
  std::vector<int> change_frames;
  int gear_before = gear();
  for (int f = 0; f < 40 && gear() < 5; f++) {
    drive_frame(SHIFT | ACCEL);
    if (gear() == gear_before) continue;
    EXPECT_EQ(gear(), gear_before + 1) << "frame " << f;
    change_frames.push_back(f);
    gear_before = gear();
  }
  ASSERT_EQ(change_frames.size(), 5u) << "neutral to first, then up to fifth";
  for (size_t i = 1; i < change_frames.size(); i++)
    EXPECT_GE(change_frames[i] - change_frames[i - 1], 2) << "change " << i << ": the lever's two steps";
}

TEST(Controls, ProportionalJoystickSteering) {
  struct row {
    uint16_t min, centre, max, x;
    uint8_t wheel;
  } rows[] = {
      {0, 128, 255, 128, 16}, {0, 128, 255, 255, 31}, {0, 128, 255, 0, 0},    {0, 128, 255, 192, 23},
      {0, 128, 255, 64, 8},   {128, 128, 128, 128, 16}, {128, 128, 128, 200, 16},  // no span: centred
      {128, 128, 255, 100, 16},
  };
  for (const row &r : rows) {
    car_on_road(0);
    ds_set_u16(ds::joystick_on, 1);
    ds_set_u8(ds::joystick_analog, 1);
    ds_set_u16(ds::joy_x_min, r.min);
    ds_set_u16(ds::joy_x_centre, r.centre);
    ds_set_u16(ds::joy_x_max, r.max);
    ds_set_u16(ds::joy_x, r.x);
    ds_set_u8(ds::joy_drive_bits, RIGHT);
    controls_poll();
    EXPECT_EQ(ds_u8(ds::wheel_pos), r.wheel) << r.x;
    ds_set_u8(ds::joy_drive_bits, 0);  // let go: centred
    controls_poll();
    EXPECT_EQ(ds_u8(ds::wheel_pos), 16);
  }
  // The joystick pulled back brakes with both brakes.
  car_on_road(0, 3);
  ds_set_u8(ds::gear_pos, 2);
  ds_set_u8(ds::throttle, 10);
  ds_set_u8(ds::joy_drive_bits, BRAKE);
  controls_poll();
  EXPECT_EQ(ds_u8(ds::brake_bits), 5);
  EXPECT_EQ(ds_u8(ds::throttle), 6);
}

}  // namespace
