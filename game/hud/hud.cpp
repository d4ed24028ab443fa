// The cockpit.
#include "hud/hud.h"

#include "dos/joy_mouse.h"

#include "dos/text.h"
#include "flow/flow.h"
#include "flow/flow_files.h"
#include "flow/flow_keys.h"
#include "flow/flow_screens.h"
#include "gfx/gfx.h"
#include "gfx/pic.h"
#include "gfx/view.h"
#include "hud/hud_draw.h"
#include "hud/hud_overlay.h"
#include "hud/hud_topbar.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "image/race_routines.h"
#include "render/render.h"
#include "sim/sim_controls.h"

namespace {

// A frame slower than this many ticks polls the joystick a second time.
constexpr uint8_t JOY_SLOW_FRAME_TICKS = 40;

}  // namespace

void race_input(int step) {
  if (step == 2) {
    uint16_t key;
    key_poll(&key);
    // The driving input is no screen waiting for a key: a scripted key that
    // waits for one (key_wait) must find the question that a command key
    // opens, not the race's own poll.
    key_wait_reset();
    key_dispatch();
  } else if (!ds_u16(ds::joystick_on)) {
    controls_poll_far();
  } else if (step == 0 || ds_u8(ds::frame_ticks_delta) > JOY_SLOW_FRAME_TICKS) {
    joystick_keys();
    controls_poll_far();
  }
  if (ds_u8(ds::replay_request) || ds_u8(ds::chase_view)) return;
  race_call(race_routines.wheel_update);
}

void hud_reset_topbar() {
  ds_set_u8(ds::clock_drawn, 255);
  if (ds_u16(ds::race_phase) != RACE_PHASE_RESTART) ds_set_u16(ds::built_cell, 0xFFFF);
  set_work_page(0);
}

uint8_t hud_knob_colour(int i) {
  static const uint8_t colours[HUD_KNOB_BITMAPS] = {15, 7, 8, 0, 12, 4};
  return uint8_t(colours[i] + (ds_u16(ds::gfx_mode_chosen) == GFX_MODE_VGA ? 128 : 0));
}

void hud_dial_boxes_store(int16_t dx, int16_t dy, int src) {
  int16_t tx = int16_t(ds_i16(ds::tach_box_x) + dx), ty = int16_t(ds_i16(ds::tach_box_y) + dy);
  gfx_copy_rect(tx, int16_t(tx + 39), int16_t(ty - 32), ty, HUD_TACH_STORE_X, HUD_TACH_STORE_Y1, src, 1);
  gfx_copy_rect(int16_t(tx + 40), int16_t(tx + ds_i16(ds::tach_box_w) - 1), int16_t(ty - 32), ty, HUD_TACH_STORE_X,
                HUD_TACH_STORE_Y2, src, 1);
  int16_t sx = int16_t(ds_i16(ds::speedo_box_x) + dx), sy = int16_t(ds_i16(ds::speedo_box_y) + dy);
  gfx_copy_rect(sx, int16_t(sx + ds_i16(ds::speedo_box_w) - 1), int16_t(sy - 32), sy, HUD_SPEEDO_STORE_X,
                HUD_SPEEDO_STORE_Y, src, 1);
}

