// The rear-view mirror.
#include "render/render_mirror.h"

#include <cstdlib>

#include "image/ds_map.h"
#include "image/mem.h"
#include "image/race_routines.h"
#include "render/render_world.h"

namespace {

constexpr int MIRROR_COLS = 88;
constexpr int MIRROR_ROWS = 19;
constexpr uint16_t MIRROR_BYTES = MIRROR_COLS * MIRROR_ROWS;
constexpr uint16_t MIRROR_SPAN = 0x1600;  // angle units across the mirror's 88 columns
// mirror_x halves its input, so the whole 0x1600 span ends at 0x0B00 in mirror x, and the sky and
// ground fills run from 0 to here.
constexpr uint16_t MIRROR_X_END = MIRROR_SPAN / 2;
constexpr r3_clip M_CLIP = {{0x0B00, 0x8B00, 0x0AE0, 0x0B00, 0x0AE0}};
constexpr r3_clip M_THIN = {{0x0AE0, 0x8AE0, 0x0AE0, 0x0AE0, 0x0AE0}};
constexpr int HORIZON_ROW = 15;   // the mirror's horizon at level pitch, in doubled rows
constexpr int VERTEX_ROW = 10;    // the row of a vertex at the camera's height
constexpr int ROLL_WIDTH = 1408;  // half the mirror's width in the doubled rows of the horizon

constexpr uint8_t GREY = 7;
constexpr uint8_t FRAME_LIGHT = 8;
constexpr uint8_t FRAME_DARK = 0;
constexpr uint16_t EDGE_OFFSET = 4650;        // the view-buffer byte below the mirror's left edge
constexpr uint16_t EDGE_OFFSET_SMALL = 4610;  // the same in the small window
constexpr int EDGE_WIDTH = 84;

// The elevation of vertex v in view rows from the horizon.
int16_t elevation(uint16_t v) {
  uint16_t dy = uint16_t(ds_u16(uint16_t(ds::vtx_y + v)) - ds_u16(ds::cam_y));
  return elevation_of(dy, ds_u16(uint16_t(ds::vtx_dist + v)));
}

void frame_pixel(int row, int col, uint8_t colour) {
  // Rows are exactly 88 bytes, so (row, col) is row * 88 + col with no row table, unlike the r3
  // primitives, which go through mirror_row_offsets.
  seg_wr8(ds_u16(ds::mirror_buf_seg), uint16_t(row * MIRROR_COLS + col), colour);
}

void view_pixel(uint16_t off, uint8_t colour) { seg_wr8(ds_u16(ds::view_buf_seg), off, colour); }

}  // namespace

r3_dest mirror_dest() {
  r3_dest d;
  d.seg = ds_u16(ds::mirror_buf_seg);
  d.row_table = ds::mirror_row_offsets;
  d.row_limit = MIRROR_ROWS;
  // Fills, class-0 fills and blobs share one clip record; only thin lines clip against M_THIN.
  d.fill = d.fill_class0 = d.blob = M_CLIP;
  d.thin = M_THIN;
  return d;
}

int16_t mirror_roll_term(uint16_t sx) {
  int8_t r = ds_i8(ds::cam_roll);
  if (r == 0) return 0;
  // The sum wraps at 16 bits and shifts arithmetically: sx = 0x9400 gives 0, so that column never
  // tilts, while sx = 0x1400 gives 0x8000, so h = -16384, which roll code 3 turns into -2048.
  int16_t h = int16_t(int16_t(uint16_t(sx + 0x6C00)) >> 1);
  int n = std::abs(int(r)) & 0x1F;
  // Codes above 14 shift by 15, which leaves only 0 or -1.
  return int16_t(h >> (n > 14 ? 15 : n));
}

uint16_t mirror_x(uint16_t x) {
  return uint16_t(int16_t(uint16_t(ds_u16(ds::mirror_x_base) + MIRROR_SPAN - x)) >> 1);
}

void vertex_project_y_mirror(uint16_t v) {
  int e = elevation(v) - mirror_roll_term(ds_u16(uint16_t(ds::vtx_sx + v)));
  int16_t y = int16_t(uint16_t(e - ds_u16(ds::car_pitch)));
  // The halving rounds down: y = -5 gives -3, so row 7; y = 6 gives row 13.
  ds_set_i16(uint16_t(ds::vtx_my + v), int16_t((y >> 1) + VERTEX_ROW));
}

void tri_fill_mirror(uint16_t a, uint16_t b, uint16_t c) { r3_tri_fill(R3_MIRROR, a, b, c); }

void quad_fill_mirror(uint16_t q3, uint16_t q0, uint16_t q1, uint16_t q2, uint16_t segment) {
  r3_quad_fill(R3_MIRROR, q3, q0, q1, q2, segment);
}

