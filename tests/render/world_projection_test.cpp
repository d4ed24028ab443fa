// Projection of table points: screen x, distance and depth key of vertices
// around the camera, and the lazy vertical projection with its roll shear.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "image/ds_map.h"
#include "image/mem.h"
#include "render/render_world.h"
#include "world_fixture.h"

namespace {

// Vertices are placed as offsets from this camera position, so each case's dx, dz and dy are
// measured from the camera.
constexpr uint16_t CAM_X4 = 0x2000, CAM_Z4 = 0x3000, CAM_Y = 0x0400;

// The angle from the view's left edge to (dx, dz), seen from heading h.
uint16_t screen_x_of(int dx, int dz, uint16_t heading) {
  // atan2(dx, dz) counts from +Z towards +X, scaled to 65536 a turn: (1000, 0) gives 16384, (700,
  // 700) gives 8192.
  double turn = std::atan2(double(dx), double(dz)) * 65536.0 / (2 * M_PI);
  // The sum wraps in 16 bits, so a heading past the point's angle still yields a valid screen x.
  return uint16_t(FULL_VIEW_CENTRE + long(std::lround(turn)) - heading);
}

// The difference is wrapped to 16 bits and read as signed, so the short way round counts: a =
// 0x0010, b = 0xFFF0 gives 32, not 65504.
int angle_diff(uint16_t a, uint16_t b) { return std::abs(int(int16_t(uint16_t(a - b)))); }

void vertex_set(uint16_t i, int dx, int dz, int dy) {
  vtx_word_set(ds::vtx_x, i, uint16_t(CAM_X4 + dx));
  vtx_word_set(ds::vtx_z, i, uint16_t(CAM_Z4 + dz));
  vtx_word_set(ds::vtx_y, i, uint16_t(CAM_Y + dy));
}

void camera_set(uint16_t heading) {
  ds_set_u16(ds::cam_x4, CAM_X4);
  ds_set_u16(ds::cam_z4, CAM_Z4);
  ds_set_u16(ds::cam_y, CAM_Y);
  ds_set_u16(ds::cam_heading, heading);
}

struct point_case {
  const char *name;
  int dx, dz, dy;
  uint16_t heading;
};
// Axes, diagonals, two ratios of one half, turned headings, a near point, points above and below,
// and a far point.
const point_case POINTS[] = {
    {"straight ahead", 0, 1000, 0, 0},
    {"right on the X axis", 1000, 0, 0, 0},
    {"behind", 0, -1000, 0, 0},
    {"left on the X axis", -1000, 0, 0, 0},
    {"front right diagonal", 700, 700, 0, 0},
    {"front left diagonal", -700, 700, 0, 0},
    {"back right diagonal", 700, -700, 0, 0},
    {"back left diagonal", -700, -700, 0, 0},
    {"half ratio, right of ahead", 500, 1000, 0, 0},
    {"half ratio, ahead of right", 1000, 500, 0, 0},
    {"ahead when heading along +X", 1000, 0, 0, 0x4000},
    {"left of a camera heading -Z", 3000, -3000, 0, 0x8000},
    {"near, small steps", 3, 7, 0, 0x1234},
    {"above the camera", 0, 1000, 300, 0},
    {"below the camera", 0, 1000, -300, 0},
    {"far off the 16-bit grid", 30000, 20000, 0, 0xF000},
};

}  // namespace

TEST_F(WorldTest, ProjectionOfTablePoints) {
  for (const auto &p : POINTS) {
    SCOPED_TRACE(p.name);
    camera_set(p.heading);
    vertex_set(0, p.dx, p.dz, p.dy);
    ds_set_u16(ds::vertex_count, 1);
    vertices_project();
    // The arctangent table has a step of 1/512 of the ratio and values in
    // multiples of 32 units.
    EXPECT_LE(angle_diff(vtx_word(ds::vtx_sx, 0), screen_x_of(p.dx, p.dz, p.heading)), 80);
    double d = std::hypot(double(p.dx), double(p.dz));
    // The tolerance is 0.4% of the true distance with a floor of 2: d = 1000 allows 4.
    EXPECT_NEAR(vtx_word(ds::vtx_dist, 0), d, std::max(2.0, d * 0.004));
    // The depth key is the distance plus the height difference: distance 1000 with dy = -300 gives
    // 1300.
    EXPECT_EQ(vtx_word(ds::vtx_key, 0), uint16_t(vtx_word(ds::vtx_dist, 0) + std::abs(p.dy)));
    // vertices_project leaves both vertical words at 0x8000; vertex_project_y fills them later.
    EXPECT_EQ(vtx_word(ds::vtx_sy, 0), 0x8000);
    EXPECT_EQ(vtx_word(ds::vtx_my, 0), 0x8000);
  }
}

