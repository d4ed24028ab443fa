// The rasteriser tests' common set-up: the sample image loaded, a view
// buffer and a mirror buffer of their own with their row tables, the full
// window as view_setup leaves it, and helpers to place projected vertices
// and read the pictures back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class RasterTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

constexpr uint16_t VIEW_SEG = 0x8000;
constexpr uint16_t MIRROR_SEG = 0x8800;
constexpr int VIEW_W = 320;
constexpr int VIEW_H = 96;
constexpr int MIRROR_W = 88;
constexpr int MIRROR_H = 19;

// The full window (320 x 96, W = 0x2800, horizon row 56) as view_setup
// leaves it: the view values and the clip operands.
void raster_full_view();
// Settled vertical tables for the vertical projection of either target:
// a level vertex (dy = 0) lies on the horizon, one at dy = -D / 2 or D / 2
// 38 rows below or above it, one at dy = -D 427 - 213 = 214 rows below.
void raster_vertical_tables();
// Vertex i projected at screen x `sx` and row `sy` (its mirror row `my`).
void raster_vertex(int i, uint16_t sx, int16_t sy, uint16_t dist = 1024, int16_t my = int16_t(0x8000));
inline uint16_t vof(int i) { return uint16_t(2 * i); }

uint8_t view_px(int x, int y);
uint8_t mirror_px(int x, int y);
void view_clear(uint8_t colour);
void mirror_clear(uint8_t colour);

// A picture as runs of one colour: row, first and last column.
struct run {
  int row, first, last;
};
// One run a row, rows first_row..last_row, the same columns.
std::vector<run> rows_of(int first_row, int last_row, int first_col, int last_col);
// Every pixel of the view (or the mirror) is `colour` inside the runs and
// `background` elsewhere; the first differing pixel is reported.
void expect_view_runs(uint8_t colour, const std::vector<run> &runs, uint8_t background = 0);
void expect_mirror_runs(uint8_t colour, const std::vector<run> &runs, uint8_t background = 0);
// A face record at FACE_SEG:0 as the world builder leaves it: word 0 the
// kind and first vertex, words 1-3 the other vertices, the class in the high
// byte of word 3. Returns the far address of its word 1.
constexpr uint16_t FACE_SEG = 0x9000;
uint32_t raster_face(int kind, int v0, int v1, int v2 = 0, int v3 = 0, uint8_t cls = 0x70,
                     uint16_t word0_bits = 0);
// draw_face_dispatch for the face record whose word 1 is at face_far.
void raster_draw(uint32_t face_far);
// A window of the view as text, one line a row: '.' for 0, '1'..'9', then
// 'a'.. for 10 upwards.
std::string view_window(int x, int y, int w, int h);
