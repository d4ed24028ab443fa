// The top bar: race clock, compass and radar detector.
//
// The clock counts thousandths of timer ticks toward the next second
// (145652 of them make one: the timer runs at 145.652 ticks a second) and
// shows fifths of a second in its fraction byte. The compass copies 24
// columns of the strip picture that the cockpit keeps in rows 0..7 of page 1.
#include "hud/hud_topbar.h"

#include <algorithm>
#include <cmath>

#include "dos/portcfg.h"
#include "gfx/gfx.h"
#include "host/host.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "image/race_routines.h"
#include "render/render_world.h"
#include "sound/api.h"

namespace {

constexpr uint16_t RACE_DRIVING = 1;
constexpr uint32_t MTICKS_PER_SECOND = 145652;
constexpr uint32_t MTICKS_CARRY_MAX = 2 * MTICKS_PER_SECOND - 1;  // more than this is dropped
constexpr uint8_t CLOCK_LIMIT = 60;                                // seconds a minute, minutes shown
constexpr uint8_t REDRAW = 255;
constexpr uint16_t SECONDS = ds::race_clock + 1, MINUTES = ds::race_clock + 2;

uint32_t acc_mticks;

// ---- glyphs ------------------------------------------------------------------

// A clock digit with the pen at its bottom-left.
void digit_draw(int16_t x, int16_t y, uint8_t d) {
  gfx_move_to(x, y);
  gfx_draw_bitmap(uint16_t(ds::clock_glyphs + 5 * d), 1, 5);
}

// Two digits of a value below 100, tens first.
void two_digits_draw(int16_t x, int16_t y, uint8_t v) {
  digit_draw(x, y, uint8_t(v / 10 % 10));
  digit_draw(int16_t(x + 5), y, uint8_t(v % 10));
}

// ---- the clock -----------------------------------------------------------------

// The fraction byte of a phase (fifths of the second).
uint8_t clock_fraction(uint8_t phase) { return uint8_t(((phase + phase / 2) / 2) & 0x7F); }

// Adds the frame's time; true when it stays inside the current second.
bool clock_run() {
  uint32_t ticks = std::min<uint32_t>(ds_u8(ds::frame_ticks_delta), uint32_t(2 * host_frame_ticks()));
  uint32_t e = ticks * 1000 + acc_mticks;
  if (e < MTICKS_PER_SECOND) {
    acc_mticks = e;
    uint8_t phase = uint8_t(e * 5 / MTICKS_PER_SECOND);
    ds_set_u8(ds::clock_phase, phase);
    ds_set_u8(ds::race_clock, clock_fraction(phase));
    return true;
  }
  ds_set_u8(ds::race_clock, 0);
  acc_mticks = e <= MTICKS_CARRY_MAX ? e - MTICKS_PER_SECOND : 0;
  ds_set_u8(SECONDS, uint8_t(ds_u8(SECONDS) + 1));
  return false;
}

// A full minute carries into the minutes; at 59:59 the clock stands.
void clock_carry() {
  if (ds_u8(SECONDS) < CLOCK_LIMIT) return;
  if (ds_u8(MINUTES) + 1 >= CLOCK_LIMIT) {
    ds_set_u8(SECONDS, CLOCK_LIMIT - 1);
    return;
  }
  ds_set_u8(SECONDS, 0);
  ds_set_u8(MINUTES, uint8_t(ds_u8(MINUTES) + 1));
}

void top_bar_draw() {
  clock_draw();
  compass_draw();
  radar_detector();
}

// ---- the compass ---------------------------------------------------------------

constexpr int16_t STRIP_WIDTH = 24, STRIP_X = 8, STRIP_Y = 14;
constexpr uint8_t MARK_COLOUR = 10;
constexpr int32_t NO_MARK = int32_t(0x80000000u);
constexpr int32_t LEFT_ARROW = -12, RIGHT_ARROW = 11;
constexpr double RADIANS_TO_ANGLE = 10430.378350470453;
constexpr int CELLS = 512;

int32_t finish_cell = -1;
int32_t marker_drawn = NO_MARK;

// The strip's first column for the camera's heading.
uint8_t strip_position() {
  uint8_t f = uint8_t(ds_u8(ds::compass_offset) + (ds_u16(ds::cam_heading) >> 8));
  uint16_t mode = ds_u16(ds::gfx_mode_chosen);
  if (mode == GFX_MODE_VGA) return uint8_t(f / 2);
  if (mode == 9) return uint8_t(f / 4 * 2);
  return uint8_t(f / 16 * 8);
}

void strip_copy(uint8_t f) {
  gfx_copy_rect(f, int16_t(f + STRIP_WIDTH - 1), 0, 7, STRIP_X, STRIP_Y, 1, ds_u8(ds::gfx_draw_page));
}

bool cell_is_finish(int32_t cell) {
  return tile_is_finish(ds_u16(ds_elem(ds::cell_map, uint32_t(cell), 2)) & 0xFF);
}

// The finish's cell: the one found last while it still holds the finish,
// else the first such cell of the map (-1: none).
int32_t finish_cell_find() {
  if (finish_cell >= 0 && cell_is_finish(finish_cell)) return finish_cell;
  finish_cell = -1;
  for (int32_t cell = 0; cell < CELLS; cell++)
    if (cell_is_finish(cell)) return finish_cell = cell;
  return -1;
}

// The mark for the finish's bearing from the car: -11..10 a mark under
// the strip, LEFT_ARROW or RIGHT_ARROW beyond its edges.
int32_t finish_mark(int32_t cell) {
  double x = (cell & 31) * 1024 + 512, z = ((15 - cell / 32) * 1024) | 512;
  double dx = x - ds_i16(ds_elem(ds::obj_x, 0, 2)), dz = z - ds_i16(ds_elem(ds::obj_z, 0, 2));
  double v = std::atan2(dx, dz) * RADIANS_TO_ANGLE - ds_u16(ds::cam_heading);
  v = std::fmod(v, 65536.0);
  if (v < -32768) v += 65536;
  if (v >= 32768) v -= 65536;
  int32_t q = int32_t(std::lround(v / 512));
  return q < LEFT_ARROW ? LEFT_ARROW : std::min(q, RIGHT_ARROW);
}

void mark_draw(int32_t m) {
  gfx_set_colour(MARK_COLOUR);
  if (m == LEFT_ARROW) {
    gfx_put_pixel(8, 11);
    gfx_fill_rect(9, 9, 10, 12);
  } else if (m == RIGHT_ARROW) {
    gfx_put_pixel(31, 11);
    gfx_fill_rect(30, 30, 10, 12);
  } else {
    gfx_fill_rect(int16_t(m + 19), int16_t(m + 21), 14, 14);
    gfx_put_pixel(int16_t(m + 20), 13);
  }
}

void compass_plain(uint8_t f) {
  if (f == ds_u8(ds::compass_last)) return;
  ds_set_u8(ds::compass_last, f);
  marker_drawn = NO_MARK;
  strip_copy(f);
}

// The debug keys' compass: the last frame's timer ticks.
void frame_ticks_draw() {
  gfx_set_colour(0);
  gfx_fill_rect(10, 19, 8, 13);
  gfx_set_colour(ds_u8(ds::debug_digit_colour));
  two_digits_draw(10, 13, ds_u8(ds::frame_ticks_delta));
}

// ---- the radar detector ----------------------------------------------------------

constexpr uint8_t RADAR_BEEP = 14;
constexpr uint8_t RADAR_LOUD = 15;  // levels above sound the beep

void radar_redraw(uint8_t h) {
  ds_set_u8(ds::radar_shown, h);
  gfx_set_colour(ds_u8(ds::radar_led_colour));
  gfx_fill_rect(284, 287, 9, 10);
  gfx_set_colour(ds_u8(ds::radar_bar_colour));
  for (int16_t k = 0; k < h; k++) gfx_fill_rect(int16_t(294 + 3 * k), int16_t(295 + 3 * k), 9, 10);
}

}  // namespace

