// The car on a flat straight road, driven frame by frame as the race does:
// the throttle, the automatic gearbox's shift points, the acceleration and
// top speed, the braking distance, the keyboard steering and its centring,
// landings and climbs, over-revving, reverse, the engine force's widths, and
// the faults the car's arithmetic is kept from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "sim_fixture.h"

using namespace sim_test;

namespace {

void set_word(int n, int16_t v) { ds_set_i16(uint16_t(ds::car_record + 2 * n), v); }

struct shift {
  int frame, from, to;
  uint16_t rpm_before, gs_before;
};

// Holds the accelerator for `frames` frames; the gear changes on the way.
std::vector<shift> accelerate(int frames) {
  std::vector<shift> shifts;
  for (int f = 0; f < frames; f++) {
    int g = gear();
    uint16_t rpm = ds_u16(ds::engine_rpm), gs = ds_u16(ds::ground_speed);
    drive_frame(ACCEL);
    if (gear() != g) shifts.push_back({f, g, gear(), rpm, gs});
  }
  return shifts;
}

TEST(Driving, SampleCarsLoadValidDrivingData) {
  for (int car = 0; car < 2; car++) {
    SCOPED_TRACE(car);
    car_on_road(car);
    EXPECT_EQ(ds_u8(ds::gear_max), 6);  // reverse, neutral, five gears
    for (int divisor : {63, 66, 67, 77, 80, 86, 89, 90, 92}) EXPECT_NE(car_word(divisor), 0) << divisor;
    // The odometer counts sixtieths of a kilometre, so the results' average
    // speeds are km/h: an hour at 1 km/h is 60 drum steps.
    EXPECT_EQ(ds_u8(ds::units_metric), 1);
    double frames_an_hour = 3600 / frames_to_seconds(1);
    EXPECT_NEAR(SAMPLE_SPEED_PER_KMH * frames_an_hour, 60.0 * ds_u32(ds::odo_step), 60.0 * ds_u32(ds::odo_step) * 1e-4);
  }
}

TEST(Driving, ThrottleRisesInStepsOfTwoToThirty) {
  car_on_road(0, 3);  // manual gearbox, in first gear
  ds_set_u8(ds::gear_pos, 2);
  ds_set_u8(ds::kbd_drive_bits, ACCEL);
  for (int poll = 1; poll <= 17; poll++) {
    controls_poll();
    EXPECT_EQ(ds_u8(ds::throttle), std::min(30, 2 * poll)) << poll;
  }
  ds_set_u8(ds::kbd_drive_bits, 0);
  controls_poll();
  EXPECT_EQ(ds_u8(ds::throttle_settle), 1);  // letting go
  EXPECT_EQ(ds_u8(ds::throttle), 30);
  ds_set_u8(ds::kbd_drive_bits, BRAKE);
  controls_poll();
  EXPECT_EQ(ds_u8(ds::throttle), 28);
  EXPECT_EQ(ds_u8(ds::brake_bits), 1);
  ds_set_u8(ds::kbd_drive_bits, ACCEL | BRAKE);  // accelerate wins
  controls_poll();
  EXPECT_EQ(ds_u8(ds::throttle), 30);
  EXPECT_EQ(ds_u8(ds::brake_bits), 0);
  ds_set_u8(ds::kbd_drive_bits, HANDBRAKE);
  controls_poll();
  EXPECT_EQ(ds_u8(ds::throttle), 28);
  EXPECT_EQ(ds_u8(ds::brake_bits), 4);
}

// The lowest ground speeds at which the engine turns at the up-shift speed
// 5600 in first to fourth gear: ground speed x ratio / 16 >= 5600, with the
// ratios 4096, 2600, 1850, 1400 of the first car and 4096, 2700, 2000, 1560
// of the second (5600 x 16 / 2600 = 34.5: 35).
const int UPSHIFT_GROUND_SPEED[2][4] = {{22, 35, 49, 64}, {22, 34, 45, 58}};

TEST(Driving, AutomaticGearboxTakesFirstGearAndShiftsAtItsSpeeds) {
  for (int car = 0; car < 2; car++) {
    SCOPED_TRACE(car);
    car_on_road(car, 0);
    ds_set_u8(ds::kbd_drive_bits, ACCEL);
    controls_poll();  // from neutral: first gear, throttle 2 x word 84 (14)
    EXPECT_EQ(gear(), 1);
    EXPECT_EQ(ds_u8(ds::throttle), 28);
    EXPECT_EQ(ds_u8(ds::gear_changed), 1);

    car_on_road(car, 0);
    std::vector<shift> shifts = accelerate(400);
    ASSERT_EQ(shifts.size(), 5u);
    EXPECT_EQ(shifts[0].to, 1);
    for (int i = 1; i < 5; i++) {
      const shift &s = shifts[size_t(i)];
      EXPECT_EQ(s.to, s.from + 1);
      // Up the first frame the engine turned at the shift point.
      EXPECT_GE(s.rpm_before, 5600);
      int gs = UPSHIFT_GROUND_SPEED[car][s.from - 1];
      EXPECT_GE(s.gs_before, gs);
      EXPECT_LE(s.gs_before, gs + 1);
    }
    EXPECT_EQ(gear(), 5);
  }
}

// Full throttle from standing: the time to a mark, then the top speed, held
// by the engine's limit at ground speed word 93 (86 and 71: car_speed 86 x
// 2048 = 176128, 201.3 km/h, and 71 x 2048 = 145408, 166.2 km/h, straight
// ahead). Above it the speed falls, below it the engine pushes again, by at
// most one frame's gain: the rear grip limit passed on, word 79 x (grip 125
// x gravity 240 x word 62 / 1200) / 4 = 2500 (word 62 400) and 3125 (500).
TEST(Driving, AccelerationAndTopSpeedByCar) {
  struct row {
    int car;
    double mark_kmh, mark_seconds;  // the sample cars' tuning: about 19 s
    int32_t limit, gain;
  } rows[] = {
      {0, 200, 19, 176128, 2500},
      {1, 150, 19, 145408, 3125},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.car);
    car_on_road(r.car, 0);
    int mark = -1;
    for (int f = 0; f < 400; f++) {
      drive_frame(ACCEL);
      if (mark < 0 && speed_kmh() >= r.mark_kmh) mark = f + 1;
    }
    ASSERT_GT(mark, 0);
    EXPECT_NEAR(frames_to_seconds(mark), r.mark_seconds, 2);
    int32_t low = INT32_MAX, high = 0;
    uint16_t top_rpm = 0;
    for (int f = 0; f < 100; f++) {
      drive_frame(ACCEL);
      low = std::min(low, ds_i32(ds::car_speed));
      high = std::max(high, ds_i32(ds::car_speed));
      top_rpm = std::max(top_rpm, ds_u16(ds::engine_rpm));
    }
    EXPECT_GE(high, r.limit);
    EXPECT_LT(high, r.limit + r.gain);
    EXPECT_GT(low, r.limit * 0.97);
    EXPECT_EQ(gear(), 5);
    EXPECT_LE(top_rpm, 6200);  // the red line (word 81): no over-revving
    EXPECT_EQ(ds_u16(ds::car_damage), 0);
  }
}