namespace {

constexpr uint8_t REDRAW = 255;
constexpr uint8_t ODO_ROLL_START = 6;

// The car record names the 3D view's palette at its start and, as tails
// behind the car's code, the car's own palette and its cockpit pictures.
constexpr uint16_t CAR_RECORD_VIEW_PALETTE = 0, CAR_RECORD_CAR_PALETTE = 11;
constexpr uint16_t CAR_RECORD_LEVER = 19, CAR_RECORD_WHEEL_LEFT = 24, CAR_RECORD_WHEEL_RIGHT = 30;
constexpr uint16_t CAR_RECORD_DASH_LOW = 95, CAR_RECORD_DASH_HIGH = 101, CAR_RECORD_TOP_BAR = 107;
// Their pair counts: car_words 5 to 10.
uint16_t car_pairs(int word) { return ds_u16(uint16_t(ds::car_words + 2 * word)); }
constexpr int PAIRS_TOP_BAR = 5, PAIRS_DASH_HIGH = 6, PAIRS_DASH_LOW = 7, PAIRS_WHEEL_LEFT = 8,
              PAIRS_WHEEL_RIGHT = 9, PAIRS_LEVER = 10;

constexpr int16_t SCREEN_W = 320, DASH_ROWS_ABOVE = 44, TOP_BAR_ROW = 15;
// The resident top-bar picture: the compass strip in the rows 0..7 of page 1.
constexpr uint16_t TOP_BAR_PAIRS = 378, TOP_BAR_W = 152;
constexpr int16_t TOP_BAR_STRIP_ROW = 7;
// The lever picture: the lever's base, the marker's glyph and the knob's six
// colours, read from it on page 1.
constexpr uint16_t LEVER_PIC_W = 56;
constexpr int16_t LEVER_PIC_X = 264, LEVER_PIC_Y = 175, MARKER_GLYPH_X = 280, MARKER_GLYPH_Y = 156;
constexpr int16_t KNOB_READ_X = 288, KNOB_READ_Y = 175;
constexpr uint8_t MARKER_GLYPH_COLOUR = 15;

// Loads the car's picture named at car_record + `name`, decodes it and
// draws it on the work page.
void car_picture_draw(uint16_t name, uint16_t pairs, uint16_t width, int16_t x, int16_t y) {
  ds_copy_string(uint16_t(ds::car_path + 2 + CAR_CODE_LEN), uint16_t(ds::car_record + name));
  picture_load(ds::car_path);
  pic_draw(ds::pic_buf, pairs, width, x, y);
}

void cockpit_palettes_load() {
  ds_set_u8(ds::pic_colour_base, 0);
  ds_copy_string(uint16_t(ds::path_0a8a + 2), uint16_t(ds::car_record + CAR_RECORD_VIEW_PALETTE));
  pal_load(ds::path_0a8a);
  ds_set_u8(ds::pic_colour_base, 128);
  ds_copy_string(uint16_t(ds::car_path + 2 + CAR_CODE_LEN), uint16_t(ds::car_record + CAR_RECORD_CAR_PALETTE));
  pal_load(ds::car_path);
  ega_pal_black();
}

// The instruments start from nothing drawn; the lever moves into its gate
// on the first frames.
void instruments_reset() {
  uint8_t target = ds_u8(uint16_t(ds::lever_table + ds_u8(ds::gear_pos)));
  ds_set_u8(ds::lever_target, target);
  ds_set_u8(ds::lever_pos, uint8_t(target + 1));
  ds_set_u8(ds::lever_area_dirty, 0);
  ds_set_u8(ds::lever_sub_step, 0);
  ds_set_u8(ds::lever_anim, 0);
  for (uint16_t marker : {ds::wheel_marker_drawn, ds::speedo_drawn, ds::tach_drawn, ds::odo_drawn, ds::compass_last})
    ds_set_u8(marker, REDRAW);
  ds_set_u8(ds::rim_shown, 1);
  ds_set_u8(ds::odo_roll_tens, ODO_ROLL_START);
  ds_set_u8(ds::odo_roll_units, ODO_ROLL_START);
}

// The lever picture on page 1, and from it the wheel marker's glyph and the
// knob's bitmaps.
void lever_picture_read() {
  car_picture_draw(CAR_RECORD_LEVER, car_pairs(PAIRS_LEVER), LEVER_PIC_W, LEVER_PIC_X, LEVER_PIC_Y);
  bool vga = ds_u16(ds::gfx_mode_chosen) == GFX_MODE_VGA;
  gfx_set_colour(MARKER_GLYPH_COLOUR + (vga ? 128 : 0));
  gfx_move_to(MARKER_GLYPH_X, MARKER_GLYPH_Y);
  gfx_read_bitmap(ds::marker_glyph, 1, 5);
  for (int i = 0; i < HUD_KNOB_BITMAPS; i++) {
    gfx_set_colour(hud_knob_colour(i));
    gfx_move_to(KNOB_READ_X, KNOB_READ_Y);
    gfx_read_bitmap(uint16_t(ds::knob_bitmaps + HUD_KNOB_BYTES * i), HUD_KNOB_ROW_BYTES, HUD_KNOB_ROWS);
  }
}

// Page 1 keeps the lower dashboard, the dial boxes and the two turned wheels.
void dashboard_store() {
  gfx_copy_rect(0, SCREEN_W - 1, 112, 199, 0, 103, 0, 1);
  hud_dial_boxes_store(0, 0, 0);
  set_work_page(1);
  car_picture_draw(CAR_RECORD_WHEEL_LEFT, car_pairs(PAIRS_WHEEL_LEFT), HUD_WHEEL_W, 0, HUD_WHEEL_Y1 - 1);
  car_picture_draw(CAR_RECORD_WHEEL_RIGHT, car_pairs(PAIRS_WHEEL_RIGHT), HUD_WHEEL_W, 0, HUD_WHEEL_Y2);
}

}  // namespace

void hud_top_bar_strip_draw() {
  set_work_page(1);
  picture_unpack(ds::cockpit_pic_ptr);
  ds_set_u8(ds::pic_colour_base, 128);
  pic_draw(ds::pic_buf, TOP_BAR_PAIRS, TOP_BAR_W, 0, TOP_BAR_STRIP_ROW);
}

void cockpit_pictures_draw(int y) {
  mouse_set_pos(160, 100);
  ds_set_u8(ds::pic_colour_base, 128);
  car_picture_draw(CAR_RECORD_DASH_LOW, car_pairs(PAIRS_DASH_LOW), SCREEN_W, 0, int16_t(y));
  car_picture_draw(CAR_RECORD_DASH_HIGH, car_pairs(PAIRS_DASH_HIGH), SCREEN_W, 0, int16_t(y - DASH_ROWS_ABOVE));
  if (y == 199) {
    car_picture_draw(CAR_RECORD_TOP_BAR, car_pairs(PAIRS_TOP_BAR), SCREEN_W, 0, TOP_BAR_ROW);
    gfx_copy_rect(0, SCREEN_W - 1, 0, 199, 0, 199, 1, 0);
  }
  hud_top_bar_strip_draw();
}

void cockpit_setup() {
  instruments_reset();
  cockpit_palettes_load();
  set_work_page(1);
  gfx_set_colour(0);
  gfx_fill_rect(0, SCREEN_W - 1, 16, 111);
  cockpit_pictures_draw(199);
  lever_picture_read();
  dashboard_store();
  ds_set_u8(ds::pic_colour_base, 0);
  set_work_page(0);
  text_set_colours(15, 0);
  frame_update();
  frame_draw();
  if (!ds_u8(ds::chase_view)) view_present();
  ega_pal_restore();
  pal_apply();
}

void hud_install() {
  race_routines.hud_reset_topbar = hud_reset_topbar;
  race_routines.cockpit_setup = cockpit_setup;
  race_routines.cockpit_pictures_draw = cockpit_pictures_draw;
  race_routines.wheel_update = wheel_update;
  race_routines.shifter_update = shifter_update;
  race_routines.tach_draw = tach_draw;
  race_routines.odometer_draw = odometer_draw;
  race_routines.odometer_update = odometer_update;
  hud_topbar_install();
  hud_overlay_install();
}
