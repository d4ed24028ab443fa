// The enhanced view's rasteriser on a typical front target: a 320 x 96
// view (the cockpit's) with the sky, the ground's faces in their plane, the far scenery's
// faces near the horizon, the road's plane-depth quads, a few hundred
// scenery faces of all sizes, sprites tested against the faces' depth, the
// sun, the windscreen's game pixels; by day, and at night with two headlight
// beams softened and the dashboard over them. Scales 1, 4 and 8 with aa 1, 2
// and 4 where scale x aa <= 16, on one thread and on all. The default
// setting (scale 4, aa 2: a 2560 x 768 sample target) shares a 6.9 ms window
// frame with the scene building and the paste.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "enhanced/enh_raster.h"
#include "enhanced/enhanced.h"
#include "host/host_test.h"

namespace {

constexpr int VIEW_W = 320, VIEW_ROWS = 96, HORIZON = 40;
constexpr int TERRAIN_FACES = 6, FAR_FACES = 300, SCENERY_FACES = 500, ROAD_QUADS = 24, SPRITES = 60, OVERLAY_PIXELS = 2000;

uint32_t seed = 12345;
int rnd(int n) {
  seed = seed * 1103515245u + 12345u;
  return int((seed >> 16) % uint32_t(n));
}

uint8_t ground_haze[256];
uint8_t tree[8 * 16];
std::vector<int32_t> overlay;

void tables_once() {
  static bool done = false;
  if (done) return;
  done = true;
  for (int i = 0; i < 256; i++) ground_haze[i] = uint8_t(i < 128 ? 180 - i : 52);
  for (int i = 0; i < ENH_FOG_LUT_SIZE; i++) enh_fog_lut[i] = uint8_t(i * 179 / 1023);
  enh_fog_scale = 1023.0f / 28672;
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < 8; x++) tree[y * 8 + x] = uint8_t(y < 11 ? ((x + y) % 3 ? 0x20 + y % 4 : 0) : (x == 3 || x == 4 ? 0x18 : 0));
  for (int i = 0; i < OVERLAY_PIXELS; i++) {
    int row = 84 + i / 320 % 12, col = i % 320;
    overlay.push_back(int32_t(uint32_t(row * 320 + col) << 8 | 0x30));
  }
}

EnhPrim *quad(float k, float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3, uint32_t colour) {
  EnhPrim *p = enh_prim_add(&enh_front, ENH_PRIM_POLYGON);
  float xs[4] = {x0, x1, x2, x3}, ys[4] = {y0, y1, y2, y3};
  p->count = 4;
  for (int c = 0; c < 4; c++) p->x[c] = xs[c] * k, p->y[c] = ys[c] * k;
  p->colour = colour;
  return p;
}

EnhPrim *triangle(float k, float x0, float y0, float x1, float y1, float x2, float y2, uint32_t colour) {
  EnhPrim *p = enh_prim_add(&enh_front, ENH_PRIM_POLYGON);
  float xs[3] = {x0, x1, x2}, ys[3] = {y0, y1, y2};
  p->count = 3;
  for (int c = 0; c < 3; c++) p->x[c] = xs[c] * k, p->y[c] = ys[c] * k;
  p->colour = colour;
  return p;
}

