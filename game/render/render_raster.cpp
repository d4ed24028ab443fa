// Polygon rasterisation, the face under the camera, sky and ground.
#include "render/render_raster.h"

#include <algorithm>
#include <cstdlib>

#include "image/ds_map.h"
#include "image/mem.h"
#include "image/race_routines.h"
#include "render/render_math.h"
#include "render/render_mirror.h"
#include "render/render_world.h"
#include "sim/sim_physics.h"

namespace {

constexpr int VIEW_TABLE_ROWS = 96;      // rows of view_row_offsets
constexpr int VIEW_LAST_ROW = 95;        // the last row of the view buffer
constexpr uint16_t NOT_PROJECTED = 0x8000;
constexpr uint16_t COLUMN = 32;          // angle units of one pixel column
constexpr uint16_t COLUMN_MASK = 0xFFE0;
constexpr uint16_t VERTEX_LIMIT = 2 * 1600;  // offsets of the vertex arrays' entries
constexpr uint16_t COLOUR_NIGHT_GREY = 0x0707;
constexpr uint8_t MODE_VGA = 19;
constexpr int ARCTAN_LAST = 511;

// ---- the target's vertex coordinates -----------------------------------------

uint16_t vtx(uint16_t base, uint16_t v) { return ds_u16(uint16_t(base + v)); }

int16_t div_step(int dx, int dy) {
  if (dy == 0) return 0;
  int q = dx / dy;  // truncating, as IDIV
  return int16_t(q > 32767 ? 32767 : q);
}

// x - k read as a signed 16-bit value.
int16_t signed_diff(uint16_t x, uint16_t k) { return int16_t(uint16_t(x - k)); }

// The arctangent of size / dist in angle units (entry 511 when size is not
// below dist); the half-width of lines and the radius of points.
uint16_t arctan_of(uint32_t size, uint32_t dist) {
  uint32_t i = size >= dist ? ARCTAN_LAST : ((size << 16) / dist) >> 7;
  return rseg_u16(uint16_t(rseg::arctan + 2 * i));
}

// A vertex as one primitive sees it.
struct pt {
  uint16_t x;
  int y;
  uint16_t v;
};

pt vertex_pt(int target, uint16_t v) { return {r3_vertex_x(target, v), r3_vertex_row(target, v), v}; }

// The step of the edge from a down to b: x falls by it on every row.
int16_t edge_step(const pt &a, const pt &b) { return div_step(signed_diff(a.x, b.x), b.y - a.y); }

bool left_of(uint16_t a, uint16_t b) { return signed_diff(a, b) < 0; }

void sort_by_row(pt *p, int n) {
  std::stable_sort(p, p + n, [](const pt &a, const pt &b) { return a.y < b.y; });
}

// ---- one row of spans ---------------------------------------------------------

enum class paint { checker, checker_or, plain };

// The columns that the row's span [L, R] covers after the clip record;
// false when the row is skipped. `inclusive` spans (thin lines) also cover
// the column of their right end.
bool span_clip(const r3_clip &c, uint16_t L, uint16_t R, bool inclusive, int &col, int &count) {
  uint16_t l = L & COLUMN_MASK, r = R & COLUMN_MASK;
  if (c.p[0] < r) {
    if (c.p[1] < r) return false;
    if (c.p[2] < l && r >= l) return false;
    r = c.p[3];
  }
  uint16_t w;
  if (int16_t(uint16_t(r - l)) < 0) {
    if (c.p[4] < l) return false;
    col = l >> 5;
    count = 1;
    return true;
  }
  if (c.p[4] < l) {
    if (l <= 0x8000 || int16_t(r) < 0) return false;
    col = 0;
    w = r;
  } else {
    col = (l >> 5) & 0x1FF;
    w = uint16_t(r - l);
  }
  if (inclusive) w = uint16_t(w + COLUMN);
  // Two pixels a word, one more for bit 5; a single pixel below 64.
  count = w < 64 ? 1 : (w >> 6) * 2 + ((w >> 5) & 1);
  return true;
}

void span_write(const r3_dest &d, int y, int col, int count, uint16_t colour, paint how) {
  y = std::clamp(y, 0, d.row_limit - 1);
  uint16_t off = uint16_t(ds_u16(uint16_t(d.row_table + 2 * y)) + col);
  uint8_t lo = uint8_t(colour), hi = uint8_t(colour >> 8);
  for (int i = 0; i < count; i++, off++) {
    uint8_t c;
    if (how == paint::plain) c = (i & 1) ? hi : lo;
    else c = ((col + i + y) & 1) ? lo : hi;
    if (how == paint::checker_or) c |= seg_rd8(d.seg, off);
    seg_wr8(d.seg, off, c);
  }
}

void span_row(const r3_dest &d, const r3_clip &c, int y, uint16_t L, uint16_t R, bool inclusive,
              uint16_t colour, paint how) {
  int col, count;
  if (span_clip(c, L, R, inclusive, col, count)) span_write(d, y, col, count, colour, how);
}

// n steps of an edge in the 16-bit arithmetic of the DOS program.
uint16_t steps(int16_t step, int n) { return uint16_t(uint32_t(uint16_t(step)) * uint32_t(n)); }

// ---- flat triangles ---------------------------------------------------------------

void fill_one_part(const r3_dest &d, int row, int rows, int16_t step_l, int16_t step_r,
                   uint16_t left, uint16_t right) {
  r3_spans s{};
  s.row = row;
  s.rows = rows;
  s.step_l = step_l;
  s.step_r = step_r;
  r3_fill_spans(d, s, left, right);
}

// All three on one row: that row from the smallest to the largest x.
void tri_row(const r3_dest &d, pt a, pt b, pt c) {
  uint16_t lo = a.x, hi = a.x;
  for (uint16_t x : {b.x, c.x}) {
    if (left_of(x, lo)) lo = x;
    if (left_of(hi, x)) hi = x;
  }
  fill_one_part(d, a.y, 1, 0, 0, lo, hi);
}

// Two vertices on the top row, edges from each down to the bottom one.
void tri_flat_top(const r3_dest &d, pt a, pt b, pt bottom) {
  if (left_of(b.x, a.x)) std::swap(a, b);
  fill_one_part(d, a.y, bottom.y - a.y + 1, edge_step(a, bottom), edge_step(b, bottom), a.x, b.x);
}

// Two edges from the top vertex down to the two on the bottom row; the
// larger step goes left.
void tri_flat_bottom(const r3_dest &d, pt top, pt a, pt b) {
  int16_t sa = edge_step(top, a), sb = edge_step(top, b);
  if (sa < sb) std::swap(sa, sb);
  fill_one_part(d, top.y, a.y - top.y + 1, sa, sb, top.x, top.x);
}

// ---- the quadrilateral's two sides ------------------------------------------------

// One side of a polygon: the chain of ring vertices it follows downward.
struct side {
  int chain[4];
  int len;
  int at;  // the side runs along chain[at] -> chain[at + 1]
};

side side_from(int top, int bottom, int dir) {
  side s{};
  s.chain[s.len++] = top;
  for (int i = top; i != bottom;) {
    i = (i + dir) & 3;
    s.chain[s.len++] = i;
  }
  return s;
}

int side_next_row(const side &s, const pt *ring) { return ring[s.chain[s.at + 1]].y; }

// Passes every vertex at or above `row`; true when the side took a new edge,
// whose x on `row` and step go to x and step.
bool side_advance(side &s, const pt *ring, int row, uint16_t &x, int16_t &step) {
  bool moved = false;
  while (s.at + 2 < s.len && side_next_row(s, ring) <= row) {
    s.at++;
    moved = true;
  }
  if (!moved) return false;
  const pt &a = ring[s.chain[s.at]], &b = ring[s.chain[s.at + 1]];
  step = edge_step(a, b);
  x = uint16_t(a.x - steps(step, row - a.y));
  return true;
}

// A quadrilateral with vertices on at least three rows: the two sides run
// round the ring from the highest vertex to the lowest, in up to three parts
// that end where a side reaches its next vertex.
void quad_parts(const r3_dest &d, const pt *ring, int top, int bottom) {
  side sd[2] = {side_from(top, bottom, 1), side_from(top, bottom, 3)};
  // An edge along the top row belongs to neither side.
  for (side &s : sd)
    if (ring[s.chain[1]].y == ring[top].y) s.at = 1;
  const pt &a0 = ring[sd[0].chain[sd[0].at]], &b0 = ring[sd[1].chain[sd[1].at]];
  int16_t step0 = edge_step(a0, ring[sd[0].chain[sd[0].at + 1]]);
  int16_t step1 = edge_step(b0, ring[sd[1].chain[sd[1].at + 1]]);
  bool first_left = a0.v == b0.v ? step0 >= step1 : left_of(a0.x, b0.x);
  side &L = first_left ? sd[0] : sd[1], &R = first_left ? sd[1] : sd[0];

  r3_spans s{};
  s.row = ring[top].y;
  s.step_l = first_left ? step0 : step1;
  s.step_r = first_left ? step1 : step0;
  int end = std::min(side_next_row(L, ring), side_next_row(R, ring));
  s.rows = end - s.row + 1;
  for (r3_part &p : s.next) {
    if (end >= ring[bottom].y) break;
    p.restart = uint8_t((side_advance(L, ring, end, p.x_l, p.step_l) ? 1 : 0) |
                        (side_advance(R, ring, end, p.x_r, p.step_r) ? 2 : 0));
    int next_end = std::min(side_next_row(L, ring), side_next_row(R, ring));
    p.rows = next_end - end;
    end = next_end;
  }
  r3_fill_spans(d, s, first_left ? a0.x : b0.x, first_left ? b0.x : a0.x);
}

// ---- vertices on demand -----------------------------------------------------------

void project_rows(int target, const uint16_t *v, int n) {
  for (int i = 0; i < n; i++) {
    if (target == R3_VIEW) {
      if (vtx(ds::vtx_sy, v[i]) == NOT_PROJECTED) vertex_project_y(v[i]);
    } else if (vtx(ds::vtx_my, v[i]) == NOT_PROJECTED) {
      vertex_project_y_mirror(v[i]);
    }
  }
}

void screen_xs(const uint16_t *v, uint16_t *x, int n) {
  for (int i = 0; i < n; i++) x[i] = vtx(ds::vtx_sx, v[i]);
}

// In front: not all x at 0x8000 and above, and some x left of 0x2800 and
// some left of 0x5400 (16-bit differences read as signed).
bool in_view(const uint16_t *x, int n) {
  bool front = false, below_w = false, below_far = false;
  for (int i = 0; i < n; i++) {
    front |= x[i] < 0x8000;
    below_w |= signed_diff(x[i], 0x2800) < 0;
    below_far |= signed_diff(x[i], 0x5400) < 0;
  }
  return front && below_w && below_far;
}

// Within the mirror's window, x' = x - mirror_x_base.
bool in_mirror(const uint16_t *x, int n) {
  uint16_t base = ds_u16(ds::mirror_x_base);
  bool ahead = false, near_edge = false, all_far = true;
  for (int i = 0; i < n; i++) {
    uint16_t xm = uint16_t(x[i] - base);
    ahead |= int16_t(xm) >= 0;
    near_edge |= signed_diff(xm, 0x1600) < 0;
    all_far &= int16_t(uint16_t(xm + 0x3500)) < 0;
  }
  return ahead && near_edge && !all_far;
}

// No gap of more than half a turn between the face's directions: the face
// lies around the viewer.
bool surrounds(const uint16_t *x, int n) {
  uint16_t s[4];
  std::copy(x, x + n, s);
  std::sort(s, s + n);
  for (int i = 0; i < n; i++) {
    uint32_t gap = i + 1 < n ? uint32_t(s[i + 1] - s[i]) : 0x10000u - uint32_t(s[n - 1] - s[0]);
    if (gap < 1 || gap > 0x8000) return false;
  }
  return true;
}

bool mirror_on() { return ds_u8(ds::mirror_on) != 0; }

void dispatch_point(uint16_t q0, uint16_t word0) {
  uint16_t x = vtx(ds::vtx_sx, q0);
  if (x <= 10239) {
    project_rows(R3_VIEW, &q0, 1);
    r3_point_draw(R3_VIEW, q0, word0);
  } else if (mirror_on() && uint16_t(x - ds_u16(ds::mirror_x_base)) <= 5631) {
    project_rows(R3_MIRROR, &q0, 1);
    point_draw_mirror(q0, word0);
  }
}

void dispatch_line(uint16_t q0, uint16_t q1, uint32_t word0_far) {
  const uint16_t v[2] = {q0, q1};
  uint16_t x[2];
  screen_xs(v, x, 2);
  if (in_view(x, 2)) {
    project_rows(R3_VIEW, v, 2);
    r3_line_draw(R3_VIEW, q1, q0, x[1], x[0], word0_far);
  } else if (mirror_on() && in_mirror(x, 2)) {
    project_rows(R3_MIRROR, v, 2);
    line_draw_mirror(q1, q0, x[1], x[0], word0_far);
  }
}

void dispatch_quad(uint16_t q0, uint16_t q1, uint16_t q2, uint16_t q3, uint16_t segment) {
  const uint16_t v[4] = {q0, q1, q2, q3};
  uint16_t x[4];
  screen_xs(v, x, 4);
  if (in_view(x, 4)) {
    project_rows(R3_VIEW, v, 4);
    if (surrounds(x, 4)) {
      draw_face_polygon(q0, q1, q2);
      draw_face_polygon(q0, q2, q3);
    } else {
      r3_quad_fill(R3_VIEW, q3, q0, q1, q2, segment);
    }
  } else if (mirror_on() && in_mirror(x, 4)) {
    project_rows(R3_MIRROR, v, 4);
    quad_fill_mirror(q3, q0, q1, q2, segment);
  }
}

// ---- the face under the camera ----------------------------------------------------

void ground_under_camera(uint8_t cls, uint16_t height, uint16_t q0, uint16_t q1, uint16_t q2) {
  ds_set_u8(ds::below_plane, 0);
  if (ds_u16(ds::ground_y) >= height) return;
  ds_set_u16(ds::ground_y, height);
  ds_set_u16(ds::ground_v0, q2);
  ds_set_u16(ds::ground_v1, q0);
  ds_set_u16(ds::ground_v2, q1);
  if (ds_i8(ds::surface) <= 27) ds_set_u8(ds::surface, uint8_t(cls >> 3));
}

void face_under_camera(uint16_t q0, uint16_t q1, uint16_t q2) {
  uint16_t height = plane_height_at_camera(q2, q0, q1);
  uint8_t cls = ds_u8(ds::face_class);
  if (cls >= 8 && cls <= 15) {
    if (std::abs(int(ds_i16(ds::ground_speed))) < 20) {
      bounce_back();
    } else {
      ds_set_u8(ds::crash_pending, 1);
      ds_set_u8(ds::wall_hit, 1);
    }
  } else if (cls >= 160 && cls <= 191 &&
             int16_t(uint16_t(ds_u16(ds::overhead_clearance) + ds_u16(ds::cam_y) -
                              ds_u16(ds::eye_height) - height)) < 0) {
    ds_set_u16(ds::ceiling_y, height);
  } else if ((cls >= 112 && cls <= 191) || cls >= 224) {
    ground_under_camera(cls, height, q0, q1, q2);
  }
  fill_around_camera(q2, q0, q1);
}

void fill_edge_around(uint16_t xa, uint16_t xb, uint16_t va, uint16_t vb) {
  if (ds_u8(ds::below_plane)) {
    ds_set_i16(ds::span_row, 0);
    ds_set_i16(ds::top_row, 0);
    r3_fill_above_edge(R3_VIEW, xa, xb, va, vb);
  } else {
    r3_fill_below_edge(R3_VIEW, ds_u16(ds::view_rows), xa, xb, va, vb);
  }
}

// ---- sky and ground ----------------------------------------------------------------

int16_t roll_shear_of_width(int8_t r) {
  int n = std::abs(int(r));
  int16_t c = ds_i16(ds::view_centre_col);
  int16_t l = int16_t(c >> (n > 14 ? 15 : n));
  return r >= 0 ? int16_t(-l) : l;
}

void row_fill(int y, uint8_t colour) {
  uint16_t seg = ds_u16(ds::view_buf_seg);
  uint16_t off = ds_u16(uint16_t(ds::view_row_offsets + 2 * y));
  for (int i = 0; i < 320; i++) seg_wr8(seg, uint16_t(off + i), colour);
}

// The sky of mode 19 at detail 1 and above on a level horizon: whole rows
// of colour t, then five bands of four rows in t + 1 .. t + 5 above the
// horizon.
void sky_gradient(int horizon, int start_row, uint8_t t) {
  if (horizon < 0) return;
  int first = std::max(std::min(start_row, horizon - 20), 0);
  // The DOS program filled down to horizon - 21 whatever the horizon; a
  // horizon below row 116 then wrote past the view buffer.
  int last = std::min(horizon - 21, VIEW_LAST_ROW);
  for (int y = first; y <= last; y++) row_fill(y, t);
  for (int band = 0; band < 5; band++)
    for (int i = 0; i < 4; i++) {
      int y = horizon - 20 + 4 * band + i;
      if (y >= 0 && y <= VIEW_LAST_ROW) row_fill(y, uint8_t(t + 1 + band));
    }
  if (uint16_t(horizon - 20) < ds_u16(ds::top_row)) ds_set_i16(ds::top_row, int16_t(horizon - 20));
}

uint16_t both_bytes(uint8_t c) { return uint16_t(c | (c << 8)); }
uint16_t pair_colour(unsigned index) { return ds_u16(uint16_t(ds::pair_colours + 2 * index)); }

// The flash of lightning: its colour step k (0 when no flash is drawn).
uint8_t lightning_step() {
  uint8_t frames = ds_u8(ds::flash_frames);
  if (!frames) return 0;
  if (frames == 1 && ds_u8(ds::flash_message)) {
    ds_set_u16(ds::pending_message, ds_u8(ds::flash_message));
    ds_set_u8(ds::flash_message, 0);
  }
  ds_set_u8(ds::flash_frames, uint8_t(frames - 1));
  ds_set_i16(ds::top_row, 0);
  ds_set_u16(ds::view_age, 0);
  return uint8_t(frames - 1);
}

uint16_t ground_word() {
  if (ds_u16(ds::snow_level)) return ds_u16(ds::snow_ground_colour);
  uint16_t codes = ds_u16(ds::ground_codes);
  return pair_colour(((codes >> 8) << 4 | codes) & 0xFF);
}

// ---- lamps and edges -------------------------------------------------------------

// The object whose emitted vertices hold v: its heading faces the lamp
// (heading 0 for a lamp of a cell model).
uint16_t lamp_heading(uint16_t v) {
  unsigned i = v >> 1;
  int n = obj_entries_in_use();
  for (int j = n - 1; j >= 0; j--) {
    unsigned start = ds_u16(uint16_t(ds::obj_vstart + 2 * j)), count = ds_u16(uint16_t(ds::obj_vcount + 2 * j));
    if (i >= start && i < start + count) return ds_u16(uint16_t(ds::obj_heading + 2 * j));
  }
  return 0;
}

int edge_row(int target, uint16_t v) {
  return target == R3_MIRROR ? r3_vertex_row(target, v) >> 1 : r3_vertex_row(target, v);
}

// The edge's upper end u and lower end l.
struct edge {
  int top, rows;  // upper row, rows down to the lower end
  uint16_t x_up;  // x at the upper end
  int16_t step;   // x falls by it on every row down the edge
  int bottom;     // lower row
};

edge edge_of(int target, uint16_t x0, uint16_t x1, uint16_t va, uint16_t vb) {
  int ya = edge_row(target, va), yb = edge_row(target, vb);
  bool a_up = ya <= yb;
  edge e;
  e.top = a_up ? ya : yb;
  e.bottom = a_up ? yb : ya;
  e.rows = e.bottom - e.top;
  e.x_up = a_up ? x0 : x1;
  uint16_t x_low = a_up ? x1 : x0;
  e.step = div_step(signed_diff(e.x_up, x_low), e.rows);
  return e;
}

}  // namespace

