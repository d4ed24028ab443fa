// The face under the car: what draw_face_polygon records from it (the road
// height, the surface, walls and roofs) before it fills the view around the
// camera.
#include <gtest/gtest.h>

#include "image/ds_map.h"
#include "image/mem.h"
#include "raster_fixture.h"
#include "render/render_raster.h"

namespace {

constexpr uint16_t FACE_HEIGHT = 0x0200;

class GroundTest : public RasterTest {
 protected:
  void SetUp() override {
    RasterTest::SetUp();
    // A level face whose directions surround the camera (as in the fill
    // test), its three corners at height 0x200, the camera above it.
    raster_vertex(0, 0x6000, 90);
    raster_vertex(1, 0xB000, 85);
    raster_vertex(2, 0x1000, 80);
    const int16_t xz[3][2] = {{400, 0}, {-200, 350}, {-200, -350}};
    for (int i = 0; i < 3; i++) {
      ds_set_u16(uint16_t(ds::vtx_y + 2 * i), FACE_HEIGHT);
      ds_set_i16(uint16_t(ds::vtx_x + 2 * i), xz[i][0]);
      ds_set_i16(uint16_t(ds::vtx_z + 2 * i), xz[i][1]);
    }
    ds_set_u16(ds::cam_x4, 0);
    ds_set_u16(ds::cam_z4, 0);
    ds_set_u16(ds::cam_y, FACE_HEIGHT + 100);
    ds_set_u16(ds::eye_height, 60);
    ds_set_i16(ds::overhead_clearance, 0);
    ds_set_u16(ds::ground_y, 0);
    ds_set_u16(ds::ceiling_y, 0);
    ds_set_u8(ds::surface, 255);
    ds_set_u8(ds::crash_pending, 0);
    ds_set_u8(ds::wall_hit, 0);
    ds_set_u16(ds::ground_speed, 0);
    ds_set_u16(ds::ground_v0, 0xEEEE);
  }
};

}  // namespace

TEST_F(GroundTest, SurfaceAndHeightUnderTheCar) {
  struct row {
    const char *what;
    uint8_t cls;
    uint16_t ground_before;
    uint8_t surface_before;
    uint16_t ground_after;
    uint8_t surface_after;
  };
  const row rows[] = {
      {"road", 0x80, 0, 255, FACE_HEIGHT, 16},
      {"water under a bridge", 0x70, 0, 255, FACE_HEIGHT, 14},
      {"the finish", 0xF8, 0, 255, FACE_HEIGHT, 31},
      {"a rain trigger", 0xE8, 0, 255, FACE_HEIGHT, 29},
      // A face lower than the ground found so far changes nothing.
      {"below the road found", 0x80, FACE_HEIGHT + 1, 17, FACE_HEIGHT + 1, 17},
      // A trigger met earlier in the frame keeps its code over a higher road.
      {"trigger kept", 0x80, 1, 31, FACE_HEIGHT, 31},
      // Classes below 112 record nothing.
      {"ordinary face", 0x40, 0, 255, 0, 255},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    ds_set_u8(ds::face_class, r.cls);
    ds_set_u16(ds::ground_y, r.ground_before);
    ds_set_u8(ds::surface, r.surface_before);
    ds_set_u16(ds::ground_v0, 0xEEEE);
    draw_face_polygon(vof(0), vof(1), vof(2));
    EXPECT_EQ(ds_u16(ds::ground_y), r.ground_after);
    EXPECT_EQ(ds_u8(ds::surface), r.surface_after);
    if (r.ground_after != r.ground_before) {
      // The face's vertices in the order the plane was taken: q2, q0, q1.
      EXPECT_EQ(ds_u16(ds::ground_v0), vof(2));
      EXPECT_EQ(ds_u16(ds::ground_v1), vof(0));
      EXPECT_EQ(ds_u16(ds::ground_v2), vof(1));
    }
    EXPECT_EQ(ds_u8(ds::wall_hit), 0);
    EXPECT_EQ(ds_u8(ds::crash_pending), 0);
  }
}

TEST_F(GroundTest, RoadIsFilledBelowItsEdgesAndARoofAbove) {
  // Camera above the road: the view below its edges (rows 80 down).
  ds_set_u8(ds::face_class, 0x80);
  draw_face_polygon(vof(0), vof(1), vof(2));
  EXPECT_EQ(view_px(0, 79), 0);
  EXPECT_EQ(view_px(0, 95), 5);
  EXPECT_EQ(ds_u8(ds::below_plane), 0);

  // An ordinary face above the camera: filled above its edges.
  view_clear(0);
  ds_set_u16(ds::cam_y, FACE_HEIGHT - 100);
  ds_set_u8(ds::face_class, 0x40);
  draw_face_polygon(vof(0), vof(1), vof(2));
  EXPECT_EQ(ds_u8(ds::below_plane), 1);
  EXPECT_EQ(view_px(0, 0), 5);
  EXPECT_EQ(view_px(0, 95), 0);
}

