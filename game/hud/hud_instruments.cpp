// The cockpit's instruments: the steering wheel and its marker, the rev
// counter, the speedometer with its rolling odometer, and the gear lever.
// Each is drawn only when its value changed since it was last drawn; page 1
// keeps the backgrounds they restore before drawing again.
#include "hud/hud.h"

#include "gfx/gfx.h"
#include "gfx/view.h"
#include "hud/hud_draw.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "render/render_math.h"

namespace {

constexpr uint8_t REDRAW = 255;

// ---- page-1 stores -------------------------------------------------------------------

// The marker's background: 16 x 5 pixels.
constexpr int16_t MARKER_STORE_X = 264, MARKER_STORE_Y = 156, MARKER_W = 16, MARKER_H = 5;
// The gear lever: the saved background of its place, the base picture and
// the work area in which the knob is put on the base.
constexpr int16_t LEVER_SAVE_X = 208, LEVER_SAVE_Y1 = 104, LEVER_SAVE_Y2 = 151;
constexpr int16_t LEVER_BASE_X = 264, LEVER_WORK_X = 208, LEVER_WORK_Y1 = 152, LEVER_WORK_Y2 = 199;
constexpr int16_t LEVER_W = 56;
// Where the lever stands on the screen: (248..303, 124..171).
constexpr int16_t LEVER_SCREEN_X = 248, LEVER_SCREEN_Y = 171, LEVER_H = 48;
constexpr int16_t KNOB_X = 208, KNOB_Y = 175;
constexpr uint8_t LEVER_REST_FRAMES = 15;

int16_t i16(uint16_t at) { return ds_i16(at); }

// Needle from (cx, cy) at `angle` (0 = up, a full turn 65536) of length len.
void needle_draw(uint8_t colour, int16_t cx, int16_t cy, uint16_t angle, int16_t len) {
  polar(angle, len);
  gfx_set_colour(colour);
  gfx_move_to(cx, cy);
  gfx_line_to(int16_t(cx + ds_i16(ds::work_b)), int16_t(cy - ds_i16(ds::work_c)));
}

// ---- the wheel's marker ------------------------------------------------------------------

// Bottom-left of the marker for wheel value v, on a circle round the wheel.
void marker_place(uint8_t v, int16_t *x, int16_t *y) {
  uint16_t scale = ds_u16(ds::marker_scale);
  polar(uint16_t(v * scale * 2u - scale * 32u), i16(ds::marker_len));
  *x = int16_t(i16(ds::marker_cx) + ds_i16(ds::work_b));
  *y = int16_t(i16(ds::marker_cy) - ds_i16(ds::work_c) + 4);
}

// Puts the marker at wheel_pos, saving what it covers; with `restore` the
// background of its old place comes back first.
void wheel_marker_draw(bool restore) {
  int16_t x, y;
  uint8_t old = ds_u8(ds::wheel_marker_drawn);
  set_work_page(0);
  if (restore && old != REDRAW) {
    marker_place(old, &x, &y);
    gfx_copy_rect(MARKER_STORE_X, MARKER_STORE_X + MARKER_W - 1, MARKER_STORE_Y - MARKER_H + 1, MARKER_STORE_Y, x, y,
                  1, 0);
  }
  uint8_t v = ds_u8(ds::wheel_pos);
  marker_place(v, &x, &y);
  gfx_copy_rect(x, int16_t(x + MARKER_W - 1), int16_t(y - MARKER_H + 1), y, MARKER_STORE_X, MARKER_STORE_Y, 0, 1);
  gfx_set_colour(ds_u8(ds::marker_colour));
  gfx_move_to(x, y);
  gfx_draw_bitmap(ds::marker_glyph, 1, MARKER_H);
  ds_set_u8(ds::wheel_marker_drawn, v);
}

uint8_t rim_for(uint8_t wheel) {
  if (wheel <= 7) return 0;
  return wheel <= 24 ? 1 : 2;
}

// ---- the odometer ---------------------------------------------------------------------

void odometer_rolls() {
  uint8_t frac = ds_u8(ds::odometer_frac);
  uint8_t roll = frac > 54 ? uint8_t(frac - 54) : 0;
  ds_set_u8(ds::odo_roll_units, roll);
  if (roll == 0 || ds_u8(ds::odometer_whole) % 10 == 9) ds_set_u8(ds::odo_roll_tens, roll);
}

void odo_glyph_draw(int16_t x, int16_t y, uint16_t offset) {
  gfx_move_to(x, y);
  gfx_draw_bitmap(uint16_t(ds::odo_glyphs + offset), 1, 5);
}

// The digits into the stored speedometer box on page 1.
void odometer_digits_draw() {
  int16_t x = i16(ds::odo_x), y = i16(ds::odo_y);
  uint8_t whole = ds_u8(ds::odometer_whole);
  set_work_page(1);
  gfx_set_colour(ds_u8(ds::odo_back_colour));
  gfx_fill_rect(x, int16_t(x + 7), int16_t(y - 4), y);
  gfx_fill_rect(int16_t(x + 10), int16_t(x + 13), int16_t(y - 4), y);
  gfx_set_colour(ds_u8(ds::odo_digit_colour));
  odo_glyph_draw(x, y, uint16_t(ds_u8(ds::odo_roll_tens) + 6 * (whole / 10)));
  odo_glyph_draw(int16_t(x + 4), y, uint16_t(ds_u8(ds::odo_roll_units) + 6 * (whole % 10)));
  odo_glyph_draw(int16_t(x + 10), y, ds_u8(ds::odometer_frac));
  gfx_put_pixel(int16_t(x + 8), y);
  set_work_page(0);
}

void speedo_needle_draw() {
  uint16_t angle = uint16_t(ds_u8(ds::speedo_val) * ds_u16(ds::speedo_scale) - ds_u16(ds::speedo_zero) * 1280u);
  needle_draw(ds_u8(ds::speedo_colour), i16(ds::speedo_cx), i16(ds::speedo_cy), angle, i16(ds::speedo_len));
}

// ---- the gear lever ---------------------------------------------------------------------

void lever_area_restore() {
  gfx_copy_rect(LEVER_SAVE_X, LEVER_SAVE_X + LEVER_W - 1, LEVER_SAVE_Y1, LEVER_SAVE_Y2, LEVER_SCREEN_X, LEVER_SCREEN_Y,
                1, 0);
  ds_set_u8(ds::lever_area_dirty, 0);
}

}  // namespace

