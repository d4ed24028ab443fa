// The renderer's fixed-point routines on the sample image's tables: the
// direction by octant, the polar step and the rotation by quarter turns and
// fine steps, the height of a tilted face under the camera and the slope the
// car feels there, the roll and tilt codes, and the tables' own readings.
// Expected values are worked out from the sample tables' definitions (the
// sample generator's formulas), entry by entry.
#include <gtest/gtest.h>

#include <cmath>

#include "hcd_test_support.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "render/render_math.h"
#include "sim/sim_physics.h"

namespace {

constexpr double PI = 3.14159265358979323846;

double true_angle(double x, double z) {
  double a = std::atan2(x, z) * 65536 / (2 * PI);
  return a < 0 ? a + 65536 : a;
}

// Signed distance between two angles (65536 a turn).
int angle_diff(uint16_t a, double b) {
  double d = std::fmod(a - b + 65536 + 32768, 65536) - 32768;
  return int(std::lround(d));
}

class FixedPoint : public ::testing::Test {
 protected:
  void SetUp() override { test_load_sample_image(); }
};

// The sample image's arctangent entry i is atan(i / 512) in angle units,
// rounded, except that the diagonals' entry 511 is held at 8175 (the cosine
// table ends at byte offset 510). The ratio index is the smaller magnitude
// x 512 / the larger, truncated: 310 / 4000 reads entry 39 (793, where the
// true angle is 806.7), and the diagonals read entry 511 from their octant
// of 0x4000 or 0xC000 backwards: 0x4000 - 8175 = 0x2011.
TEST_F(FixedPoint, DirectionByOctantFromTheTable) {
  struct row {
    int16_t x, z;
    uint16_t angle, small, large;
  } rows[] = {
      {0, 100, 0x0000, 0, 100},         {100, 0, 0x4000, 0, 100},         {0, -100, 0x8000, 0, 100},
      {-100, 0, 0xC000, 0, 100},        {-32768, 0, 0xC000, 0, 32768},
      // Entry 39 (793) in each octant.
      {310, 4000, 0x0319, 310, 4000},   {310, -4000, 0x7CE7, 310, 4000},  {-310, -4000, 0x8319, 310, 4000},
      {-310, 4000, 0xFCE7, 310, 4000},  {4000, 310, 0x3CE7, 310, 4000},   {4000, -310, 0x4319, 310, 4000},
      {-4000, -310, 0xBCE7, 310, 4000}, {-4000, 310, 0xC319, 310, 4000},
      {300, 4000, 0x0305, 300, 4000},   // entry 38: 773
      {1, 2, 0x12E4, 1, 2},             // entry 256: atan(1/2) = 4836
      // Equal magnitudes, the zero vector among them: entry 511 of octants 4..7.
      {100, 100, 0x2011, 100, 100},     {100, -100, 0x5FEF, 100, 100},   {-100, -100, 0xA011, 100, 100},
      {-100, 100, 0xDFEF, 100, 100},    {7, 7, 0x2011, 7, 7},            {0, 0, 0x2011, 0, 0},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(testing::Message() << r.x << "," << r.z);
    uint16_t small = 1, large = 1;
    EXPECT_EQ(atan2_xz(r.x, r.z, &small, &large), r.angle);
    EXPECT_EQ(small, r.small);
    EXPECT_EQ(large, r.large);
    EXPECT_EQ(atan2_xz(r.x, r.z, nullptr, nullptr), r.angle);
  }
}

TEST_F(FixedPoint, DirectionAllRoundStaysWithinATableStep) {
  for (int deg = 0; deg < 360; deg++) {
    double rad = deg * PI / 180;
    int16_t x = int16_t(std::lround(5000 * std::sin(rad))), z = int16_t(std::lround(5000 * std::cos(rad)));
    uint16_t a = atan2_xz(x, z, nullptr, nullptr);
    EXPECT_LE(std::abs(angle_diff(a, true_angle(x, z))), 24) << deg;
  }
}

TEST_F(FixedPoint, PolarOfQuarterTurnsAndSmallSteps) {
  // The quarter sine's entry q is sin(q / 256 turn) x 65536, rounded, the top
  // one held at 0xFFFF: a radius r at a quarter turn comes out as r - 1.
  // Entry 2 (angle 0x100) is 1608, entry 126 is 65516; products shift right
  // by 16, down: 1608 x 1000 gives 24 and 1608 x -1000 gives -25.
  struct row {
    uint16_t angle;
    int16_t radius, b, c;
  } rows[] = {
      {0x0000, 1000, 0, 999},   {0x4000, 1000, 999, 0},    {0x8000, 1000, 0, -999},
      {0xC000, 1000, -999, 0},  {0x2000, 1000, 707, 707},  {0xA000, 1000, -707, -707},
      {0x0000, -1000, 0, -1000},
      // Just past each quarter turn: the step index, mirrored in the odd
      // quarters, and the signs of each quadrant.
      {0x0100, 1000, 24, 999},  {0x4100, 1000, 999, -24},  {0x8100, 1000, -24, -999},
      {0xC100, 1000, -999, 24}, {0x0100, -1000, -25, -1000},
      {0x3F80, 1000, 999, 12},  // entry 127: 65531 and 804
  };
  for (const row &r : rows) {
    polar(r.angle, r.radius);
    EXPECT_EQ(ds_i16(ds::work_b), r.b) << std::hex << r.angle;
    EXPECT_EQ(ds_i16(ds::work_c), r.c) << std::hex << r.angle;
  }
}

TEST_F(FixedPoint, RotationByQuarterTurnsAndFineSteps) {
  struct row {
    uint8_t angle;
    int16_t x, z, rx, rz;
  } rows[] = {
      {0x00, 3, 5, 3, 5},       {0x40, 3, 5, 5, -3},      {0x80, 3, 5, -3, -5},
      {0xC0, 3, 5, -5, 3},      {0x20, 1000, 0, 707, -707}, {0x60, 1000, 0, -707, -707},
      {0x20, 0, 1000, 707, 707},
      // Products shift right by 15, down: -1000 x 23170 gives -708.
      {0x20, -1000, 0, -708, 708},
      // Fine step 5: cos 32522, sin 4011 (of 32768).
      {0x05, 1000, 0, 992, -122}, {0x45, 1000, 0, -122, -992}, {0xC5, 0, -1000, 993, -123},
  };
  for (const row &r : rows) {
    ds_set_u8(ds::place_angle, r.angle);
    int16_t x = r.x, z = r.z;
    rotate_by_heading(&x, &z);
    EXPECT_EQ(x, r.rx) << int(r.angle);
    EXPECT_EQ(z, r.rz) << int(r.angle);
  }
}

// A triangle of the vertex arrays (entries 0, 1, 2; offsets 0, 2, 4).
void put_triangle(const int16_t pts[3][3]) {
  for (int i = 0; i < 3; i++) {
    ds_set_i16(uint16_t(ds::vtx_x + 2 * i), pts[i][0]);
    ds_set_i16(uint16_t(ds::vtx_z + 2 * i), pts[i][1]);
    ds_set_i16(uint16_t(ds::vtx_y + 2 * i), pts[i][2]);
  }
}

TEST_F(FixedPoint, PlaneHeightOnATiltedTriangle) {
  // The plane y = 100 + x / 4 + z / 2 (x and z relative to the origin at
  // 20000, 30000 in the wrapping vertex scale).
  const int16_t tri[3][3] = {{20000, 30000, 100}, {20400, 30000, 200}, {20000, 30400, 300}};
  put_triangle(tri);
  struct row {
    int16_t x, z;
    uint16_t cam_y;
    int16_t height;
    uint8_t below;
  } rows[] = {
      {100, 100, 0, 175, 1},  {200, 40, 500, 170, 0}, {0, 0, 100, 100, 0},
      {40, 300, 0, 260, 1},   {399, 0, 0, 199, 1},
  };
  for (const row &r : rows) {
    for (const uint16_t *order : {(const uint16_t[]){0, 2, 4}, (const uint16_t[]){4, 0, 2}}) {
      ds_set_u16(ds::cam_x4, uint16_t(20000 + r.x));
      ds_set_u16(ds::cam_z4, uint16_t(30000 + r.z));
      ds_set_u16(ds::cam_y, r.cam_y);
      EXPECT_EQ(int16_t(plane_height_at_camera(order[0], order[1], order[2])), r.height) << r.x << "," << r.z;
      EXPECT_EQ(ds_i16(ds::plane_y), r.height);
      EXPECT_EQ(ds_u8(ds::below_plane), r.below);
    }
  }
  // A level face: its height, wherever the camera is.
  const int16_t level[3][3] = {{0, 0, 77}, {400, 0, 77}, {0, 400, 77}};
  put_triangle(level);
  EXPECT_EQ(plane_height_at_camera(0, 2, 4), 77);
}

TEST_F(FixedPoint, GroundSlopeUnderTheCar) {
  // A road rising 1 in 4 towards +Z (128 x rise / run = 32), level across:
  // the car facing +Z feels it as pitch, the car facing +X as roll. The
  // sample roll codes: entry 5 (slopes 20..23) is 8, entry 8 (32..35) is 7.
  const int16_t ramp[3][3] = {{1000, 1000, 400}, {1800, 1000, 400}, {1000, 1800, 600}};
  put_triangle(ramp);
  ds_set_u16(ds::ground_v0, 0);
  ds_set_u16(ds::ground_v1, 2);
  ds_set_u16(ds::ground_v2, 4);
  ds_set_u16(ds::cam_x4, 1200);
  ds_set_u16(ds::cam_z4, 1200);
  struct row {
    uint16_t heading;
    int16_t car_pitch, slope_pitch;
    int8_t roll;
  } rows[] = {
      {0x0000, 20, 12, 0},  // pitch 32 reached from 20
      {0x0000, 0, 24, 0},   // a step of at most 24
      {0x8000, 0, -24, 0},  // downhill
      {0x4000, 0, 0, 7},    // across the slope: rolls
      {0xC000, 0, 0, -7},
      // Half a quarter turn: (0, 32) rotated by fine step 32 (cos = sin =
      // 23170 of 32768) is (22, 22): pitch 22 and roll code 8.
      {0x2000, 0, 22, 8},
      {0xE000, 0, 22, -8},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.heading);
    ds_set_u16(ds::ground_y, 500);
    ds_set_u16(ds::car_heading_view, r.heading);
    ds_set_i16(ds::car_pitch, r.car_pitch);
    EXPECT_EQ(ground_slope_update(), r.slope_pitch);
    EXPECT_EQ(ds_i16(ds::slope_pitch), r.slope_pitch);
    EXPECT_EQ(ds_u16(ds::ground_y_prev), 500);
    EXPECT_EQ(ds_i8(ds::slope_roll), r.roll);
  }
  // No face under the camera this frame: the last height stands.
  ds_set_u16(ds::ground_y, 0);
  ds_set_u16(ds::ground_y_prev, 321);
  EXPECT_EQ(ground_slope_update(), 321);
  EXPECT_EQ(ds_u16(ds::ground_y), 321);
}

