// The renderer's fixed-point routines on the sample image's tables: the
// direction of the axes and diagonals, the polar step and the rotation by
// quarter turns, the height of a tilted face under the camera and the slope
// the car feels there, and the tables' own readings.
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

TEST_F(FixedPoint, DirectionOfTheAxesAndDiagonals) {
  struct row {
    int16_t x, z;
    uint16_t small, large;
    int tolerance;  // angle units
  } rows[] = {
      {0, 100, 0, 100, 0},      {100, 0, 0, 100, 0},      {0, -100, 0, 100, 0},
      {-100, 0, 0, 100, 0},     {100, 100, 100, 100, 17}, {100, -100, 100, 100, 17},
      {-100, -100, 100, 100, 17}, {-100, 100, 100, 100, 17}, {-32768, 0, 0, 32768, 0},
      {300, 4000, 300, 4000, 16}, {-4000, 300, 300, 4000, 16},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(testing::Message() << r.x << "," << r.z);
    uint16_t small = 1, large = 1;
    uint16_t a = atan2_xz(r.x, r.z, &small, &large);
    EXPECT_LE(std::abs(angle_diff(a, true_angle(r.x, r.z))), r.tolerance) << a;
    EXPECT_EQ(small, r.small);
    EXPECT_EQ(large, r.large);
  }
  // Equal magnitudes, the zero vector among them, read ratio 511 of octant 4.
  EXPECT_EQ(atan2_xz(0, 0, nullptr, nullptr), atan2_xz(7, 7, nullptr, nullptr));
  EXPECT_EQ(atan2_xz(0, 0, nullptr, nullptr), uint16_t(0x4000 - rseg_u16(uint16_t(rseg::arctan + 2 * 511))));
}

TEST_F(FixedPoint, DirectionAllRoundStaysWithinATableStep) {
  for (int deg = 0; deg < 360; deg++) {
    double rad = deg * PI / 180;
    int16_t x = int16_t(std::lround(5000 * std::sin(rad))), z = int16_t(std::lround(5000 * std::cos(rad)));
    uint16_t a = atan2_xz(x, z, nullptr, nullptr);
    EXPECT_LE(std::abs(angle_diff(a, true_angle(x, z))), 24) << deg;
  }
}

TEST_F(FixedPoint, PolarOfQuarterTurns) {
  // The quarter sine's top entry is 0xFFFF, so a radius r comes out as r - 1.
  struct row {
    uint16_t angle;
    int16_t radius, b, c;
  } rows[] = {
      {0x0000, 1000, 0, 999},  {0x4000, 1000, 999, 0},  {0x8000, 1000, 0, -999},
      {0xC000, 1000, -999, 0}, {0x2000, 1000, 707, 707}, {0xA000, 1000, -707, -707},
      {0x0000, -1000, 0, -1000},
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
  // A road rising 1 in 4 towards +Z (128 x rise / run = 32): the car facing
  // +Z feels it as pitch, the car facing +X as roll.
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
      {0x4000, 0, 0, 0},    // across the slope: rolls
      {0xC000, 0, 0, 0},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.heading);
    ds_set_u16(ds::ground_y, 500);
    ds_set_u16(ds::car_heading_view, r.heading);
    ds_set_i16(ds::car_pitch, r.car_pitch);
    EXPECT_EQ(ground_slope_update(), r.slope_pitch);
    EXPECT_EQ(ds_i16(ds::slope_pitch), r.slope_pitch);
    EXPECT_EQ(ds_u16(ds::ground_y_prev), 500);
    int8_t across = r.heading == 0x4000 ? slope_to_roll_code(32) : r.heading == 0xC000 ? slope_to_roll_code(-32) : 0;
    EXPECT_EQ(ds_i8(ds::slope_roll), across);
  }
  EXPECT_NE(slope_to_roll_code(32), 0);
  // No face under the camera this frame: the last height stands.
  ds_set_u16(ds::ground_y, 0);
  ds_set_u16(ds::ground_y_prev, 321);
  EXPECT_EQ(ground_slope_update(), 321);
  EXPECT_EQ(ds_u16(ds::ground_y), 321);
}

TEST_F(FixedPoint, RollCodesAndTiltBySize) {
  for (int s = -127; s <= 127; s++) {
    int8_t code = slope_to_roll_code(int16_t(s));
    int8_t size_code = ds_i8(uint16_t(ds::roll_codes + ((std::abs(s) >> 2) & 31)));
    EXPECT_EQ(code, s < 0 ? -size_code : size_code) << s;
    int16_t tilt = pitch_shear(uint8_t(int8_t(s)));
    int16_t t = ds_u8(uint16_t(ds::tilt_table + ((std::abs(s) / 4) & 31)));
    EXPECT_EQ(tilt, s < 0 ? t : -t) << s;
  }
  EXPECT_EQ(slope_to_roll_code(-128), 0);  // |-128| counts as index 0
  EXPECT_EQ(slope_to_roll_code(0x1F40), slope_to_roll_code(0x40));  // the low byte only
  // Steeper ground, smaller shift (a steeper roll); level ground, none.
  EXPECT_EQ(slope_to_roll_code(2), 0);
  for (int i = 2; i < 32; i++)
    EXPECT_LE(ds_u8(uint16_t(ds::roll_codes + i)), ds_u8(uint16_t(ds::roll_codes + i - 1))) << i;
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