// ---- targets --------------------------------------------------------------------------

r3_dest r3_dest_of(int target) {
  if (target == R3_MIRROR) return mirror_dest();
  r3_dest d;
  d.seg = ds_u16(ds::view_buf_seg);
  d.row_table = ds::view_row_offsets;
  d.row_limit = std::clamp(int(ds_u16(ds::view_rows)), 0, VIEW_TABLE_ROWS);
  auto record = [](const uint16_t(&places)[5]) {
    r3_clip c;
    for (int i = 0; i < 5; i++) c.p[i] = rseg_u16(places[i]);
    return c;
  };
  d.fill = record(rseg::clip_fill);
  d.fill_class0 = record(rseg::clip_fill_class0);
  d.blob = record(rseg::clip_blob);
  d.thin = record(rseg::clip_thin);
  return d;
}

uint16_t r3_vertex_x(int target, uint16_t v) {
  uint16_t x = vtx(ds::vtx_sx, v);
  return target == R3_MIRROR ? mirror_x(x) : x;
}

int r3_vertex_row(int target, uint16_t v) {
  return int16_t(vtx(target == R3_MIRROR ? ds::vtx_my : ds::vtx_sy, v));
}

// ---- span fillers -------------------------------------------------------------------

void r3_fill_spans(const r3_dest &d, const r3_spans &s, uint16_t left, uint16_t right) {
  uint16_t colour = ds_u16(ds::span_colour);
  bool class0 = ds_u8(ds::face_class) == 0;
  if (class0 && colour == COLOUR_NIGHT_GREY && ds_u8(ds::debug_night)) return;
  const r3_clip &clip = class0 ? d.fill_class0 : d.fill;
  paint how = class0 ? paint::checker_or : paint::checker;

  uint16_t L = uint16_t(left - COLUMN), R = uint16_t(right + COLUMN);
  int16_t step_l = s.step_l, step_r = s.step_r;
  int y = s.row, rows = s.rows;
  for (int next = 0;; next++) {
    if (y < 0 && rows + y <= 0) {
      // The whole part lies above the view: move on by all of its rows (a
      // part of 0 or 1 rows by one step).
      int n = std::max(rows, 1);
      L = uint16_t(L - steps(step_l, n));
      R = uint16_t(R - steps(step_r, n));
      y += std::max(rows, 0);
    } else {
      if (y < 0) {
        L = uint16_t(L - steps(step_l, -y));
        R = uint16_t(R - steps(step_r, -y));
        rows += y;
        y = 0;
      }
      if (y >= d.row_limit) return;
      bool last = y + rows >= d.row_limit;
      if (last) rows = d.row_limit - y;
      for (int i = 0; i < rows; i++, y++) {
        span_row(d, clip, y, L, R, false, colour, how);
        L = uint16_t(L - step_l);
        R = uint16_t(R - step_r);
      }
      if (last) return;
    }
    if (next == 2 || s.next[next].rows <= 0) return;
    const r3_part &p = s.next[next];
    rows = p.rows;
    if (p.restart & 1) {
      step_l = p.step_l;
      L = uint16_t(p.x_l - COLUMN - step_l);
    }
    if (p.restart & 2) {
      step_r = p.step_r;
      R = uint16_t(p.x_r + COLUMN - step_r);
    }
  }
}