// Brakes from `kmh` to a stop; the distance in metres and the time.
void brake_from(double kmh, double *metres, double *seconds) {
  while (speed_kmh() < kmh) drive_frame(ACCEL);
  int32_t z = ds_i32(ds::car_z);
  int frames = 0;
  while (ds_i32(ds::car_speed) > 0 && frames < 500) {
    drive_frame(BRAKE);
    frames++;
  }
  *metres = (ds_i32(ds::car_z) - z) / 1024.0;
  *seconds = frames_to_seconds(frames);
}

TEST(Driving, BrakingDistance) {
  struct row {
    int car;
    double kmh, metres, seconds;
  } rows[] = {{0, 100, 42, 3.3}, {0, 200, 137, 5.6}, {1, 100, 44, 3.4}};
  for (const row &r : rows) {
    SCOPED_TRACE(testing::Message() << r.car << " from " << r.kmh);
    car_on_road(r.car, 0);
    double metres = 0, seconds = 0;
    brake_from(r.kmh, &metres, &seconds);
    EXPECT_NEAR(metres, r.metres, r.metres * 0.1);
    EXPECT_NEAR(seconds, r.seconds, 0.5);
    EXPECT_EQ(ds_u8(ds::slide_wheelspin), 0);  // the brakes do not lock
    EXPECT_EQ(gear(), 0);  // and the gearbox is back in neutral
  }
}

