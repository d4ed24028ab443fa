// The rasteriser on small targets: coverage of each primitive kind, depth,
// plane and far tests, the supersampled edges, the beam and its softening,
// and targets whose height is no multiple of the 16-row band.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "enhanced/enh_raster.h"
#include "enhanced/enhanced.h"

namespace {

constexpr uint32_t BACKGROUND = 0x800101;

struct Raster : ::testing::Test {
  RenderTarget t{};
  int saved_lights = enh_lights;

  void SetUp() override { enh_lights = 1; }
  void TearDown() override {
    enh_target_free(&t);
    enh_lights = saved_lights;
  }

  // A target of w x h game pixels at k samples, camera looking north level.
  void reset(int w, int h, int k, int mirror = 0) {
    ASSERT_TRUE(enh_target_reset(&t, w, h, k));
    t.mirror = uint8_t(mirror);
    t.az_origin = 16.0 * w;  // the view centre straight ahead
    t.view_row = h / 2.0;
    t.cx32 = 16.0 * w;
  }
  EnhPrim *backdrop() {
    EnhPrim *p = enh_prim_add(&t, ENH_PRIM_POLYGON);
    float corners[4][2] = {{-1, -1}, {float(t.width) + 1, -1}, {float(t.width) + 1, float(t.height) + 1},
                           {-1, float(t.height) + 1}};
    p->count = 4;
    for (int c = 0; c < 4; c++) p->x[c] = corners[c][0], p->y[c] = corners[c][1];
    p->colour = BACKGROUND;
    p->depth_mode = ENH_DEPTH_BACKDROP;
    return p;
  }
  EnhPrim *polygon(std::vector<std::pair<float, float>> corners, uint32_t colour) {
    EnhPrim *p = enh_prim_add(&t, ENH_PRIM_POLYGON);
    p->count = int(corners.size());
    for (size_t c = 0; c < corners.size(); c++) p->x[c] = corners[c].first, p->y[c] = corners[c].second;
    p->colour = colour;
    return p;
  }
  void raster(const std::vector<int32_t> &pixels = {}) {
    enh_target_raster(&t, pixels.data(), int(pixels.size()));
  }
  uint32_t at(int x, int y) const { return t.colour[size_t(y) * t.width + x]; }
  uint16_t light(int x, int y) const { return t.light[size_t(y) * t.width + x]; }
  int count(uint32_t colour) const {
    int n = 0;
    for (int i = 0; i < t.width * t.height; i++) n += t.colour[i] == colour;
    return n;
  }
};

// Polygons cover the samples whose centres lie inside them.
TEST_F(Raster, PolygonCoverage) {
  struct Case {
    const char *name;
    std::vector<std::pair<float, float>> corners;
    int covered;
  } cases[] = {
      {"square 2..6", {{2, 2}, {6, 2}, {6, 6}, {2, 6}}, 16},
      {"square off the sample grid", {{1.4f, 1.4f}, {3.6f, 1.4f}, {3.6f, 3.6f}, {1.4f, 3.6f}}, 9},
      {"right triangle", {{0, 0}, {4, 0}, {0, 4}}, 6},  // rows of 3, 2, 1, 0
      {"all corners on one row", {{0, 3}, {5, 3}, {7, 3}}, 0},
      {"beyond every edge", {{-20, -20}, {40, -20}, {40, 40}, {-20, 40}}, 64},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    reset(8, 8, 1);
    backdrop();
    polygon(c.corners, 0x800505);
    raster();
    EXPECT_EQ(count(0x800505), c.covered);
  }
}

// The game's pixels and the sky and ground each land where they belong.
TEST_F(Raster, PixelsSpritesEllipseAndSky) {
  reset(8, 8, 2);
  EnhPrim *sky = enh_prim_add(&t, ENH_PRIM_SKY_GROUND);
  sky->horizon_y0 = 8;  // the horizon at game row 4 (8 samples), level
  sky->sky_colour = 0x800303;
  sky->ground_colour = 0x800404;
  static const uint8_t image[4] = {7, 0, 0, 9};  // 2 x 2, two corners clear
  EnhPrim *s = enh_prim_add(&t, ENH_PRIM_SPRITE);
  s->image = image, s->image_w = 2, s->image_h = 2;
  s->x0 = 0, s->y0 = 0, s->x1 = 4, s->y1 = 4;
  EnhPrim *px = enh_prim_add(&t, ENH_PRIM_PIXELS);
  px->first = 1, px->pixels = 5;  // entry 0 left out; the range runs past the two given
  raster({int32_t((7 * 320 + 7) << 8 | 0x21), int32_t((6 * 320 + 5) << 8 | 0x22), int32_t((400 << 8) | 0x23)});

  EXPECT_EQ(at(0, 0), 7u * 257 | 0x800000);
  EXPECT_EQ(at(1, 1), 7u * 257 | 0x800000);
  EXPECT_EQ(at(3, 0), 0x800303u) << "a clear image byte keeps the sky";
  EXPECT_EQ(at(3, 3), 9u * 257 | 0x800000);
  EXPECT_EQ(at(10, 14), 0x800404u) << "entry 0 is outside the range";
  for (int y = 12; y < 14; y++)
    for (int x = 10; x < 12; x++) EXPECT_EQ(at(x, y), 0x22u * 257 | 0x800000);
  EXPECT_EQ(at(15, 7), 0x800303u);
  EXPECT_EQ(at(15, 8), 0x800404u);
  EXPECT_EQ(t.depth[0], FLT_MAX);

  // Sun and crescent: the inner ellipse is cut out of the outer.
  reset(8, 8, 1);
  backdrop();
  EnhPrim *e = enh_prim_add(&t, ENH_PRIM_ELLIPSE);
  e->x0 = 0, e->y0 = 0, e->x1 = 8, e->y1 = 8, e->colour = 0x800606;
  e->inner = 1, e->ix0 = 2, e->iy0 = 0, e->ix1 = 10, e->iy1 = 8;
  raster();
  EXPECT_EQ(at(1, 4), 0x800606u);
  EXPECT_EQ(at(4, 4), BACKGROUND) << "inside the hole";
  EXPECT_EQ(at(0, 0), BACKGROUND) << "outside the disc";
}

// The sky shades from the sky index 22 rows above the horizon to index + 5
// at the horizon; the ground takes its haze by the depth below the horizon.
TEST_F(Raster, SkyGradientAndGroundHaze) {
  reset(1, 40, 1);
  static uint8_t haze[256];
  for (int i = 0; i < 256; i++) haze[i] = uint8_t(i);
  EnhPrim *sky = enh_prim_add(&t, ENH_PRIM_SKY_GROUND);
  sky->horizon_y0 = 30;
  sky->sky_index = 0x40, sky->sky_gradient = 1;
  sky->ground_colour = 0x800404;
  sky->ground_haze = haze;
  raster();
  struct Row { int row; uint32_t colour; } rows[] = {
      {0, 0x4140},                   // 29.5 rows up: the sky index
      {7, 0x4140},                   // 22.5 rows up
      {8, 0x4140 | 0x20u << 16},     // 21.5 rows up: an eighth of the way to the next shade
      {29, 0x4544 | 0xFFu << 16},    // 0.5 rows up: index + 4 fully towards + 5
      {30, 0x800404 | 16u << 24},    // half a row below: 16 thirty-seconds
      {39, 0x800404 | 255u << 24},   // far below: the last entry
  };
  for (const Row &r : rows) EXPECT_EQ(at(0, r.row), r.colour) << "row " << r.row;
}

// Depth: sprites test the faces' depth; planes give each sample its own;
// far-tested faces hide behind the far scenery.
TEST_F(Raster, DepthPlaneAndFarTests) {
  static const uint8_t image[1] = {3};
  struct { float depth; uint32_t seen; } sprites[] = {{50, 3 * 257 | 0x800000}, {200, 0x800202}};
  for (auto s : sprites) {
    reset(4, 4, 1);
    backdrop();
    EnhPrim *wall = polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 0x800202);
    wall->depth_mode = ENH_DEPTH_CONSTANT, wall->z_const = 100;
    EnhPrim *p = enh_prim_add(&t, ENH_PRIM_SPRITE);
    p->image = image, p->image_w = p->image_h = 1;
    p->x1 = p->y1 = 4;
    p->depth_test = 1, p->depth = s.depth;
    raster();
    EXPECT_EQ(at(2, 2), s.seen) << "sprite at depth " << s.depth;
  }

