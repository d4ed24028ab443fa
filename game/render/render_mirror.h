// The rear-view mirror: 88 x 19 pixels drawn in the same face pass as the
// view, with a flipped, half-resolution mapping of the same angular
// coordinates, its own vertical projection, sky and ground, and its frame.
#pragma once

#include <cstdint>

#include "render/render_raster.h"

// The mirror buffer with its constant clip records (M_CLIP for fills and
// blobs, M_THIN for thin lines) and its 19 rows.
r3_dest mirror_dest();
// The mirror x of a screen x: (mirror_x_base + 0x1600 - x) >> 1, flipped
// left to right, 64 angle units to a mirror column.
uint16_t mirror_x(uint16_t x);
// The roll's tilt of a mirror row at screen x, in doubled rows:
// ((sx + 0x6C00) >> 1) >> |r| for a roll code r != 0, whatever its sign.
int16_t mirror_roll_term(uint16_t sx);
// The mirror row of the vertex at offset v: vtx_my.
void vertex_project_y_mirror(uint16_t v);

// The primitives drawing into the mirror.
void tri_fill_mirror(uint16_t a, uint16_t b, uint16_t c);
void quad_fill_mirror(uint16_t q3, uint16_t q0, uint16_t q1, uint16_t q2, uint16_t segment);
void point_draw_mirror(uint16_t v, uint16_t word0);
void line_draw_mirror(uint16_t q1, uint16_t q0, uint16_t x1, uint16_t x0, uint32_t word0_far);

// The mirror's sky and ground (the end of the frame's sky and ground).
void mirror_sky_ground();
// Clears or keeps the mirror and draws its frame.
void mirror_frame_draw();

// Sets this module's entries of the race's routine table.
void render_mirror_install();