TEST(Driving, LettingGoHoldsTheSpeed) {
  car_on_road(0, 0);
  while (speed_kmh() < 100) drive_frame(ACCEL);
  drive_frame(0);
  double kmh = speed_kmh();
  EXPECT_LT(ds_u8(ds::throttle), 30);
  EXPECT_EQ(ds_u8(ds::throttle_settle), 0);
  for (int f = 0; f < 30; f++) drive_frame(0);
  EXPECT_NEAR(speed_kmh(), kmh, 5);  // full throttle would have added 20
}

// The keyboard steering model frame by frame, worked out by hand: a frame
// of 14 ticks is dt = 0.0961194 s; at ground speed 48 the rate is k = 1 /
// (0.5 x 0.62 + 0.28) = 1.694915 a second, (held x 2.2 + 0.45) k while the
// key has been held under 0.25 s (0.107762 after the first frame), 2.5 k
// back across the centre; let go, the wheel centres by exp(-dt / 0.15) =
// 0.526873 a frame and stops below 0.01. The wheel position is the nearest
// integer to 16 x position + 16.
TEST(Driving, SteeringRampAndCentring) {
  car_on_road(0, 0);
  ds_set_u16(ds::ground_speed, 48);
  ds_set_i32(ds::car_speed, 48 * 2048);
  struct row {
    uint8_t bits, centring;
    double pos;
    uint8_t wheel;
  } rows[] = {
      // Right held: slow at first, then k a second, up to full lock.
      {RIGHT, 1, 0.107762, 18}, {RIGHT, 1, 0.249974, 20}, {RIGHT, 1, 0.412888, 23}, {RIGHT, 1, 0.575802, 25},
      {RIGHT, 1, 0.738717, 28}, {RIGHT, 1, 0.901631, 30}, {RIGHT, 1, 1.0, 32},      {RIGHT, 1, 1.0, 32},
      // Left across the centre.
      {LEFT, 1, 0.592714, 25}, {LEFT, 1, 0.185428, 19},
      // Let go: the wheel centres.
      {0, 1, 0.097697, 18}, {0, 1, 0.051474, 17}, {0, 1, 0.027120, 16}, {0, 1, 0.014289, 16}, {0, 1, 0.0, 16},
      // Without centring the wheel stays where it was left; both keys centre it.
      {RIGHT, 0, 0.107762, 18}, {0, 0, 0.107762, 18}, {LEFT | RIGHT, 0, 0.056777, 17},
  };
  int frame = 0;
  for (const row &r : rows) {
    SCOPED_TRACE(++frame);
    ds_set_u8(ds::wheel_centring, r.centring);
    ds_set_u8(ds::drive_bits, r.bits);
    steer_frame();
    EXPECT_NEAR(steer_pos_get(), r.pos, 1e-6);
    EXPECT_EQ(ds_u8(ds::wheel_pos), r.wheel);
  }
}

TEST(Driving, FullLockAtSpeedSlidesAndTheCarFollowsItsHeading) {
  car_on_road(0, 0);
  while (speed_kmh() < 150) drive_frame(ACCEL);
  for (int f = 0; f < 15; f++) drive_frame(ACCEL | RIGHT);
  EXPECT_EQ(ds_u8(ds::slide_yaw), 1);
  EXPECT_GT(int16_t(ds_u16(ds::car_heading) - ds_u16(ds::travel_heading)), 0);
  for (int f = 0; f < 60 && ds_u8(ds::slide_yaw); f++) drive_frame(ACCEL);
  drive_frame(ACCEL);
  EXPECT_EQ(ds_u8(ds::slide_yaw), 0);
  EXPECT_EQ(ds_u16(ds::car_heading), ds_u16(ds::travel_heading));
  EXPECT_GT(ds_u16(ds::car_heading), 0x0800);  // turned right
}

TEST(Driving, ReverseFromStandstill) {
  car_on_road(0, 3);
  ds_set_u8(ds::gear_pos, 0);
  drive_frame(ACCEL);
  EXPECT_EQ(ds_i32(ds::car_speed) < 0, true);
  int32_t z = ds_i32(ds::car_z);
  for (int f = 0; f < 10; f++) drive_frame(ACCEL);
  EXPECT_LT(ds_i32(ds::car_z), z);  // backwards along the heading
  EXPECT_EQ(ds_u16(ds::travel_heading), 0);
}

