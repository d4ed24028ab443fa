// The renderer's fixed-point routines.
#include "render/render_math.h"

uint16_t atan2_xz(int16_t, int16_t, uint16_t *, uint16_t *) { return 0; }
void polar(uint16_t, int16_t) {}
void rotate_by_heading(int16_t *, int16_t *) {}
uint16_t plane_height_at_camera(uint16_t, uint16_t, uint16_t) { return 0; }
int16_t ground_slope_update() { return 0; }
int8_t slope_to_roll_code(int16_t) { return 0; }
