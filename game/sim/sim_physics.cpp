// The car physics.
#include "sim/sim_physics.h"

void car_physics() {}
void overrev_damage() {}
void landing_damage() {}
void random_damage() {}
void bounce_back() {}
uint16_t grip_yaw_limit(int) { return 0; }
int16_t pitch_shear(uint8_t) { return 0; }
double sim_view_heading_get() { return 0; }