void r3_blob_spans(const r3_dest &d, int row, int rows, uint16_t x, int half_width, int grow,
                   int shrink) {
  uint16_t colour = ds_u16(ds::span_colour);
  int hw = half_width;
  for (int k = 1; k <= rows; k++) {
    int y = row + k - 1;
    if (y >= d.row_limit) return;
    if (y >= 0)
      span_row(d, d.blob, y, uint16_t(x - hw - COLUMN), uint16_t(x + hw + COLUMN), false, colour,
               paint::plain);
    hw += grow - k * shrink;
  }
}

void r3_thin_spans(const r3_dest &d, int row, int rows, uint16_t x, int16_t step) {
  if (rows <= 0) return;
  uint16_t colour = ds_u16(ds::span_colour);
  int y = row;
  if (y < 0) {
    if (rows + y <= 0) return;
    x = uint16_t(x - steps(step, -y));
    rows += y;
    y = 0;
  }
  if (y >= d.row_limit) return;
  bool cut = y + rows > d.row_limit;
  if (cut) rows = d.row_limit - y;
  for (int i = 0; i < rows; i++, y++) {
    uint16_t to = (i == rows - 1 && !cut) ? x : uint16_t(x - step);
    bool falling = step > 0;  // x falls along the line
    span_row(d, d.thin, y, falling ? to : x, falling ? x : to, true, colour, paint::plain);
    x = uint16_t(x - step);
  }
}

