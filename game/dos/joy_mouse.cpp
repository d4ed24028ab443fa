// Joystick and mouse.
#include "dos/joy_mouse.h"

#include "host/host.h"
#include "image/ds_map.h"
#include "image/mem.h"

namespace {

// Host button bit 0 becomes 0x10 and bit 1 becomes 0x20; other host bits are dropped.
constexpr uint8_t JOY_BUTTON_A = 0x10, JOY_BUTTON_B = 0x20;
// Written to both axes by joy_read_raw when the host reports no gamepad.
constexpr uint16_t JOY_ABSENT = 0xFFFF;

// A signed 16-bit axis as the game port's 0..255 reading.
uint16_t axis_reading(int axis) { return uint16_t(axis / 256 + 128); }

uint8_t joy_buttons(int buttons) {
  return uint8_t((buttons & 1 ? JOY_BUTTON_A : 0) | (buttons & 2 ? JOY_BUTTON_B : 0));
}

// The mouse driver's state, in virtual units (x over 0..639, y over 0..199).
int16_t drv_x = 320, drv_y = 100;
// drv_yrem holds the leftover half-step of vertical motion, -1, 0 or 1, carried from one motion
// step to the next.
int16_t drv_xmin = 0, drv_xmax = 639, drv_ymin = 0, drv_ymax = 199;
int16_t drv_yrem;

int16_t clamp16(int v, int lo, int hi) { return int16_t(v < lo ? lo : v > hi ? hi : v); }

void clamp_position() {
  drv_x = clamp16(drv_x, drv_xmin, drv_xmax);
  drv_y = clamp16(drv_y, drv_ymin, drv_ymax);
}

// Vertical motion counts half; the odd half is kept for the next step.
void motion_step() {
  // Vertical example: dy 3 moves y by 1 and keeps 1; the next dy 1 makes t 2, moving y by 1 and
  // keeping 0. Division truncates, so dy -3 moves -1 and keeps -1. The first clamps only keep the
  // sum inside int16 before the range clamp.
  int dx, dy;
  host_mouse_motion(&dx, &dy);
  drv_x = clamp16(drv_x + dx, -32768, 32767);
  int t = dy + drv_yrem;
  drv_y = clamp16(drv_y + t / 2, -32768, 32767);
  drv_yrem = int16_t(t % 2);
  clamp_position();
}

void discard_motion() {
  // Motion gathered before an init or a set position is read and thrown away, so it cannot move
  // the new position.
  int dx, dy;
  host_mouse_motion(&dx, &dy);
}

}  // namespace

uint8_t joy_read_raw() {
  int x, y, buttons;
  if (!host_joy_read(&x, &y, &buttons)) {
    ds_set_u16(ds::joy_x, JOY_ABSENT);
    ds_set_u16(ds::joy_y, JOY_ABSENT);
    return 0;
  }
  // Example conversions: axis -32768 reads 0, 0 reads 128, and 32767 reads 255.
  ds_set_u16(ds::joy_x, axis_reading(x));
  ds_set_u16(ds::joy_y, axis_reading(y));
  return joy_buttons(buttons);
}

uint8_t joy_read() {
  // The limits are four times the stored centre readings. Without a gamepad both axes report their
  // limit; otherwise a reading is capped at it, so with centre 40 a reading of 200 becomes 160.
  uint32_t x_limit = 4u * ds_u16(ds::joy_x_centre), y_limit = 4u * ds_u16(ds::joy_y_centre);
  int x, y, buttons;
  if (!host_joy_read(&x, &y, &buttons)) {
    ds_set_u16(ds::joy_x, uint16_t(x_limit));
    ds_set_u16(ds::joy_y, uint16_t(y_limit));
    return 0;
  }
  uint16_t jx = axis_reading(x), jy = axis_reading(y);
  ds_set_u16(ds::joy_x, jx < x_limit ? jx : uint16_t(x_limit));
  ds_set_u16(ds::joy_y, jy < y_limit ? jy : uint16_t(y_limit));
  return joy_buttons(buttons);
}

int mouse_init() {
  // Every call resets the position, the range and the remainder, marks the mouse present and
  // returns 2.
  drv_x = 320;
  drv_y = 100;
  drv_xmin = 0;
  drv_xmax = 639;
  drv_ymin = 0;
  drv_ymax = 199;
  drv_yrem = 0;
  discard_motion();
  ds_set_u16(ds::mouse_present, 1);
  if (ds_u16(ds::gfx_row_bytes) != 0) {
    motion_step();
    uint16_t width = ds_u16(ds::gfx_width);
    uint16_t q = width ? uint16_t(uint16_t(drv_x) / width) : 0;
    ds_set_u8(ds::mouse_x_shift, uint8_t(q));
    ds_set_u8(ds::mouse_y_shift, uint8_t(q >> 8));
  } else {
    ds_set_u8(ds::mouse_y_shift, 3);
    ds_set_u8(ds::mouse_x_shift, uint8_t(((ds_u16(ds::gfx_mode_word_c204) >> 3) & 7) ^ 1));
  }
  return 2;
}

// Screen coordinates become virtual units through the shift bytes. Reversed bounds are swapped:
// with shift 1, x1 319 and x2 0 give the range 0..638. The current position is then pulled into
// the new range.
void mouse_set_range(int16_t x1, int16_t x2, int16_t y1, int16_t y2) {
  int sx = ds_u8(ds::mouse_x_shift) & 15, sy = ds_u8(ds::mouse_y_shift) & 15;
  int16_t a = int16_t(uint16_t(x1) << sx), b = int16_t(uint16_t(x2) << sx);
  int16_t c = int16_t(uint16_t(y1) << sy), d = int16_t(uint16_t(y2) << sy);
  drv_xmin = a < b ? a : b;
  drv_xmax = a < b ? b : a;
  drv_ymin = c < d ? c : d;
  drv_ymax = c < d ? d : c;
  clamp_position();
}

void mouse_set_pos(int16_t x, int16_t y) {
  drv_x = int16_t(uint16_t(x) << (ds_u8(ds::mouse_x_shift) & 15));
  drv_y = int16_t(uint16_t(y) << (ds_u8(ds::mouse_y_shift) & 15));
  drv_yrem = 0;
  discard_motion();
  clamp_position();
}

void mouse_get(int16_t *x_out, int16_t *y_out, uint16_t *buttons_out) {
  // Pending motion is applied before the arithmetic shift back to screen units. When gfx_row_bytes
  // is nonzero, x is capped at gfx_width - 1. Only button bits 0 and 1 are kept, and null outputs
  // are skipped.
  motion_step();
  int16_t x = int16_t(drv_x >> (ds_u8(ds::mouse_x_shift) & 15));
  int16_t y = int16_t(drv_y >> (ds_u8(ds::mouse_y_shift) & 15));
  if (ds_u16(ds::gfx_row_bytes) != 0) {
    int16_t last = int16_t(ds_u16(ds::gfx_width) - 1);
    if (x > last) x = last;
  }
  int buttons = 0;
  host_mouse_read(nullptr, nullptr, &buttons);
  if (x_out) *x_out = x;
  if (y_out) *y_out = y;
  if (buttons_out) *buttons_out = uint16_t(buttons & 3);
}

// Only bit 0 of on is stored.
void mouse_show(int on) { ds_set_u8(ds::mouse_cursor_on, uint8_t(on & 1)); }
