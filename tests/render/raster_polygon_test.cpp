// Polygons into the view buffer: spans and their clipping, the
// checkerboard, triangles, quadrilaterals, lines and points. The expected
// pictures are worked out by hand from the span rules: a span from x = left
// to x = right covers the columns (left - 32) >> 5 up to ((right + 32) >> 5) - 1,
// every edge moves by its step on every row.
#include <gtest/gtest.h>

#include "image/ds_map.h"
#include "image/mem.h"
#include "raster_fixture.h"
#include "render/render_raster.h"

namespace {

// A quadrilateral with vertical sides at x0 and x1 from row top to bottom.
void box(uint16_t x0, uint16_t x1, int16_t top, int16_t bottom) {
  raster_vertex(0, x0, top);
  raster_vertex(1, x1, top);
  raster_vertex(2, x1, bottom);
  raster_vertex(3, x0, bottom);
  raster_draw(raster_face(3, 0, 1, 2, 3));
}

}  // namespace

TEST_F(RasterTest, QuadrilateralClippedAtEachEdgeOfTheView) {
  struct row {
    const char *what;
    uint16_t x0, x1;
    int16_t top, bottom;
    int first_row, last_row, first_col, last_col;
  };
  const row rows[] = {
      {"inside", 320, 448, 5, 8, 5, 8, 9, 14},
      // The left side wrapped to 0xFF00: the span starts at column 0.
      {"left", 0xFF00, 96, 10, 12, 10, 12, 0, 3},
      // The right end beyond the last column is cut there.
      {"right", 0x2700, 0x2900, 20, 22, 20, 22, 311, 319},
      {"top", 320, 448, -3, 2, 0, 2, 9, 14},
      {"bottom", 320, 448, 93, 100, 93, 95, 9, 14},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    view_clear(0);
    box(r.x0, r.x1, r.top, r.bottom);
    expect_view_runs(5, rows_of(r.first_row, r.last_row, r.first_col, r.last_col));
  }
}

TEST_F(RasterTest, CheckerboardOfTheFacesTwoColours) {
  // Colours (a, b) = (1, 2): pixel (0, 0) gets b, pixel (1, 0) gets a.
  ds_set_u16(ds::span_colour, 0x0201);
  box(32, 96, 0, 1);
  EXPECT_EQ(view_window(0, 0, 5, 2), "2121.\n1212.\n");
}

TEST_F(RasterTest, TrianglesAndTheirFlatForms) {
  struct row {
    const char *what;
    uint16_t x[3];
    int16_t y[3];
    std::vector<run> runs;
  };
  const row rows[] = {
      // Long edge left (step 0), the right edge -64 then +64 from the middle vertex.
      {"general", {160, 288, 160}, {2, 4, 6}, {{2, 4, 5}, {3, 4, 7}, {4, 4, 9}, {5, 4, 7}, {6, 4, 5}}},
      {"one row", {0x400, 0x800, 0x600}, {3, 3, 3}, {{3, 31, 64}}},
      // Two on top: steps -128 and 128 towards the bottom vertex.
      {"flat top", {0x400, 0x800, 0x600}, {5, 5, 9}, {{5, 31, 64}, {6, 35, 60}, {7, 39, 56}, {8, 43, 52}, {9, 47, 48}}},
      {"flat bottom", {0x600, 0x400, 0x800}, {5, 9, 9}, {{5, 47, 48}, {6, 43, 52}, {7, 39, 56}, {8, 35, 60}, {9, 31, 64}}},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    view_clear(0);
    for (int i = 0; i < 3; i++) raster_vertex(i, r.x[i], r.y[i]);
    draw_face_polygon(vof(0), vof(1), vof(2));
    expect_view_runs(5, r.runs);
  }
}

