// The cockpit's overlays: chase view, replay panel, water and broken glass.
//
// Rectangle copies name the rectangle (x1..x2, y1..y2) of the source page
// and the destination of its bottom-left pixel, as gfx_copy_rect does.
#include "hud/hud_overlay.h"

#include "dos/text.h"
#include "dos/timer.h"
#include "flow/flow_files.h"
#include "flow/flow_screens.h"
#include "gfx/gfx.h"
#include "gfx/pic.h"
#include "gfx/view.h"
#include "hud/hud_draw.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "image/race_routines.h"
#include "sound/api.h"
#include "sound/driver.h"

namespace {

constexpr uint8_t REDRAW = 255;
constexpr int PAGE_SHOWN = 0, PAGE_BACK = 1;

bool mode_vga() { return ds_u16(ds::gfx_mode_chosen) == GFX_MODE_VGA; }

void fill(uint8_t colour, int16_t x1, int16_t x2, int16_t y1, int16_t y2) {
  gfx_set_colour(colour);
  gfx_fill_rect(x1, x2, y1, y2);
}

void frame(uint8_t colour, int16_t x1, int16_t x2, int16_t y1, int16_t y2) {
  gfx_set_colour(colour);
  gfx_frame(x1, x2, y1, y2);
}

// The two records at `text`: the first in `first` on 0, the second in 0 on 7.
void record_pair_print(uint16_t text, uint8_t first, uint8_t first_bg) {
  text_set_colours(first, first_bg);
  uint16_t next = print_records(0, text);
  text_set_colours(0, 7);
  print_records(0, next);
}

// ---- the top bar and the dashboard ------------------------------------------------

constexpr int16_t TOP_BAR_LAST_ROW = 15;
// The dashboard as the cockpit keeps it on page 1, and its place on page 0.
constexpr int16_t STORED_DASH_FIRST = 16, STORED_DASH_LAST = 103, DASH_BOTTOM = 199;

// The cockpit draws the top bar's picture with the car's colours at 128;
// the strip comes back the same way, although the replay panel left the
// colour base at 0 (drawn at 0 it would come back in other colours).
void top_bar_picture_draw() {
  hud_top_bar_strip_draw();
  ds_set_u8(ds::pic_colour_base, 0);
}

// Every instrument, the compass and the wheel picture drawn again.
void instruments_redraw_all() {
  for (uint16_t marker : {ds::wheel_marker_drawn, ds::speedo_drawn, ds::tach_drawn, ds::odo_drawn,
                          ds::compass_last, ds::rim_shown})
    ds_set_u8(marker, REDRAW);
  ds_set_u8(ds::lever_area_dirty, 0);
}

// ---- the replay panel --------------------------------------------------------------

constexpr int16_t PANEL_TOP = 112, PANEL_BOTTOM = 199;
constexpr uint16_t PANEL_PAIRS = 1395, PANEL_WIDTH = 248;
constexpr int16_t PANEL_PIC_X = 56, PANEL_PIC_Y = 195;
// The panel's two text fields.
constexpr int16_t FIELD_TOP = 180, FIELD_BOTTOM = 195;
constexpr int16_t LEFT_FIELD_X1 = 56, LEFT_FIELD_X2 = 129, RIGHT_FIELD_X1 = 130, RIGHT_FIELD_X2 = 299;
constexpr uint8_t PANEL_GREY = 8, TEXT_LIT = 12;
constexpr int MSG_REPLAY = 23;

void panel_background_draw() {
  fill(PANEL_GREY, 0, 319, PANEL_TOP, PANEL_BOTTOM);
  frame(15, 0, 319, PANEL_TOP, PANEL_BOTTOM);
  frame(7, 1, 318, PANEL_TOP + 1, PANEL_BOTTOM - 1);
  frame(0, 2, 317, PANEL_TOP + 2, PANEL_BOTTOM - 2);
}

void panel_texts_print() {
  bool replay = ds_u8(ds::replay_on) || ds_u8(ds::replay_request);
  if (replay) {
    record_pair_print(ds::replay_texts_replay, TEXT_LIT, 0);
    if (!ds_u8(ds::replay_request)) fill(PANEL_GREY, LEFT_FIELD_X1, LEFT_FIELD_X2, FIELD_TOP, FIELD_BOTTOM);
  } else {
    fill(PANEL_GREY, RIGHT_FIELD_X1, RIGHT_FIELD_X2, FIELD_TOP, FIELD_BOTTOM);
    record_pair_print(ds::replay_texts_driving, TEXT_LIT, 0);
  }
  record_pair_print(ds::replay_texts_keys, 0, PANEL_GREY);
}

// ---- the water and the glass ---------------------------------------------------------

constexpr uint16_t WATER_PAIRS_VGA = 5929, WATER_PAIRS_OTHER = 4842, WATER_WIDTH = 160;
constexpr int16_t WATER_LAST_ROW = 95;
constexpr uint8_t SFX_SPLASH = 6, SFX_GLASS = 2;
constexpr uint16_t GLASS_PAIRS_VGA = 9154, GLASS_PAIRS_OTHER = 6625;
constexpr int16_t GLASS_ROW = 95;

// The window the water covers: its columns, the screen row of its two
// bottom rows, its last row on page 1 (the screen row 16 above), and the
// column up to which the top sixteen rows are copied (the mirror's columns
// up to 255 are left alone).
struct water_window {
  int16_t left, right, bottom_row, last_row, split;
};
constexpr water_window WATER_FULL = {0, 319, 110, 95, 167};
constexpr water_window WATER_SMALL = {40, 279, 78, 63, 168};
constexpr int16_t MIRROR_END = 256, WINDOW_TOP = 16, WATER_TOP_ROWS = 15;

}  // namespace