void point_draw_mirror(uint16_t v, uint16_t word0) { r3_point_draw(R3_MIRROR, v, word0); }

void line_draw_mirror(uint16_t q1, uint16_t q0, uint16_t x1, uint16_t x0, uint32_t word0_far) {
  r3_line_draw(R3_MIRROR, q1, q0, x1, x0, word0_far);
}

void mirror_sky_ground() {
  if (ds_u8(ds::outside_layout) || !ds_u8(ds::mirror_on)) return;
  ds_set_u8(ds::mirror_clobbered, 0);
  ds_set_i16(ds::span_row, -1);

  // The horizon in doubled rows; the roll tilts it by the same amount either way.
  int p = -ds_i16(ds::car_pitch);
  int r = ds_i8(ds::cam_roll), n = std::abs(r) & 0x1F;
  int row_l = (p >> 1) + HORIZON_ROW, row_r = row_l;
  // With pitch 0 and roll code 3, d = 176, row_l = -73 and row_r = 279. Codes 11 to 14 already
  // make d zero, and codes above 14 skip the tilt, so both leave the horizon level.
  if (r != 0 && n <= 14) {
    int d = ROLL_WIDTH >> n;
    row_l = ((p - d) >> 1) + HORIZON_ROW;
    row_r = row_l + 2 * d;
  }
  // The edge fills take their end rows from the first two vtx_my entries. Those words are borrowed
  // for the horizon and restored after both fills, so those vertices keep the rows
  // vertex_project_y_mirror gave them.
  uint16_t saved0 = ds_u16(ds::vtx_my), saved1 = ds_u16(uint16_t(ds::vtx_my + 2));
  ds_set_i16(ds::vtx_my, int16_t(row_l));
  ds_set_i16(uint16_t(ds::vtx_my + 2), int16_t(row_r));
  ds_set_u16(ds::span_colour, ds_u16(ds::sky_colour));
  r3_fill_above_edge(R3_MIRROR, 0, MIRROR_X_END, 0, 2);
  ds_set_u16(ds::span_colour, ds_u16(ds::ground_colour));
  r3_fill_below_edge(R3_MIRROR, MIRROR_ROWS, 0, MIRROR_X_END, 0, 2);
  ds_set_u16(ds::vtx_my, saved0);
  ds_set_u16(uint16_t(ds::vtx_my + 2), saved1);
}

void mirror_frame_draw() {
  if (ds_u8(ds::outside_layout)) return;
  bool on = ds_u8(ds::mirror_on) != 0;
  // The buffer is greyed when mirror_clobbered is set, or when the mirror is off and an earlier
  // frame with it on set mirror_redraw; nothing here clears mirror_redraw.
  if (ds_u8(ds::mirror_clobbered) || (!on && ds_u8(ds::mirror_redraw))) {
    ds_set_u8(ds::mirror_clobbered, 0);
    for (uint16_t i = 0; i < MIRROR_BYTES; i++) seg_wr8(ds_u16(ds::mirror_buf_seg), i, GREY);
  }
  if (on) ds_set_u8(ds::mirror_redraw, 1);

  // Rows 0 to 2 get no frame. Each side is a light outer column and a dark inner one, with an
  // extra light column at rows 3 to 5 and 18.
  for (int row = 3; row < MIRROR_ROWS; row++) {
    frame_pixel(row, 0, FRAME_LIGHT);
    frame_pixel(row, MIRROR_COLS - 1, FRAME_LIGHT);
    frame_pixel(row, 1, FRAME_DARK);
    frame_pixel(row, MIRROR_COLS - 2, FRAME_DARK);
  }
  for (int row : {3, 4, 5, 18}) {
    frame_pixel(row, 2, FRAME_LIGHT);
    frame_pixel(row, MIRROR_COLS - 3, FRAME_LIGHT);
  }

  // The edge above the mirror in the view buffer.
  uint16_t o = ds_u8(ds::window_size) ? EDGE_OFFSET_SMALL : EDGE_OFFSET;
  view_pixel(uint16_t(o - 1), FRAME_LIGHT);
  view_pixel(uint16_t(o + EDGE_WIDTH), FRAME_LIGHT);
  // View-buffer rows are 320 bytes apart: a dark line of 84 pixels with a light line under it and
  // a light pixel at each end.
  for (int i = 0; i < EDGE_WIDTH; i++) {
    view_pixel(uint16_t(o + i), FRAME_DARK);
    view_pixel(uint16_t(o + 320 + i), FRAME_LIGHT);
  }
}

// Of this module's routines, only mirror_frame_draw goes into the race's routine table.
void render_mirror_install() { race_routines.mirror_frame_draw = mirror_frame_draw; }
