// The cockpit.
#include "hud/hud.h"

#include "flow/flow.h"
#include "gfx/gfx.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "image/race_routines.h"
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

void hud_install() { race_routines.hud_reset_topbar = hud_reset_topbar; }
