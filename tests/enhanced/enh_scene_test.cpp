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
#include "enhanced/enh_sprite.h"
#include "enhanced/enhanced.h"
#include "hcd_test_support.h"
#include "image/ds_map.h"
#include "image/mem.h"

namespace {

// Converts an angle in radians to view rows. A vertex 50 units off the camera's height at distance
// 4000 is atan2(50, 4000) ≈ 0.0125 rad off the line of sight, which is about 4.07 rows, so it
// lands near row 43.93 when the centre row is 48.
constexpr double ROWS_PER_RAD = 325.94932345220167;

// An empty cockpit frame of the full view, the newest one, seen from the
// origin at height 0 along heading 0 (the view that camera).
EnhFrame *empty_frame() {
  // Writes into the shared newest frame `enh_cur` in place and zeroes `enh_view` too, so each
  // caller starts from no vertices, faces or sprites.
  EnhFrame *f = enh_cur;
  memset(f, 0, sizeof *f);
  f->valid = 1;
  // 320 columns of 32 units each, so the last column starts at 10208. `AThinLineIsOnePixelWide`
  // relies on 32 units being one pixel at K = 1.
  f->view_last_col = 320 * 32 - 32;
  f->view_width16 = 20;
  f->view_rows = 96;
  f->mirror_x_base = 0x8900;
  f->sky_colour = 0x7272;
  f->ground_colour = 0x3030;
  f->far_dist = 7168;
  memset(&enh_view, 0, sizeof enh_view);
  // Half of the 96 view rows; the projection tests measure vertical positions from this row.
  enh_view.row = 48;
  return f;
}

// The empty frame, to which a test adds vertices and faces.
class EnhScene : public ::testing::Test {
 protected:
  // The display and look settings are set before the frame is emptied, so every test in this
  // fixture builds its scene under the same settings.
  void SetUp() override {
    enh_init(true, 1, 1, 100, 70, 7);
    enh_init_look(10, 1, 100, 35, 3, 0);
    f = empty_frame();
  }
  // Clears the shared frame so a later test does not see this test's vertices or faces.
  void TearDown() override { memset(enh_cur, 0, sizeof *enh_cur); }

  // Writes each coordinate twice: truncated into the frame's int16 arrays and exactly into the
  // float view arrays. `vertex_count` grows to the highest index used, so any skipped index stays
  // a zero vertex.
  void vertex(int i, float x, float y, float z) {
    f->vx[i] = int16_t(x);
    f->vy[i] = int16_t(y);
    f->vz[i] = int16_t(z);
    enh_view.X[i] = x;
    enh_view.Y[i] = y;
    enh_view.Z[i] = z;
    f->vertex_count = std::max(f->vertex_count, i + 1);
  }
  // Stores four corner words followed by the colour word. Setting `face_order` to the face's own
  // index makes faces draw in the order they were added.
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

// Whatever the heading, a vertex 4000 units along it projects to sx = 256 * 20 = 5120, which is
// half of 320 * 32, the view's centre column.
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
    // Any far face selects the far-scenery limit; none selects the fixed one.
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
  // The line is emitted as a polygon, so its width is the spread of its corners' x.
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
  // The quad lies at height 100. Reach 84 from y 50 extends to 134, which covers it. From y 0 it
  // only extends to 84, and -1e9 means no ground was found.
  EXPECT_DOUBLE_EQ(enh_ground_height(f, 0, 0, 50, 84), 100);
  EXPECT_DOUBLE_EQ(enh_ground_height(f, 0, 0, 0, 84), -1e9);  // above y + reach
  EXPECT_DOUBLE_EQ(enh_ground_height(f, 5000, 0, 50, 84), -1e9);  // not over the face
}

}  // namespace