// ---- primitives ------------------------------------------------------------------------

void r3_tri_fill(int target, uint16_t a, uint16_t b, uint16_t c) {
  r3_dest d = r3_dest_of(target);
  pt p[3] = {vertex_pt(target, a), vertex_pt(target, b), vertex_pt(target, c)};
  sort_by_row(p, 3);
  const pt &T = p[0], &M = p[1], &B = p[2];
  if (T.y == B.y) return tri_row(d, T, M, B);
  if (T.y == M.y) return tri_flat_top(d, T, M, B);
  if (M.y == B.y) return tri_flat_bottom(d, T, M, B);

  r3_spans s{};
  s.row = T.y;
  s.rows = M.y - T.y + 1;
  int16_t s_long = edge_step(T, B), s1 = edge_step(T, M), s2 = edge_step(M, B);
  r3_part &p2 = s.next[0];
  p2.rows = B.y - M.y;
  p2.x_l = p2.x_r = M.x;
  if (s_long < s1) {  // the short edges lie left
    s.step_l = s1;
    s.step_r = s_long;
    p2.restart = 1;
    p2.step_l = s2;
  } else {
    s.step_l = s_long;
    s.step_r = s1;
    p2.restart = 2;
    p2.step_r = s2;
  }
  r3_fill_spans(d, s, T.x, T.x);
}