TEST(Driving, ShiftingIntoReverseAtSpeedBreaksIt) {
  for (uint16_t gs : {20, 21}) {
    car_on_road(0, 3);
    ds_set_u8(ds::gear_pos, 1);
    ds_set_i32(ds::car_speed, gs * 2048);
    ds_set_u16(ds::ground_speed, gs);
    gear_down();
    EXPECT_EQ(gear(), -1);
    EXPECT_EQ(ds_u8(ds::throttle), 8);  // 2 x word 85
    EXPECT_EQ(ds_u16(ds::car_damage), gs > 20 ? 0x100 : 0) << gs;
  }
}

// A step that meets the floor `n` position units above the car.
void land(int skill, int32_t n, int32_t vel_y) {
  car_on_road(0, skill);
  ds_set_u8(ds::gear_pos, 2);
  ds_set_u32(ds::random_seed, 0);  // a landing breaks the gear in
  ds_set_u8(ds::crash_grace, 0);
  int32_t floor = ROAD_HEIGHT * 128;
  ds_set_i32(ds::car_vel_y, vel_y);
  ds_set_i32(ds::car_y, floor - n - vel_y);
  car_physics();
}

TEST(Driving, LandingsByTheirDepth) {
  car_on_road(0);
  int32_t r = ds_i16(ds::landing_scale) / 16;
  ASSERT_GT(r, 0);
  struct row {
    int skill;
    int32_t n, vel_y;
    bool damage, crash;
  } rows[] = {
      {3, 15 * r - 1, 0, false, false}, {3, 15 * r, 0, true, false},    {3, 30 * r - 1, 0, true, false},
      {3, 30 * r, 0, false, true},      {8, 10 * r, 0, true, false},     {8, 20 * r, 0, false, true},
      {0, 18 * r, 0, false, false},     {0, 36 * r, 0, false, true},     {3, 15 * r, -100, true, false},
  };
  for (const row &w : rows) {
    SCOPED_TRACE(testing::Message() << "skill " << w.skill << " n " << w.n);
    land(w.skill, w.n - (w.vel_y < 0 ? -w.vel_y : 0), w.vel_y);
    EXPECT_EQ(ds_u16(ds::car_damage) != 0, w.damage);
    EXPECT_EQ(ds_u8(ds::crash_pending) != 0, w.crash);
    EXPECT_EQ(ds_i32(ds::car_y), ROAD_HEIGHT * 128 + 1);
  }
}

// Driving up a road whose floor rises `rise` height units every frame: each
// step meets the floor below the car, n = rise x 128 position units deep on
// the first, and takes it as a landing, climbing with (F - car_y) / 8 =
// rise x 16. The steepest sample hill climbs 256 height units a map cell
// (4096 vertex units), 10.8 a frame at the cars' 201 km/h (car_speed / 32
// position units a step, 32 to a vertex unit): a rise of 14 is more. With
// landing_scale 900 x 16 a depth n of (18 - skill) x 900 or more damages,
// (36 - 2 skill) x 900 crashes.
TEST(Driving, ClimbingIsALandingByItsDepth) {
  struct row {
    int skill;
    int16_t rise;
    bool damage, crash;
  } rows[] = {
      {0, 14, false, false}, {3, 14, false, false}, {8, 14, false, false},  // the sample hills
      {8, 80, true, false},   // 10240 >= 10 x 900
      {8, 150, false, true},  // 19200 >= 20 x 900
  };
  for (const row &r : rows) {
    SCOPED_TRACE(testing::Message() << "skill " << r.skill << " rise " << r.rise);
    car_on_road(0, r.skill);
    ds_set_u8(ds::gear_pos, 6);
    ds_set_u32(ds::random_seed, 0);  // a landing's damage breaks the gear in
    ds_set_u8(ds::crash_pending, 0);
    for (int f = 1; f <= 30 && !ds_u8(ds::crash_pending); f++) {  // a crash ends the drive
      ds_set_i32(ds::car_speed, 176128);
      int16_t floor = int16_t(ROAD_HEIGHT + f * r.rise);
      ds_set_u16(ds::ground_y, uint16_t(floor));
      car_physics();
      if (f == 1) {
        EXPECT_EQ(ds_i32(ds::car_vel_y), r.rise * 16);
        EXPECT_EQ(ds_i32(ds::car_y), floor * 128 + 1);
      }
    }
    EXPECT_EQ(ds_u16(ds::car_damage) != 0, r.damage);
    EXPECT_EQ(ds_u8(ds::crash_pending) != 0, r.crash);
  }
}

