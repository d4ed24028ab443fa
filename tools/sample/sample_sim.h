// The sample game's driving: the key command tables, the fixed-point tables
// of the renderer segment and of the data segment, and the writer of a
// sample car's driving data (the cars' own are in sample_cars.cpp).
//
// Scale of the sample game: 1 world unit = 1/8 m (a map cell is 128 m); a
// height unit is a vertex unit, 1/32 m (so the projection shows heights and
// distances alike); the race runs at 14 ticks, 10.4 frames a second; the
// odometer counts kilometres, so the results' average speeds are km/h
// (200 km/h = car_speed 175000 = ground_speed 85). The cars are tuned for
// leg maps whose gravity word is SAMPLE_GRAVITY.
#pragma once

#include <cstdint>
#include <vector>

#include "image/ds_map.h"
#include "sample/sample_image.h"

constexpr int16_t SAMPLE_GRAVITY = 240;
// car_speed of 1 km/h at 14 frame ticks: 4096 per world unit and step,
// 8 world units a metre, 3.6 km/h per m/s, 8192/1193182 s a tick.
constexpr double SAMPLE_SPEED_PER_KMH = 4096.0 * 8 / 3.6 * 14 * 8192 / 1193182;

void sample_put_sim(sample_image *img);

// Car words 59..93.
struct sample_drive_words {
  int16_t yaw_grip, drag_offset, grip_a, grip_b, drag_div, upshift_rpm, downshift_rpm;
  int16_t air_div, slope_div;
  int16_t ratio[8];  // gear positions R, N, 1st..6th
  int16_t yaw_factor, yaw_div, brake, accel, rpm_div, red_line, force_idle, force_step;
  int16_t shift_throttle, down_throttle, inertia_div, yaw_scale, brake_steer, brake_steer_div;
  int16_t wind_div, slope_follow, slope_follow_div, top_speed;
};
static_assert(sizeof(sample_drive_words) == 35 * 2, "car words 59..93");

struct sample_knob {
  uint8_t x, y;
};
// The knob places from DS:E56D up to gate_size.
constexpr int SAMPLE_KNOB_PLACES = (ds::gate_size - ds::knob_positions) / 2;

// What a car's .LST file says of its driving.
struct sample_car_drive {
  uint8_t gear_max, gate_size;
  uint8_t lever_table[8];                     // lever picture position of each gear position
  sample_knob knobs[SAMPLE_KNOB_PLACES];      // knob place of each lever picture position
  sample_drive_words words;
};

// Writes a car's driving data into its .LST file: the gearbox and lever
// block (DS:E564), the dashboard layout (DS:CC64), the 217 bytes from
// DS:94B8 and the car words 59..93.
void sample_car_driving_data(std::vector<uint8_t> &lst, const sample_car_drive &drive);