void drop_median(int target, uint16_t &a, uint16_t &b, uint16_t &c) {
  // Each x is taken as its signed distance from a's x: for x's within half a
  // turn of one another the order left_of gives, and a strict order always.
  // left_of itself (the sign of a difference) is not one for x's more than
  // half a turn apart (0x7800, 0xF000, 0x1000 each lie left of the next),
  // and the sort's answer then hung on the order the vertices came in.
  uint16_t xa = r3_vertex_x(target, a);
  auto from_a = [target, xa](uint16_t v) { return signed_diff(r3_vertex_x(target, v), xa); };
  uint16_t v[3] = {a, b, c};
  std::stable_sort(v, v + 3, [&from_a](uint16_t p, uint16_t q) { return from_a(p) < from_a(q); });
  a = v[0];
  b = v[2];
  c = v[1];
}

void r3_quad_fill(int target, uint16_t q3, uint16_t q0, uint16_t q1, uint16_t q2, uint16_t segment) {
  r3_dest d = r3_dest_of(target);
  const pt ring[4] = {vertex_pt(target, q0), vertex_pt(target, q1), vertex_pt(target, q2),
                      vertex_pt(target, q3)};
  int o[4] = {0, 1, 2, 3};
  std::stable_sort(o, o + 4, [&ring](int i, int j) { return ring[i].y < ring[j].y; });
  int y0 = ring[o[0]].y, y1 = ring[o[1]].y, y2 = ring[o[2]].y, y3 = ring[o[3]].y;
  if (y0 == y2 || y1 == y3) {
    // Three (or four) on the top or the bottom row: the middle one of those
    // three adds nothing.
    int first = y0 == y2 ? 0 : 1;
    uint16_t a = ring[o[first]].v, b = ring[o[first + 1]].v, c = ring[o[first + 2]].v;
    drop_median(target, a, b, c);
    pt pa = vertex_pt(target, a), pb = vertex_pt(target, b);
    if (y0 == y3) return tri_row(d, pa, pb, ring[o[3]]);
    if (first == 0) return tri_flat_top(d, pa, pb, ring[o[3]]);
    return tri_flat_bottom(d, ring[o[0]], pa, pb);
  }
  quad_parts(d, ring, o[0], o[3]);
}

