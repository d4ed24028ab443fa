// The sample game's driving: the key command tables, the fixed-point tables
// of the renderer segment and of the data segment, and the driving data of
// the two sample cars.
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

#include "sample/sample_image.h"

constexpr int16_t SAMPLE_GRAVITY = 240;
// car_speed of 1 km/h at 14 frame ticks: 4096 per world unit and step,
// 8 world units a metre, 3.6 km/h per m/s, 8192/1193182 s a tick.
constexpr double SAMPLE_SPEED_PER_KMH = 4096.0 * 8 / 3.6 * 14 * 8192 / 1193182;

void sample_put_sim(sample_image *img);
// Writes sample car `car` (0 or 1)'s driving data into its .LST file: the
// gearbox and lever block (DS:E564), the dashboard layout (DS:CC64), the 217
// bytes from DS:94B8 and the car words 59..93.
void sample_car_driving_data(std::vector<uint8_t> &lst, int car);
