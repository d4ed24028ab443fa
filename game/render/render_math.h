// The renderer's small fixed-point routines, shared with the simulation:
// direction angle, polar step, rotation by a byte angle, the height of a
// face's plane under the camera and the ground slope there. They read the
// arctangent, sine and fine-rotation tables of the game image.
#pragma once

#include <cstdint>

// Direction of (x, z): 65536 = a full turn, 0 = +Z, 0x4000 = +X. When not
// null, *out_min gets the smaller and *out_max the larger of |x| and |z|.
uint16_t atan2_xz(int16_t x, int16_t z, uint16_t *out_min, uint16_t *out_max);
// work_b = radius * sin(angle), work_c = radius * cos(angle) (16-bit signed).
void polar(uint16_t angle, int16_t radius);
// Rotates (x, z) in place by the byte angle place_angle.
void rotate_by_heading(int16_t *x, int16_t *z);
// Rotates (x, z) in place by a byte angle: the fine steps (bits 0-5) through
// fine_cos and fine_sin, then the quarter turns (bits 6-7).
void rotate_by_angle(int16_t *x, int16_t *z, uint8_t angle);
// Height of the plane through three vertices (offsets into the vertex
// arrays) at (cam_x4, cam_z4); also sets plane_y and below_plane.
uint16_t plane_height_at_camera(uint16_t first, uint16_t second, uint16_t third);
// slope_roll and slope_pitch from the face under the camera; returns slope_pitch.
int16_t ground_slope_update();
// Roll code of a slope (its low byte taken as a signed byte).
int8_t slope_to_roll_code(int16_t slope);