// ---- the steering wheel -----------------------------------------------------------------

void wheel_rim_blit(int16_t s, int16_t x0) {
  gfx_copy_rect(x0, int16_t(x0 + HUD_WHEEL_W - 1), int16_t(HUD_WHEEL_Y1 - s), int16_t(HUD_WHEEL_Y2 - s), HUD_WHEEL_X,
                HUD_WHEEL_Y2, 1, 0);
  // The dial boxes keep a picture of what lies under them: the part of the
  // wheel picture that the copy above put there.
  hud_dial_boxes_store(int16_t(x0 - HUD_WHEEL_X), int16_t(-s), 1);
}

void wheel_update() {
  uint8_t wanted = rim_for(ds_u8(ds::wheel_pos));
  ds_set_u8(ds::rim_wanted, wanted);
  if (wanted != ds_u8(ds::rim_shown)) {
    set_work_page(0);
    if (wanted == 2) wheel_rim_blit(0, 0);
    else if (wanted == 1) wheel_rim_blit(96, 32);
    else wheel_rim_blit(48, 0);
    ds_set_u8(ds::speedo_drawn, REDRAW);
    ds_set_u8(ds::tach_drawn, REDRAW);
    ds_set_u8(ds::rim_shown, wanted);
    ds_set_u8(ds::odo_drawn, uint8_t(ds_u8(ds::odometer_frac) - 128));
    tach_draw();
    odometer_draw();
  }
  if (ds_u8(ds::wheel_marker_drawn) != ds_u8(ds::wheel_pos)) wheel_marker_draw(true);
}

// ---- the dials --------------------------------------------------------------------

void tach_draw() {
  if (uint16_t(ds_u16(ds::tach_cx) + ds_u16(ds::tach_cy)) == 0) return;
  uint8_t rpm = ds_u8(ds::rpm_gauge);
  if (rpm == ds_u8(ds::tach_drawn)) return;
  set_work_page(0);
  int16_t bx = i16(ds::tach_box_x), by = i16(ds::tach_box_y);
  gfx_copy_rect(HUD_TACH_STORE_X, HUD_TACH_STORE_X + 39, 104, 136, bx, by, 1, 0);
  gfx_copy_rect(HUD_TACH_STORE_X, int16_t(i16(ds::tach_box_w) + 127), 137, 169, int16_t(bx + 40), by, 1, 0);
  uint16_t angle = uint16_t(rpm * ds_u16(ds::tach_scale) - ds_u16(ds::tach_zero) * 1280u);
  needle_draw(ds_u8(ds::tach_colour), i16(ds::tach_cx), i16(ds::tach_cy), angle, i16(ds::tach_len));
  ds_set_u8(ds::tach_drawn, rpm);
  wheel_marker_draw(false);
}

