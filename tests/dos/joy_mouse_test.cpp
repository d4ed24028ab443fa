// The mouse driver's virtual coordinates fed by the host's relative motion,
// and the joystick without a gamepad.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include "dos/joy_mouse.h"
#include "hcd_test_support.h"
#include "host/host_fixture.h"
#include "image/ds_map.h"
#include "image/mem.h"

namespace {

class Mouse : public HostTest {
 protected:
  void SetUp() override {
    test_load_sample_image();
    HostTest::SetUp();
    ds_set_u16(ds::gfx_row_bytes, 320);  // mode 19
    ds_set_u16(ds::gfx_width, 320);
  }
  void move(float dx, float dy) {
    SDL_Event e{};
    e.type = SDL_EVENT_MOUSE_MOTION;
    e.motion.windowID = SDL_GetWindowID(host_fixture::window());
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    ASSERT_TRUE(SDL_PushEvent(&e));
  }
  std::pair<int, int> get() {
    int16_t x, y;
    uint16_t buttons;
    mouse_get(&x, &y, &buttons);
    return {x, y};
  }
};

TEST_F(Mouse, InitInTheGraphicsModeGivesShiftsOneAndZero) {
  EXPECT_EQ(mouse_init(), 2);
  EXPECT_EQ(ds_u16(ds::mouse_present), 1);
  EXPECT_EQ(ds_u8(ds::mouse_x_shift), 1);
  EXPECT_EQ(ds_u8(ds::mouse_y_shift), 0);
  EXPECT_EQ(get(), std::make_pair(160, 100));
}

TEST_F(Mouse, VerticalMotionCountsHalfAndKeepsTheOddHalf) {
  mouse_init();
  move(0, 3);
  EXPECT_EQ(get().second, 101);
  move(0, 1);
  EXPECT_EQ(get().second, 102);  // the kept half and this one make a unit
  move(10, 0);
  EXPECT_EQ(get().first, 165);   // 10 virtual units are 5 screen pixels
}

TEST_F(Mouse, RangeIsInScreenUnitsAndClamps) {
  mouse_init();
  mouse_set_range(317, 2, 198, 2);  // bounds in any order
  move(-2000, -2000);
  EXPECT_EQ(get(), std::make_pair(2, 2));
  move(5000, 5000);
  EXPECT_EQ(get(), std::make_pair(317, 198));
  mouse_set_pos(160, 100);
  EXPECT_EQ(get(), std::make_pair(160, 100));
  mouse_set_pos(0, 0);
  EXPECT_EQ(get(), std::make_pair(2, 2));
}

TEST_F(Mouse, JoystickWithoutAGamepad) {
  ds_set_u16(ds::joy_x_centre, 30);
  ds_set_u16(ds::joy_y_centre, 40);
  EXPECT_EQ(joy_read(), 0);
  EXPECT_EQ(ds_u16(ds::joy_x), 120);
  EXPECT_EQ(ds_u16(ds::joy_y), 160);
  EXPECT_EQ(joy_read_raw(), 0);
  EXPECT_EQ(ds_u16(ds::joy_x), 0xFFFF);
}

}  // namespace