void race_clock_hud() {
  if (ds_u16(ds::race_phase) != RACE_DRIVING || ds_u8(ds::chase_view)) {
    ds_set_u8(ds::clock_phase, 0);
    acc_mticks = 0;
    return;
  }
  if (ds_u8(ds::gear_changed) && clock_run()) {
    top_bar_draw();
    return;
  }
  ds_set_u8(ds::clock_phase, 0);
  clock_carry();
  top_bar_draw();
}

void clock_draw() {
  uint8_t seconds = ds_u8(SECONDS), minutes = ds_u8(MINUTES);
  if (seconds == ds_u8(ds::clock_drawn)) return;
  ds_set_u8(ds::clock_drawn, seconds);
  gfx_set_colour(0);
  gfx_fill_rect(53, 62, 8, 13);
  gfx_fill_rect(41, 50, 8, 13);
  gfx_set_colour(ds_u8(ds::clock_colour));
  two_digits_draw(53, 13, seconds);
  if (minutes == 0) return;
  if (minutes / 10) digit_draw(41, 13, uint8_t(minutes / 10));
  digit_draw(46, 13, uint8_t(minutes % 10));
}

void compass_draw() {
  if (ds_u8(ds::debug_keys)) {
    frame_ticks_draw();
    return;
  }
  uint8_t f = strip_position();
  int32_t cell = portcfg.finish_marker ? finish_cell_find() : -1;
  if (cell < 0) {
    compass_plain(f);
    return;
  }
  int32_t m = finish_mark(cell);
  if (f == ds_u8(ds::compass_last) && m == marker_drawn) return;
  ds_set_u8(ds::compass_last, f);
  marker_drawn = m;
  strip_copy(f);
  mark_draw(m);
}

bool tile_is_finish(uint16_t model) {
  model_lookup found = model_look_up(model, 0);
  if (far_seg(found.directory) == 0 || found.model == 0) return false;
  uint8_t faces = far_rd8(found.model), vertices = far_rd8(far_add(found.model, 1));
  if (faces <= found.trim) return false;
  uint16_t kept = uint16_t(faces - found.trim);
  for (uint16_t i = 0; i < kept; i++) {
    uint16_t word3 = far_rd16(far_add(found.model, uint16_t(10 + 6 * vertices + 8 * i)));
    if (word3 > 0xF7FF) return true;
  }
  return false;
}

void radar_detector() {
  uint8_t tick = uint8_t(ds_u8(ds::radar_tick) + 1);
  ds_set_u8(ds::radar_tick, tick);
  uint8_t shown = ds_u8(ds::radar_shown);
  if (tick & 8) {
    if (shown == REDRAW) return;
    ds_set_u8(ds::radar_shown, REDRAW);
    gfx_set_colour(0);
    gfx_fill_rect(288, 311, 9, 11);
    return;
  }
  uint8_t level = ds_u8(ds::radar_level), h = uint8_t(level >> 4);
  bool redraw;
  if (tick & 7) {
    redraw = h != shown;
  } else if (level > RADAR_LOUD) {
    sfx_play_ax(RADAR_BEEP);
    redraw = h != shown;
  } else {
    redraw = shown != 0;
  }
  if (redraw) radar_redraw(h);
}

void hud_topbar_install() { race_routines.race_clock_hud = race_clock_hud; }
