// The rear-view mirror: faces behind the car drawn flipped at half
// resolution, the mirror's vertical projection, its sky and ground, and its
// frame.
#include <gtest/gtest.h>

#include "image/ds_map.h"
#include "image/mem.h"
#include "raster_fixture.h"
#include "render/render_mirror.h"
#include "render/render_raster.h"

namespace {

constexpr uint8_t STALE = 0x33;

// A quadrilateral from x0 to x1 (screen x), rows 4..7 in the view and in the mirror.
void scene_box(uint16_t x0, uint16_t x1) {
  raster_vertex(0, x0, 4, 1024, 4);
  raster_vertex(1, x1, 4, 1024, 4);
  raster_vertex(2, x1, 7, 1024, 7);
  raster_vertex(3, x0, 7, 1024, 7);
  raster_draw(raster_face(3, 0, 1, 2, 3));
}

}  // namespace

TEST_F(RasterTest, SameSceneAheadAndInTheMirror) {
  // Ahead: x 0x1200..0x1600, columns 143..176 of the view. Half a turn
  // round (straight behind, mirror_x_base 0x8900) it maps to mirror x
  // 1664..1152, flipped and halved: columns 35..52 around the mirror's middle.
  ds_set_u8(ds::mirror_on, 1);
  scene_box(0x1200, 0x1600);
  expect_view_runs(5, rows_of(4, 7, 143, 176));
  expect_mirror_runs(5, {});

  view_clear(0);
  scene_box(0x9200, 0x9600);
  expect_view_runs(5, {});
  expect_mirror_runs(5, rows_of(4, 7, 35, 52));

  // Behind on the left (x 0x9800..0x9A00) shows on the left of the mirror.
  mirror_clear(0);
  scene_box(0x9800, 0x9A00);
  expect_mirror_runs(5, rows_of(4, 7, 19, 28));

  // With the mirror off nothing is drawn behind.
  ds_set_u8(ds::mirror_on, 0);
  mirror_clear(0);
  scene_box(0x9200, 0x9600);
  expect_mirror_runs(5, {});
}

TEST_F(RasterTest, TrianglesLinesAndPointsBehindInTheMirror) {
  // Screen x 0x9F00 - 2m shows at mirror x m (32 to a mirror column): the
  // mirror flips and halves. Rows are the mirror rows given.
  ds_set_u8(ds::mirror_on, 1);
  // A lamp's facing in the mirror takes 5120 for half the width, whatever
  // the view's (here 15 x 256 would read sine entry 118, set to 0).
  ds_set_u8(ds::view_width16, 15);
  rseg_set_u16(uint16_t(rseg::quarter_sine + 2 * 127), 0xFFFF);
  rseg_set_u16(uint16_t(rseg::quarter_sine + 2 * 118), 0);
  // Width 8 at distance 1024: arctangent entry 4, 64 units. A point of
  // size 64 at twice the distance 512: entry 32, 96 units, 3 rows each side
  // (entry 64, for the distance not doubled, draws nothing).
  rseg_set_u16(uint16_t(rseg::arctan + 2 * 4), 64);
  rseg_set_u16(uint16_t(rseg::arctan + 2 * 32), 96);
  rseg_set_u16(uint16_t(rseg::arctan + 2 * 64), 0);
  ds_set_u8(uint16_t(ds::line_widths + 1), 8);
  ds_set_u8(ds::point_sizes, 64);
  struct row {
    const char *what;
    int kind;
    uint16_t x[3];
    int16_t my[3];
    uint16_t dist, word0_bits;
    std::vector<run> runs;
  };
  const row rows[] = {
      // Mirror x 160, 288, 160: the long edge left (step 0), the right edge
      // out by 64 a row to the middle vertex and back.
      {"triangle", 2, {0x9DC0, 0x9CC0, 0x9DC0}, {2, 4, 6}, 1024, 0,
       {{2, 4, 5}, {3, 4, 7}, {4, 4, 9}, {5, 4, 7}, {6, 4, 5}}},
      // Mirror x 2560 and 2944 on row 2, 2752 on row 6: steps -48 and 48,
      // the right side cut at the mirror's last column (0x0B00).
      {"flat-top triangle cut at the right edge", 2, {0x8B00, 0x8800, 0x8980}, {2, 2, 6}, 1024, 0,
       {{2, 79, 87}, {3, 80, 87}, {4, 82, 87}, {5, 83, 87}, {6, 85, 86}}},
      // Mirror x 640 (row 3) to 800 (row 7): step -32, each row reaches the
      // next row's column, the last row only its end pixel.
      {"thin line", 1, {0x9A00, 0x98C0, 0}, {3, 7, 0}, 1024, 0,
       {{3, 20, 21}, {4, 21, 22}, {5, 22, 23}, {6, 23, 24}, {7, 24, 24}}},
      {"thin line cut at row 19", 1, {0x9A00, 0x98C0, 0}, {16, 20, 0}, 1024, 0, {{16, 20, 21}, {17, 21, 22}, {18, 22, 23}}},
      {"wide line", 1, {0x9A00, 0x9A00, 0}, {3, 7, 0}, 1024, 1 << 11, rows_of(3, 7, 17, 22)},
      // Straight behind (mirror x 1408, the middle), facing the camera:
      // half-widths 23, 69, 92, 92, 69, 23 around row 8.
      {"point", 0, {0x9400, 0, 0}, {8, 0, 0}, 512, 0,
       {{5, 42, 44}, {6, 40, 46}, {7, 40, 46}, {8, 40, 46}, {9, 40, 46}, {10, 42, 44}}},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    mirror_clear(0);
    for (int i = 0; i < 3; i++) raster_vertex(i, r.x[i], 0, r.dist, r.my[i]);
    raster_draw(raster_face(r.kind, 0, 1, 2, 0, 0x70, r.word0_bits));
    expect_mirror_runs(5, r.runs);
    expect_view_runs(5, {});
  }
}

