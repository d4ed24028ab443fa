// Weather and windscreen overlays.
#include "render/render_overlay.h"

#include <algorithm>
#include <cstdlib>

#include "image/ds_map.h"
#include "image/mem.h"
#include "image/race_routines.h"
#include "render/render_raster.h"

namespace {

// The view buffer: 320 bytes a row, 96 rows; offsets into it wrap at 0x8000.
constexpr uint16_t VIEW_BYTES = 30720;
constexpr uint16_t SMALL_VIEW_BYTES = 20480;  // the small window's 64 rows
constexpr uint16_t OFFSET_MASK = 0x7FFF;
constexpr int ROW_BYTES = 320;
constexpr uint16_t COLUMN = 32;  // angle units of one pixel column
// The small window moves every overlay point up 16 rows and left 40 columns.
constexpr int SMALL_ROWS_UP = 16;
constexpr uint16_t SMALL_X_LEFT = 40 * COLUMN;
constexpr uint16_t SMALL_BYTES_BACK = SMALL_ROWS_UP * ROW_BYTES + 40;

constexpr uint8_t FLAKE_COLOUR = 15;
constexpr uint8_t STREAK_COLOUR = 7;
constexpr uint16_t STREAK_STEP = ROW_BYTES + 1;  // one row down, one column right
constexpr uint16_t FLAKE_TWIN_BIT = 0x4000;      // the flake's twin lies 0x4000 bytes on
constexpr uint8_t DROP_STATE_RAIN = 64;
constexpr uint8_t DROP_STATE_SNOW = 128;
constexpr uint8_t DROP_RESET_AGE = 55;  // a drop of the dry glass goes back this far when it ages out

// The ring of windscreen drops.
constexpr uint8_t DROPS = 64;
constexpr uint8_t DROP_MASK = DROPS - 1;
constexpr int16_t OUT_OF_REACH = int16_t(-32768);
constexpr int WIPER_ROWS = 96;  // drops from this row down lie below the wipers' sweep
constexpr int LEFT_PIVOT = 47;
constexpr int RIGHT_PIVOT = 174;

// The overlay vertices: 1584..1599, passed as offsets 2i.
constexpr uint16_t OV_VERTEX = 1584;
constexpr uint16_t ov(int k) { return uint16_t(2 * (OV_VERTEX + k)); }
constexpr int FIRST_QUAD_POINT = 4;  // the edge and blade quadrilaterals' points: vertices 1588..1599
constexpr int BEAM_QUADS = 2;
constexpr int BEAM_POINTS = 4;
constexpr int EDGE_POINTS = 12;
constexpr int BLADE_POINTS = 6;
constexpr uint16_t BEAM_COLOUR = 0x0808;
constexpr uint16_t REPLAY_LINE_COLOUR = 0x0707;
constexpr uint16_t BLADE_LINE_COLOUR = 0x0707;
constexpr uint8_t CLASS_OR = 0;      // the span filler ORs the colour into the picture
constexpr uint8_t CLASS_SOLID = 112;
// The overlay face records, eight bytes each: the beam's, then the four
// quadrilaterals'; the lines take word 0 from word 2 of records 1 and 3.
constexpr uint16_t REC_BEAM = ds::overlay_faces;
constexpr uint16_t REC_QUAD[4] = {uint16_t(ds::overlay_faces + 8), uint16_t(ds::overlay_faces + 16),
                                  uint16_t(ds::overlay_faces + 24), uint16_t(ds::overlay_faces + 32)};
constexpr uint16_t LINE_WORD0[2] = {uint16_t(REC_QUAD[0] + 4), uint16_t(REC_QUAD[2] + 4)};

// The wipers' sweep: phase before -> phase after and wipe step.
struct sweep_step {
  uint8_t from, to, wipe;
};
constexpr sweep_step SWEEP[] = {{1, 2, 2}, {2, 3, 3}, {3, 4, 4}, {4, 131, 4}, {131, 130, 3}, {130, 129, 2}, {129, 0, 0}};
constexpr uint8_t BLADE_POSITION_MASK = 7;

bool small_window() { return ds_u8(ds::window_size) != 0; }
uint16_t view_end() { return small_window() ? SMALL_VIEW_BYTES : VIEW_BYTES; }
bool weather_falling() { return ds_u16(ds::rain_level) != 0 || ds_u16(ds::snow_level) != 0; }

// One pixel of the view buffer; nothing is ever written past its end.
void view_px(uint16_t offset, uint8_t colour) {
  if (offset < VIEW_BYTES) seg_wr8(ds_u16(ds::view_buf_seg), offset, colour);
}

// A drop's pixel: its offset from the drop modulo 0x8000, left alone past end - 5.
void drop_px(uint16_t position, int d, uint8_t colour, uint16_t end) {
  uint16_t o = uint16_t(position + d) & OFFSET_MASK;
  if (o <= uint16_t(end - 5)) view_px(o, colour);
}

uint16_t seed(int n) { return ds_u16(n == 0 ? ds::random_seed : ds::random_seed2); }
uint16_t flake_offset(unsigned k) { return ds_u16(uint16_t(ds::flake_offsets + 2 * k)); }

// A flake: its pixel and its twin, or, past the view's end, the pixel 0x4000 back.
void flake(uint16_t f, uint16_t end) {
  if (f < end) {
    view_px(f, FLAKE_COLOUR);
    uint16_t n = uint16_t(f + 1);
    uint16_t twin = uint16_t((((n >> 8) ^ (FLAKE_TWIN_BIT >> 8)) << 8) | (n & 0xFF));
    if (twin < VIEW_BYTES) view_px(twin, FLAKE_COLOUR);
  } else {
    view_px(uint16_t(f ^ FLAKE_TWIN_BIT), FLAKE_COLOUR);
  }
}

void streak(uint16_t start, unsigned length, uint16_t end) {
  uint16_t p = start;
  for (unsigned i = 0; i < length && p < end; i++, p = uint16_t(p + STREAK_STEP)) view_px(p, STREAK_COLOUR);
}

// New drops on the glass: each seed's bits against the level.
void drops_fall(uint16_t level, uint8_t state) {
  if (((seed(0) >> 2) & 7) < level) windscreen_splat(seed(1), state);
  if ((seed(1) & 7) < level) windscreen_splat(seed(0), state);
}

void snow_draw(uint16_t level, uint16_t end) {
  ds_set_i16(ds::top_row, 0);
  for (int n = 0; n < 2; n++)
    for (unsigned k = 2u * level; k-- > 0;) flake(uint16_t(seed(n) + flake_offset(k)) & OFFSET_MASK, end);
  drops_fall(level, DROP_STATE_SNOW);
}

void rain_draw(uint16_t level, uint16_t end) {
  ds_set_i16(ds::top_row, 0);
  unsigned length = (level + 1u) / 2 + 3;
  for (int n = 0; n < 2; n++)
    for (unsigned k = 2u * level; k-- > 0;) streak(uint16_t(seed(n) + flake_offset(k)) & OFFSET_MASK, length, end);
  drops_fall(level, DROP_STATE_RAIN);
}

// The key of a drop along the wipers' sweep: 128 x tan of its angle from
// upright at its pivot, negative left of the left pivot; out of reach below
// the sweep or too far from the pivot.
int16_t drop_key_of(uint16_t position) {
  int row = position / (2 * ROW_BYTES);
  int column = position / 2 - row * ROW_BYTES;
  if (row >= WIPER_ROWS) return OUT_OF_REACH;
  int m = WIPER_ROWS - row;
  int t = column < RIGHT_PIVOT ? std::abs(column - LEFT_PIVOT) : column - RIGHT_PIVOT;
  int d = m < t ? t * 3 : t + 2 * m;
  if (ds_u16(ds::wiper_reach) < unsigned((d + m) / 4)) return OUT_OF_REACH;
  int key = ((t * 256) / m) / 2;
  return int16_t(column < LEFT_PIVOT ? -key : key);
}

uint8_t drop_colour(uint8_t b) {
  if (b < 64) return 6;
  if (b < 128) return 7;
  if (b < 192) return 15;
  return 0;
}

bool fresh_age(uint8_t b) { return (b & 0x3F) < 2 && b >= 64; }

void drop_remove(uint8_t i) { ds_set_u8(uint16_t(ds::screen_drops + i), 0); }

// A point of the overlay: vertex 1584 + k at screen x and row, moved for the small window.
void ov_vertex(int k, int row, uint16_t x) {
  if (small_window()) {
    row -= SMALL_ROWS_UP;
    x = uint16_t(x - SMALL_X_LEFT);
  }
  ds_set_i16(uint16_t(ds::vtx_sy + ov(k)), int16_t(row));
  ds_set_u16(uint16_t(ds::vtx_sx + ov(k)), x);
}

// Wipe step k: the drops whose key lies between sweep words k + 1 and k go.
void wipe(unsigned k) {
  int16_t high = ds_i16(uint16_t(ds::wiper_sweep + 2 * k));
  int16_t low = ds_i16(uint16_t(ds::wiper_sweep + 2 * (k + 1)));
  for (uint8_t i = 0; i < DROPS; i++) {
    int16_t key = ds_i16(ds_elem(ds::drop_key, i, 2));
    if (low <= key && key <= high) drop_remove(i);
  }
}

// Phase 0 starts a sweep when the wipers are on; returns the wipe step.
unsigned sweep_advance() {
  uint8_t phase = ds_u8(ds::wiper_phase);
  for (const sweep_step &s : SWEEP) {
    if (s.from != phase) continue;
    ds_set_u8(ds::wiper_phase, s.to);
    return s.wipe;
  }
  bool start = ds_u8(ds::wipers_on) != 0;
  ds_set_u8(ds::wiper_phase, start ? 1 : 0);
  return start ? 1 : 0;
}

// The two blades of a blade position: six points (row << 8 | column) of the
// left blade to vertices 1588..1593, the right blade wiper_offset to the right.
void blades_place(unsigned position) {
  uint16_t offset = ds_u16(ds::wiper_offset);
  int first = 0, last = 0;
  for (int i = 0; i < BLADE_POINTS; i++) {
    uint16_t p = ds_u16(uint16_t(ds::wiper_blade_points + 2 * (position * BLADE_POINTS + i)));
    int row = p >> 8;
    uint16_t x = uint16_t((p & 0xFF) * COLUMN);
    ov_vertex(FIRST_QUAD_POINT + i, row, x);
    ov_vertex(FIRST_QUAD_POINT + BLADE_POINTS + i, row, uint16_t(x + offset));
    if (i == 0) first = row;
    last = row;
  }
  int shift = small_window() ? SMALL_ROWS_UP : 0;
  int top = std::min({int(ds_i16(ds::top_row)), first - shift, last - shift});
  ds_set_i16(ds::top_row, int16_t(top));
}

}  // namespace