TEST(Driving, OverRevvingBreaksTheEngineOnEveryFourthOverflow) {
  car_on_road(0, 3);
  set_word(79, 0);  // the speed stays: the engine turns at 6400, red line + 200
  ds_set_u8(ds::gear_pos, 2);
  ds_set_i32(ds::car_speed, 52200);
  ds_set_u32(ds::random_seed, 0);
  int damaged_at = -1;
  for (int f = 1; f <= 20 && damaged_at < 0; f++) {
    car_physics();
    ASSERT_EQ(ds_u16(ds::engine_rpm), 6400);
    if (ds_u16(ds::car_damage)) damaged_at = f;
  }
  EXPECT_EQ(damaged_at, 16);  // 4 a frame: an overflow every 4 frames, damage on the 4th
  EXPECT_EQ(ds_u16(ds::car_damage), 0x20);  // the engine
}

TEST(Driving, NoGripSpinsTheWheels) {
  car_on_road(0, 0);
  ds_set_u8(ds::gear_pos, 2);
  ds_set_u8(ds::throttle, 30);
  ds_set_u8(ds::surface, 14);
  car_physics();
  EXPECT_EQ(ds_u16(ds::grip), 0);
  EXPECT_EQ(ds_u8(ds::slide_wheelspin), 1);
  EXPECT_EQ(ds_i32(ds::car_speed), 0);
}

TEST(Driving, BounceBackReturnsToThePositionOfTwoStepsAgo) {
  car_on_road(0, 0);
  int32_t z0 = 0;
  for (int f = 0; f < 40; f++) {
    drive_frame(ACCEL);
    if (f == 36) z0 = ds_i32(ds::car_z);
  }
  bounce_back();
  EXPECT_EQ(ds_i32(ds::car_z), z0);
  EXPECT_EQ(ds_u8(ds::shake_frames), 4);
}

// ---- faults the arithmetic is kept from ---------------------------------------------------

TEST(DrivingFaults, SensitivityOutsideOneToNineSteersAsItsLimit) {
  auto heading_after = [](uint8_t sensitivity) {
    car_on_road(0, 0);
    while (speed_kmh() < 60) drive_frame(ACCEL);
    ds_set_u8(ds::steer_sensitivity, sensitivity);
    for (int f = 0; f < 5; f++) drive_frame(ACCEL | LEFT);
    return ds_u16(ds::car_heading);
  };
  EXPECT_EQ(heading_after(0), heading_after(1));
  EXPECT_EQ(heading_after(200), heading_after(9));
  EXPECT_NE(heading_after(1), heading_after(9));
}

TEST(DrivingFaults, GearMaxAboveSevenStopsAtSeven) {
  car_on_road(0, 3);
  ds_set_u8(ds::gear_max, 9);
  for (uint8_t p = 0; p < 8; p++) ds_set_u8(uint16_t(ds::lever_table + p), uint8_t(10 + p));
  ds_set_u8(ds::gear_pos, 6);
  gear_up_gate();
  EXPECT_EQ(ds_u8(ds::gear_pos), 7);
  EXPECT_EQ(ds_u8(ds::lever_target), 17);
  gear_up_gate();
  EXPECT_EQ(ds_u8(ds::gear_pos), 7);
  // The broken-gear bit of the top gear is bit 15, within the word.
  ds_set_u16(ds::car_damage, 0x8000);
  ds_set_i32(ds::car_speed, 20000);
  car_physics();
  EXPECT_EQ(ds_u16(ds::car_damage), 0x8000);
}

