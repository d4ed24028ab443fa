// The renderer's fixed-point routines. Angles are 16-bit (65536 = a turn,
// 0 = +Z, 0x4000 = +X); the tables they read lie in the game image: the
// arctangent and quarter sine in the renderer's segment 1E12, the octant
// tables, the fine rotation and the roll codes in the data segment.
#include "render/render_math.h"

#include "image/ds_map.h"
#include "image/mem.h"

namespace {

uint16_t abs16(int16_t v) { return v < 0 ? uint16_t(-int32_t(v)) : uint16_t(v); }

int16_t clamp16(int32_t v) {
  if (v < -32768) return -32768;
  if (v > 0x7FFF) return 0x7FFF;
  return int16_t(v);
}

// Octant of (x, z): 0..3 when |x| < |z|, by the signs (+,+), (+,-), (-,-),
// (-,+); 4..7 likewise when |x| >= |z|.
int octant_of(int16_t x, int16_t z, uint16_t ax, uint16_t az) {
  int k;
  if (x >= 0) k = z >= 0 ? 0 : 1;
  else k = z < 0 ? 2 : 3;
  return ax < az ? k : k + 4;
}

// ---- the face under the camera: points on its edges ----------------------------

// A vertex of the face relative to the camera: a and b are the two
// horizontal coordinates (the sort axis first), y the height.
struct plane_pt {
  int16_t a, b, y;
};

plane_pt vertex_pt(uint16_t v, bool along_x) {
  int16_t x = int16_t(ds_u16(uint16_t(ds::vtx_x + v)) - ds_u16(ds::cam_x4));
  int16_t z = int16_t(ds_u16(uint16_t(ds::vtx_z + v)) - ds_u16(ds::cam_z4));
  int16_t y = ds_i16(uint16_t(ds::vtx_y + v));
  return along_x ? plane_pt{x, z, y} : plane_pt{z, x, y};
}

int16_t diff16(int16_t to, int16_t from) { return int16_t(uint16_t(to) - uint16_t(from)); }

// One interpolation step: start + d * (to - start) / span with 16-bit
// differences and a 32-bit product, the term kept to 16 bits; a zero span
// keeps the start value.
int16_t lerp_step(int16_t start, int16_t to, int32_t d, int16_t span) {
  if (span == 0) return start;
  int32_t q = d * diff16(to, start) / span;
  return int16_t(uint16_t(start) + uint16_t(clamp16(q)));
}

// The point of edge p-q at sort coordinate 0 (the camera's).
plane_pt edge_at_camera(const plane_pt &p, const plane_pt &q) {
  int32_t d = -int32_t(p.a);
  int16_t span = diff16(q.a, p.a);
  return plane_pt{0, lerp_step(p.b, q.b, d, span), lerp_step(p.y, q.y, d, span)};
}

// The two points of the triangle's outline that lie on the camera's line
// along the other axis: sort the vertices on the axis, take the long edge and
// the short edge that spans the camera.
void plane_points(uint16_t v0, uint16_t v1, uint16_t v2, bool along_x, plane_pt *first,
                  plane_pt *second) {
  plane_pt p[3] = {vertex_pt(v0, along_x), vertex_pt(v1, along_x), vertex_pt(v2, along_x)};
  for (int i = 0; i < 2; i++)
    for (int j = 0; j < 2 - i; j++)
      if (p[j].a > p[j + 1].a) {
        plane_pt t = p[j];
        p[j] = p[j + 1];
        p[j + 1] = t;
      }
  *first = edge_at_camera(p[0], p[2]);
  *second = p[1].a > 0 ? edge_at_camera(p[0], p[1]) : edge_at_camera(p[1], p[2]);
}

bool heights_equal(uint16_t v0, uint16_t v1, uint16_t v2) {
  uint16_t y0 = ds_u16(uint16_t(ds::vtx_y + v0));
  return y0 == ds_u16(uint16_t(ds::vtx_y + v1)) && y0 == ds_u16(uint16_t(ds::vtx_y + v2));
}

// The slope between two points of the plane as 128 x dy / ds (ds the
// distance along the other axis), when it is below 1/2; else the limits.
int16_t slope_between(const plane_pt &p, const plane_pt &q, int16_t steep_same,
                      int16_t steep_opposite, int16_t flat) {
  int16_t dy = diff16(q.y, p.y), ds_ = diff16(q.b, p.b);
  if (ds_ == 0) return flat;
  if (2u * abs16(dy) < abs16(ds_)) return int16_t((int32_t(dy) * 65536 / ds_) >> 9);
  return (dy < 0) == (ds_ < 0) ? steep_same : steep_opposite;
}

}  // namespace

uint16_t atan2_xz(int16_t x, int16_t z, uint16_t *out_min, uint16_t *out_max) {
  uint16_t ax = abs16(x), az = abs16(z);
  uint16_t small = ax < az ? ax : az, large = ax < az ? az : ax;
  if (out_min) *out_min = small;
  if (out_max) *out_max = large;
  int k = octant_of(x, z, ax, az);
  uint32_t i = 511;
  if (small == 0 && large != 0) i = 0;
  else if (small != large) i = ((uint32_t(small) << 16) / large) >> 7;
  uint16_t tab = uint16_t(rseg::arctan + 2 * i + ds_u16(uint16_t(ds::octant_tab_offset + 2 * k)));
  return uint16_t(ds_u16(uint16_t(ds::octant_base + 2 * k)) + rseg_u16(tab));
}