void cockpit_overlays() {
  precipitation_draw();
  race_call(race_routines.enh_ov_pixels);
  if (ds_u8(ds::chase_view)) return;
  headlight_beam_draw();
  dashboard_edge_draw();
  wipers_update_draw();
}

void precipitation_draw() {
  uint16_t end = view_end();
  ds_set_u8(ds::weather_on, 1);
  bool roof = ds_u16(ds::ceiling_y) != 0;
  uint16_t snow = ds_u16(ds::snow_level), rain = ds_u16(ds::rain_level);
  if (snow >= 1 && !roof) return snow_draw(snow, end);
  if (rain >= 1 && !roof) return rain_draw(rain, end);
  if (!snow && !rain) ds_set_u8(ds::weather_on, 0);
  // The glass dries one drop at a time.
  if (!(seed(0) & 4)) {
    uint8_t n = uint8_t((ds_u8(ds::drop_next) + 1) & DROP_MASK);
    ds_set_u8(ds::drop_next, n);
    drop_remove(n);
  }
}

void windscreen_splat(uint16_t position, uint8_t state) {
  uint8_t n = uint8_t((ds_u8(ds::drop_next) + 1) & DROP_MASK);
  ds_set_u8(ds::drop_next, n);
  ds_set_u8(uint16_t(ds::screen_drops + n), state);
  ds_set_u16(ds_elem(ds::drop_pos, n, 2), uint16_t(position / 2));
  ds_set_i16(ds_elem(ds::drop_key, n, 2), drop_key_of(position));
}