void quad_fill(uint16_t q3, uint16_t q0, uint16_t q1, uint16_t q2, uint16_t segment) {
  r3_quad_fill(R3_VIEW, q3, q0, q1, q2, segment);
}

void r3_line_draw(int target, uint16_t q1, uint16_t q0, uint16_t x1, uint16_t x0, uint32_t word0_far) {
  r3_dest d = r3_dest_of(target);
  if (target == R3_MIRROR) {
    x0 = mirror_x(x0);
    x1 = mirror_x(x1);
  }
  int y0 = r3_vertex_row(target, q0), y1 = r3_vertex_row(target, q1);
  bool q0_top = y0 <= y1;
  int top = q0_top ? y0 : y1;
  uint16_t x_top = q0_top ? x0 : x1, x_bottom = q0_top ? x1 : x0;
  int rows = std::abs(y1 - y0) + 1;
  int16_t step = div_step(signed_diff(x_top, x_bottom), rows);
  unsigned width = (far_rd16(word0_far) >> 11) & 3;
  if (!width) return r3_thin_spans(d, top, rows, x_top, step);
  uint16_t h = arctan_of(ds_u8(uint16_t(ds::line_widths + width)), vtx(ds::vtx_dist, q0));
  fill_one_part(d, top, rows, step, step, uint16_t(x_top - h), uint16_t(x_top + h));
}