namespace {

// The sample's sprite file, with kinds 1 (scaled), 2 (fixed size) and 3 and
// 4 (drawn with the images of kinds 2 and 2); the game's pre-scaled block
// made here: step k of every sprite is (10 + 2k) x (20 + 4k) pixels.
constexpr uint16_t BLOCK_SEG = 0x7800;
// Five pre-scaled steps, from 10 x 20 up to 18 x 36.
constexpr int STEPS = 5;

class EnhSprites : public ::testing::Test {
 protected:
  // The image and sprite file are loaded and the data-segment tables filled before
  // `enh_sprites_capture`, which reads them.
  void SetUp() override {
    enh_init(true, 1, 1, 100, 70, 7);
    test_load_sample_image();
    test_sample_sprites_load();
    // Kind 2 gets attribute 1 (fixed size), kind 3 gets attribute 2, and kind 4 gets attribute 4;
    // `PICK_CASES` relies on these.
    const uint8_t attrs[7] = {0, 0, 1, 2, 4, 0, 0};
    for (int i = 0; i < 7; i++) ds_set_u8(uint16_t(ds::sprite_kind_attr + i), attrs[i]);
    ds_set_u16(ds::sprite_block_seg, BLOCK_SEG);
    ds_set_u8(ds::sprite_scale_count, STEPS);
    // All 32 entries point at the table at 0x100, so every sprite shares one list of versions.
    for (int i = 0; i < 32; i++) seg_wr16(BLOCK_SEG, uint16_t(2 * i), 0x100);  // one version table
    for (int k = 0; k < STEPS; k++) {
      // Step k's record lies at 0x200 + 8k, with its width at byte 1 and its height at byte 2.
      uint16_t version = uint16_t(0x200 + 8 * k);
      seg_wr16(BLOCK_SEG, uint16_t(0x100 + 2 * k), version);
      seg_wr8(BLOCK_SEG, uint16_t(version + 1), uint8_t(10 + 2 * k));
      seg_wr8(BLOCK_SEG, uint16_t(version + 2), uint8_t(20 + 4 * k));
    }
    for (int s = 0; s < 49; s++) ds_set_u8(uint16_t(ds::sprite_version_map + s), uint8_t(s / 2));
    ds_set_u8(ds::sprite_scale_sel, 6);
    enh_sprites_capture();
  }
};

struct pick_case {
  const char *what;
  uint16_t id;
  double size;
  int picked;
  double width, height;
};

// Sizes between steps interpolate. Size 3.5 lies half way between step 1 (12 x 24) and step 2 (14
// x 28), giving 13 x 26.
const pick_case PICK_CASES[] = {
    {"size 2.5: half way between steps 1 and 1", 1, 2.5, 1, 12, 24},
    {"size 3.5: half way between steps 1 and 2", 1, 3.5, 1, 13, 26},
    {"size 0.5: half of step 0 at size 1", 1, 0.5, 1, 5, 10},
    {"negative: nothing", 1, -3, 0, 0, 0},
    {"past the largest size: the step of max_size", 1, 1e30, 1, 16, 32},
    {"not a number: as size 0", 1, std::nan(""), 0, 0, 0},
    {"fixed size: step 0", 2, 40, 1, 10, 20},
    {"attribute 2: the picture of the kind before, scaled", 3, 40, 1, 16, 32},
    {"attribute 4: two kinds before", 4, 0.5, 1, 5, 10},
    {"bit 5 of the id: no picture", 0x21, 3, 0, 0, 0},
};

// On a miss the outputs are left unchecked; only a pick returning 1 fills them.
TEST_F(EnhSprites, PickScalesBetweenTheGamesSteps) {
  for (const pick_case &c : PICK_CASES) {
    SCOPED_TRACE(c.what);
    const uint8_t *image = nullptr;
    int iw = 0, ih = 0;
    double w = -1, h = -1;
    EXPECT_EQ(enh_sprite_pick(c.id, c.size, &image, &iw, &ih, &w, &h), c.picked);
    if (!c.picked) continue;
    EXPECT_NE(image, nullptr);
    EXPECT_NEAR(w, c.width, 1e-9);
    EXPECT_NEAR(h, c.height, 1e-9);
  }
}

// Each row of n pixels starts at ((iw - n) >> 1) & 0x7F. For example, width 10 with 6 pixels
// starts at column 2.
TEST_F(EnhSprites, ImagesAreTheSpriteFilesRowsCentred) {
  const uint8_t *image = nullptr;
  int iw = 0, ih = 0;
  double w, h;
  ASSERT_EQ(enh_sprite_pick(1, 3, &image, &iw, &ih, &w, &h), 1);
  uint16_t size = ds_u16(uint16_t(ds::sprite_file + 8));
  ASSERT_EQ(iw, size & 0xFF);
  ASSERT_EQ(ih, size >> 8);
  uint16_t rows = ds_u16(uint16_t(ds::sprite_file + 10)), sizes = ds_u16(uint16_t(ds::sprite_file + 12));
  for (int j = 0; j < ih; j++) {
    int n = ds_u8(uint16_t(ds::sprite_file + sizes + 2 * j)) & 0x3F;
    uint16_t px = uint16_t(ds::sprite_file + ds_u16(uint16_t(ds::sprite_file + rows + 2 * j)));
    int start = ((iw - n) >> 1) & 0x7F;
    for (int c = 0; c < n && start + c < iw; c++)
      EXPECT_EQ(image[j * iw + start + c], ds_u8(uint16_t(px + c))) << "row " << j << " column " << start + c;
  }
}

// One sprite of number `kind` straight ahead at distance d, in a frame seen
// from the origin: whether the scene draws it.
bool sprite_drawn(int kind, double d) {
  // Takes a fresh empty frame each call, so the cases do not pile sprites into one scene.
  EnhFrame *f = empty_frame();
  f->sprite_count = f->sprite_total = 1;
  f->sprites[0] = {20, uint16_t(kind), 0, 0, int32_t(d / 4)};
  // Sets attribute 0x40 on the kind with its top two bits masked off, so `1 | 0x40` marks the same
  // table entry as kind 1.
  f->sprite_kind_attr[kind & 0x3F] = 0x40;
  // Both the frame's sprite record and the view store a quarter of the distance.
  enh_view.spr_z[0] = float(d / 4);
  enh_scene_build(f, &enh_view);
  bool drawn = false;
  for (int i = 0; i < enh_front.prim_count; i++) drawn |= enh_front.prims[i].kind == ENH_PRIM_SPRITE;
  return drawn;
}

struct cull_case {
  const char *what;
  int kind;
  double d;
  bool drawn;
};

// The limits are 16, 2432 for numbers 1 and 3, and the frame's far distance of 7168 for numbers
// from 6 on. Each limit itself counts as culled.
const cull_case CULL_CASES[] = {
    {"at 16 or nearer: not drawn", 1, 16, false},
    {"just beyond 16", 1, 20, true},
    {"numbers 1 and 3 up to 2432", 1, 2428, true},
    {"not from 2432 on", 1, 2432, false},
    {"number 2 farther", 2, 4000, true},
    {"numbers from 6 up to the far distance", 6, 7164, true},
    {"not from it on", 6, 7168, false},
    {"number 1 drifting: still number 1", 1 | 0x40, 2432, false},
};

TEST_F(EnhSprites, TheClassicViewsSpriteCull) {
  for (const cull_case &c : CULL_CASES) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(sprite_drawn(c.kind, c.d), c.drawn);
  }
  // `sprite_drawn` wrote into the shared frame and this fixture has no `TearDown`, so the frame is
  // cleared here.
  memset(enh_cur, 0, sizeof *enh_cur);
}

}  // namespace