void windscreen_drops_draw() {
  uint16_t end = view_end();
  bool weather = weather_falling();
  for (uint8_t i = 0; i < DROPS; i++) {
    uint16_t at = uint16_t(ds::screen_drops + i);
    uint8_t old = ds_u8(at);
    if (!old) continue;
    uint8_t b = uint8_t(old + 1);
    if ((b & 0x3F) == 0) {
      if (weather) {
        drop_remove(i);
        continue;
      }
      b = uint8_t(old - DROP_RESET_AGE);
    }
    ds_set_u8(at, b);
    uint16_t position = uint16_t(2 * ds_u16(ds_elem(ds::drop_pos, i, 2)));
    if (small_window()) position = uint16_t(position - SMALL_BYTES_BACK);
    ds_set_i16(ds::top_row, 0);
    if (fresh_age(b)) drop_shape_fresh(position, drop_colour(b), end);
    else drop_shape_old(position, drop_colour(b), end);
  }
}

void drop_shape_fresh(uint16_t position, uint8_t colour, uint16_t end) {
  static constexpr int SHAPE[] = {-961, -960, -642, -641, -640, -639, -638, -323, -322, -321, -320, -319,
                                  -318, -317, -2,   -1,   0,    1,    3,    319,  320,  322};
  for (int d : SHAPE) drop_px(position, d, colour, end);
}