void odometer_draw() {
  if (uint16_t(ds_u16(ds::speedo_cx) + ds_u16(ds::speedo_cy)) == 0) return;
  bool needle_moved = ds_u8(ds::speedo_val) != ds_u8(ds::speedo_drawn);
  uint8_t frac = ds_u8(ds::odometer_frac);
  if (frac != ds_u8(ds::odo_drawn)) {
    odometer_rolls();
    int16_t x = i16(ds::odo_x), y = i16(ds::odo_y);
    if (y != 0) odometer_digits_draw();
    if (!needle_moved) {
      gfx_copy_rect(x, int16_t(x + 13), int16_t(y - 4), y, int16_t(x + i16(ds::speedo_box_x) - HUD_SPEEDO_STORE_X),
                    int16_t(y + i16(ds::speedo_box_y) - HUD_SPEEDO_STORE_Y), 1, 0);
      speedo_needle_draw();
    }
    ds_set_u8(ds::odo_drawn, frac);
  }
  if (needle_moved) {
    set_work_page(0);
    gfx_copy_rect(HUD_SPEEDO_STORE_X, int16_t(i16(ds::speedo_box_w) + HUD_SPEEDO_STORE_X - 1), HUD_SPEEDO_STORE_Y - 32,
                  HUD_SPEEDO_STORE_Y, i16(ds::speedo_box_x), i16(ds::speedo_box_y), 1, 0);
    speedo_needle_draw();
    ds_set_u8(ds::speedo_drawn, ds_u8(ds::speedo_val));
  }
}

void odometer_update() {
  uint32_t step = ds_u32(ds::odo_step);
  if (step == 0) return;  // the DOS program looped for ever here
  int32_t speed = ds_i32(ds::car_speed);
  uint32_t acc = ds_u32(ds::odometer_acc) + (speed < 0 ? 0u - uint32_t(speed) : uint32_t(speed));
  while (acc >= step) {
    acc -= step;
    uint8_t frac = ds_u8(ds::odometer_frac);
    if (frac >= 60) {
      ds_set_u8(ds::odometer_frac, 1);
      uint8_t whole = ds_u8(ds::odometer_whole);
      if (whole < 99) ds_set_u8(ds::odometer_whole, uint8_t(whole + 1));
    } else {
      ds_set_u8(ds::odometer_frac, uint8_t(frac + 1));
    }
  }
  ds_set_u32(ds::odometer_acc, acc);
}

// ---- the gear lever ---------------------------------------------------------------------

void shift_lever_draw() {
  if (!ds_u8(ds::lever_area_dirty)) {
    gfx_copy_rect(LEVER_SCREEN_X, LEVER_SCREEN_X + LEVER_W - 1, LEVER_SCREEN_Y - LEVER_H + 1, LEVER_SCREEN_Y,
                  LEVER_SAVE_X, LEVER_SAVE_Y2, 0, 1);
    ds_set_u8(ds::lever_area_dirty, 1);
  }
  gfx_copy_rect(LEVER_BASE_X, LEVER_BASE_X + LEVER_W - 1, LEVER_SAVE_Y1, LEVER_SAVE_Y2, LEVER_WORK_X, LEVER_WORK_Y2, 1,
                1);
  set_work_page(1);
  uint16_t p = ds_u8(ds::lever_pos);
  int16_t kx = int16_t(ds_u8(uint16_t(ds::knob_positions + 2 * p)) + KNOB_X);
  int16_t ky = int16_t(ds_u8(uint16_t(ds::knob_positions + 2 * p + 1)) + KNOB_Y);
  for (int i = 0; i < HUD_KNOB_BITMAPS; i++) {
    gfx_set_colour(hud_knob_colour(i));
    gfx_move_to(kx, ky);
    gfx_draw_bitmap(uint16_t(ds::knob_bitmaps + HUD_KNOB_BYTES * i), HUD_KNOB_ROW_BYTES, HUD_KNOB_ROWS);
  }
  set_work_page(0);
  gfx_copy_rect(LEVER_WORK_X, LEVER_WORK_X + LEVER_W - 1, LEVER_WORK_Y1, LEVER_WORK_Y2, LEVER_SCREEN_X, LEVER_SCREEN_Y, 1,
                0);
  ds_set_u8(ds::lever_anim, 1);
}

void shifter_update() {
  if (ds_u8(ds::knob_toggle) && !ds_u8(ds::lever_area_dirty)) shift_lever_draw();
  uint8_t anim = ds_u8(ds::lever_anim);
  if (anim != 0) {
    ds_set_u8(ds::lever_anim, uint8_t(anim - 1));
    return;
  }
  uint8_t pos = ds_u8(ds::lever_pos), target = ds_u8(ds::lever_target);
  if (pos != target) {
    ds_set_u8(ds::lever_pos, uint8_t(pos < target ? pos + 1 : pos - 1));
    shift_lever_draw();
    if (ds_u8(ds::lever_pos) == target) ds_set_u8(ds::lever_anim, LEVER_REST_FRAMES);
  } else if (!ds_u8(ds::knob_toggle) && ds_u8(ds::lever_area_dirty)) {
    set_work_page(0);
    lever_area_restore();
  }
}