// The engine force of one step in first gear, worked out by hand: ((word 83
// x throttle + word 82) x (rpm + 512)) >> 10 with the product in 32 bits,
// minus (rpm squared, low 16 bits) / 30. The engine speed is ground speed x
// word 70 (word 80 = 1); the car stands still before the step, so the inertia
// term is 0.
TEST(DrivingFaults, EngineForceProductIsCutToThirtyTwoBits) {
  struct row {
    const char *what;
    int16_t w82, w83;
    uint8_t throttle;
    uint16_t gs, ratio;  // engine speed gs x ratio
    uint16_t damage;
    int32_t force;
  } rows[] = {
      // rpm 32256: rpm + 512 = 2^15, and rpm squared = 0x3E040000 has no low bits.
      {"65535 x 2^15 stays below 2^31", 15, 2184, 30, 32, 1008, 0, 65535 * 32},
      {"65536 x 2^15 = 2^31 wraps to -2^31", 16, 2184, 30, 32, 1008, 0, -2097152},
      // 32767 x 31 = 1015777 = 7 x 2^17 + 98273, and 98273 - 2^17 = -32799.
      {"1015777 x 2^15 wraps to -32799 x 2^15", 32767, 32767, 30, 32, 1008, 0, -32799 * 32},
      // rpm 1000: 1024 x 1512 >> 10 = 1512; 1000000 = 0xF4240, 0x4240 / 30 = 565.
      {"the square's low 16 bits", 1024, 0, 0, 10, 100, 0, 1512 - 565},
      // rpm 1: -1000 x 513 = -513000, shifted down to -501.
      {"a negative product shifts down", -1000, 0, 0, 1, 1, 0, -501},
      {"engine damage divides towards zero", -1000, 0, 0, 1, 1, 0x20, -125},
      {"and the broken gear once more", -1000, 0, 0, 1, 1, 0x420, -31},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    car_on_road(0, 0);
    set_word(82, r.w82);
    set_word(83, r.w83);
    set_word(80, 1);
    set_word(70, int16_t(r.ratio));
    set_word(63, 32767);  // the engine drag stays within its 32 bits
    ds_set_u8(ds::gear_pos, 2);
    ds_set_u8(ds::throttle, r.throttle);
    ds_set_u16(ds::car_damage, r.damage);
    ds_set_i32(ds::car_speed, r.gs * 2048 + 1000);  // straight ahead: ground speed car_speed / 2048
    car_physics();
    ASSERT_EQ(ds_u16(ds::engine_rpm), r.gs * r.ratio);
    ASSERT_EQ(ds_i32(ds::rpm_inertia), 0);
    EXPECT_EQ(ds_i32(ds::engine_force), r.force);
  }
}

TEST(DrivingFaults, ZeroDivisorsAndOverflowingQuotientsEndTheProgram) {
  struct row {
    int word;
    int16_t value;
  } rows[] = {{63, 0}, {66, 0}, {67, 0}, {77, 0}, {80, 0}, {89, 0}, {90, 0}, {92, 0}, {80, 1}};
  for (const row &r : rows) {
    SCOPED_TRACE(r.word);
    EXPECT_EXIT(
        {
          car_on_road(0, 0);
          for (int f = 0; f < 30; f++) drive_frame(ACCEL);
          ds_set_u16(ds::slope_pitch, 5);
          set_word(r.word, r.value);
          if (r.value == 1) set_word(70, 32767);  // 32767 x ground speed: no 16-bit quotient
          drive_frame(ACCEL);
          exit(0);
        },
        testing::ExitedWithCode(3), "integer divide by 0");
  }
}

TEST(DrivingFaults, TheLastFloorIsReadBeforeItIsReplaced) {
  // Falling at 3000 with the floor 10 units lower than the last step's, the
  // car has come 200 below it: the floor's drop lifts 1280 off the impact,
  // which stays a landing (2000 - 80 under 36 R with R = 70).
  car_on_road(0, 0);
  ds_set_i16(ds::landing_scale, 70 * 16);
  car_physics();  // the floor seen at ROAD_HEIGHT
  int32_t floor = (ROAD_HEIGHT - 10) * 128;
  ds_set_u16(ds::ground_y, uint16_t(ROAD_HEIGHT - 10));
  ds_set_i32(ds::car_vel_y, -3000);
  ds_set_i32(ds::car_y, floor - 200 + 3000);
  ds_set_u8(ds::crash_pending, 0);
  car_physics();
  EXPECT_EQ(ds_u8(ds::crash_pending), 0);
  EXPECT_EQ(ds_i32(ds::car_vel_y), 3000 / 8);  // bounced
}

}  // namespace