void drop_shape_old(uint16_t position, uint8_t colour, uint16_t end) {
  static constexpr int SHAPE[] = {-1281, -964, -961, -960, -957, -645, -322, -321, -320, -316, -4, -1,
                                  0,     1,    3,    4,    316,  317,  640,  644,  957,  960,  961};
  // A dark drop has a thinner outline of its own.
  static constexpr int DARK[] = {-1919, -1281, -640, -637, -323, -320, 1, 319, 320, 321, 640};
  if (colour == 0) {
    for (int d : DARK) drop_px(position, d, colour, end);
  } else {
    for (int d : SHAPE) drop_px(position, d, colour, end);
  }
}

void headlight_beam_draw() {
  if (!ds_u8(ds::headlights_on)) return;
  if (ds_u8(ds::debug_night) && !weather_falling()) return;
  for (int q = 0; q < BEAM_QUADS; q++) {
    for (int i = 0; i < BEAM_POINTS; i++) {
      uint16_t at = uint16_t(ds::beam_points + 4 * (2 * q + i));
      ov_vertex(i, ds_i16(at), ds_u16(uint16_t(at + 2)));
    }
    ds_set_u8(ds::face_class, CLASS_OR);
    ds_set_u16(ds::span_colour, BEAM_COLOUR);
    race_call(race_routines.enh_ov_quad, ov(3), ov(0), ov(1), ov(2), REC_BEAM, BEAM_COLOUR, 1);
    quad_fill(ov(3), ov(0), ov(1), ov(2), DGROUP_SEG);
    race_call(race_routines.enh_ov_skip);
  }
}

void dashboard_edge_draw() {
  if (ds_u8(ds::crash_kind)) return;
  bool replay = ds_u8(ds::replay_request) != 0;
  uint16_t points = replay ? ds::dash_edge_replay : ds::dash_edge_points;
  uint16_t line = replay ? REPLAY_LINE_COLOUR : ds_u16(ds::dash_line_colour);
  for (int i = 0; i < EDGE_POINTS; i++) {
    uint16_t at = uint16_t(points + 4 * i);
    ov_vertex(FIRST_QUAD_POINT + i, ds_i16(uint16_t(at + 2)), uint16_t(ds_u16(at) * COLUMN));
  }
  ds_set_u16(ds::span_colour, ds_u16(ds::dash_edge_colour));
  overlay_quads4_draw(line);
}

void overlay_quads4_draw(uint16_t line_colour) {
  // Rings (q0, q1, q2, q3) of the four quadrilaterals, as vertices 1588.. counted from 1584.
  static constexpr int RING[4][4] = {{4, 5, 6, 7}, {6, 7, 8, 9}, {10, 11, 12, 13}, {12, 13, 14, 15}};
  static constexpr int LINE[2][2] = {{5, 6}, {11, 12}};
  ds_set_u8(ds::face_class, CLASS_SOLID);
  uint16_t colour = ds_u16(ds::span_colour);
  for (int i = 0; i < 4; i++) {
    const int *r = RING[i];
    race_call(race_routines.enh_ov_quad, ov(r[3]), ov(r[0]), ov(r[1]), ov(r[2]), REC_QUAD[i], colour, 0);
  }
  if (line_colour)
    for (int i = 0; i < 2; i++)
      race_call(race_routines.enh_ov_line, ov(LINE[i][0]), ov(LINE[i][1]), LINE_WORD0[i], line_colour);
  for (const auto &r : RING) quad_fill(ov(r[3]), ov(r[0]), ov(r[1]), ov(r[2]), DGROUP_SEG);
  if (line_colour) {
    ds_set_u16(ds::span_colour, line_colour);
    for (int i = 0; i < 2; i++) {
      uint16_t a = ov(LINE[i][0]), b = ov(LINE[i][1]);
      line_draw(b, a, ds_u16(uint16_t(ds::vtx_sx + b)), ds_u16(uint16_t(ds::vtx_sx + a)), ds_far(LINE_WORD0[i]));
    }
  }
  race_call(race_routines.enh_ov_skip);
}

void wipers_update_draw() {
  unsigned k = sweep_advance();
  unsigned position = ds_u8(ds::wiper_phase) & BLADE_POSITION_MASK;
  wipe(k);
  windscreen_drops_draw();
  race_call(race_routines.enh_ov_pixels);
  blades_place(position);
  ds_set_u16(ds::span_colour, 0);
  overlay_quads4_draw(BLADE_LINE_COLOUR);
}

void render_overlay_install() { race_routines.cockpit_overlays = cockpit_overlays; }