// The front target's list for one window frame, as the scene builder makes it.
void scene_build(int k, bool night) {
  tables_once();
  seed = 12345;
  enh_target_reset(&enh_front, VIEW_W, VIEW_ROWS, k);
  RenderTarget &t = enh_front;
  t.mirror = 0;
  t.az_origin = 5120 - 0x4000;
  t.view_row = HORIZON;
  t.shear = 0;
  t.cx32 = 5120;
  t.beam_strength = uint8_t((night ? 100 : 35) * 255 / 100);
  t.beam_soft = 3;
  float K = float(k);

  EnhPrim *sky = enh_prim_add(&t, ENH_PRIM_SKY_GROUND);
  sky->horizon_y0 = HORIZON * K, sky->slope = 0;
  sky->sky_index = 114, sky->sky_gradient = 1;
  sky->sky_colour = 0x807272, sky->ground_colour = 0x801C1A;
  sky->ground_haze = ground_haze;

  EnhPrim *sun = enh_prim_add(&t, ENH_PRIM_ELLIPSE);
  sun->x0 = 250 * K, sun->y0 = 8 * K, sun->x1 = 264 * K, sun->y1 = 19 * K, sun->colour = 0x800E0E;

  for (int i = 0; i < TERRAIN_FACES; i++) {  // the cells' ground in its plane, side by side
    float x0 = float(i * VIEW_W / TERRAIN_FACES), x1 = float((i + 1) * VIEW_W / TERRAIN_FACES);
    float spread = 3;  // the cells' edges fan out towards the car
    EnhPrim *p = quad(K, x0, HORIZON - 1, x1, HORIZON - 1, 160 + (x1 - 160) * spread, VIEW_ROWS,
                      160 + (x0 - 160) * spread, VIEW_ROWS, 0x801C1A);
    p->depth_mode = ENH_DEPTH_PLANE, p->plane[1] = 1, p->plane[3] = -220, p->fog = 1, p->far_test = 1;
  }
  for (int i = 0; i < FAR_FACES; i++) {  // hills and houses beyond the game's cells
    float x = float(rnd(340) - 10), y = float(HORIZON - 6 + rnd(8)), w = float(2 + rnd(14)), h = float(1 + rnd(6));
    EnhPrim *p = triangle(K, x, y + h, x + w / 2, y, x + w, y + h, 0x801A1A | uint32_t(rnd(8)) << 8);
    p->depth_mode = ENH_DEPTH_CONSTANT, p->z_const = float(20000 + rnd(10000)), p->far_write = 1, p->fog = 1;
  }
  for (int i = 0; i < ROAD_QUADS; i++) {  // the road ahead, nearest last
    float y0 = HORIZON + 1 + float(i) * (VIEW_ROWS - HORIZON) / ROAD_QUADS, y1 = y0 + float(VIEW_ROWS - HORIZON) / ROAD_QUADS;
    float half0 = (y0 - HORIZON) * 3, half1 = (y1 - HORIZON) * 3;
    EnhPrim *p = quad(K, 160 - half0, y0, 160 + half0, y0, 160 + half1, y1, 160 - half1, y1, 0x800808);
    p->depth_mode = ENH_DEPTH_PLANE, p->plane[1] = 1, p->plane[3] = -200, p->fog = 1, p->far_test = 1;
  }
  for (int i = 0; i < SCENERY_FACES; i++) {  // trees, houses, fences, signs
    float s = float(1 + rnd(i % 10 == 0 ? 60 : 12));
    float x = float(rnd(330) - 5), y = float(HORIZON - rnd(20) + rnd(40));
    EnhPrim *p = i % 2 ? triangle(K, x, y, x + s, y + s / 2, x, y + s, 0x802020 | uint32_t(rnd(16)))
                       : quad(K, x, y, x + s, y, x + s, y + s, x, y + s, 0x802828 | uint32_t(rnd(16)));
    p->depth_mode = ENH_DEPTH_CONSTANT, p->z_const = float(500 + rnd(12000)), p->fog = 1, p->far_test = 1;
  }
  for (int i = 0; i < SPRITES; i++) {
    EnhPrim *p = enh_prim_add(&t, ENH_PRIM_SPRITE);
    float x = float(rnd(320)), y = float(HORIZON - 12 + rnd(20)), s = float(2 + rnd(12));
    p->image = tree, p->image_w = 8, p->image_h = 16;
    p->x0 = x * K, p->y0 = y * K, p->x1 = (x + s) * K, p->y1 = (y + 2 * s) * K;
    p->depth_test = 1, p->depth = float(400 + rnd(12000));
    p->colour = uint32_t(rnd(120)) << 24;
  }
  if (night) {  // the two beams on the road, then the dashboard
    quad(K, 40, 95, 150, 48, 175, 48, 150, 95, 0x10)->flag = 1;
    quad(K, 170, 95, 145, 48, 170, 48, 280, 95, 0x10)->flag = 1;
  }
  EnhPrim *dash = quad(K, 0, 84, 320, 84, 320, 96, 0, 96, 0x800303);
  dash->depth_mode = ENH_DEPTH_NONE;
  EnhPrim *px = enh_prim_add(&t, ENH_PRIM_PIXELS);
  px->first = 0, px->pixels = OVERLAY_PIXELS;
}

