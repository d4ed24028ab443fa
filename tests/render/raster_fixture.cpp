/*
 * Sets up the emulated memory each rasteriser test starts from: two zeroed buffers at VIEW_SEG and
 * MIRROR_SEG with row-offset tables pointing into them, the full window as view_setup leaves it,
 * and fixed camera, colour and row values. A test then places vertices with raster_vertex, builds
 * a face record with raster_face and draws it through raster_draw. It reads the picture back
 * through view_px, mirror_px, the expect_*_runs checks or view_window. Every helper works on that
 * shared memory, so SetUp must run first.
 */
#include "raster_fixture.h"

#include "hcd_test_support.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "image/race_routines.h"
#include "render/render.h"
#include "render/render_raster.h"

void RasterTest::SetUp() {
  test_load_sample_image();
  race_routines_reset();
  ds_set_u16(ds::view_buf_seg, VIEW_SEG);
  ds_set_u16(ds::mirror_buf_seg, MIRROR_SEG);
  // Entry r holds r * VIEW_W, so row 2 starts at byte 640; the last view row, 95, starts at 30400,
  // which fits in 16 bits.
  for (int r = 0; r < VIEW_H; r++) ds_set_u16(uint16_t(ds::view_row_offsets + 2 * r), uint16_t(r * VIEW_W));
  for (int r = 0; r < MIRROR_H; r++) ds_set_u16(uint16_t(ds::mirror_row_offsets + 2 * r), uint16_t(r * MIRROR_W));
  // A segment times 16 is its linear address; the whole 64 KiB is cleared, more than either
  // picture uses.
  mem_fill(uint32_t(VIEW_SEG) * 16, 0, 0x10000);
  mem_fill(uint32_t(MIRROR_SEG) * 16, 0, 0x10000);
  raster_full_view();  // mirror_x_base 0x8900
  ds_set_u8(ds::mirror_on, 0);
  ds_set_u8(ds::outside_layout, 0);
  ds_set_u8(ds::face_class, 0x70);
  ds_set_u8(ds::debug_night, 0);
  ds_set_u16(ds::span_colour, 0x0505);
  ds_set_i16(ds::span_row, 0);
  ds_set_i16(ds::top_row, 96);
  ds_set_u16(ds::cam_heading, 0);
  ds_set_i8(ds::cam_roll, 0);
  ds_set_u16(ds::car_pitch, 0);
  ds_set_u16(ds::obj_count, 0);
}

// Resetting again keeps one test's routine state out of the next.
void RasterTest::TearDown() { race_routines_reset(); }

void raster_full_view() {
  ds_set_u8(ds::menu_view, 0);
  ds_set_u8(ds::window_size, 0);
  view_setup();
  // Copied after view_setup so the horizon starts at the row view_setup computed.
  ds_set_i16(ds::horizon_row, ds_i16(ds::view_horizon));
}

void raster_vertical_tables() {
  // A "+" row at 1E12:1AFA, a "-" row at 1E12:1EFA, chosen through
  // octant_tab_offset[0, 1, 4, 5].
  const uint16_t offsets[8] = {0, 0x400, 0, 0x400, 0x400, 0, 0x400, 0};
  for (int i = 0; i < 8; i++) ds_set_u16(uint16_t(ds::octant_tab_offset + 2 * i), offsets[i]);
  // Base rows 0 and 1 (|dy| below the distance) 0, 4 and 5 a quarter turn.
  const int16_t bases[8] = {0, 0, 0, 0, 427, -427, 0, 0};
  for (int i = 0; i < 8; i++) ds_set_i16(uint16_t(ds::vert_row_base + 2 * i), bases[i]);
  rseg_set_u16(rseg::vert_table_a + 0, 0);
  rseg_set_u16(rseg::vert_table_b + 0, 0);
  rseg_set_u16(rseg::vert_table_a + 512, 38);               // ratio 1/2 below: 38 rows down
  rseg_set_u16(rseg::vert_table_b + 512, uint16_t(-38));    // ratio 1/2 above
  rseg_set_u16(rseg::vert_table_b + 1022, uint16_t(-213));  // ratio 511/512
  rseg_set_u16(rseg::vert_table_b + 1024, 0x7777);          // one word past the row
}