// Both routines read the signed low byte of their argument, take its size /
// 4 (a size of 128 counts as 0) and the sample image's entry there; the roll
// code keeps the byte's sign, the tilt code takes the opposite one. The
// sample tables by entry:
//   roll codes: 0, 10, 9, 8 (3..6), 7 (7..13), 6 (14..26), 5 (27..31)
//   tilt codes: 0, 7, 6, 5 (3..5), 4 (6..11), 3 (12..22), 2 (23..31)
TEST_F(FixedPoint, RollAndTiltCodesBySize) {
  struct row {
    int16_t arg;
    int8_t roll;
    int16_t tilt;
  } rows[] = {
      {0, 0, 0},        {3, 0, 0},       {4, 10, -7},     {7, 10, -7},     {8, 9, -6},
      {12, 8, -5},      {23, 8, -5},     {24, 8, -4},     {27, 8, -4},     {28, 7, -4},
      {47, 7, -4},      {48, 7, -3},     {55, 7, -3},     {56, 6, -3},     {91, 6, -3},
      {92, 6, -2},      {107, 6, -2},    {108, 5, -2},    {127, 5, -2},    {-4, -10, 7},
      {-8, -9, 6},      {-28, -7, 4},    {-48, -7, 3},    {-92, -6, 2},    {-127, -5, 2},
      {-128, 0, 0},     // the size 128 reads entry 0
      {0x1F40, 6, -3},  // the low byte only: 64
      {0x01FC, -10, 7}, // the low byte is -4, though the word is positive
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.arg);
    EXPECT_EQ(slope_to_roll_code(r.arg), r.roll);
    EXPECT_EQ(pitch_shear(uint8_t(r.arg)), r.tilt);
  }
}