TEST_F(RasterTest, QuadrilateralsFollowTheirVertexRing) {
  struct row {
    const char *what;
    uint16_t x[4];
    int16_t y[4];
    std::vector<run> runs;
  };
  const row rows[] = {
      // Both sides switch edges at row 14.
      {"diamond",
       {0x800, 0xA00, 0x800, 0x600},
       {10, 14, 18, 14},
       {{10, 63, 64}, {11, 59, 68}, {12, 55, 72}, {13, 51, 76}, {14, 47, 80},
        {15, 51, 76}, {16, 55, 72}, {17, 59, 68}, {18, 63, 64}}},
      // Three on the top row: the middle one is dropped, a flat-top triangle.
      {"three on top", {0x400, 0x600, 0x800, 0x600}, {5, 5, 5, 9},
       {{5, 31, 64}, {6, 35, 60}, {7, 39, 56}, {8, 43, 52}, {9, 47, 48}}},
      {"four on one row", {0x600, 0x400, 0x700, 0x800}, {3, 3, 3, 3}, {{3, 31, 64}}},
      // An edge along the top row: the sides start at its two ends.
      {"trapezium", {0x400, 0x800, 0x700, 0x500}, {5, 5, 9, 9},
       {{5, 31, 64}, {6, 33, 62}, {7, 35, 60}, {8, 37, 58}, {9, 39, 56}}},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    view_clear(0);
    for (int i = 0; i < 4; i++) raster_vertex(i, r.x[i], r.y[i]);
    raster_draw(raster_face(3, 0, 1, 2, 3));
    expect_view_runs(5, r.runs);
  }
}

TEST_F(RasterTest, SliverDrawsOnePixelPerRowEvenWhenRightIsLeftOfLeft) {
  r3_spans s{};
  s.row = 0;
  s.rows = 3;
  r3_fill_spans(r3_dest_of(R3_VIEW), s, 200, 100);
  expect_view_runs(5, rows_of(0, 2, 5, 5));
}

TEST_F(RasterTest, FacePartlyBehindTheCamera) {
  // The third vertex lies behind (x 0x9400): both edges run off the left of
  // the view, by 573 and 593 angle units a row, and leave it at row 44.
  raster_vertex(0, 0x0400, 40);
  raster_vertex(1, 0x0800, 40);
  raster_vertex(2, 0x9400, 90);
  raster_draw(raster_face(2, 0, 1, 2));
  expect_view_runs(5, {{40, 31, 64}, {41, 13, 45}, {42, 0, 26}, {43, 0, 8}});
}

TEST_F(RasterTest, ClassZeroFacesAreOrEdInAndTheNightGreyOnesLeftOut) {
  ds_set_u8(ds::face_class, 0);
  ds_set_u16(ds::span_colour, 0x0303);
  view_clear(0x10);
  box(320, 448, 5, 8);
  expect_view_runs(0x13, rows_of(5, 8, 9, 14), 0x10);

  ds_set_u16(ds::span_colour, 0x0707);
  ds_set_u8(ds::debug_night, 1);
  view_clear(0x10);
  box(320, 448, 5, 8);
  expect_view_runs(0x10, {}, 0x10);
}

TEST_F(RasterTest, RowCountsBeyondSixteenBitsAndPartsAboveTheView) {
  // A roll can put a vertex 30000 rows above the view and another 30000
  // below: 60001 rows in the first part, which 16 bits cannot hold.
  raster_vertex(0, 0x1000, -30000);
  raster_vertex(1, 0x1800, 30000);
  raster_vertex(2, 0x1000, 30001);
  r3_tri_fill(R3_VIEW, vof(0), vof(1), vof(2));
  expect_view_runs(5, rows_of(0, 95, 127, 128));

  // The first part lies wholly above the view: its edges still move on by
  // all of its rows, and the right edge starts anew at the middle vertex
  // with the step 2048 / 40 = 51.
  view_clear(0);
  raster_vertex(0, 0x1000, -50);
  raster_vertex(1, 0x1800, -10);
  raster_vertex(2, 0x1000, 30);
  r3_tri_fill(R3_VIEW, vof(0), vof(1), vof(2));
  std::vector<run> want;
  for (int y = 0; y <= 30; y++) want.push_back({y, 127, ((0x1820 - 51 * (y + 10)) & ~31) / 32 - 1});
  expect_view_runs(5, want);
}

