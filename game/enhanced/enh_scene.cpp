// The enhanced view's scene: every vertex projected with the window frame's
// camera, the haze tables, sky and ground, the game's faces (lamps, lines,
// triangles, quads) and the far scenery's, the sprites and the overlays
// recorded during the game frame, as primitive lists of the two targets.
#include "enhanced/enh_scene.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "enhanced/enh_frame.h"
#include "enhanced/enh_raster.h"
#include "enhanced/enh_sprite.h"

namespace {

constexpr double ANGLE_PER_RAD = 10430.378350470453;  // 65536 / 2 pi
constexpr double ROWS_PER_RAD = 325.94932345220167;
constexpr double TURN = 65536.0;
constexpr double HAZE_NORM = 0.9179150013761012;      // 1 - e^-2.5
constexpr int NV_MAX = ENH_VERTICES + ENH_FAR_VERTICES;
constexpr double MIRROR_SPAN = 5632;                  // the mirror's angle span (88 px, twice as wide)
constexpr double MIRROR_W = 2816;                     // the mirror's 88 pixels in angle units
constexpr double MIRROR_ROLL_AXIS = 0x9400;

// Projection of every vertex, filled by project(). Game vertices sit at [0, vertex_count) and far
// vertices at ENH_VERTICES + j. sx is the azimuth in angle units (0..65535) relative to the
// heading, offset by 256 x view_width16. vdist is the horizontal distance, fy the front-view row
// and my the mirror row.
float sx[NV_MAX], vdist[NV_MAX], fy[NV_MAX], my[NV_MAX];

// Absolute camera position, used only for sprites numbered at or above sprite_count; these are not
// wrapped.
double cam_abs_x, cam_abs_z;
// Samples per game pixel, enh_scale x enh_aa, set by enh_scene_build.
int K;
// W32 is the front view's width in angle units (32 per game pixel column, view_last_col + 32);
// CX32 is its middle.
double W32, CX32;
int VROWS, NV;
// Parameters of enh_haze_amount; haze_max <= 0 turns every haze amount into 0.
double haze_max, haze_near, haze_far;
// Haze for the ground by screen angle below the horizon, filled by haze_setup and handed to the
// sky/ground primitive only when haze is on.
uint8_t ground_haze[256];

// The current primitive settings.
struct FaceSettings {
  uint8_t fog;
  uint8_t z_mode;
  float z_plane[4];
  float z_const;
  uint8_t far_test, far_write;
};
// Copied into each polygon by poly() when it is created, so callers set it before drawing a face
// and changes afterwards do not reach primitives already made.
FaceSettings cur;
// The target poly() appends to; mirror helpers switch it to enh_mirror and restore it before
// returning.
RenderTarget *T;

const EnhFrame *F;
const EnhView *V;

// Takes d into [-32768, 32768]: e.g. 40000 becomes 40000 - 65536 = -25536.
double wrap(double d) { return d - TURN * std::floor(d / TURN + 0.5); }
// d taken into 0 <= d < 65536 (a tiny negative d would round to 65536).
double modt(double d) {
  double m = d - TURN * std::floor(d / TURN);
  return m < TURN ? m : 0;
}

// ---- primitives ---------------------------------------------------------------

// A polygon of `n` corners: x in angle units, y in rows.
void poly(const double *x, const double *y, int n, uint32_t colour, uint8_t flag) {
  // Polygons with fewer than 3 or more than 16 corners are dropped without a primitive.
  if (n < 3 || n > ENH_PRIM_CORNERS) return;
  EnhPrim *p = enh_prim_add(T, ENH_PRIM_POLYGON);
  if (!p) return;
  p->colour = colour;
  p->flag = flag;
  p->fog = cur.fog;
  p->count = n;
  for (int i = 0; i < n; i++) {
    // Angle units to samples: 32 units per game pixel, times K; e.g. x = 320 with K = 2 gives 20
    // samples.
    p->x[i] = float(x[i] * 0.03125 * K);
    p->y[i] = float(y[i] * K);
  }
  p->depth_mode = cur.z_mode;
  memcpy(p->plane, cur.z_plane, sizeof p->plane);
  p->z_const = cur.z_const;
  p->far_test = cur.far_test;
  p->far_write = cur.far_write;
}

// The convex hull of boxes of half-width hw (angle units) and half a row
// around each end of a line.
void line_prim(double xa, double ya, double xb, double yb, double hw, uint32_t colour) {
  struct Pt {
    double x, y;
  };
  Pt pts[8];
  int n = 0;
  // Eight candidate corners: each end contributes its four box corners, so pts never overflows.
  const double ends[2][2] = {{xa, ya}, {xb, yb}};
  for (const auto &e : ends)
    for (int sxs = -1; sxs <= 1; sxs += 2)
      for (int sys = -1; sys <= 1; sys += 2) pts[n++] = {e[0] + sxs * hw, e[1] + sys * 0.5};
  // By x, then row (an insertion sort of the eight corners).
  for (int i = 1; i < n; i++) {
    Pt p = pts[i];
    int j = i;
    for (; j > 0 && (p.x < pts[j - 1].x || (p.x == pts[j - 1].x && p.y < pts[j - 1].y)); j--) pts[j] = pts[j - 1];
    pts[j] = p;
  }
  // Positive when o -> a -> b turns counter-clockwise; the <= 0 tests below also drop collinear
  // points.
  auto cross = [](const Pt &o, const Pt &a, const Pt &b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  Pt hull[16];
  int h = 0;
  // Monotone-chain lower hull over the sorted corners; at most 15 points are pushed in all, which
  // fits hull[16].
  for (int i = 0; i < n; i++) {
    while (h >= 2 && cross(hull[h - 2], hull[h - 1], pts[i]) <= 0) h--;
    hull[h++] = pts[i];
  }
  // Upper hull walking back; lower = h + 1 stops the pops from eating the lower hull already
  // built.
  for (int i = n - 2, lower = h + 1; i >= 0; i--) {
    while (h >= lower && cross(hull[h - 2], hull[h - 1], pts[i]) <= 0) h--;
    hull[h++] = pts[i];
  }
  h--;  // the last point repeats the first
  if (h < 3) return;
  double x[16], y[16];
  for (int i = 0; i < h; i++) {
    x[i] = hull[i].x;
    y[i] = hull[i].y;
  }
  // The hull goes out as an ordinary polygon with flag 0 and the current depth and far settings.
  poly(x, y, h, colour, 0);
}

// ---- visibility and angles ------------------------------------------------------

bool visible_in(const int *v, int n, double base, double lo, double hi) {
  // any_front: some vertex in the half-turn after base. a and b: some vertex in the half-turn
  // before lo and before hi, respectively. For front, a vertex at s = 5000 sets all three:
  // modt(5000 - 10240) = 60296 and modt(5000 - 21504) = 49032. A lone vertex at 15000 fails a, so
  // it is not visible.
  bool any_front = false, a = false, b = false;
  for (int i = 0; i < n; i++) {
    double s = modt(sx[v[i]] - base);
    if (s < 32768) any_front = true;
    if (modt(s - lo) >= 32768) a = true;
    if (modt(s - hi) >= 32768) b = true;
  }
  return any_front && a && b;
}
bool front_visible(const int *v, int n) { return visible_in(v, n, 0, 10240, 21504); }
bool mirror_visible(const int *v, int n) {
  // The mirror window is measured from mirror_x_base and only exists when the frame has a mirror.
  return F->mirror && visible_in(v, n, F->mirror_x_base, MIRROR_SPAN, 19200);
}

// Each angle is moved to within half a turn of a[0], then the whole set is shifted by whole turns
// so its mean is nearest centre. For {65000, 500} with centre 160, a[1] becomes 66036 and the mean
// is 65518. The shift is then -65536, giving {-536, 500}.
void unwrap(double *a, int n, double centre) {
  double mean = a[0];
  for (int i = 1; i < n; i++) {
    a[i] = a[0] + wrap(a[i] - a[0]);
    mean += a[i];
  }
  mean /= n;
  double shift = TURN * std::floor((centre - mean) / TURN + 0.5);
  for (int i = 0; i < n; i++) a[i] += shift;
}

// Takes at most 4 angles. True when two sorted neighbours are under 1 unit apart or at least 32769
// apart. It is also true when the closing gap from the largest back round to the smallest is at
// least 32769. Triangles without such a gap are drawn as edge strips instead of a single polygon.
bool has_big_gap(const int *v, int n) {
  double s[4];
  for (int i = 0; i < n; i++) s[i] = sx[v[i]];
  std::sort(s, s + n);
  for (int i = 1; i < n; i++) {
    double d = s[i] - s[i - 1];
    if (d < 1 || d >= 32769) return true;
  }
  return modt(s[0] - s[n - 1] - 1) >= 32768;
}

void front_poly(const int *v, int n, uint32_t colour, uint8_t flag) {
  double x[4], y[4];
  for (int i = 0; i < n; i++) {
    x[i] = sx[v[i]];
    y[i] = fy[v[i]];
  }
  // Centred on the middle of the view, so a face straddling azimuth 0 gets continuous x.
  unwrap(x, n, W32 / 2);
  poly(x, y, n, colour, flag);
}

void mirror_poly(const int *v, int n, uint32_t colour, uint8_t flag) {
  double x[4], y[4];
  for (int i = 0; i < n; i++) {
    x[i] = sx[v[i]] - F->mirror_x_base;
    y[i] = my[v[i]];
  }
  unwrap(x, n, MIRROR_W);
  // Flips and halves the mirror's angle span: x = 0 maps to 2816 and x = 5632 maps to 0.
  for (int i = 0; i < n; i++) x[i] = (MIRROR_SPAN - x[i]) * 0.5;
  RenderTarget *front = T;
  T = &enh_mirror;
  poly(x, y, n, colour, flag);
  T = front;
}

// ---- faces -------------------------------------------------------------------

struct Face {
  // w0 holds the corner count minus one in bits 14-15, a size code in bits 11-12 and the lamp
  // direction choice in bit 13. w3 below 2048 marks a light face.
  uint16_t w0, w3;
  uint32_t colour;
  int n;
  int v[4];  // indices into the projection arrays
};

// True while far-scenery faces are drawn; triangles without a big gap then produce nothing, as
// edge strips are skipped.
bool far_pass;

// Camera-relative position of a vertex. Game-vertex differences are wrapped into half a turn of
// 65536; far vertices are not.
void rel(int i, double *x, double *y, double *z) {
  double dx = V->X[i] - V->x4, dz = V->Z[i] - V->z4;
  if (i < ENH_VERTICES) {
    dx = wrap(dx);
    dz = wrap(dz);
  }
  *x = dx;
  *y = V->Y[i] - V->y;
  *z = dz;
}

// Three or more corners: the plane through the first three, as a unit normal and n·p0 in
// camera-relative space (a quad's fourth corner is ignored). Lines, lamps and degenerate triangles
// fall back to a constant depth, the nearest corner's distance.
void depth_setup(const Face &f) {
  if (f.n >= 3) {
    double p[3][3];
    for (int k = 0; k < 3; k++) rel(f.v[k], &p[k][0], &p[k][1], &p[k][2]);
    double e1[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
    double e2[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
    double nx = e1[1] * e2[2] - e1[2] * e2[1], ny = e1[2] * e2[0] - e1[0] * e2[2],
           nz = e1[0] * e2[1] - e1[1] * e2[0];
    double len = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (len > 1e-9) {
      cur.z_mode = ENH_DEPTH_PLANE;
      cur.z_plane[0] = float(nx / len);
      cur.z_plane[1] = float(ny / len);
      cur.z_plane[2] = float(nz / len);
      cur.z_plane[3] = float((nx * p[0][0] + ny * p[0][1] + nz * p[0][2]) / len);
      return;
    }
  }
  double best = 1e30;
  for (int k = 0; k < f.n; k++) {
    double x, y, z;
    rel(f.v[k], &x, &y, &z);
    best = std::min(best, std::sqrt(x * x + y * y + z * z));
  }
  cur.z_mode = ENH_DEPTH_CONSTANT;
  cur.z_const = float(best);
}

// The height of the triangle's plane under the camera.
double plane_height_at_camera(const Face &f) {
  double x[3], y[3], z[3];
  for (int k = 0; k < 3; k++) rel(f.v[k], &x[k], &y[k], &z[k]);
  double e1x = x[1] - x[0], e1z = z[1] - z[0], e2x = x[2] - x[0], e2z = z[2] - z[0];
  // det is the triangle's area in the ground (x, z) plane. Near zero means a vertical or
  // degenerate face, for which the highest corner is used.
  double det = e1x * e2z - e2x * e1z;
  if (std::fabs(det) < 1e-6) return V->y + std::max({y[0], y[1], y[2]});
  // Solves p0 + s e1 + t e2 = 0 in x and z, the camera's position in the triangle's coordinates,
  // then takes the height there; V->y makes it absolute.
  double s = (-x[0] * e2z + z[0] * e2x) / det, t = (-z[0] * e1x + x[0] * e1z) / det;
  return V->y + y[0] + s * (y[1] - y[0]) + t * (y[2] - y[0]);
}

// Each edge of the azimuth-sorted triangle becomes a quad running from the edge to end_row. That
// is row -4 when the camera is below the plane and VROWS + 4 otherwise. Sorted sx 100, 200, 300
// give edges 100-200, 200-300 and 300-65636. The last also gets a copy shifted one turn left,
// covering -65236 to 100. Copies starting right of W32 are skipped.
void edge_strips(const Face &f, uint8_t flag) {
  double m = plane_height_at_camera(f);
  int o[3] = {f.v[0], f.v[1], f.v[2]};
  std::sort(o, o + 3, [](int a, int b) { return sx[a] < sx[b]; });
  double end_row = V->y < m ? -4.0 : VROWS + 4.0;
  for (int e = 0; e < 3; e++) {
    int a = o[e], b = o[(e + 1) % 3];
    double xa = sx[a], xb = sx[b] + (e == 2 ? TURN : 0);
    if (xb < 0) continue;
    for (double shift = 0; shift >= -TURN; shift -= TURN) {
      if (shift < 0 && xb < TURN) break;
      if (xa + shift > W32) continue;
      double x[4] = {xa + shift, xb + shift, xb + shift, xa + shift};
      double y[4] = {fy[a], fy[b], end_row, end_row};
      poly(x, y, 4, f.colour, flag);
    }
  }
}

void draw_triangle(const Face &f, uint8_t flag) {
  // A triangle visible in both views is drawn only in the front target.
  bool front = front_visible(f.v, 3);
  if (!front) {
    if (mirror_visible(f.v, 3)) mirror_poly(f.v, 3, f.colour, flag);
    return;
  }
  if (has_big_gap(f.v, 3)) {
    front_poly(f.v, 3, f.colour, flag);
    return;
  }
  if (!far_pass) edge_strips(f, flag);
}

// A front quad without a big gap is split into triangles (0, 1, 2) and (0, 2, 3). Each half is
// rechecked by draw_triangle. Mirror quads are always drawn whole.
void draw_quad(const Face &f, uint8_t flag) {
  if (front_visible(f.v, 4)) {
    if (has_big_gap(f.v, 4)) {
      front_poly(f.v, 4, f.colour, flag);
    } else {
      Face a = f, b = f;
      a.n = b.n = 3;
      b.v[1] = f.v[2];
      b.v[2] = f.v[3];
      draw_triangle(a, flag);
      draw_triangle(b, flag);
    }
  } else if (mirror_visible(f.v, 4)) {
    mirror_poly(f.v, 4, f.colour, flag);
  }
}

void draw_line(const Face &f) {
  int code = (f.w0 >> 11) & 3;
  bool front = front_visible(f.v, 2);
  bool mirror = !front && mirror_visible(f.v, 2);
  if (!front && !mirror) return;
  // Code 0 gives half a game pixel, i.e. 16 angle units. Otherwise it is the width's angular size,
  // capped at 8160, plus 16. E.g. width 10 at distance 10 gives about 8192, capped to 8160 + 16 =
  // 8176.
  double hw = 16;
  if (code) {
    // Distances are doubled for the mirror and its half width is halved, as the mirror maps two
    // angle units to one.
    double d = vdist[f.v[0]] * (mirror ? 2 : 1);
    hw = std::min(std::atan2(double(F->line_widths[code]), d) * ANGLE_PER_RAD, 8160.0) + 16;
  }
  double x[2] = {sx[f.v[0]], sx[f.v[1]]};
  if (front) {
    unwrap(x, 2, W32 / 2);
    line_prim(x[0], fy[f.v[0]], x[1], fy[f.v[1]], hw, f.colour);
    return;
  }
  x[0] -= F->mirror_x_base;
  x[1] -= F->mirror_x_base;
  unwrap(x, 2, MIRROR_W);
  RenderTarget *front_t = T;
  T = &enh_mirror;
  line_prim((MIRROR_SPAN - x[0]) * 0.5, my[f.v[0]], (MIRROR_SPAN - x[1]) * 0.5, my[f.v[1]], hw * 0.5,
            f.colour);
  T = front_t;
}

void draw_lamp(const Face &f) {
  int i = f.v[0];
  // Lamps are tested by their single vertex, with the front window cut at 10240 angle units.
  bool front = sx[i] < 10240;
  bool mirror = !front && F->mirror && modt(sx[i] - F->mirror_x_base) < MIRROR_SPAN;
  if (!front && !mirror) return;
  int owner = -1;
  // The last object whose vertex range holds the lamp owns it; lamps with no owner are not drawn.
  for (int o = F->object_count - 1; o >= 0 && owner < 0; o--) {
    const EnhObject &ob = F->objects[o];
    if (ob.vcount && i >= ob.vstart && i <= ob.vstart + ob.vcount) owner = o;
  }
  if (owner < 0) return;
  double d = vdist[i] * (mirror ? 2 : 1);
  // n is the lamp's apparent size in rows minus 0.5, capped at 254.5. Anything under 0.5, or NaN,
  // draws nothing.
  double n = std::min(std::atan2(double(F->point_sizes[(f.w0 >> 11) & 3]), d) * ROWS_PER_RAD, 255.0) - 0.5;
  if (!(n >= 0.5)) return;
  // The owner's heading is rounded down to a multiple of 256, plus a quarter turn unless bit 13 of
  // w0 is set.
  double dir = std::floor(V->obj_heading[owner] / 256) * 256 + ((f.w0 & 0x2000) ? 0 : 0x4000);
  double centre_angle = front ? 256.0 * F->view_width16 : 5120.0;
  double azimuth = V->heading + sx[i] - centre_angle;
  // The angle between the lamp's direction and the view ray is folded into 0..16384. The sine r is
  // 0 along the direction and 1 side-on.
  double phi = std::fmod(dir - azimuth, 32768.0);
  if (phi < 0) phi += 32768.0;
  if (phi > 16384) phi = 32768 - phi;
  double r = std::sin(phi / 16384 * M_PI / 2);
  double s = 2 * n, q = std::max(s - 1, 0.0);
  double r0 = r * (n < 12 ? 8 * n : 4 * n) / 32 + 0.25;
  double a = r * (n < 12 ? 48 : 56) / 32;
  if (n > 2) a /= n - 1;
  double centre = front ? sx[i] / 32 : (MIRROR_SPAN - modt(sx[i] - F->mirror_x_base)) / 64;
  double top = (front ? fy[i] : my[i]) - n;
  double x[14], y[14];
  // A 14-corner outline over 2n rows: the right side goes top to bottom, the left mirrors it.
  // Half-width r0 + a q^2 w(1-w)/2 is widest at the middle row. For n = 4 and r = 1: r0 = 1.25 and
  // a = 0.5. Half-widths run from 1.25 px at the top to 4.3125 px in the middle.
  for (int k = 0; k <= 6; k++) {
    double w = k / 6.0, hw = r0 + a * q * q * w * (1 - w) / 2;
    x[k] = (centre + hw) * 32;
    y[k] = top + k * s / 6;
    x[13 - k] = (centre - hw) * 32;
    y[13 - k] = y[k];
  }
  RenderTarget *front_t = T;
  if (mirror) T = &enh_mirror;
  poly(x, y, 14, f.colour, 0);
  T = front_t;
}

// Colour, haze and depth of a face, then its kind.
void draw_face(Face f) {
  // 271 alternates with frame parity and 1799 on a light face is hidden at night; neither value is
  // offset again. Any other colour gets 0x80 added in the weight byte, bits 16-23.
  bool light = f.w3 < 2048;
  uint32_t colour = f.colour;
  if (colour == 271) {
    colour = (F->frame & 1) ? 0x800F01 : 0x80010F;
  } else if (light && colour == 1799) {
    if (F->night) return;
    colour = 0x800707;
  } else {
    colour += 0x800000;
  }
  // Reset per face; depth_setup also rewrites the depth settings per face. The far flags are left
  // as enh_scene_build set them.
  cur.fog = 0;
  // Non-light faces get haze from the mean of |height difference| + horizontal distance over their
  // corners. The amount goes into the fog byte, bits 24-31. Single-vertex lamps get haze only at
  // night.
  if (!light && haze_max > 0 && (f.n >= 2 || F->night)) {
    double sum = 0;
    for (int k = 0; k < f.n; k++) sum += std::fabs(V->Y[f.v[k]] - V->y) + vdist[f.v[k]];
    colour = (colour & 0xFFFFFF) | uint32_t(enh_haze_amount(sum / f.n)) << 24;
    cur.fog = 1;
  }
  f.colour = colour;
  depth_setup(f);
  uint8_t flag = light ? 1 : 0;
  switch (f.n) {
    case 1: draw_lamp(f); break;
    case 2: draw_line(f); break;
    case 3: draw_triangle(f, flag); break;
    default: draw_quad(f, flag); break;
  }
}

// Far-face vertex numbers: those below vertex_count are game vertices. The next far_vertex_count
// map to slots from ENH_VERTICES, and anything beyond returns -1, which drops the face.
int view_index(uint32_t v) {
  if (v < uint32_t(F->vertex_count)) return int(v);
  uint32_t far = v - uint32_t(F->vertex_count);
  return far < uint32_t(F->far_vertex_count) ? ENH_VERTICES + int(far) : -1;
}

void game_face(int index) {
  const uint16_t *w = F->faces[index];
  Face f;
  f.w0 = w[0];
  f.w3 = w[3];
  f.colour = w[4];
  // Corner count from the top two bits; each corner word's low 11 bits index a vertex, and word 4
  // is the colour. A corner outside vertex_count drops the face.
  f.n = (w[0] >> 14) + 1;
  const uint16_t corner[4] = {w[0], w[1], w[2], w[3]};
  for (int k = 0; k < f.n; k++) {
    int v = corner[k] & 0x7FF;
    if (v >= F->vertex_count) return;
    f.v[k] = v;
  }
  draw_face(f);
}

void far_face(const EnhFarFace &ff) {
  Face f;
  // Only the top five bits of each flags half are kept. That is enough for the count, size code,
  // direction bit and the w3 < 2048 light test.
  f.w0 = uint16_t(ff.flags & 0xF800);
  f.w3 = uint16_t((ff.flags >> 16) & 0xF800);
  f.colour = ff.colour;
  f.n = (f.w0 >> 14) + 1;
  for (int k = 0; k < f.n; k++) {
    f.v[k] = view_index(ff.v[k]);
    if (f.v[k] < 0) return;
  }
  draw_face(f);
}

// ---- set-up ---------------------------------------------------------------------

void project() {
  int wide = 256 * F->view_width16;
  NV = ENH_VERTICES + std::min(F->far_vertex_count, ENH_FAR_VERTICES);
  for (int i = 0; i < NV; i++) {
    // Slots between the game vertices and the far block are skipped and keep earlier values.
    if (i >= F->vertex_count && i < ENH_VERTICES) continue;
    double dx, dy, dz;
    rel(i, &dx, &dy, &dz);
    double s = modt(std::atan2(dx, dz) * ANGLE_PER_RAD + wide - V->heading);
    double d = std::sqrt(dx * dx + dz * dz);
    double v = std::atan2(dy, std::max(d, 0.001)) * ROWS_PER_RAD;
    sx[i] = float(s);
    vdist[i] = float(d);
    // Front row: the view row plus shear times the offset from the view's middle, minus the
    // elevation in rows.
    fy[i] = float(V->shear * wrap(s - CX32) + V->row - v);
    // Mirror row at half scale, with a roll term about MIRROR_ROLL_AXIS and the pitch, offset by
    // 10 rows.
    my[i] = float((-v - V->half * wrap(s - MIRROR_ROLL_AXIS) - V->pitch) * 0.5 + 10);
  }
}

void haze_setup() {
  // The menu disables haze; enh_haze of 100 gives 255.
  haze_max = F->menu ? 0 : enh_haze * 2.55;
  if (F->far_face_count > 0) {
    haze_far = enh_draw_dist * 4096.0;
    enh_fog_scale = float(1023 / haze_far);
  } else {
    haze_far = 12288;
    // 1023 / 12288, so the LUT spans the same 12288 depth as haze_far.
    enh_fog_scale = 0.08325195f;
  }
  // Haze starts at enh_fog_start percent of haze_far; entry i of the LUT is the haze at depth i /
  // enh_fog_scale.
  haze_near = enh_fog_start * haze_far / 100;
  for (int i = 0; i < ENH_FOG_LUT_SIZE; i++) enh_fog_lut[i] = uint8_t(enh_haze_amount(i / double(enh_fog_scale)));
  for (int k = 0; k < 256; k++)
    ground_haze[k] = uint8_t(enh_haze_amount(50 / std::tan((k + 0.5) / 32 / ROWS_PER_RAD) + 50));
}

void targets_setup() {
  // Beam strength from a percentage to 0..255: 100 gives 255.
  int beam = (F->night ? enh_beam_night : enh_beam_day) * 255 / 100;
  RenderTarget *targets[2] = {&enh_front, &enh_mirror};
  // Reset comes first because it empties the lists; nothing may be added before this.
  enh_target_reset(&enh_front, int(W32 / 32), VROWS, K);
  enh_target_reset(&enh_mirror, ENH_MIRROR_COLS, ENH_MIRROR_ROWS, K);
  for (int m = 0; m < 2; m++) {
    RenderTarget *t = targets[m];
    t->mirror = uint8_t(m);
    t->beam_strength = uint8_t(beam);
    t->beam_soft = enh_beam_soft;
    t->az_origin = 256.0 * F->view_width16 - V->heading;
    t->view_row = V->row;
    t->shear = V->shear;
    t->cx32 = CX32;
    t->mirror_x_base = F->mirror_x_base;
    t->pitch = V->pitch;
    t->half = V->half;
  }
}

void sky_and_ground() {
  T = &enh_front;
  if (EnhPrim *p = enh_prim_add(T, ENH_PRIM_SKY_GROUND)) {
    p->sky_colour = F->sky_colour + 0x800000u;
    p->ground_colour = F->ground_colour + 0x800000u;
    p->sky_index = F->sky_index;
    p->sky_gradient = F->sky_gradient;
    // Horizon row at sample column 0, i.e. shifted left by CX32 from the middle. The slope is
    // shear x 32 rows per game pixel, which equals samples per sample column.
    p->horizon_y0 = float((V->row - V->shear * CX32) * K);
    p->slope = float(V->shear * 32);
    p->ground_haze = haze_max > 0 ? ground_haze : nullptr;
  }
  if (!F->mirror) return;
  T = &enh_mirror;
  cur = FaceSettings{};
  cur.z_mode = ENH_DEPTH_BACKDROP;
  // Mirror backdrop: the sky runs from row -4 down to a sloped horizon at h/2 on the left and (h +
  // 5632 half)/2 on the right. The ground runs from there to row 23. Both use ENH_DEPTH_BACKDROP.
  double h = (-V->pitch - 2816 * V->half) * 0.5 + 15;
  double left = h / 2, right = (h + 5632 * V->half) / 2;
  double x[4] = {0, MIRROR_W, MIRROR_W, 0};
  double sky[4] = {-4, -4, right, left}, ground[4] = {left, right, 23, 23};
  poly(x, sky, 4, F->sky_colour + 0x800000u, 0);
  poly(x, ground, 4, F->ground_colour + 0x800000u, 0);
  T = &enh_front;
}

// ---- sprites --------------------------------------------------------------------

struct SpriteDraw {
  int index;
  // key is |height difference| + horizontal distance, used to sort and cull; reach is the distance
  // used for the elevation angle.
  double sx, d, key, reach, x, y, z;
};
SpriteDraw sprites[ENH_SPRITES];
int sprite_n;

void sprites_prepare() {
  sprite_n = 0;
  int wide = 256 * F->view_width16;
  for (int k = 0; k < F->sprite_total && k < ENH_SPRITES; k++) {
    const EnhSprite &s = F->sprites[k];
    // Slot 0 entries are skipped and take no SpriteDraw.
    if (!s.slot) continue;
    SpriteDraw &e = sprites[sprite_n++];
    e.index = k;
    e.x = V->spr_x[k] * 4.0;
    e.y = V->spr_y[k];
    e.z = V->spr_z[k] * 4.0;
    double dx, dz;
    if (k < F->sprite_count) {
      dx = wrap(e.x - V->x4);
      dz = wrap(e.z - V->z4);
    } else {
      dx = e.x - cam_abs_x;
      dz = e.z - cam_abs_z;
    }
    e.sx = modt(std::atan2(dx, dz) * ANGLE_PER_RAD + wide - V->heading);
    e.d = std::sqrt(dx * dx + dz * dz);
    e.key = std::fabs(e.y - V->y) + e.d;
    // The reach floor of the classic sprites: sprite numbers (the id's low
    // byte) above 8, whatever their slot.
    e.reach = uint8_t(s.id) > 8 ? std::max(e.d, double(F->sprite_proj_word)) : e.d;
  }
  // Far to near by key, stable for equal keys. Outside chase mode, sprite 0 in first place keeps
  // that place.
  bool keep_first = !F->chase && sprite_n > 0 && sprites[0].index == 0;
  std::stable_sort(sprites + (keep_first ? 1 : 0), sprites + sprite_n,
                   [](const SpriteDraw &a, const SpriteDraw &b) { return a.key > b.key; });
}

bool sky_disc(const SpriteDraw &e) {
  const EnhSprite &s = F->sprites[e.index];
  // Slot 8 with id & 0x3F equal to 4 or 5.
  return s.slot == 8 && (s.id & 0x3E) == 4;
}

void draw_sprite(const SpriteDraw &e) {
  const EnhSprite &s = F->sprites[e.index];
  // The signed high byte of the azimuth: -8..55 is the front window, -124..-93 the mirror. E.g. sx
  // 1000 gives 3 (front); 40000 gives 0x9C = -100 (mirror).
  int hb = int8_t(uint8_t(uint16_t(e.sx) >> 8));
  bool front = hb >= -8 && hb <= 55;
  bool mirror = !front && F->mirror && hb >= -124 && hb <= -93;
  if (!front && !mirror) return;
  // The classic view's cull, by the 6-bit sprite number, so that both views
  // drop the same sprites.
  int kind = s.id & 0x3F;
  double far_limit = F->far_face_count > 0 ? enh_draw_dist * 4096.0 : double(F->far_dist);
  if (e.key <= 16 || (kind > 5 && e.key >= far_limit) || ((kind == 1 || kind == 3) && e.key >= 2432)) return;
  uint8_t attr = F->sprite_kind_attr[kind];
  // attr bits 3-7 taken as multiples of 64 form the size, seen at distance key (doubled in the
  // mirror), in eighths of rows.
  double size = ROWS_PER_RAD * std::atan2(double((attr << 3) & 0x7C0), e.key * (mirror ? 2 : 1)) / 8;
  const uint8_t *image;
  int iw = 0, ih = 0;
  double w, t;
  if (!enh_sprite_pick(s.id, size, &image, &iw, &ih, &w, &t)) return;
  if (kind == 2 && (s.id & 0xC0)) {
    w /= 4;
    t /= 4;
  }
  double v = std::atan2(e.y - V->y, std::max(e.reach, 0.001)) * ROWS_PER_RAD;
  double m, y0;
  if (front) {
    m = wrap(e.sx) / 32;
    y0 = V->row + V->shear * wrap(e.sx - CX32) - v + 1 - t;
  } else {
    double sigma = V->roll > 0 ? -1 : 1;
    // The mirror's column is flipped and halved: azimuth 0 past mirror_x_base is column 88.
    m = 88 - wrap(e.sx - F->mirror_x_base) / 64;
    y0 = (1 - v - sigma * V->half * wrap(e.sx - MIRROR_ROLL_AXIS) - V->pitch - t) * 0.5 + 7;
  }
  RenderTarget *t_out = front ? &enh_front : &enh_mirror;
  float x0 = float((m - w / 2) * K), x1 = float((m + w / 2) * K);
  float ya = float(y0 * K), yb = float((y0 + t) * K);
  // Sun and moon images of exactly these sizes become an ellipse. Its colour is the first nonzero
  // palette index in both index bytes, with weight 0x80. The moon's box is 11/8 wide, with the
  // ellipse of the 5/8..15/8 box cut out.
  if (sky_disc(e) && ((kind == 5 && iw == 14 && ih == 11) || (kind == 4 && iw == 8 && ih == 11))) {
    uint8_t first = 0;
    for (int i = 0; i < iw * ih && !first; i++) first = image[i];
    EnhPrim *p = enh_prim_add(t_out, ENH_PRIM_ELLIPSE);
    if (!p) return;
    p->colour = first * 257u + 0x800000u;
    p->x0 = x0;
    p->y0 = ya;
    p->y1 = yb;
    p->x1 = x1;
    if (kind == 4) {
      float q = (x1 - x0) / 8;
      p->x1 = x0 + 11 * q;
      p->inner = 1;
      p->ix0 = x0 + 5 * q;
      p->ix1 = x0 + 15 * q;
      p->iy0 = ya;
      p->iy1 = yb;
    }
    return;
  }
  EnhPrim *p = enh_prim_add(t_out, ENH_PRIM_SPRITE);
  if (!p) return;
  // Only sprites below the camera are hazed.
  uint32_t fog = e.y < V->y ? uint32_t(enh_haze_amount(e.key)) : 0;
  p->colour = fog << 24;
  p->x0 = x0;
  p->x1 = x1;
  p->y0 = ya;
  p->y1 = yb;
  p->image = image;
  p->image_w = iw;
  p->image_h = ih;
  if (!sky_disc(e)) {
    double dy = e.y - V->y;
    p->depth_test = 1;
    // Three-dimensional distance minus 64, so surfaces up to 64 behind the sprite's distance do
    // not hide it.
    p->depth = float(std::sqrt(e.d * e.d + dy * dy) - 64);
  }
}

// ---- overlays -------------------------------------------------------------------

void overlays() {
  T = &enh_front;
  // Overlays are drawn last on the front target with cleared settings, so no depth is written.
  // Quad and line x values go from game pixels to angle units.
  cur = FaceSettings{};
  for (int i = 0; i < F->ov_prim_count && i < ENH_OV_PRIMS; i++) {
    const EnhOvPrim &o = F->ov_prims[i];
    if (o.type == ENH_OV_PIXEL_RUN) {
      if (EnhPrim *p = enh_prim_add(T, ENH_PRIM_PIXELS)) {
        p->first = o.first;
        p->pixels = o.count;
      }
    } else if (o.type == ENH_OV_QUAD) {
      double x[4], y[4];
      for (int k = 0; k < 4; k++) {
        x[k] = o.x[k] * 32.0;
        y[k] = o.y[k];
      }
      poly(x, y, 4, o.colour + 0x800000u, o.flag);
    } else if (o.type == ENH_OV_LINE) {
      line_prim(o.x[0] * 32.0, o.y[0], o.x[1] * 32.0, o.y[1], 16, o.colour + 0x800000u);
    }
  }
}

}  // namespace

int enh_haze_amount(double x) {
  // Zero up to haze_near, or for NaN. Then (1 - e^(-2.5 t^2)) / HAZE_NORM reaches haze_max at t =
  // 1 and is rounded and clamped to 0..255. E.g. haze_max 255 and t = 0.5 give 129.
  if (haze_max <= 0 || !(x > haze_near)) return 0;
  double t = std::min(1.0, (x - haze_near) / (haze_far - haze_near));
  double a = (1 - std::exp(-2.5 * t * t)) / HAZE_NORM * haze_max + 0.5;
  return a >= 255 ? 255 : a <= 0 ? 0 : int(a);
}

EnhSceneInfo enh_scene_info() { return {haze_max, haze_near, haze_far, NV, sx, vdist, fy, my}; }

uint32_t enh_haze_colour(const EnhFrame *frame) {
  if (frame->sky_gradient) {
    // The index wraps within a byte and fills both palette index bytes.
    uint8_t i = uint8_t(frame->sky_index + 5);
    return uint32_t(i) | uint32_t(i) << 8 | 0x800000u;
  }
  return frame->sky_colour + 0x800000u;
}

void enh_scene_build(const EnhFrame *frame, const EnhView *view) {
  F = frame;
  V = view;
  // The frame's camera cell times 4 plus the wrapped offset of the view's position from it.
  cam_abs_x = 4.0 * frame->cam_x + wrap(view->x4 - frame->cam_x4);
  cam_abs_z = 4.0 * frame->cam_z + wrap(view->z4 - frame->cam_z4);
  K = enh_scale * enh_aa;
  W32 = frame->view_last_col + 32.0;
  CX32 = W32 / 2;
  VROWS = frame->view_rows;
  // Order: targets are reset before any primitive, and sky and ground become the front list's
  // first primitive. Sky discs come next, then far faces, which write the far depth. Game faces
  // follow in reverse face_order, tested against the far depth when far scenery exists. Other
  // sprites and the overlays come last.
  targets_setup();
  project();
  haze_setup();
  sky_and_ground();
  sprites_prepare();

  T = &enh_front;
  cur = FaceSettings{};
  for (int i = 0; i < sprite_n; i++)
    if (sky_disc(sprites[i])) draw_sprite(sprites[i]);

  far_pass = true;
  cur.far_write = 1;
  for (int i = 0; i < frame->far_face_count && i < ENH_FAR_FACES; i++) {
    cur.far_write = 1;
    cur.far_test = 0;
    far_face(frame->far_faces[i]);
  }
  far_pass = false;
  for (int j = frame->face_count - 1; j >= 0; j--) {
    cur.far_write = 0;
    cur.far_test = frame->far_face_count > 0;
    game_face(frame->face_order[j]);
  }
  cur = FaceSettings{};
  for (int i = 0; i < sprite_n; i++)
    if (!sky_disc(sprites[i])) draw_sprite(sprites[i]);
  overlays();
}

// Highest ground under (x4, z4) no higher than y + reach, over faces of 3 or 4 corners (bit 15 of
// word 0) that are not light faces. Each is fanned from corner 0 into triangles. Returns -1e9 when
// none qualifies.
double enh_ground_height(const EnhFrame *frame, double x4, double z4, double y, double reach) {
  double best = -1e9;
  for (int i = 0; i < frame->face_count; i++) {
    const uint16_t *w = frame->faces[i];
    if (!(w[0] & 0x8000) || w[3] < 2048) continue;
    int n = (w[0] >> 14) + 1;
    int v[4];
    bool inside = true;
    for (int k = 0; k < n; k++) {
      v[k] = w[k] & 0x7FF;
      if (v[k] >= frame->vertex_count) inside = false;
    }
    if (!inside) continue;
    for (int t = 1; t + 1 < n; t++) {
      int c[3] = {v[0], v[t], v[t + 1]};
      double px[3], pz[3], py[3];
      for (int k = 0; k < 3; k++) {
        px[k] = wrap(frame->vx[c[k]] - x4);
        pz[k] = wrap(frame->vz[c[k]] - z4);
        py[k] = frame->vy[c[k]];
      }
      double c0 = px[0] * pz[1] - pz[0] * px[1], c1 = px[1] * pz[2] - pz[1] * px[2],
             c2 = px[2] * pz[0] - pz[2] * px[0];
      // The query point is the origin, so all three edge cross products sharing a sign means the
      // triangle covers it in x and z.
      if (!((c0 >= 0 && c1 >= 0 && c2 >= 0) || (c0 <= 0 && c1 <= 0 && c2 <= 0))) continue;
      double e1x = px[1] - px[0], e1z = pz[1] - pz[0], e2x = px[2] - px[0], e2z = pz[2] - pz[0];
      double det = e1x * e2z - e2x * e1z;
      if (std::fabs(det) < 1e-6) continue;
      double e1y = py[1] - py[0], e2y = py[2] - py[0];
      double a = (e1y * e2z - e2y * e1z) / det, b = (e2y * e1x - e1y * e2x) / det;
      // a and b are the height slopes along x and z; faces steeper than 1.5 are ignored.
      if (std::sqrt(a * a + b * b) > 1.5) continue;
      // The plane's height at the origin, i.e. at the query point.
      double h = py[0] - a * px[0] - b * pz[0];
      if (h <= y + reach && h > best) best = h;
    }
  }
  return best;
}
