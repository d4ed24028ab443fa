// Polygon rasterisation of the classic 3D view: points, lines, triangles and
// quadrilaterals filled as horizontal spans with the two-colour
// checkerboard, the face that lies under the camera, and the sky and the
// ground drawn before the faces.
//
// Every primitive takes its target: R3_VIEW draws into the view buffer
// (320 bytes a row), R3_MIRROR into the rear-view mirror (88 bytes a row),
// whose flipped, half-resolution mapping of the same angular coordinates
// the primitives apply themselves. Vertices are passed as offsets 2i into
// the vertex arrays.
#pragma once

#include <cstdint>

constexpr int R3_VIEW = 0;
constexpr int R3_MIRROR = 1;

// Five clip values P0..P4 of a span filler.
struct r3_clip {
  uint16_t p[5];
};

// Where a target's spans go: its buffer, row table, rows and clip records.
struct r3_dest {
  uint16_t seg;        // paragraph of the buffer
  uint16_t row_table;  // DS offset of the buffer's row offsets
  int row_limit;       // rows 0 .. row_limit - 1 are drawn
  r3_clip fill, fill_class0, blob, thin;
};

// A later part of a polygon: its rows, and the edges that start anew at it
// (restart bit 0 the left edge, bit 1 the right edge) from x with their
// steps; the first row of the part is one step on from x.
struct r3_part {
  int rows;
  uint8_t restart;
  uint16_t x_l, x_r;
  int16_t step_l, step_r;
};

// One polygon's spans: the first part from `row` with its two edge steps,
// then up to two more parts. The DOS program kept this in the words at
// DS:BAAF..BACE (span_rows, span_step_l, span_x2_l ...); the row counts are
// counted in int here, as a roll can take them far outside 16 bits.
struct r3_spans {
  int row;          // first row (span_row)
  int rows;         // rows of the first part
  int16_t step_l;   // subtracted from the left x after every row
  int16_t step_r;   // likewise the right x
  r3_part next[2];  // rows 0: no such part
};

// The target's buffer and clip records.
r3_dest r3_dest_of(int target);
// A vertex's x and row as the target sees them (the mirror flips and halves
// the x; its rows are vtx_my).
uint16_t r3_vertex_x(int target, uint16_t v);
int r3_vertex_row(int target, uint16_t v);

// ---- span fillers ----------------------------------------------------------
// Filled spans from left - 32 to right + 32 in the checkerboard of
// span_colour (OR-ed into the buffer for a class-0 face).
void r3_fill_spans(const r3_dest &d, const r3_spans &s, uint16_t left, uint16_t right);
// A blob in the plain colour word: `rows` rows from `row` around x; the
// half-width starts at half_width and after row k (k = 1, 2 ...) changes by
// grow - k * shrink.
void r3_blob_spans(const r3_dest &d, int row, int rows, uint16_t x, int half_width, int grow,
                   int shrink);
// A thin line in the plain colour word: on each row the run from x to
// x - step, both ends included; the last row only its end pixel unless the
// view cut the line.
void r3_thin_spans(const r3_dest &d, int row, int rows, uint16_t x, int16_t step);

// ---- primitives --------------------------------------------------------------
void r3_tri_fill(int target, uint16_t a, uint16_t b, uint16_t c);
// The vertex ring is (q0, q1, q2, q3); `segment` is that of the face record.
void r3_quad_fill(int target, uint16_t q3, uint16_t q0, uint16_t q1, uint16_t q2, uint16_t segment);
void quad_fill(uint16_t q3, uint16_t q0, uint16_t q1, uint16_t q2, uint16_t segment);
// A line from q0 (at x0) to q1 (at x1); word0_far addresses the face's word 0.
void r3_line_draw(int target, uint16_t q1, uint16_t q0, uint16_t x1, uint16_t x0, uint32_t word0_far);
void line_draw(uint16_t q1, uint16_t q0, uint16_t x1, uint16_t x0, uint32_t word0_far);
// A point (a lamp) drawn as a blob; word0 is the face's word 0.
void r3_point_draw(int target, uint16_t v, uint16_t word0);
// Of three vertices on one row, puts the middle one (by the target's x) in c.
void drop_median(int target, uint16_t &a, uint16_t &b, uint16_t &c);
// Fills from span_row down to the edge from (x0, row of va) to (x1, row of
// vb), or from that edge down to `limit`. The rows are vtx_sy in the view
// and vtx_my / 2 in the mirror.
void r3_fill_above_edge(int target, uint16_t x0, uint16_t x1, uint16_t va, uint16_t vb);
void r3_fill_below_edge(int target, int limit, uint16_t x0, uint16_t x1, uint16_t va, uint16_t vb);

// ---- faces -------------------------------------------------------------------
// One face record: q0, q1 its first two vertices, word0_kind its word 0 &
// 0xC0FF, face_far the far address of its word 1. span_colour, face_class
// and face_record are set by the caller.
void draw_face_dispatch(uint16_t q0, uint16_t q1, uint16_t word0_kind, uint32_t face_far);
// One triangle, with the handling of the face under the camera.
void draw_face_polygon(uint16_t q0, uint16_t q1, uint16_t q2);
// The face that surrounds the camera: the view below (or above) its edges.
void fill_around_camera(uint16_t a, uint16_t b, uint16_t c);
// Sky and ground of the frame (the view buffer is cleared to them).
void sky_ground_draw();

// Sets this module's entries of the race's routine table.
void render_raster_install();
