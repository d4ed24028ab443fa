// The race loop's input step: the driving controls in steps 0 and 1 (the
// joystick read again in step 1 only after a slow frame), the key command in
// step 2, and the steering wheel unless a crash or the outside view runs.
#include <gtest/gtest.h>

#include "hud/hud.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "image/race_routines.h"
#include "race_fixture.h"

namespace {

struct input_case {
  const char *what;
  int step;
  uint16_t joystick_on;
  uint8_t ticks_delta;
  uint8_t replay_request, chase_view;
  bool joystick_read;  // the joystick's readings taken (joy_x_prev follows joy_x)
  bool key_taken;      // last_char went to command_char
  int wheel_updates;
};

const input_case INPUT_CASES[] = {
    {"step 0, keyboard", 0, 0, 14, 0, 0, false, false, 1},
    {"step 0, joystick", 0, 1, 14, 0, 0, true, false, 1},
    {"step 1, joystick, a frame of 40 ticks", 1, 1, 40, 0, 0, false, false, 1},
    {"step 1, joystick, a frame of 41 ticks", 1, 1, 41, 0, 0, true, false, 1},
    {"step 2: the key command", 2, 0, 14, 0, 0, false, true, 1},
    {"a crash runs: no wheel", 0, 0, 14, 1, 0, false, false, 0},
    {"outside view: no wheel", 2, 0, 14, 0, 1, false, true, 0},
};

int wheel_updates;

class RaceInput : public RaceHost, public ::testing::WithParamInterface<input_case> {};

TEST_P(RaceInput, Steps) {
  const input_case &c = GetParam();
  wheel_updates = 0;
  race_routines.wheel_update = [] { wheel_updates++; };
  ds_set_u16(ds::joystick_on, c.joystick_on);
  ds_set_u8(ds::frame_ticks_delta, c.ticks_delta);
  ds_set_u8(ds::replay_request, c.replay_request);
  ds_set_u8(ds::chase_view, c.chase_view);
  ds_set_u16(ds::joy_x, 1234);
  ds_set_u16(ds::joy_x_prev, 0);
  ds_set_u8(ds::last_char, 'q');
  ds_set_u8(ds::command_char, 0);
  race_input(c.step);
  EXPECT_EQ(ds_u16(ds::joy_x_prev), c.joystick_read ? 1234 : 0);
  EXPECT_EQ(ds_u8(ds::last_char), c.key_taken ? 0 : 'q');
  EXPECT_EQ(wheel_updates, c.wheel_updates);
}

INSTANTIATE_TEST_SUITE_P(Table, RaceInput, ::testing::ValuesIn(INPUT_CASES),
                         [](const auto &info) { return "case" + std::to_string(info.index); });

// The top bar's reset: the clock is drawn again, and the world is rebuilt on
// the next frame (a leg's loads overwrite the scene's arrays), except while
// the race restarts; page 0 becomes the work page.
TEST_F(RaceImage, TopBarResetForcesTheClockAndTheWorld) {
  const struct {
    uint16_t phase;
    uint16_t built_cell;
  } rows[] = {{1, 0xFFFF}, {3, 0xFFFF}, {2, 0x0042}};
  for (const auto &row : rows) {
    SCOPED_TRACE(row.phase);
    ds_set_u16(ds::race_phase, row.phase);
    ds_set_u16(ds::built_cell, 0x0042);
    ds_set_u8(ds::clock_drawn, 7);
    ds_set_u16(ds::work_page, 1);
    hud_reset_topbar();
    EXPECT_EQ(ds_u16(ds::built_cell), row.built_cell);
    EXPECT_EQ(ds_u8(ds::clock_drawn), 255);
    EXPECT_EQ(ds_u16(ds::work_page), 0);
  }
}

}  // namespace
