// The rasteriser tests' common set-up: the sample image loaded, a view
// buffer and a mirror buffer of their own with their row tables, the full
// window's view values and clip operands, and helpers to place projected
// vertices and read the pictures back.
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

// The view values and the clip operands of a window W angle units wide.
void raster_view_mode(uint16_t width, int rows, int horizon);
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
// Every pixel of the view (or the mirror) is `colour` inside the runs and
// `background` elsewhere; the first differing pixel is reported.
void expect_view_runs(uint8_t colour, const std::vector<run> &runs, uint8_t background = 0);
void expect_mirror_runs(uint8_t colour, const std::vector<run> &runs, uint8_t background = 0);
// A window of the view as text, one line a row: '.' for 0, '1'..'9', then
// 'a'.. for 10 upwards.
std::string view_window(int x, int y, int w, int h);