TEST_F(WorldTest, ProjectionReadsTheTablesOfTheOctant) {
  camera_set(0x0100);
  // Straight ahead: octant_angle[0] - heading + arctangent(0); on the axes
  // and diagonals the octant base of the table is exact.
  struct row {
    int dx, dz;
    uint16_t sx;
    uint16_t dist;
  };
  // The arctangent table's last word (entry 511, two bytes each), read at run time so the expected
  // diagonal value follows the table.
  const uint16_t diag = rseg_u16(uint16_t(rseg::arctan + 2 * 511));
  const row rows[] = {
      {0, 1000, 0x1300, 1000},
      {1000, 0, 0x5300, 1000},
      {0, -1000, 0x9300, 1000},
      {-1000, 0, 0xD300, 1000},
      {700, 700, uint16_t(0x1300 + diag), 0},
      {-700, -700, uint16_t(0x9300 + diag), 0},
      {0, 0, uint16_t(0x1300 + diag), 0},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(testing::Message() << r.dx << "," << r.dz);
    vertex_set(0, r.dx, r.dz, 0);
    ds_set_u16(ds::vertex_count, 1);
    vertices_project();
    EXPECT_EQ(vtx_word(ds::vtx_sx, 0), r.sx);
    // Rows with dist 0 skip the distance check: the diagonals' distance is only approximate.
    if (r.dist) {
      EXPECT_EQ(vtx_word(ds::vtx_dist, 0), r.dist);
    }
  }
  // The last row, (0, 0), is still in vertex 0 after the loop.
  EXPECT_EQ(vtx_word(ds::vtx_dist, 0), 0) << "the camera's own point";
}

namespace {

struct height_case {
  const char *name;
  int dy;
  uint16_t dist;
  int rows;  // rows below the horizon (negative: above)
};
const height_case HEIGHTS[] = {
    {"level", 0, 1000, 0},
    {"a little above", 100, 1000, -27},
    {"a little below", -100, 1000, 27},
    {"steep above", 1000, 100, -400},
    {"steep below", -1000, 100, 400},
    // |dy| = D: the ratio's entry is the row's last, never the word past it.
    {"45 degrees above", 500, 500, -213},
    {"45 degrees below", -500, 500, 213},
    {"the camera's own point", 0, 0, -213},
};

}  // namespace

TEST_F(WorldTest, VerticalProjectionOfTablePoints) {
  for (const auto &h : HEIGHTS) {
    SCOPED_TRACE(h.name);
    camera_set(0);
    // Each case resets top_row to 96; the projection lowers it to the vertex's row when that row
    // is smaller.
    ds_set_u16(ds::top_row, 96);
    vtx_word_set(ds::vtx_y, 3, uint16_t(CAM_Y + h.dy));
    vtx_word_set(ds::vtx_dist, 3, h.dist);
    // Projects vertex 3, written above; this call takes 6 for it, and the roll test takes 0 for
    // vertex 0.
    vertex_project_y(6);
    // Read signed so a row above the top of the screen compares as negative.
    int row = int16_t(vtx_word(ds::vtx_sy, 3));
    EXPECT_NEAR(row, TEST_HORIZON + h.rows, 1);
    EXPECT_EQ(ds_i16(ds::top_row), std::min(96, row));
  }
}

TEST_F(WorldTest, RollShearsRowsAboutTheViewCentre) {
  struct row {
    int8_t roll;
    int offset;  // vtx_sx - view centre
    int shift;   // rows added
  };
  // The shift flips sign with the roll or the side of the centre; roll 20 shifts by at most one
  // row.
  const row rows[] = {
      {2, 0x400, -0x100}, {-2, 0x400, 0x100}, {2, -0x400, 0x100}, {5, 0x400, -0x20},
      {20, 0x400, 0},     {20, -0x400, 1},    {-20, -0x400, -1},  {33, 0x400, -0x200},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(testing::Message() << "roll " << int(r.roll) << " at " << r.offset);
    camera_set(0);
    ds_set_i8(ds::cam_roll, r.roll);
    // At the camera's height the vertex sits on the horizon, so any change of row comes from the
    // roll alone.
    vtx_word_set(ds::vtx_y, 0, CAM_Y);
    vtx_word_set(ds::vtx_dist, 0, 1000);
    vtx_word_set(ds::vtx_sx, 0, uint16_t(FULL_VIEW_CENTRE + r.offset));
    vertex_project_y(0);
    EXPECT_EQ(int16_t(vtx_word(ds::vtx_sy, 0)), TEST_HORIZON + r.shift);
  }
}