TEST_F(RasterTest, LinesThinAndWide) {
  struct row {
    const char *what;
    uint16_t x0, x1;
    int16_t y0, y1;
    uint16_t width_bits;
    std::vector<run> runs;
  };
  const row rows[] = {
      {"thin vertical", 0xA00, 0xA00, 10, 14, 0, {{10, 80, 80}, {11, 80, 80}, {12, 80, 80}, {13, 80, 80}, {14, 80, 80}}},
      // Step -160 / 5 rows: each row reaches the next row's column; the last
      // row only its end pixel.
      {"thin diagonal", 0xA00, 0xAA0, 10, 14, 0, {{10, 80, 81}, {11, 81, 82}, {12, 82, 83}, {13, 83, 84}, {14, 84, 84}}},
      {"thin, given bottom first", 0xAA0, 0xA00, 14, 10, 0, {{10, 80, 81}, {11, 81, 82}, {12, 82, 83}, {13, 83, 84}, {14, 84, 84}}},
      // Cut by the bottom of the view: the last row drawn keeps its full step.
      {"thin, cut", 0xA00, 0xAA0, 93, 97, 0, {{93, 80, 81}, {94, 81, 82}, {95, 82, 83}}},
      // Width code 1: width 8 at distance 1024 is arctangent entry 4 (64 units).
      {"wide", 0xA00, 0xA00, 10, 14, 1 << 11, {{10, 77, 82}, {11, 77, 82}, {12, 77, 82}, {13, 77, 82}, {14, 77, 82}}},
  };
  rseg_set_u16(uint16_t(rseg::arctan + 2 * 4), 64);
  ds_set_u8(uint16_t(ds::line_widths + 1), 8);
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    view_clear(0);
    raster_vertex(0, r.x0, r.y0);
    raster_vertex(1, r.x1, r.y1);
    raster_draw(raster_face(1, 0, 1, 0, 0, 0x70, r.width_bits));
    expect_view_runs(5, r.runs);
  }
}

TEST_F(RasterTest, PointsAreBlobsShapedByTheLampsFacing) {
  // Size 64 at distance 1024: arctangent entry 32 (96 units), a blob of
  // 2 x 3 rows. Facing the camera the lamp's sine is full: half-widths 23,
  // 69, 92, 92, 69, 23; seen from the side (bit 13) it is 0.
  rseg_set_u16(uint16_t(rseg::arctan + 2 * 32), 96);
  rseg_set_u16(uint16_t(rseg::quarter_sine + 2 * 127), 0xFFFF);
  rseg_set_u16(rseg::quarter_sine, 0);
  ds_set_u8(ds::point_sizes, 64);
  struct row {
    const char *what;
    uint16_t word0_bits;
    std::vector<run> runs;
  };
  const row rows[] = {
      {"facing", 0, {{37, 158, 160}, {38, 156, 162}, {39, 156, 162}, {40, 156, 162}, {41, 156, 162}, {42, 158, 160}}},
      {"side on", 0x2000, rows_of(37, 42, 159, 160)},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    view_clear(0);
    raster_vertex(0, 0x1400, 40);
    raster_draw(raster_face(0, 0, 0, 0, 0, 0x70, r.word0_bits));
    expect_view_runs(5, r.runs);
  }
  // The plain colour word: its low byte at the even offsets of the run.
  ds_set_u16(ds::span_colour, 0x0B0A);
  raster_draw(raster_face(0, 0, 0));
  EXPECT_EQ(view_window(158, 37, 3, 1), "aba\n");
}