// Arguments: scale, aa, threads (0 = all), night.
void BM_FrontRaster(benchmark::State &state) {
  int scale = int(state.range(0)), aa = int(state.range(1));
  host_pool_restart(int(state.range(2)));
  bool night = state.range(3) != 0;
  int saved_lights = enh_lights;
  enh_lights = 1;
  scene_build(scale * aa, night);
  enh_target_raster(&enh_front, overlay.data(), int(overlay.size()));  // the planes' first touch
  for (auto _ : state) enh_target_raster(&enh_front, overlay.data(), int(overlay.size()));
  state.counters["samples"] = double(enh_front.width) * enh_front.height;
  state.counters["prims"] = enh_front.prim_count;
  enh_lights = saved_lights;
  host_pool_restart(0);
}

void raster_cases(benchmark::internal::Benchmark *b) {
  const int settings[][2] = {{1, 1}, {1, 2}, {1, 4}, {4, 1}, {4, 2}, {4, 4}, {8, 1}, {8, 2}};
  for (auto s : settings)
    for (int threads : {1, 0})
      for (int night : {0, 1}) b->Args({s[0], s[1], threads, night});
  b->ArgNames({"scale", "aa", "threads", "night"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_FrontRaster)->Apply(raster_cases);

// The mirror: 88 x 19 game pixels at the same sample scale.
void BM_MirrorRaster(benchmark::State &state) {
  int k = int(state.range(0) * state.range(1));
  tables_once();
  enh_target_reset(&enh_mirror, 88, 19, k);
  enh_mirror.mirror = 1;
  float K = float(k);
  const float sky[4][2] = {{-1, -1}, {89, -1}, {89, 9}, {-1, 9}}, ground[4][2] = {{-1, 9}, {89, 9}, {89, 20}, {-1, 20}};
  for (auto *q : {sky, ground}) {
    EnhPrim *p = enh_prim_add(&enh_mirror, ENH_PRIM_POLYGON);
    p->count = 4;
    for (int c = 0; c < 4; c++) p->x[c] = q[c][0] * K, p->y[c] = q[c][1] * K;
    p->depth_mode = ENH_DEPTH_BACKDROP, p->colour = q == sky ? 0x807272 : 0x801C1A;
  }
  for (int i = 0; i < 60; i++) {
    EnhPrim *p = enh_prim_add(&enh_mirror, ENH_PRIM_POLYGON);
    float x = float(rnd(88)), y = float(6 + rnd(8)), s = float(1 + rnd(10));
    p->count = 3;
    const float xs[3] = {x, x + s, x}, ys[3] = {y, y + s / 2, y + s};
    for (int c = 0; c < 3; c++) p->x[c] = xs[c] * K, p->y[c] = ys[c] * K;
    p->colour = 0x802020, p->depth_mode = ENH_DEPTH_CONSTANT, p->z_const = 1000;
  }
  for (auto _ : state) enh_target_raster(&enh_mirror, nullptr, 0);
}

BENCHMARK(BM_MirrorRaster)->Args({4, 2})->Args({8, 2})->ArgNames({"scale", "aa"})->Unit(benchmark::kMicrosecond);

}  // namespace