TEST_F(GroundTest, OverheadFacesAreRoofsWhenAboveTheCarsClearance) {
  // Class 160..191: clearance + cam_y - eye_height - height negative is a
  // roof over the car; otherwise the face is ground like a road.
  struct row {
    int16_t clearance;
    uint16_t ceiling, ground;
  };
  // cam_y - eye_height - height = 100 - 60 = 40.
  const row rows[] = {{-41, FACE_HEIGHT, 0}, {-40, 0, FACE_HEIGHT}};
  for (const row &r : rows) {
    SCOPED_TRACE(r.clearance);
    ds_set_i16(ds::overhead_clearance, r.clearance);
    ds_set_u16(ds::ground_y, 0);
    ds_set_u16(ds::ceiling_y, 0);
    ds_set_u8(ds::face_class, 0xA0);
    draw_face_polygon(vof(0), vof(1), vof(2));
    EXPECT_EQ(ds_u16(ds::ceiling_y), r.ceiling);
    EXPECT_EQ(ds_u16(ds::ground_y), r.ground);
  }
}

TEST_F(GroundTest, WallUnderTheCarCrashesAtSpeedAndBouncesBelowTwenty) {
  struct row {
    int16_t speed;
    uint8_t crash;
  };
  const row rows[] = {{19, 0}, {-19, 0}, {20, 1}, {-20, 1}};
  for (const row &r : rows) {
    SCOPED_TRACE(r.speed);
    ds_set_u8(ds::crash_pending, 0);
    ds_set_u8(ds::wall_hit, 0);
    ds_set_i16(ds::ground_speed, r.speed);
    // Where the car was two steps ago: the bounce puts it back there.
    ds_set_i32(ds::car_x, 5000);
    ds_set_i32(ds::car_pos_prev3, 1234);
    ds_set_u8(ds::face_class, 8);
    draw_face_polygon(vof(0), vof(1), vof(2));
    EXPECT_EQ(ds_u8(ds::crash_pending), r.crash);
    EXPECT_EQ(ds_u8(ds::wall_hit), r.crash);
    EXPECT_EQ(ds_i32(ds::car_x), r.crash ? 5000 : 1234);
    EXPECT_EQ(ds_u16(ds::ground_y), 0);
  }
}

TEST_F(GroundTest, QuadrilateralAroundTheViewerIsDrawnAsTwoTriangles) {
  // Four corners on row 80 at the face's height. A quadrilateral whose
  // directions leave no gap above half a turn is drawn as the triangles
  // (q0, q1, q2) and (q0, q2, q3); each that surrounds the viewer is the
  // face under the camera and records the road (its vertices q2, q0, q1 of
  // the triangle; the second, no higher, keeps the first's), the other is
  // filled as it is. Around the camera the view is filled below the edges:
  // rows 80..95 whole.
  ds_set_u16(uint16_t(ds::vtx_y + 6), FACE_HEIGHT);
  ds_set_u8(ds::face_class, 0x80);
  struct row {
    const char *what;
    uint16_t x[4];
    uint16_t ground_y, v0, v1, v2;
    std::vector<run> runs;
  };
  const uint16_t NONE = 0xEEEE;
  const row rows[] = {
      {"every gap a quarter turn: both triangles around", {0x1000, 0x5000, 0x9000, 0xD000}, FACE_HEIGHT,
       vof(2), vof(0), vof(1), rows_of(80, 95, 0, 319)},
      {"the first triangle ahead, the second around", {0x1000, 0x3000, 0x5000, 0xB000}, FACE_HEIGHT, vof(3),
       vof(0), vof(2), rows_of(80, 95, 0, 319)},
      {"the first triangle around, the second ahead", {0x5000, 0xB000, 0x1000, 0x3000}, FACE_HEIGHT, vof(2),
       vof(0), vof(1), rows_of(80, 95, 0, 319)},
      // A gap of 0xD000: one quadrilateral, all on one row (x 0x1000 to 0x4000,
      // cut at the view's right edge).
      {"a gap above half a turn: filled whole", {0x1000, 0x2000, 0x3000, 0x4000}, 0, NONE, NONE, NONE,
       {{80, 127, 319}}},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    view_clear(0);
    for (int i = 0; i < 4; i++) raster_vertex(i, r.x[i], 80);
    ds_set_u16(ds::ground_y, 0);
    ds_set_u16(ds::ground_v0, NONE);
    ds_set_u16(ds::ground_v1, NONE);
    ds_set_u16(ds::ground_v2, NONE);
    raster_draw(raster_face(3, 0, 1, 2, 3, 0x80));
    EXPECT_EQ(ds_u16(ds::ground_y), r.ground_y);
    EXPECT_EQ(ds_u16(ds::ground_v0), r.v0);
    EXPECT_EQ(ds_u16(ds::ground_v1), r.v1);
    EXPECT_EQ(ds_u16(ds::ground_v2), r.v2);
    expect_view_runs(5, r.runs);
  }
}
