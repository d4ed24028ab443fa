// The player's car: engine, gears, brakes, grip, steering and yaw, flight
// and landing, body pitch, over-revving, skid sounds and damage.
#pragma once

#include <cstdint>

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