  // The ground 64 units below a level camera: the depth along each ray below
  // the horizon; above it no hit.
  reset(4, 40, 1);
  enh_prim_add(&t, ENH_PRIM_SKY_GROUND)->ground_colour = 0x800404;
  EnhPrim *g = polygon({{0, 0}, {4, 0}, {4, 40}, {0, 40}}, 0x800808);
  g->depth_mode = ENH_DEPTH_PLANE;
  g->plane[1] = 1, g->plane[3] = -64;
  for (int c = 0; c < ENH_FOG_LUT_SIZE; c++) enh_fog_lut[c] = uint8_t(c / 4);
  enh_fog_scale = 0.25f;
  g->fog = 1;
  raster();
  int row = 30;  // 10.5 rows below the horizon at 20
  double ray_y = std::sin((20.0 - (row + 0.5)) / 325.94932345220167);
  float h = t.depth[size_t(row) * 4 + 2];
  EXPECT_NEAR(h, -64 / ray_y, 0.001 * h);
  EXPECT_EQ(at(2, row) >> 24, uint32_t(enh_fog_lut[int(h * 0.25f)]));
  EXPECT_EQ(t.depth[size_t(5) * 4 + 2], FLT_MAX) << "a ray above the horizon";
  EXPECT_EQ(at(2, 5), 0x800808u) << "no hit: the colour word without fog";

