// World building: the visible cells' models and objects into the frame's
// vertex and face arrays, the angular projection and the face order.
#pragma once

#include <cstdint>

// Rebuilds the static scene when the camera changed cell or direction class.
void world_build_visible();
// A model found in its directory: the directory's far address, the model's
// (0 for none) and the trim (the faces left off its end).
struct model_lookup {
  uint32_t directory, model;
  uint16_t trim;
};
model_lookup model_look_up(uint16_t model, int is_object);
// Places one model (a cell model, or an object's model when is_object) with
// the current placement state: its vertices, faces and sprites.
void model_place(uint16_t model, int is_object);
// Transforms `count` model vertices (Y at the far address `source`, then X
// and Z) into the vertex arrays; returns the far address past them.
uint32_t model_emit_vertices(uint32_t source, uint16_t count);
// Appends `count` model faces from `source`; returns the far address past them.
uint32_t model_emit_faces(uint32_t source, uint16_t count);
// A model vertex sheared by the tilt code (heights by X) and turned by the
// byte angle, as the placement does.
void vertex_turn(int16_t *y, int16_t *x, int16_t *z, int8_t tilt, uint8_t angle);
// The two drawing colours (low byte, high byte) of a model face from the
// colour codes in bits 11-15 of its words 1 and 2.
uint16_t face_colours(uint16_t w1, uint16_t w2);
// One model vertex through place_tilt and place_angle, not stored.
void vertex_rotate(uint32_t source, uint16_t stride, int16_t *out_y, int16_t *out_x, int16_t *out_z);
// Screen x, distance and depth key of every vertex.
void vertices_project();
// The angular projection of a point at (dx, dz) from the camera (vertex
// scale): its screen x, and the cosine of its angle off the nearer axis with
// the larger of |dx| and |dz|, whose quotient (larger << 16) / cosine is its
// distance.
struct xz_projection {
  uint16_t sx, cosine, larger;
};
xz_projection project_xz(uint16_t dx, uint16_t dz, uint16_t heading);
// The elevation in view rows (from the horizon) of a point dy above the
// camera at distance dist: the base word and the vertical table's entry.
int16_t elevation_of(uint16_t dy, uint16_t dist);
// The roll's shear of a row at screen x: ((sx - view_centre_col) >> |r|),
// negated for a positive roll code r (a shift of 15 or more leaves the sign).
int16_t roll_shear(uint16_t sx);
// Screen row of the vertex at offset v (2 x its index): vtx_sy, computed on demand.
void vertex_project_y(uint16_t v);
void face_order_reset();
// Depth keys of the faces, then the sort (quicksort after a rebuild, else a bubble pass).
void faces_sort_keys();
void faces_bubble_sort(uint16_t first, uint16_t last);
void faces_quicksort(uint16_t first, uint16_t last);
void face_swap(uint16_t segment, uint16_t offset_a, uint16_t offset_b);
void obj_ranges_clear();
// The object table's counts as every loop over it takes them: a leg map may
// hold any words there, the loops keep to moving <= vehicles <= entries <= 160.
uint16_t obj_entries_in_use();   // obj_count
uint16_t obj_vehicles_in_use();  // obj_vehicle_count
uint16_t obj_moving_in_use();    // obj_moving_count
// Sets this module's entries of the race's routine table.
void render_world_install();
