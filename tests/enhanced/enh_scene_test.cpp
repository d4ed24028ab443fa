// The enhanced view's scene: projection, haze, and the primitives a few
// hand-made frames give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "enhanced/enh_compose.h"
#include "enhanced/enh_frame.h"
#include "enhanced/enh_raster.h"
#include "enhanced/enh_scene.h"
#include "enhanced/enhanced.h"

namespace {

constexpr double ROWS_PER_RAD = 325.94932345220167;

// A cockpit frame of the full view with `n` vertices, looking along
// `heading` from the origin at height 0; the view is that camera.
class EnhScene : public ::testing::Test {
 protected:
  void SetUp() override {
    enh_init(true, 1, 1, 100, 70, 7);
    enh_init_look(10, 1, 100, 35, 3, 0);
    f = enh_cur;
    memset(f, 0, sizeof *f);
    f->valid = 1;
    f->view_last_col = 320 * 32 - 32;
    f->view_width16 = 20;
    f->view_rows = 96;
    f->mirror_x_base = 0x8900;
    f->sky_colour = 0x7272;
    f->ground_colour = 0x3030;
    f->far_dist = 7168;
    memset(&enh_view, 0, sizeof enh_view);
    enh_view.row = 48;
  }
  void TearDown() override { memset(enh_cur, 0, sizeof *enh_cur); }

  void vertex(int i, float x, float y, float z) {
    f->vx[i] = int16_t(x);
    f->vy[i] = int16_t(y);
    f->vz[i] = int16_t(z);
    enh_view.X[i] = x;
    enh_view.Y[i] = y;
    enh_view.Z[i] = z;
    f->vertex_count = std::max(f->vertex_count, i + 1);
  }
  void face(int i, uint16_t w0, uint16_t w1, uint16_t w2, uint16_t w3, uint16_t colour) {
    const uint16_t w[5] = {w0, w1, w2, w3, colour};
    memcpy(f->faces[i], w, sizeof w);
    f->face_order[i] = uint16_t(i);
    f->face_count = std::max(f->face_count, i + 1);
  }
  EnhFrame *f;
};

struct ahead_case {
  const char *what;
  double heading;
  float x, z;
};

const ahead_case AHEAD_CASES[] = {
    {"heading 0 looks along +Z", 0, 0, 4000},
    {"heading 0x4000 along +X", 0x4000, 4000, 0},
    {"heading 0xC000 along -X", 0xC000, -4000, 0},
    {"heading 0x8000 along -Z", 0x8000, 0, -4000},
};

TEST_F(EnhScene, AVertexStraightAheadLiesAtTheViewsCentre) {
  for (const ahead_case &c : AHEAD_CASES) {
    SCOPED_TRACE(c.what);
    enh_view.heading = c.heading;
    enh_view.y = -50;
    vertex(0, c.x, 0, c.z);
    enh_scene_build(f, &enh_view);
    EnhSceneInfo s = enh_scene_info();
    EXPECT_NEAR(s.sx[0], 256 * 20, 0.01);
    EXPECT_NEAR(s.vdist[0], 4000, 0.01);
    EXPECT_NEAR(s.fy[0], 48 - std::atan2(50.0, 4000.0) * ROWS_PER_RAD, 0.001);
  }
}

struct haze_case {
  const char *what;
  int draw_distance;
  bool far_scenery;
  double x;
  int amount;
};

const haze_case HAZE_CASES[] = {
    {"far scenery: haze starts at 2867.2", 7, true, 2867.2, 0},
    {"far scenery: complete at 28672", 7, true, 28672, 179},
    {"far scenery: and beyond", 7, true, 1e9, 179},
    {"none: the fixed distance 12288", 7, false, 12288, 179},
    {"none: starts at 1228.8", 7, false, 1228.8, 0},
    {"none: just past the start", 7, false, 1300, 0},
    {"none: half way", 7, false, 6758.4, 90},
};

TEST_F(EnhScene, HazeFromItsStartToTheFarLimit) {
  for (const haze_case &c : HAZE_CASES) {
    SCOPED_TRACE(c.what);
    enh_init(true, 1, 1, 100, 70, c.draw_distance);
    f->far_face_count = c.far_scenery ? 1 : 0;
    enh_scene_build(f, &enh_view);
    EnhSceneInfo s = enh_scene_info();
    EXPECT_NEAR(s.haze_near, s.haze_far * 10 / 100, 1e-9);
    EXPECT_EQ(enh_haze_amount(c.x), c.amount);
  }
  // Fog lookups past the largest depth stay inside the table.
  EXPECT_EQ(enh_fog_lut[ENH_FOG_LUT_SIZE - 1], 179);
}

TEST_F(EnhScene, AThinLineIsOnePixelWide) {
  enh_view.y = -50;
  vertex(0, 0, 0, 4000);
  vertex(1, 0, 0, 8000);
  face(0, uint16_t(1 << 14 | 0), 1, 0, 0x4000, 0x0505);  // two corners, size code 0
  enh_scene_build(f, &enh_view);
  ASSERT_EQ(enh_front.prim_count, 2);  // sky and ground, the line
  const EnhPrim &p = enh_front.prims[1];
  EXPECT_EQ(p.kind, ENH_PRIM_POLYGON);
  float lo = *std::min_element(p.x, p.x + p.count), hi = *std::max_element(p.x, p.x + p.count);
  EXPECT_FLOAT_EQ(hi - lo, 1.0f);  // 32 angle units at K = 1
  EXPECT_EQ(p.colour & 0xFFFFFF, 0x800505u);
}

TEST_F(EnhScene, GroundHeightUnderTheCameraAndBelowItsReach) {
  // A flat quad at height 100 around the origin and a steep one.
  vertex(0, -1000, 100, -1000);
  vertex(1, 1000, 100, -1000);
  vertex(2, 1000, 100, 1000);
  vertex(3, -1000, 100, 1000);
  face(0, uint16_t(3 << 14 | 0), 1, 2, uint16_t(0x4000 | 3), 0x0303);
  EXPECT_DOUBLE_EQ(enh_ground_height(f, 0, 0, 50, 84), 100);
  EXPECT_DOUBLE_EQ(enh_ground_height(f, 0, 0, 0, 84), -1e9);  // above y + reach
  EXPECT_DOUBLE_EQ(enh_ground_height(f, 5000, 0, 50, 84), -1e9);  // not over the face
}

}  // namespace