  // Far scenery at 1000: faces farther than 1010 are hidden, nearer ones drawn.
  struct { float depth; uint32_t seen; } faces[] = {{500, 0x800909}, {1009, 0x800909}, {1011, 0x800707}};
  for (auto f : faces) {
    reset(4, 4, 1);
    backdrop();
    EnhPrim *far = polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 0x800707);
    far->depth_mode = ENH_DEPTH_CONSTANT, far->z_const = 1000, far->far_write = 1;
    EnhPrim *near = polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 0x800909);
    near->depth_mode = ENH_DEPTH_CONSTANT, near->z_const = f.depth, near->far_test = 1;
    raster();
    EXPECT_EQ(at(1, 1), f.seen) << "face at " << f.depth;
  }
}

// Supersampling: the samples of a game pixel on a slanted edge are partly
// covered, so the paste's mean gives an intermediate colour.
TEST_F(Raster, SlantedEdgeCoversPartOfAPixel) {
  for (int k : {2, 4, 8}) {
    SCOPED_TRACE(k);
    reset(4, 4, k);
    backdrop();
    float s = float(4 * k);
    polygon({{0, 0}, {s, 0}, {0, s}}, 0x800505);  // the diagonal through pixels (i, 3 - i)
    raster();
    for (int px = 0; px < 4; px++) {
      int covered = 0;
      for (int y = 0; y < k; y++)
        for (int x = 0; x < k; x++) covered += at(px * k + x, (3 - px) * k + y) == 0x800505;
      EXPECT_GT(covered, 0);
      EXPECT_LT(covered, k * k);
    }
  }
}

// The beam: a hard edge at softness 0, a soft one otherwise; whatever comes
// after the first beam primitive takes no beam light; with the lights off
// the beam quad is ORed into the palette indices.
TEST_F(Raster, BeamLightAndSoftening) {
  for (int soft : {0, 2}) {
    SCOPED_TRACE(soft);
    reset(32, 8, 2);
    t.beam_strength = 200, t.beam_soft = soft;
    enh_prim_add(&t, ENH_PRIM_SKY_GROUND)->ground_colour = 0x800404;
    polygon({{16, 0}, {48, 0}, {48, 16}, {16, 16}}, 0x30)->flag = 1;
    polygon({{40, 0}, {64, 0}, {64, 16}, {40, 16}}, 0x800202);  // the dashboard over part of it
    raster();
    EXPECT_EQ(at(30, 8), 0x800404u) << "the beam does not change the colour";
    EXPECT_EQ(light(44, 8), 0) << "under the dashboard";
    EXPECT_EQ(light(30, 8), 0x3000 | 200);
    if (soft == 0) {
      EXPECT_EQ(light(15, 8), 0);
      EXPECT_EQ(light(16, 8), 0x3000 | 200);
    } else {
      int prev = 0;
      for (int x = 10; x <= 24; x++) {
        int s = light(x, 8) & 0xFF;
        EXPECT_GE(s, prev) << x;
        prev = s;
      }
      EXPECT_GT(light(14, 8) & 0xFF, 0);
      EXPECT_LT(light(16, 8) & 0xFF, 200);
    }
  }
  enh_lights = 0;
  reset(8, 8, 1);
  enh_prim_add(&t, ENH_PRIM_SKY_GROUND)->ground_colour = 0x800404;
  polygon({{0, 0}, {4, 0}, {4, 8}, {0, 8}}, 0x3030)->flag = 1;
  raster();
  EXPECT_EQ(at(1, 1), 0x803434u);
  EXPECT_EQ(at(5, 1), 0x800404u);
  EXPECT_EQ(light(1, 1), 0);
}

