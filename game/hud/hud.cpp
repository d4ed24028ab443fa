// The cockpit.
#include "hud/hud.h"

#include "dos/text.h"
#include "flow/flow.h"
#include "flow/flow_files.h"
#include "flow/flow_keys.h"
#include "flow/flow_screens.h"
#include "gfx/gfx.h"
#include "gfx/view.h"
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
  ds_set_u16(ds::work_page, 0);
  gfx_set_draw_page(0);
}

namespace {

// The car record names the 3D view's palette at its start and the car's
// own 11 bytes on (a tail behind the car's code).
constexpr uint16_t CAR_RECORD_VIEW_PALETTE = 0, CAR_RECORD_CAR_PALETTE = 11;

void cockpit_palettes_load() {
  ds_set_u8(ds::pic_colour_base, 0);
  ds_copy_string(uint16_t(ds::path_0a8a + 2), uint16_t(ds::car_record + CAR_RECORD_VIEW_PALETTE));
  pal_load(ds::path_0a8a);
  ds_set_u8(ds::pic_colour_base, 128);
  ds_copy_string(uint16_t(ds::car_path + 2 + CAR_CODE_LEN), uint16_t(ds::car_record + CAR_RECORD_CAR_PALETTE));
  pal_load(ds::car_path);
  ega_pal_black();
}

}  // namespace

void cockpit_setup() {
  cockpit_palettes_load();
  ds_set_u8(ds::pic_colour_base, 0);
  ds_set_u16(ds::work_page, 0);
  gfx_set_draw_page(0);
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
  hud_topbar_install();
  hud_overlay_install();
}