TEST_F(RasterTest, MirrorRowsOfVertices) {
  raster_vertical_tables();
  ds_set_u16(ds::cam_y, 1000);

  struct row {
    const char *what;
    int16_t dy;
    uint16_t dist, sx;
    int8_t roll;
    uint16_t pitch;
    int16_t my;
  };
  const row rows[] = {
      {"level", 0, 1024, 0x9400, 0, 0, 10},
      {"below, half the distance", -512, 1024, 0x9400, 0, 0, 29},  // (38 >> 1) + 10
      {"above, half the distance", 512, 1024, 0x9400, 0, 0, -9},   // (-38 >> 1) + 10
      // |dy| = D: the ratio 1 stops at the row's last word.
      {"below, |dy| = D", -1024, 1024, 0x9400, 0, 0, int16_t(((427 - 213) >> 1) + 10)},
      {"pitch", 0, 1024, 0x9400, 0, 6, 7},  // ((0 - 6) >> 1) + 10
      // Roll: h = (0x9000 + 0x6C00) >> 1 = -512, >> 8 = -2; the sign of
      // the roll code is not used.
      {"roll 8", 0, 1024, 0x9000, 8, 0, 11},
      {"roll -8", 0, 1024, 0x9000, -8, 0, 11},
      {"roll, straight behind", 0, 1024, 0x9400, 8, 0, 10},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    raster_vertex(0, r.sx, 0, r.dist);
    ds_set_u16(ds::vtx_y, uint16_t(1000 + r.dy));
    ds_set_i8(ds::cam_roll, r.roll);
    ds_set_u16(ds::car_pitch, r.pitch);
    vertex_project_y_mirror(vof(0));
    EXPECT_EQ(ds_i16(ds::vtx_my), r.my);
  }
}