// The tables as the readers take them.
TEST_F(FixedPoint, SampleTablesReadAsTheirDefinitions) {
  // The cosine at any byte offset t: cos(16 t) within 0.3 %.
  for (int t = 0; t <= 510; t++) {
    double want = std::fmin(65535, std::cos(16 * t * 2 * PI / 65536) * 65536);
    EXPECT_NEAR(rseg_u16(uint16_t(rseg::cosine + t)), want, want * 0.003) << t;
  }
  // The arctangent rises, stays below the cosine table's last offset and
  // has its negation beside it; the vertical rows are its row counts.
  for (int i = 0; i < 512; i++) {
    uint16_t a = rseg_u16(uint16_t(rseg::arctan + 2 * i));
    if (i > 0) {
      EXPECT_GE(a, rseg_u16(uint16_t(rseg::arctan + 2 * i - 2)));
    }
    EXPECT_LE(a >> 4, 510);
    EXPECT_EQ(uint16_t(a + rseg_u16(uint16_t(rseg::arctan_neg + 2 * i))), 0);
    EXPECT_NEAR(int16_t(rseg_u16(uint16_t(rseg::vert_table_a + 2 * i))), a / 38.4, 1.0);
    EXPECT_EQ(int16_t(rseg_u16(uint16_t(rseg::vert_table_a + 2 * i)) + rseg_u16(uint16_t(rseg::vert_table_b + 2 * i))), 0);
  }
  EXPECT_EQ(ds_i16(uint16_t(ds::vert_row_base + 8)), 427);  // a quarter turn in rows
  EXPECT_EQ(ds_i16(uint16_t(ds::vert_row_base + 10)), -427);
  EXPECT_EQ(ds_i16(ds::fine_cos + 2 * 32), ds_i16(ds::fine_sin + 2 * 32));  // 45 degrees
  EXPECT_EQ(rseg_u16(uint16_t(rseg::quarter_sine + 2 * 128)), 0xFFFF);
  EXPECT_EQ(seg_rd8(RENDER_SEG, rseg::shake_pairs), 0);  // the last shake step puts the picture back
  EXPECT_EQ(seg_rd8(RENDER_SEG, uint16_t(rseg::shake_pairs + 1)), 0);
}

}  // namespace