TEST_F(RasterTest, FaceAroundTheCameraFillsBelowOrAboveItsEdges) {
  // Directions 0x1000 (row 80), 0x6000 (row 90), 0xB000 (row 85) surround
  // the viewer. Below: the wedge under edge a-b widens by 64 columns a row,
  // the one under c-a runs off the left; above: full rows down to row 80,
  // then the wedge above a-b narrows to the right edge.
  struct row {
    const char *what;
    uint8_t below_plane;
    std::vector<run> runs;
  };
  std::vector<run> below = {{80, 127, 128}, {81, 0, 192}, {82, 0, 256}};
  for (int y = 83; y <= 95; y++) below.push_back({y, 0, 319});
  std::vector<run> above = rows_of(0, 80, 0, 319);
  above.insert(above.end(), {{81, 191, 319}, {82, 255, 319}, {83, 319, 319}});
  const row rows[] = {{"below", 0, below}, {"above", 1, above}};
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    view_clear(0);
    ds_set_u8(ds::below_plane, r.below_plane);
    raster_vertex(0, 0x6000, 90);
    raster_vertex(1, 0xB000, 85);
    raster_vertex(2, 0x1000, 80);
    fill_around_camera(vof(0), vof(1), vof(2));
    expect_view_runs(5, r.runs);
  }
  EXPECT_EQ(ds_i16(ds::top_row), 0);
}

TEST_F(RasterTest, FaceNamingAVertexPastTheArraysIsNotDrawn) {
  // Index 2000 lies past the 1600 entries: its row would be written over the
  // arrays that follow.
  ds_set_u8(ds::mirror_on, 1);
  std::vector<uint8_t> before(0x400);
  mem_read_block(ds_lin(ds::sprite_key), before.data(), uint32_t(before.size()));
  raster_vertex(0, 0x9400, 0, 1024, int16_t(0x8000));
  raster_vertex(1, 0x9600, 0, 1024, int16_t(0x8000));
  raster_draw(raster_face(2, 0, 1, 2000));
  std::vector<uint8_t> after(before.size());
  mem_read_block(ds_lin(ds::sprite_key), after.data(), uint32_t(after.size()));
  EXPECT_EQ(before, after);
  expect_mirror_runs(5, {});
}

TEST_F(RasterTest, DropMedianKeepsTheOuterPairOfARow) {
  // Vertices 0, 1, 2 passed as a, b, c: a and b come back as the left and
  // the right one, c as the one between them. Along a row, x is read as the
  // signed distance from a's x: the order along the view for x's within
  // half a turn of one another, and one order whatever the x's.
  struct row {
    const char *what;
    int target;
    uint16_t x[3];
    int left, right, middle;
  };
  const row rows[] = {
      {"in the view", R3_VIEW, {0x0400, 0x0100, 0x0800}, 1, 2, 0},
      {"across the view's left edge", R3_VIEW, {0x0100, 0xFF00, 0x0400}, 1, 2, 0},
      // 0x2000 to 0x9000 (behind, on the right) is less than half a turn.
      {"across straight behind", R3_VIEW, {0x2000, 0x7000, 0x9000}, 0, 2, 1},
      {"across straight behind, given from the right", R3_VIEW, {0x9000, 0x2000, 0x7000}, 1, 0, 2},
      // 0x7800, 0xF000 and 0x1000 do not fit in half a turn: by the sign of
      // their differences each lies left of the next in a ring. From a's x
      // they lie at 0, 0x7800, -0x6800: a is the one between.
      {"more than half a turn apart", R3_VIEW, {0x7800, 0xF000, 0x1000}, 2, 1, 0},
      {"more than half a turn apart, b and c changed", R3_VIEW, {0x7800, 0x1000, 0xF000}, 1, 2, 0},
      // From 0xF000: 0, -0x7800, 0x2000.
      {"more than half a turn apart, from another", R3_VIEW, {0xF000, 0x7800, 0x1000}, 1, 2, 0},
      // Mirror x 0x580, 0x780, 0x380: the order turns round.
      {"in the mirror", R3_MIRROR, {0x9400, 0x9000, 0x9800}, 2, 1, 0},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    for (int i = 0; i < 3; i++) raster_vertex(i, r.x[i], 10, 1024, 10);
    uint16_t a = vof(0), b = vof(1), c = vof(2);
    drop_median(r.target, a, b, c);
    EXPECT_EQ(a, vof(r.left));
    EXPECT_EQ(b, vof(r.right));
    EXPECT_EQ(c, vof(r.middle));
  }
}