void polar(uint16_t angle, int16_t radius) {
  uint16_t q = (angle >> 7) & 0x7F;
  if (angle & 0x4000) q = uint16_t(128 - q);
  int32_t sn = (int32_t(rseg_u16(uint16_t(rseg::quarter_sine + 2 * q))) * radius) >> 16;
  int32_t cs = (int32_t(rseg_u16(uint16_t(rseg::quarter_sine + 2 * (128 - q)))) * radius) >> 16;
  if (angle & 0x8000) sn = -sn;
  uint16_t quadrant = angle >> 14;
  if (quadrant != 0 && quadrant != 3) cs = -cs;
  ds_set_u16(ds::work_b, uint16_t(sn));
  ds_set_u16(ds::work_c, uint16_t(cs));
}

void rotate_by_heading(int16_t *x_ptr, int16_t *z_ptr) { rotate_by_angle(x_ptr, z_ptr, ds_u8(ds::place_angle)); }

void rotate_by_angle(int16_t *x_ptr, int16_t *z_ptr, uint8_t a) {
  int16_t x = *x_ptr, z = *z_ptr;
  uint8_t f = a & 0x3F;
  if (f != 0) {
    int32_t co = ds_i16(uint16_t(ds::fine_cos + 2 * f)), si = ds_i16(uint16_t(ds::fine_sin + 2 * f));
    int16_t rx = int16_t(uint16_t((x * co) >> 15) + uint16_t((z * si) >> 15));
    int16_t rz = int16_t(uint16_t((z * co) >> 15) - uint16_t((x * si) >> 15));
    x = rx;
    z = rz;
  }
  int16_t nx = int16_t(-uint16_t(x)), nz = int16_t(-uint16_t(z));
  switch (a & 0xC0) {
    case 0x40: *x_ptr = z; *z_ptr = nx; return;
    case 0x80: *x_ptr = nx; *z_ptr = nz; return;
    case 0xC0: *x_ptr = nz; *z_ptr = x; return;
    default: *x_ptr = x; *z_ptr = z; return;
  }
}

uint16_t plane_height_at_camera(uint16_t first, uint16_t second, uint16_t third) {
  uint16_t height = ds_u16(uint16_t(ds::vtx_y + first));
  if (!heights_equal(first, second, third)) {
    plane_pt p, q;
    plane_points(first, second, third, true, &p, &q);
    ds_set_u16(ds::work_a, uint16_t(p.b));
    ds_set_u16(ds::work_b, uint16_t(p.y));
    ds_set_u16(ds::work_c, uint16_t(q.b));
    ds_set_u16(ds::work_d, uint16_t(q.y));
    height = uint16_t(lerp_step(p.y, q.y, -int32_t(p.b), diff16(q.b, p.b)));
  }
  ds_set_u16(ds::plane_y, height);
  ds_set_u8(ds::below_plane, int16_t(ds_u16(ds::cam_y)) < int16_t(height) ? 1 : 0);
  return height;
}

int16_t ground_slope_update() {
  if (ds_u16(ds::ground_y) == 0) {
    ds_set_u16(ds::ground_y, ds_u16(ds::ground_y_prev));
    return ds_i16(ds::ground_y);
  }
  ds_set_u16(ds::ground_y_prev, ds_u16(ds::ground_y));
  uint16_t v0 = ds_u16(ds::ground_v0), v1 = ds_u16(ds::ground_v1), v2 = ds_u16(ds::ground_v2);
  int16_t g = 0;
  int8_t f = ds_i8(ds::roll_codes);
  if (!heights_equal(v0, v1, v2)) {
    plane_pt p, q;
    plane_points(v0, v1, v2, true, &p, &q);  // two points of equal X: the slope along Z
    int16_t along_z = slope_between(p, q, 63, -64, 63);
    plane_points(v0, v1, v2, false, &p, &q);  // two points of equal Z: along X
    int16_t along_x = int16_t(-slope_between(p, q, 63, -64, 63));
    ds_set_u8(ds::place_angle, uint8_t(ds_u16(ds::car_heading_view) >> 8));
    int16_t lateral = along_x, longitudinal = along_z;
    rotate_by_heading(&lateral, &longitudinal);
    g = longitudinal;
    f = slope_to_roll_code(lateral);
  }
  ds_set_i8(ds::slope_roll, f);
  int16_t pitch = int16_t(uint16_t(g) - ds_u16(ds::car_pitch));
  if (pitch < -24) pitch = -24;
  if (pitch > 24) pitch = 24;
  ds_set_i16(ds::slope_pitch, pitch);
  return pitch;
}

int8_t slope_to_roll_code(int16_t slope) {
  int8_t s = int8_t(uint8_t(slope));
  uint8_t size = s < 0 ? uint8_t(-int(s)) : uint8_t(s);
  int8_t code = ds_i8(uint16_t(ds::roll_codes + ((size >> 2) & 0x1F)));
  return s < 0 ? int8_t(-code) : code;
}
