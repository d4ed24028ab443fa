// The enhanced view's rasteriser.
//
// A target is drawn in bands of 16 sample rows, one job of the worker pool
// each; every band walks the whole primitive list in painter's order. The
// headlight beam is then softened by two separable running box sums (rows,
// then columns) and shaped by a smoothstep. Nothing here may end the program:
// the jobs only read the list and the tables and write their own samples.
#include "enhanced/enh_raster.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "enhanced/enhanced.h"
#include "host/host.h"

RenderTarget enh_front;
RenderTarget enh_mirror;
uint8_t enh_fog_lut[ENH_FOG_LUT_SIZE];
float enh_fog_scale;

namespace {

constexpr int BAND_ROWS = 16;
constexpr int FIRST_CAPACITY = 4096;
constexpr int SOFTEN_COLUMNS = 64;      // box columns per job of the column pass
constexpr double ROWS_PER_RADIAN = 325.94932345220167;
constexpr double ANGLE_PER_RADIAN = 10430.378350470453;
constexpr double MIRROR_SPAN = 5632;    // the mirror's 88 pixels, two angle units a sample unit
constexpr double MIRROR_ROLL_CENTRE = 0x9400;
constexpr float FAR_MARGIN = 1.01f;     // far-tested samples farther than this x the far depth are hidden
constexpr float FLAT_RAY = 1e-7f;
constexpr int SPAN_LIMIT = 1 << 30;     // float positions are clamped to this before conversion
constexpr uint32_t DITHER_WEIGHT = 0x800000;
constexpr uint16_t LIT_BELOW_BEAM = 0x8000;

// A float or double as an int in [lo, hi]; NaN gives lo.
int clamp_to_int(double v, int lo, int hi) {
  if (!(v > lo)) return lo;
  if (!(v < hi)) return hi;
  return int(v);
}

// ceil(v - 0.5): the first sample whose centre lies at or right of v.
int sample_at(double v) { return clamp_to_int(std::ceil(v - 0.5), -SPAN_LIMIT, SPAN_LIMIT); }

// a - centre wrapped into -32768 .. 32767.
double wrap_angle(double a) { return a - 65536.0 * std::floor(a / 65536.0 + 0.5); }

void planes_free(RenderTarget *t) {
  void *planes[] = {t->colour, t->depth, t->far_depth, t->light, t->blur,
                    t->col_sin, t->col_cos, t->roll_sin, t->roll_cos, t->row_sin, t->row_cos};
  for (void *p : planes) std::free(p);
  t->colour = nullptr;
  t->depth = t->far_depth = nullptr;
  t->light = nullptr;
  t->blur = nullptr;
  t->col_sin = t->col_cos = t->roll_sin = t->roll_cos = t->row_sin = t->row_cos = nullptr;
  t->planes_w = t->planes_h = 0;
}

bool planes_alloc(RenderTarget *t, int w, int h) {
  size_t n = size_t(w) * size_t(h);
  t->colour = static_cast<uint32_t *>(std::malloc(n * sizeof(uint32_t)));
  t->depth = static_cast<float *>(std::malloc(n * sizeof(float)));
  t->far_depth = static_cast<float *>(std::malloc(n * sizeof(float)));
  t->light = static_cast<uint16_t *>(std::malloc(n * sizeof(uint16_t)));
  t->blur = static_cast<uint8_t *>(std::malloc(n));
  float **columns[] = {&t->col_sin, &t->col_cos, &t->roll_sin, &t->roll_cos};
  for (float **c : columns) *c = static_cast<float *>(std::malloc(size_t(w) * sizeof(float)));
  t->row_sin = static_cast<float *>(std::malloc(size_t(h) * sizeof(float)));
  t->row_cos = static_cast<float *>(std::malloc(size_t(h) * sizeof(float)));
  t->planes_w = w;
  t->planes_h = h;
  bool ok = t->colour && t->depth && t->far_depth && t->light && t->blur && t->col_sin &&
            t->col_cos && t->roll_sin && t->roll_cos && t->row_sin && t->row_cos;
  if (!ok) planes_free(t);
  return ok;
}

// ---- tables and the beam set-up ----------------------------------------------

void tables_compute(RenderTarget *t) {
  double k = t->k;
  for (int j = 0; j < t->width; j++) {
    double a = (j + 0.5) * 32.0 / k, roll;
    if (t->mirror) {
      a = MIRROR_SPAN + t->mirror_x_base - 2 * a;
      roll = -t->half * wrap_angle(a - MIRROR_ROLL_CENTRE) / ROWS_PER_RADIAN;
    } else {
      roll = (a - t->cx32) * t->shear / ROWS_PER_RADIAN;
    }
    double az = (a - t->az_origin) / ANGLE_PER_RADIAN;
    t->col_sin[j] = float(std::sin(az));
    t->col_cos[j] = float(std::cos(az));
    t->roll_sin[j] = float(std::sin(roll));
    t->roll_cos[j] = float(std::cos(roll));
  }
  for (int i = 0; i < t->height; i++) {
    double r = (i + 0.5) / k;
    double e = t->mirror ? ((r - 10) * 2 + t->pitch) / -ROWS_PER_RADIAN : (t->view_row - r) / ROWS_PER_RADIAN;
    t->row_sin[i] = float(std::sin(e));
    t->row_cos[i] = float(std::cos(e));
  }
}

// The beam's softness in samples: softness 0..10 game pixels.
constexpr int MAX_RADIUS = 10 * 16;  // softness 10 at 16 samples a pixel
int beam_radius(const RenderTarget *t) { return std::min(std::clamp(t->beam_soft, 0, 10) * t->k, MAX_RADIUS); }

bool is_beam(const EnhPrim &p) { return p.kind == ENH_PRIM_POLYGON && p.flag != 0; }

void beam_setup(RenderTarget *t) {
  t->beam = 0;
  t->lamp_mask = 0;
  t->first_beam = -1;
  t->beam_x0 = t->beam_y0 = t->beam_x1 = t->beam_y1 = 0;
  if (!enh_lights) return;
  float x0 = FLT_MAX, y0 = FLT_MAX, x1 = -FLT_MAX, y1 = -FLT_MAX;
  for (int n = 0; n < t->prim_count; n++) {
    const EnhPrim &p = t->prims[n];
    if (!is_beam(p)) continue;
    if (t->first_beam < 0) t->first_beam = n;
    t->lamp_mask = uint16_t(t->lamp_mask | ((p.colour & 0xFF) << 8));
    for (int c = 0; c < std::min(p.count, ENH_PRIM_CORNERS); c++) {
      x0 = std::min(x0, p.x[c]);
      x1 = std::max(x1, p.x[c]);
      y0 = std::min(y0, p.y[c]);
      y1 = std::max(y1, p.y[c]);
    }
  }
  if (t->first_beam < 0) return;
  t->beam = 1;
  if (x0 > x1 || y0 > y1) return;  // beam quads without corners: an empty box
  int r = beam_radius(t);
  t->beam_x0 = std::max(clamp_to_int(std::floor(x0), -SPAN_LIMIT, SPAN_LIMIT) - r, 0);
  t->beam_y0 = std::max(clamp_to_int(std::floor(y0), -SPAN_LIMIT, SPAN_LIMIT) - r, 0);
  t->beam_x1 = std::min(clamp_to_int(std::ceil(x1), -SPAN_LIMIT, SPAN_LIMIT) + 1 + r, t->width);
  t->beam_y1 = std::min(clamp_to_int(std::ceil(y1), -SPAN_LIMIT, SPAN_LIMIT) + 1 + r, t->height);
}

// ---- one band ------------------------------------------------------------------

struct Band {
  const RenderTarget *t;
  const int32_t *ov_pixels;
  int ov_pixel_count;
  int row0, row1;        // rows drawn, end excluded
  bool mark_unlit;       // the primitive comes after the first beam primitive
};

// A sample written: the light word loses the beam when the primitive comes
// after the first beam primitive (the dashboard over the road).
inline void sample_written(const Band &b, size_t at) {
  if (b.mark_unlit) b.t->light[at] = uint16_t(LIT_BELOW_BEAM | (b.t->light[at] & 0xFF));
}

// The band's samples before any primitive, for a list that does not start
// with the sky and ground: nothing drawn, no depth, no light.
void band_clear(const Band &b) {
  const RenderTarget *t = b.t;
  size_t first = size_t(b.row0) * t->width, n = size_t(b.row1 - b.row0) * t->width;
  std::memset(t->colour + first, 0, n * sizeof(uint32_t));
  std::fill_n(t->depth + first, n, FLT_MAX);
  std::fill_n(t->far_depth + first, n, FLT_MAX);
  std::memset(t->light + first, 0, n * sizeof(uint16_t));
}

uint32_t sky_word(const EnhPrim &p, double g) {
  if (!p.sky_gradient) return p.sky_colour;
  double s = (22 - g) * 0.25;
  uint8_t index, weight;
  if (s < 0) {
    index = p.sky_index, weight = 0;
  } else if (s > 5) {
    index = uint8_t(p.sky_index + 4), weight = 255;
  } else {
    int m = std::min(clamp_to_int(std::floor(s), 0, 5), 4);
    weight = uint8_t(std::min(clamp_to_int(std::floor((s - m) * 256), 0, 256), 255));
    index = uint8_t(p.sky_index + m);
  }
  return uint32_t(index) | uint32_t(uint8_t(index + 1)) << 8 | uint32_t(weight) << 16;
}

// The colour word of a sample g game rows above the horizon.
uint32_t sky_ground_word(const EnhPrim &p, double g) {
  if (g > 0) return sky_word(p, g);
  if (!p.ground_haze) return p.ground_colour;
  return (p.ground_colour & 0xFFFFFF) | uint32_t(p.ground_haze[clamp_to_int(std::floor(-g * 32), 0, 255)]) << 24;
}

void draw_sky_ground(const Band &b, const EnhPrim &p) {
  const RenderTarget *t = b.t;
  size_t w = size_t(t->width);
  for (int row = b.row0; row < b.row1; row++) {
    size_t first = size_t(row) * w;
    std::fill_n(t->depth + first, w, FLT_MAX);
    std::fill_n(t->far_depth + first, w, FLT_MAX);
    std::fill_n(t->light + first, w, uint16_t(b.mark_unlit ? LIT_BELOW_BEAM : 0));
    double g0 = (p.horizon_y0 - (row + 0.5)) / t->k;
    if (p.slope == 0) {  // a level horizon: one colour a row
      std::fill_n(t->colour + first, w, sky_ground_word(p, g0 + 0.5 * p.slope / t->k));
      continue;
    }
    uint32_t *colour = t->colour + first;
    for (size_t col = 0; col < w; col++) colour[col] = sky_ground_word(p, ((col + 0.5) * p.slope + p.horizon_y0 - (row + 0.5)) / t->k);
  }
}

// The x range of a polygon's edges on the row whose centre is y; false when
// fewer than one edge crosses it.
bool polygon_row(const EnhPrim &p, int n, float y, float *xmin, float *xmax) {
  bool any = false;
  for (int c = 0; c < n; c++) {
    float xa = p.x[c], ya = p.y[c];
    float xb = p.x[(c + 1) % n], yb = p.y[(c + 1) % n];
    if (ya == yb) continue;
    if (y < std::min(ya, yb) || y >= std::max(ya, yb)) continue;
    float x = xa + (y - ya) * (xb - xa) / (yb - ya);
    if (!any) *xmin = *xmax = x;
    *xmin = std::min(*xmin, x);
    *xmax = std::max(*xmax, x);
    any = true;
  }
  return any;
}

// The fog byte of a finite depth (not negative; NaN counts as the farthest).
inline uint32_t fog_of(float h) {
  float v = h * enh_fog_scale;
  int i = v >= 0 && v < float(ENH_FOG_LUT_SIZE - 1) ? int(v) : v < 0 ? 0 : ENH_FOG_LUT_SIZE - 1;
  return uint32_t(enh_fog_lut[i]) << 24;
}

// The colour of a depth H: the colour word, fogged by H when finite.
inline uint32_t fogged(const EnhPrim &p, float h) {
  return p.fog && h < FLT_MAX ? (p.colour & 0xFFFFFF) | fog_of(h) : p.colour;
}

// Colour c and depth h where the far scenery does not hide depth h: the
// scenery's faces in front of the far scenery (a loop without branches).
void far_tested_fill(uint32_t *__restrict colour, float *__restrict z, const float *__restrict far, int n,
                     uint32_t c, float h) {
  for (int i = 0; i < n; i++) {
    bool hidden = h > FAR_MARGIN * far[i];
    colour[i] = hidden ? colour[i] : c;
    z[i] = hidden ? z[i] : h;
  }
}

// A polygon without the light flag whose depth does not vary over it (depth
// modes 0, 1 and 2): one colour and depth for the span.
void polygon_flat_span(const Band &b, const EnhPrim &p, size_t at, int n) {
  const RenderTarget *t = b.t;
  float h = p.depth_mode == ENH_DEPTH_CONSTANT ? p.z_const : FLT_MAX;
  uint32_t c = p.depth_mode == ENH_DEPTH_NONE ? p.colour : fogged(p, h);
  bool depth = p.depth_mode != ENH_DEPTH_NONE;
  bool write_far = depth && (p.far_write || p.depth_mode == ENH_DEPTH_BACKDROP);
  uint32_t *__restrict colour = t->colour + at;
  float *__restrict z = t->depth + at;
  float *__restrict far = t->far_depth + at;
  uint16_t *__restrict light = t->light + at;
  if (!b.mark_unlit) {  // the common cases, each a loop of its own
    if (!(depth && p.far_test)) {
      std::fill_n(colour, n, c);
      if (depth) std::fill_n(z, n, h);
      if (write_far) std::fill_n(far, n, h);
    } else if (!write_far) {
      far_tested_fill(colour, z, far, n, c, h);
    } else {
      for (int i = 0; i < n; i++) {
        bool hidden = h > FAR_MARGIN * far[i];
        colour[i] = hidden ? colour[i] : c;
        z[i] = hidden ? z[i] : h;
        far[i] = hidden ? far[i] : h;
      }
    }
    return;
  }
  for (int i = 0; i < n; i++) {
    if (depth && p.far_test && h > FAR_MARGIN * far[i]) continue;
    colour[i] = c;
    if (depth) z[i] = h;
    if (write_far) far[i] = h;
    light[i] = uint16_t(LIT_BELOW_BEAM | (light[i] & 0xFF));
  }
}

// A polygon in depth mode 3: each sample's depth along its ray to the plane.
// The ray's elevation is the row's plus the column's roll; the normal's
// horizontal part meets the ray's azimuth: n . ray = cos e (nx sin az +
// nz cos az) + ny sin e.
void polygon_plane_span(const Band &b, const EnhPrim &p, int row, int col, size_t at, int n) {
  const RenderTarget *t = b.t;
  const float rs = t->row_sin[row], rc = t->row_cos[row];
  const float nx = p.plane[0], ny = p.plane[1], nz = p.plane[2], c = p.plane[3];
  const float *__restrict roll_s = t->roll_sin + col, *__restrict roll_c = t->roll_cos + col;
  const float *__restrict az_s = t->col_sin + col, *__restrict az_c = t->col_cos + col;
  uint32_t *__restrict colour = t->colour + at;
  float *__restrict z = t->depth + at;
  float *__restrict far = t->far_depth + at;
  for (int i = 0; i < n; i++) {
    float se = rs * roll_c[i] + rc * roll_s[i], ce = rc * roll_c[i] - rs * roll_s[i];
    float d = ce * (nx * az_s[i] + nz * az_c[i]) + ny * se;
    float h = std::fabs(d) < FLAT_RAY ? -1.0f : c / d;
    if (!(h > 0) || h > FLT_MAX) {
      if (p.far_test && far[i] < FLT_MAX) continue;
      h = FLT_MAX;
    }
    if (p.far_test && h > FAR_MARGIN * far[i]) continue;
    colour[i] = fogged(p, h);
    z[i] = h;
    if (p.far_write) far[i] = h;
    sample_written(b, at + size_t(i));
  }
}

// A light polygon: beam light, or with the lights off its colour ORed in.
void polygon_light_span(const Band &b, const EnhPrim &p, size_t at, int n) {
  const RenderTarget *t = b.t;
  for (int i = 0; i < n; i++, at++) {
    if (t->beam) {
      t->light[at] = uint16_t(((p.colour & 0xFF) << 8 | 0xFF) | (t->light[at] & 0x7FFF));
    } else {
      t->colour[at] |= p.colour & 0xFFFF;
      sample_written(b, at);
    }
  }
}

void draw_polygon(const Band &b, const EnhPrim &p) {
  const RenderTarget *t = b.t;
  int n = std::min(p.count, ENH_PRIM_CORNERS);
  if (n < 2) return;
  float ymin = p.y[0], ymax = p.y[0];
  for (int c = 1; c < n; c++) ymin = std::min(ymin, p.y[c]), ymax = std::max(ymax, p.y[c]);
  int r0 = std::max(sample_at(ymin), b.row0), r1 = std::min(sample_at(ymax) + 1, b.row1);
  for (int row = r0; row < r1; row++) {
    float y = float(row) + 0.5f, xmin, xmax;
    if (y < ymin || y > ymax || !polygon_row(p, n, y, &xmin, &xmax)) continue;
    int c0 = std::max(sample_at(xmin), 0), c1 = std::min(sample_at(xmax), t->width);
    if (c0 >= c1) continue;
    size_t at = size_t(row) * t->width + size_t(c0);
    if (p.flag) polygon_light_span(b, p, at, c1 - c0);
    else if (p.depth_mode == ENH_DEPTH_PLANE) polygon_plane_span(b, p, row, c0, at, c1 - c0);
    else polygon_flat_span(b, p, at, c1 - c0);
  }
}

// Image row or column of sample position v in [v0, v1) over `size` entries.
int image_index(double v, double v0, double v1, int size) {
  return clamp_to_int(std::floor((v - v0) * size / (v1 - v0)), 0, size - 1);
}

void draw_sprite(const Band &b, const EnhPrim &p) {
  const RenderTarget *t = b.t;
  if (!p.image || p.image_w <= 0 || p.image_h <= 0 || !(p.x1 > p.x0) || !(p.y1 > p.y0)) return;
  int r0 = std::max(sample_at(p.y0), b.row0), r1 = std::min(sample_at(p.y1), b.row1);
  int c0 = std::max(sample_at(p.x0), 0), c1 = std::min(sample_at(p.x1), t->width);
  for (int row = r0; row < r1; row++) {
    const uint8_t *line = p.image + size_t(image_index(row + 0.5, p.y0, p.y1, p.image_h)) * p.image_w;
    size_t at = size_t(row) * t->width + size_t(c0);
    for (int col = c0; col < c1; col++, at++) {
      uint8_t px = line[image_index(col + 0.5, p.x0, p.x1, p.image_w)];
      if (!px) continue;
      if (p.depth_test && !(t->depth[at] > p.depth)) continue;
      t->colour[at] = uint32_t(px) * 257 | p.colour | DITHER_WEIGHT;
      sample_written(b, at);
    }
  }
}

// A run of game pixels: each fills its K x K samples inside the band.
void draw_pixels(const Band &b, const EnhPrim &p) {
  const RenderTarget *t = b.t;
  int k = t->k;
  int first = std::max(p.first, 0);
  int end = int(std::min<int64_t>(int64_t(first) + std::max(p.pixels, 0), b.ov_pixel_count));
  for (int e = first; e < end; e++) {
    uint32_t entry = uint32_t(b.ov_pixels[e]);
    uint32_t offset = entry >> 8, colour = (entry & 0xFF) * 257 | DITHER_WEIGHT;
    int col = int(offset % 320) * k, row = int(offset / 320) * k;
    if (col >= t->width) continue;
    int r0 = std::max(row, b.row0), r1 = std::min(row + k, b.row1);
    int c1 = std::min(col + k, t->width);
    for (int y = r0; y < r1; y++)
      for (int x = col; x < c1; x++) {
        size_t at = size_t(y) * t->width + size_t(x);
        t->colour[at] = colour;
        sample_written(b, at);
      }
  }
}

void fill_span(const Band &b, int row, int c0, int c1, uint32_t colour) {
  const RenderTarget *t = b.t;
  c0 = std::max(c0, 0);
  c1 = std::min(c1, t->width);
  size_t at = size_t(row) * t->width + size_t(std::max(c0, 0));
  for (int col = c0; col < c1; col++, at++) {
    t->colour[at] = colour;
    sample_written(b, at);
  }
}

void draw_ellipse(const Band &b, const EnhPrim &p) {
  for (int row = b.row0; row < b.row1; row++) {
    int first, end;
    if (!ellipse_span(p.x0, p.y0, p.x1, p.y1, row, &first, &end)) continue;
    int hole0, hole1;
    if (p.inner && ellipse_span(p.ix0, p.iy0, p.ix1, p.iy1, row, &hole0, &hole1) && hole0 < hole1) {
      fill_span(b, row, first, std::min(end, hole0), p.colour);
      fill_span(b, row, std::max(first, hole1), end, p.colour);
    } else {
      fill_span(b, row, first, end, p.colour);
    }
  }
}

struct RasterJob {
  const RenderTarget *t;
  const int32_t *ov_pixels;
  int ov_pixel_count;
};

void band_draw(int index, void *context) {
  const RasterJob *job = static_cast<const RasterJob *>(context);
  const RenderTarget *t = job->t;
  Band b{t, job->ov_pixels, job->ov_pixel_count, index * BAND_ROWS,
         std::min(index * BAND_ROWS + BAND_ROWS, t->height), false};
  if (t->prim_count == 0 || t->prims[0].kind != ENH_PRIM_SKY_GROUND) band_clear(b);
  for (int n = 0; n < t->prim_count; n++) {
    const EnhPrim &p = t->prims[n];
    b.mark_unlit = t->beam && n > t->first_beam && !is_beam(p);
    switch (p.kind) {
      case ENH_PRIM_POLYGON: draw_polygon(b, p); break;
      case ENH_PRIM_SPRITE: draw_sprite(b, p); break;
      case ENH_PRIM_PIXELS: draw_pixels(b, p); break;
      case ENH_PRIM_SKY_GROUND: draw_sky_ground(b, p); break;
      case ENH_PRIM_ELLIPSE: draw_ellipse(b, p); break;
      default: break;
    }
  }
}

// ---- beam softening ------------------------------------------------------------

void soften_row(int index, void *context) {
  const RenderTarget *t = static_cast<const RenderTarget *>(context);
  int r = beam_radius(t), y = t->beam_y0 + index;
  int x0 = t->beam_x0, x1 = t->beam_x1;
  const uint16_t *light = t->light + size_t(y) * t->width;
  uint8_t *blur = t->blur + size_t(y) * t->width;
  uint32_t sum = 0;
  for (int x = x0; x < std::min(x0 + r, x1); x++) sum += light[x] & 0xFF;
  for (int x = x0; x < x1; x++) {
    if (x + r < x1) sum += light[x + r] & 0xFF;
    blur[x] = uint8_t(sum / uint32_t(2 * r + 1));
    if (x - r >= x0) sum -= light[x - r] & 0xFF;
  }
}

// The light word of each column sum of blur bytes: the smoothstep of the
// mean, times the beam's strength, with the lamp mask.
uint16_t beam_shape[255 * (2 * MAX_RADIUS + 1) + 1];

void beam_shape_compute(const RenderTarget *t) {
  int r = beam_radius(t);
  double span = 2.0 * r + 1;
  for (int sum = 0; sum <= 255 * (2 * r + 1); sum++) {
    double v = sum / span / 255.0;
    int s = clamp_to_int(v * v * (3 - 2 * v) * t->beam_strength + 0.5, 0, 255);
    beam_shape[sum] = s ? uint16_t(s | t->lamp_mask) : 0;
  }
}

// The column pass runs over its block of columns a row at a time, one
// running sum per column, so that it reads the planes row by row.
void soften_columns(int index, void *context) {
  const RenderTarget *t = static_cast<const RenderTarget *>(context);
  int r = beam_radius(t), y0 = t->beam_y0, y1 = t->beam_y1;
  int xa = t->beam_x0 + index * SOFTEN_COLUMNS, xb = std::min(xa + SOFTEN_COLUMNS, t->beam_x1);
  int n = xb - xa;
  size_t w = size_t(t->width);
  uint32_t sums[SOFTEN_COLUMNS] = {};
  const uint8_t *blur = t->blur + xa;
  for (int y = y0; y < std::min(y0 + r, y1); y++)
    for (int i = 0; i < n; i++) sums[i] += blur[size_t(y) * w + i];
  for (int y = y0; y < y1; y++) {
    if (y + r < y1)
      for (int i = 0; i < n; i++) sums[i] += blur[size_t(y + r) * w + i];
    uint16_t *light = t->light + size_t(y) * w + xa;
    for (int i = 0; i < n; i++) {
      if (light[i] & LIT_BELOW_BEAM) {
        light[i] = 0;
        continue;
      }
      light[i] = beam_shape[sums[i]];
    }
    if (y - r >= y0)
      for (int i = 0; i < n; i++) sums[i] -= blur[size_t(y - r) * w + i];
  }
}

}  // namespace