void raster_vertex(int i, uint16_t sx, int16_t sy, uint16_t dist, int16_t my) {
  ds_set_u16(uint16_t(ds::vtx_sx + 2 * i), sx);
  ds_set_i16(uint16_t(ds::vtx_sy + 2 * i), sy);
  ds_set_u16(uint16_t(ds::vtx_dist + 2 * i), dist);
  ds_set_i16(uint16_t(ds::vtx_my + 2 * i), my);
}

// The offset wraps at 16 bits, so callers must keep x and y inside the buffer.
uint8_t view_px(int x, int y) { return seg_rd8(VIEW_SEG, uint16_t(y * VIEW_W + x)); }
uint8_t mirror_px(int x, int y) { return seg_rd8(MIRROR_SEG, uint16_t(y * MIRROR_W + x)); }
void view_clear(uint8_t colour) { mem_fill(uint32_t(VIEW_SEG) * 16, colour, VIEW_W * VIEW_H); }
void mirror_clear(uint8_t colour) { mem_fill(uint32_t(MIRROR_SEG) * 16, colour, MIRROR_W * MIRROR_H); }

namespace {

// Every run has the same colour, so overlapping runs are harmless; ASSERT_EQ returns at the first
// wrong pixel.
void expect_runs(uint8_t (*px)(int, int), int w, int h, uint8_t colour, const std::vector<run> &runs,
                 uint8_t background) {
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      uint8_t want = background;
      for (const run &r : runs)
        if (r.row == y && x >= r.first && x <= r.last) want = colour;
      ASSERT_EQ(int(px(x, y)), int(want)) << "pixel (" << x << ", " << y << ")";
    }
}

}  // namespace

void expect_view_runs(uint8_t colour, const std::vector<run> &runs, uint8_t background) {
  expect_runs(view_px, VIEW_W, VIEW_H, colour, runs, background);
}

void expect_mirror_runs(uint8_t colour, const std::vector<run> &runs, uint8_t background) {
  expect_runs(mirror_px, MIRROR_W, MIRROR_H, colour, runs, background);
}

std::string view_window(int x, int y, int w, int h) {
  std::string s;
  for (int r = 0; r < h; r++) {
    for (int c = 0; c < w; c++) {
      uint8_t v = view_px(x + c, y + r);
      // For example 5 gives '5', 10 gives 'a', and 36 wraps back to 'a'.
      s += v == 0 ? '.' : v < 10 ? char('0' + v) : char('a' + (v - 10) % 26);
    }
    s += '\n';
  }
  return s;
}

std::vector<run> rows_of(int first_row, int last_row, int first_col, int last_col) {
  std::vector<run> v;
  // Returns an empty list when first_row is above last_row.
  for (int y = first_row; y <= last_row; y++) v.push_back({y, first_col, last_col});
  return v;
}

uint32_t raster_face(int kind, int v0, int v1, int v2, int v3, uint8_t cls, uint16_t word0_bits) {
  // With no masking, kind 3 sets 0xC000 and v0 and word0_bits are OR'd into the low bits. cls 0x80
  // with v3 = 3 gives word 3 = 0x8003.
  seg_wr16(FACE_SEG, 0, uint16_t((kind << 14) | word0_bits | v0));
  seg_wr16(FACE_SEG, 2, uint16_t(v1));
  seg_wr16(FACE_SEG, 4, uint16_t(v2));
  seg_wr16(FACE_SEG, 6, uint16_t((cls << 8) | v3));
  return far_make(FACE_SEG, 2);
}

void raster_draw(uint32_t face_far) {
  // Word 0 sits two bytes before face_far. raster_face(3, 0, 1, ...) gives vertex offsets 0 and 2,
  // and the flags 0xC000 are kept by the 0xC0FF mask.
  uint16_t w0 = far_rd16(far_add(face_far, uint16_t(-2)));
  draw_face_dispatch(vof(w0 & 0x7FF), vof(far_rd16(face_far) & 0x7FF), w0 & 0xC0FF, face_far);
}
