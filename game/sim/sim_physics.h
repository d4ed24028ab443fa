// The player's car: engine, gears, brakes, grip, steering and yaw, flight
// and landing, body pitch, over-revving, skid sounds and damage.
#pragma once

#include <cstdint>

#include "image/ds_map.h"
#include "image/mem.h"

// One step of the car, once per race frame.
void car_physics();
void overrev_damage();
void landing_damage();
void random_damage();
// The car back to its position of two steps ago (the collision code's bounce).
void bounce_back();
// The yaw limit for car word `word` (61 or 62).
uint16_t grip_yaw_limit(int word);
// The tilt code for a pitch byte.
int16_t pitch_shear(uint8_t pitch);
// The car's heading with its fraction, for the enhanced view.
double sim_view_heading_get();
// The module's own state back to rest: the fine heading follows car_heading
// again, no yaw, no floor seen yet.
void sim_physics_reset();

// Parameter word n of the loaded car's record (DS:118A + 2n).
inline int16_t car_word(int n) { return ds_i16(uint16_t(ds::car_record + 2 * n)); }