void line_draw(uint16_t q1, uint16_t q0, uint16_t x1, uint16_t x0, uint32_t word0_far) {
  r3_line_draw(R3_VIEW, q1, q0, x1, x0, word0_far);
}

void r3_point_draw(int target, uint16_t v, uint16_t word0) {
  r3_dest d = r3_dest_of(target);
  uint32_t dist = vtx(ds::vtx_dist, v);
  if (target == R3_MIRROR) dist *= 2;
  uint32_t size = ds_u8(uint16_t(ds::point_sizes + ((word0 >> 11) & 3)));
  int g = arctan_of(size, dist) >> 5;
  if (g == 0) return;

  // How much of the lamp faces the camera.
  uint16_t o = uint16_t((lamp_heading(v) & 0xFF00) - ((word0 & 0x2000) ? 0x4000 : 0) + 0x4000 -
                        vtx(ds::vtx_sx, v) - ds_u16(ds::cam_heading));
  uint16_t half_view = target == R3_MIRROR ? 5120 : uint16_t(ds_u8(ds::view_width16) * 256);
  uint16_t t = uint16_t(o + half_view) & 0x7FFF;
  unsigned q = t >> 7;
  if (t & 0x4000) q = 255 - q;
  uint32_t u = rseg_u16(uint16_t(rseg::quarter_sine + 2 * q));

  int grow, shrink, first;
  if (g < 12) {
    shrink = g == 1 ? int((u * 3) >> 12) : int((u * uint32_t(48 / (g - 1))) >> 16);
    grow = g == 1 ? shrink : g * shrink;
    first = int((u * 8 * uint32_t(g)) >> 16);
  } else {
    uint32_t k = uint32_t(56 / (g - 1) + (56 % (g - 1) > 15 ? 1 : 0));
    shrink = int((k * u) >> 16);
    grow = (shrink & 0xFF) * g;
    first = int((u * 4 * uint32_t(g)) >> 16);
  }
  r3_blob_spans(d, r3_vertex_row(target, v) - g, 2 * g, r3_vertex_x(target, v), first, grow, shrink);
}

void r3_fill_above_edge(int target, uint16_t x0, uint16_t x1, uint16_t va, uint16_t vb) {
  if (uint16_t(x0 - x1) == 0x8000) return;
  edge e = edge_of(target, x0, x1, va, vb);
  int16_t follow_l = e.step > 0 ? 0 : e.step, follow_r = e.step > 0 ? e.step : 0;
  // The edge's rows count from span_row.
  int base = ds_i16(ds::span_row);
  r3_spans s{};
  if (e.top > 0) {
    // Full rows down to the upper end, then the wedge narrowing along it.
    s.row = base;
    s.rows = e.top + 1;
    s.next[0] = {e.rows, 3, x0, x1, follow_l, follow_r};
  } else {
    s.row = base + e.top;
    s.rows = e.rows + 1;
    s.step_l = follow_l;
    s.step_r = follow_r;
  }
  r3_fill_spans(r3_dest_of(target), s, x0, x1);
}

void r3_fill_below_edge(int target, int limit, uint16_t x0, uint16_t x1, uint16_t va, uint16_t vb) {
  if (uint16_t(x0 - x1) == 0x8000) return;
  edge e = edge_of(target, x0, x1, va, vb);
  r3_spans s{};
  s.row = e.top;
  s.rows = e.rows + 1;
  s.next[0] = {std::max(limit - e.bottom, 0), 3, x0, x1, 0, 0};
  uint16_t left = x0, right = x1;
  if (e.rows != 0) {
    // The wedge between the edge and the vertical through its upper end.
    left = right = e.x_up;
    if (e.step > 0) s.step_l = e.step;
    else s.step_r = e.step;
  }
  r3_fill_spans(r3_dest_of(target), s, left, right);
}

// ---- faces ------------------------------------------------------------------------------

void draw_face_dispatch(uint16_t q0, uint16_t q1, uint16_t word0_kind, uint32_t face_far) {
  uint16_t segment = far_seg(face_far);
  uint16_t q2 = uint16_t((far_rd16(far_add(face_far, 2)) & 0x7FF) * 2);
  uint16_t q3 = uint16_t((far_rd16(far_add(face_far, 4)) & 0x7FF) * 2);
  unsigned kind = word0_kind >> 14;
  // A model's face may name a vertex index past the vertex arrays; its
  // projection would be written over the arrays that follow.
  uint16_t highest = std::max({q0, kind ? q1 : q0, kind >= 2 ? q2 : q0, kind == 3 ? q3 : q0});
  if (highest >= VERTEX_LIMIT) return;
  switch (kind) {
    case 0: return dispatch_point(q0, far_rd16(far_add(face_far, uint16_t(-2))));
    case 1: return dispatch_line(q0, q1, far_add(face_far, uint16_t(-2)));
    case 2: return draw_face_polygon(q0, q1, q2);
    default: return dispatch_quad(q0, q1, q2, q3, segment);
  }
}