TEST_F(RasterTest, MirrorSkyAndGroundLevelAndRolled) {
  ds_set_u8(ds::mirror_on, 1);
  ds_set_u16(ds::sky_colour, 0x0909);
  ds_set_u16(ds::ground_colour, 0x0606);
  ds_set_u8(ds::face_class, 0x70);

  // Level: the horizon row 15 (doubled rows) halves to 7; the sky's rows
  // count from row -1.
  mirror_clear(STALE);
  ds_set_i16(ds::vtx_my, 123);
  ds_set_u8(ds::mirror_clobbered, 1);  // drawn over: the mark is cleared
  mirror_sky_ground();
  for (int y = 0; y < MIRROR_H; y++)
    for (int x = 0; x < MIRROR_W; x++) ASSERT_EQ(mirror_px(x, y), y < 7 ? 9 : 6) << x << "," << y;
  EXPECT_EQ(ds_i16(ds::vtx_my), 123);  // the borrowed rows are put back
  EXPECT_EQ(ds_u8(ds::mirror_clobbered), 0);

  // Roll codes 8 and -8 tilt it the same way: rows 12 and 22 (6 and 11
  // halved), 563 angle units a row. The sky's wedge lies a row above the
  // ground's, so a row of each wedge keeps what the mirror held.
  struct span {
    int sky_from, ground_to;
  };
  const span wedge[5] = {{16, 0}, {34, 17}, {51, 35}, {69, 52}, {86, 70}};
  for (int8_t roll : {8, -8}) {
    SCOPED_TRACE(int(roll));
    ds_set_i8(ds::cam_roll, roll);
    mirror_clear(STALE);
    mirror_sky_ground();
    for (int y = 0; y < MIRROR_H; y++)
      for (int x = 0; x < MIRROR_W; x++) {
        uint8_t want = y < 6 ? 9 : y > 10 ? 6 : STALE;
        if (y >= 6 && y <= 10) {
          if (x >= wedge[y - 6].sky_from) want = 9;
          if (x <= wedge[y - 6].ground_to) want = 6;
        }
        ASSERT_EQ(mirror_px(x, y), want) << x << "," << y;
      }
  }

  // Nothing in the outside views or with the mirror off, and the mark of a
  // decoded picture stays for the mirror's frame to repaint.
  for (uint8_t outside : {0, 1}) {
    ds_set_u8(ds::mirror_on, outside);
    ds_set_u8(ds::outside_layout, outside);
    ds_set_u8(ds::mirror_clobbered, 1);
    mirror_clear(STALE);
    mirror_sky_ground();
    expect_mirror_runs(STALE, {}, STALE);
    EXPECT_EQ(ds_u8(ds::mirror_clobbered), 1);
  }
}

TEST_F(RasterTest, MirrorFrame) {
  struct row {
    const char *what;
    uint8_t clobbered, on, redraw, outside;
    bool grey;
    uint8_t redraw_after;
  };
  const row rows[] = {
      {"on", 0, 1, 0, 0, false, 1},
      {"on, picture decoded over it", 1, 1, 1, 0, true, 1},
      {"just switched off", 0, 0, 1, 0, true, 1},
      {"off", 0, 0, 0, 0, false, 0},
      {"outside view", 1, 1, 0, 1, false, 0},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    mirror_clear(STALE);
    view_clear(STALE);
    ds_set_u8(ds::mirror_clobbered, r.clobbered);
    ds_set_u8(ds::mirror_on, r.on);
    ds_set_u8(ds::mirror_redraw, r.redraw);
    ds_set_u8(ds::outside_layout, r.outside);
    mirror_frame_draw();
    EXPECT_EQ(ds_u8(ds::mirror_redraw), r.redraw_after);
    EXPECT_EQ(ds_u8(ds::mirror_clobbered), r.outside ? r.clobbered : 0);
    uint8_t inside = r.grey ? 7 : STALE;
    if (r.outside) {
      expect_mirror_runs(STALE, {}, STALE);
      continue;
    }
    // Rows 3..18: columns 0 and 87 light, 1 and 86 dark; rows 3, 4, 5 and
    // 18 also columns 2 and 85 light.
    for (int y = 0; y < MIRROR_H; y++)
      for (int x = 0; x < MIRROR_W; x++) {
        uint8_t want = inside;
        if (y >= 3) {
          if (x == 0 || x == 87) want = 8;
          if (x == 1 || x == 86) want = 0;
          if ((y <= 5 || y == 18) && (x == 2 || x == 85)) want = 8;
        }
        ASSERT_EQ(mirror_px(x, y), want) << x << "," << y;
      }
    // Below it in the view: byte 4650 = row 14, column 170 ('p' is what
    // the view held).
    EXPECT_EQ(view_window(169, 14, 86, 2),
              "8" + std::string(84, '.') + "8\np" + std::string(84, '8') + "p\n");
  }

  // The small window moves the edge 40 bytes left.
  ds_set_u8(ds::window_size, 1);
  ds_set_u8(ds::outside_layout, 0);
  view_clear(STALE);
  mirror_frame_draw();
  EXPECT_EQ(view_px(129, 14), 8);
  EXPECT_EQ(view_px(130, 14), 0);
  EXPECT_EQ(view_px(214, 14), 8);
  EXPECT_EQ(view_px(130, 15), 8);
}