void chase_view_enter() {
  music_stop(0);
  gfx_copy_rect(0, 319, 0, TOP_BAR_LAST_ROW, 0, TOP_BAR_LAST_ROW, PAGE_SHOWN, PAGE_BACK);
  set_work_page(PAGE_SHOWN);
  fill(0, 0, 319, 0, TOP_BAR_LAST_ROW);
  replay_panel_draw();
  ds_set_u8(ds::outside_layout, 1);
}

void chase_view_exit() {
  ds_set_u8(ds::mirror_redraw, 1);
  music_for_state(ds_u8(ds::radio_station));
  gfx_copy_rect(0, 319, 0, TOP_BAR_LAST_ROW, 0, TOP_BAR_LAST_ROW, PAGE_BACK, PAGE_SHOWN);
  top_bar_picture_draw();
  set_work_page(PAGE_SHOWN);
  gfx_copy_rect(0, 319, STORED_DASH_FIRST, STORED_DASH_LAST, 0, DASH_BOTTOM, PAGE_BACK, PAGE_SHOWN);
  instruments_redraw_all();
  ds_set_u8(ds::outside_layout, 0);
}

void replay_panel_draw() {
  set_work_page(PAGE_SHOWN);
  ds_set_u8(ds::text_no_background, 1);
  picture_unpack(ds::replay_pic_ptr);
  ega_pal_black();
  ds_set_u8(ds::pic_colour_base, 0);
  panel_background_draw();
  rle_draw_page(ds::pic_buf, PANEL_PAIRS, PANEL_WIDTH, PANEL_PIC_X, PANEL_PIC_Y);
  ds_set_u16(ds::built_cell, 0xFFFF);
  panel_texts_print();
  ega_pal_restore();
  if (ds_u8(ds::replay_on) && !ds_u8(ds::replay_request)) message_box(MSG_REPLAY);
  ds_set_u8(ds::text_no_background, 0);
}

void water_overlay_start() {
  set_work_page(PAGE_BACK);
  picture_unpack(ds::water_pic_ptr);
  ds_set_u8(ds::pic_colour_base, 0);
  rle_draw_page(ds::pic_buf, mode_vga() ? WATER_PAIRS_VGA : WATER_PAIRS_OTHER, WATER_WIDTH, 0, WATER_LAST_ROW);
  sfx_play(SFX_SPLASH);
  gfx_copy_rect(0, WATER_WIDTH - 1, 0, WATER_LAST_ROW, WATER_WIDTH, WATER_LAST_ROW, PAGE_BACK, PAGE_BACK);
  water_roll_step();
  set_work_page(PAGE_SHOWN);
}

void water_roll_step() {
  const water_window &w = ds_u8(ds::window_size) ? WATER_SMALL : WATER_FULL;
  const int16_t first_screen_row = WINDOW_TOP + WATER_TOP_ROWS;
  gfx_copy_rect(w.left, w.split, 0, WATER_TOP_ROWS, w.left, first_screen_row, PAGE_BACK, PAGE_SHOWN);
  gfx_copy_rect(MIRROR_END, w.right, 0, WATER_TOP_ROWS, MIRROR_END, first_screen_row, PAGE_BACK, PAGE_SHOWN);
  gfx_copy_rect(w.left, w.right, WATER_TOP_ROWS + 1, w.last_row, w.left, int16_t(w.last_row + WINDOW_TOP),
                PAGE_BACK, PAGE_SHOWN);
  // The water moves down two rows; the window's two bottom rows come back
  // in at the top.
  gfx_copy_rect(w.left, w.right, 0, int16_t(w.last_row - 2), w.left, w.last_row, PAGE_BACK, PAGE_BACK);
  gfx_copy_rect(w.left, w.right, w.bottom_row, int16_t(w.bottom_row + 1), w.left, 1, PAGE_SHOWN, PAGE_BACK);
  bios_wait_ticks(1);
}

void broken_glass_overlay() {
  picture_unpack(ds::glass_pic_ptr);
  sfx_play(SFX_GLASS);
  set_work_page(PAGE_SHOWN);
  rle_draw_viewbuf(ds::pic_buf, mode_vga() ? GLASS_PAIRS_VGA : GLASS_PAIRS_OTHER, GLASS_ROW);
  race_call(race_routines.mirror_frame_draw);
  ds_set_i16(ds::top_row, 0);
  view_present();
}

void hud_overlay_install() {
  race_routines.chase_view_enter = chase_view_enter;
  race_routines.chase_view_exit = chase_view_exit;
  race_routines.replay_panel_draw = replay_panel_draw;
  race_routines.water_overlay_start = water_overlay_start;
  race_routines.water_roll_step = water_roll_step;
  race_routines.broken_glass_overlay = broken_glass_overlay;
}