// Targets whose height is no multiple of 16: the last band is partial and
// every row is drawn, also by primitives reaching past the target.
TEST_F(Raster, PartialLastBand) {
  struct Case { const char *name; int w, h, k, mirror; } cases[] = {
      {"menu view at scale 4, aa 1", 80, 86, 4, 0},
      {"mirror at K 2", 88, 19, 2, 1},
      {"mirror at K 5", 88, 19, 5, 1},
  };
  static const uint8_t image[1] = {5};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    reset(c.w, c.h, c.k, c.mirror);
    ASSERT_EQ(t.height, c.h * c.k);
    backdrop();
    float big = float(4 * (t.width + t.height));
    polygon({{-big, -big}, {big, -big}, {big, big}, {-big, big}}, 0x800505);
    EnhPrim *s = enh_prim_add(&t, ENH_PRIM_SPRITE);
    s->image = image, s->image_w = s->image_h = 1;
    s->x0 = float(t.width) - 3, s->y0 = float(t.height) - 3, s->x1 = s->x0 + 100, s->y1 = s->y0 + 100;
    EnhPrim *e = enh_prim_add(&t, ENH_PRIM_ELLIPSE);
    e->x0 = -50, e->y0 = float(t.height) - 50, e->x1 = 50, e->y1 = float(t.height) + 50, e->colour = 0x800606;
    enh_prim_add(&t, ENH_PRIM_PIXELS)->pixels = 1;
    raster({int32_t((uint32_t(c.h - 1) * 320 + uint32_t(c.w / 2)) << 8 | 0x11)});
    EXPECT_EQ(at(t.width / 2 - 1, t.height - 1), 0x800505u);
    EXPECT_EQ(at(c.w / 2 * c.k + c.k - 1, t.height - 1), 0x11u * 257 | 0x800000);
    EXPECT_EQ(at(t.width - 1, t.height - 1), 5u * 257 | 0x800000);
    EXPECT_EQ(at(0, t.height - 1), 0x800606u);
    EXPECT_EQ(count(BACKGROUND), 0);
  }
}

TEST(EllipseSpan, Rows) {
  struct Case { float x0, y0, x1, y1; int row; bool some; int first, end; } cases[] = {
      {0, 0, 8, 8, 4, true, 0, 8},      // through the centre: the full width
      {0, 0, 8, 8, 0, true, 2, 6},      // u = -0.875: half-width 1.94
      {0, 0, 8, 8, 8, false, 0, 0},     // below the box
      {0, 0, 8, 8, -1, false, 0, 0},
      {0, 0, 0, 8, 4, false, 0, 0},     // no width
      {0, 4, 8, 4, 4, false, 0, 0},     // no height
      {-1e30f, 0, 1e30f, 8, 4, true, -(1 << 30), 1 << 30},  // clamped, no overflow
  };
  for (const Case &c : cases) {
    int first = 0, end = 0;
    bool some = ellipse_span(c.x0, c.y0, c.x1, c.y1, c.row, &first, &end);
    EXPECT_EQ(some, c.some) << c.row;
    if (some && c.some) {
      EXPECT_EQ(first, c.first);
      EXPECT_EQ(end, c.end);
    }
  }
}

TEST(EnhPrimAdd, GrowsByDoublingAndHandsOutClearedRecords) {
  RenderTarget t{};
  ASSERT_TRUE(enh_target_reset(&t, 1, 1, 1));
  for (int i = 0; i < 5000; i++) {
    EnhPrim *p = enh_prim_add(&t, ENH_PRIM_ELLIPSE);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->depth_mode, 0);
    p->depth_mode = 3, p->far_test = 1;
  }
  EXPECT_EQ(t.prim_capacity, 8192);
  enh_target_reset(&t, 1, 1, 1);
  EXPECT_EQ(t.prim_count, 0);
  EXPECT_EQ(enh_prim_add(&t, ENH_PRIM_SPRITE)->far_test, 0);
  enh_target_free(&t);
}

}  // namespace