bool enh_target_reset(RenderTarget *t, int width_px, int height_px, int k) {
  int w = std::max(width_px, 0) * std::max(k, 1), h = std::max(height_px, 0) * std::max(k, 1);
  if (!t->colour || t->planes_w != w || t->planes_h != h) {
    planes_free(t);
    if (w == 0 || h == 0 || !planes_alloc(t, w, h)) {
      t->width = t->height = 0;
      t->k = std::max(k, 1);
      t->prim_count = 0;
      return false;
    }
  }
  t->width = w;
  t->height = h;
  t->k = std::max(k, 1);
  t->prim_count = 0;
  return true;
}

EnhPrim *enh_prim_add(RenderTarget *t, int kind) {
  if (t->prim_count == t->prim_capacity) {
    int capacity = t->prim_capacity ? 2 * t->prim_capacity : FIRST_CAPACITY;
    void *grown = std::realloc(t->prims, size_t(capacity) * sizeof(EnhPrim));
    if (!grown) return nullptr;
    t->prims = static_cast<EnhPrim *>(grown);
    t->prim_capacity = capacity;
  }
  EnhPrim *p = &t->prims[t->prim_count++];
  std::memset(p, 0, sizeof *p);
  p->kind = kind;
  return p;
}

bool ellipse_span(float x0, float y0, float x1, float y1, int row, int *first, int *end) {
  double cx = (double(x0) + x1) / 2, hw = (double(x1) - x0) / 2, hh = (double(y1) - y0) / 2;
  if (!(hw > 0) || !(hh > 0)) return false;
  double u = (row + 0.5 - (double(y0) + y1) / 2) / hh;
  if (!(u * u < 1)) return false;
  double s = std::sqrt(1 - u * u) * hw;
  *first = sample_at(cx - s);
  *end = sample_at(cx + s);
  return true;
}

void enh_target_raster(RenderTarget *t, const int32_t *ov_pixels, int ov_pixel_count) {
  if (t->width <= 0 || t->height <= 0) return;
  tables_compute(t);
  beam_setup(t);
  RasterJob job{t, ov_pixels, ov_pixels ? std::max(ov_pixel_count, 0) : 0};
  host_parallel_for((t->height + BAND_ROWS - 1) / BAND_ROWS, band_draw, &job);
  if (!t->beam || t->beam_x0 >= t->beam_x1 || t->beam_y0 >= t->beam_y1) return;
  host_parallel_for(t->beam_y1 - t->beam_y0, soften_row, t);
  beam_shape_compute(t);
  host_parallel_for((t->beam_x1 - t->beam_x0 + SOFTEN_COLUMNS - 1) / SOFTEN_COLUMNS, soften_columns, t);
}

void enh_target_free(RenderTarget *t) {
  planes_free(t);
  std::free(t->prims);
  t->prims = nullptr;
  t->prim_count = t->prim_capacity = 0;
  t->width = t->height = 0;
}