void draw_face_polygon(uint16_t q0, uint16_t q1, uint16_t q2) {
  const uint16_t v[3] = {q0, q1, q2};
  uint16_t x[3];
  screen_xs(v, x, 3);
  if (!in_view(x, 3)) {
    if (mirror_on() && in_mirror(x, 3)) {
      project_rows(R3_MIRROR, v, 3);
      tri_fill_mirror(q0, q1, q2);
    }
    return;
  }
  project_rows(R3_VIEW, v, 3);
  if (surrounds(x, 3)) face_under_camera(q0, q1, q2);
  else r3_tri_fill(R3_VIEW, q0, q1, q2);
}

void fill_around_camera(uint16_t a, uint16_t b, uint16_t c) {
  uint16_t v[3] = {a, b, c};
  std::sort(v, v + 3, [](uint16_t p, uint16_t q) { return vtx(ds::vtx_sx, p) < vtx(ds::vtx_sx, q); });
  uint16_t xa = vtx(ds::vtx_sx, v[0]), xb = vtx(ds::vtx_sx, v[1]), xc = vtx(ds::vtx_sx, v[2]);
  if (xa < rseg_u16(rseg::around_limit_ab)) fill_edge_around(xa, xb, v[0], v[1]);
  if (xb < rseg_u16(rseg::around_limit_bc)) fill_edge_around(xb, xc, v[1], v[2]);
  fill_edge_around(xc, xa, v[2], v[0]);
}

// ---- sky and ground ---------------------------------------------------------------------

void sky_ground_draw() {
  ds_set_u8(ds::msg_box_shown, 0);
  uint8_t flash = lightning_step();
  ds_set_u16(ds::ceiling_y, 0);
  ds_set_u16(ds::ground_y, 0);
  ds_set_u8(ds::face_class, 0x70);
  ds_set_u8(ds::surface, 255);

  // The horizon line across the view, tilted by the roll.
  int8_t roll = ds_i8(ds::cam_roll);
  int horizon = ds_i16(ds::horizon_row);
  int tilt = roll ? roll_shear_of_width(roll) : 0;
  int row_l = horizon - tilt, row_r = horizon + tilt;
  int top = std::min({int(ds_i16(ds::top_row)), row_l, row_r});
  ds_set_i16(ds::top_row, int16_t(top));
  int start = std::min({int(ds_i16(ds::view_age)), row_l, row_r});
  ds_set_i16(ds::span_row, int16_t(start));
  uint16_t saved0 = vtx(ds::vtx_sy, 0), saved1 = vtx(ds::vtx_sy, 2);
  uint16_t x_end = uint16_t(ds_u16(ds::view_last_col) + COLUMN);

  bool weather = ds_u8(ds::weather_on) != 0;
  uint8_t s = ds_u8(uint16_t(ds::sky_colours + (weather ? 1 : 0)));
  uint8_t t = ds_u8(uint16_t(ds::sky_colours + (weather ? 3 : 2)));
  uint8_t flash_colour = uint8_t(flash * 8 - 1);
  bool vga = ds_u16(ds::gfx_mode_chosen) == MODE_VGA;
  bool gradient = vga && ds_u8(ds::detail_level) != 0 && roll == 0 && !flash;
  uint16_t sky;
  if (vga) sky = both_bytes(flash ? flash_colour : t);
  else sky = pair_colour(flash ? flash_colour * 17u : s * 17u);
  ds_set_u16(ds::sky_colour, sky);
  if (gradient) {
    sky_gradient(horizon, start, t);
  } else {
    ds_set_i16(ds::vtx_sy, int16_t(row_l - start));
    ds_set_i16(uint16_t(ds::vtx_sy + 2), int16_t(row_r - start));
    ds_set_u16(ds::span_colour, sky);
    r3_fill_above_edge(R3_VIEW, 0, x_end, 0, 2);
  }

  uint16_t ground = ground_word();
  ds_set_u16(ds::ground_colour, ground);
  ds_set_i16(ds::vtx_sy, int16_t(row_l));
  ds_set_i16(uint16_t(ds::vtx_sy + 2), int16_t(row_r));
  ds_set_u16(ds::span_colour, ground);
  r3_fill_below_edge(R3_VIEW, ds_u16(ds::view_rows), 0, x_end, 0, 2);

  ds_set_u16(ds::vtx_sy, saved0);
  ds_set_u16(uint16_t(ds::vtx_sy + 2), saved1);
  mirror_sky_ground();
}

void render_raster_install() { race_routines.sky_ground_draw = sky_ground_draw; }
