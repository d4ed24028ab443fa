// The mouse driver's virtual coordinates fed by the host's relative motion,
// and the joystick with and without a gamepad.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "dos/joy_mouse.h"
#include "hcd_test_support.h"
#include "host/host_fixture.h"
#include "image/ds_map.h"
#include "image/mem.h"

namespace {

// Tests the mouse driver's virtual coordinates, fed by relative motion events pushed to the host
// window. It also tests the joystick reads, fed by a virtual gamepad or by none. The Mouse fixture
// loads the sample image and sets 320 bytes per row and 320 pixels of width; the joystick tests
// reuse it under the name Joystick. mouse_get reports in screen units, and the range and position
// calls take them too. Each joystick row sets the stick and buttons, pumps events and writes both
// centres. It then checks joy_read's scaled readings and joy_read_raw's raw ones, which report the
// same buttons.
class Mouse : public HostTest {
 protected:
  void SetUp() override {
    test_load_sample_image();
    HostTest::SetUp();
    ds_set_u16(ds::gfx_row_bytes, 320);  // mode 19
    ds_set_u16(ds::gfx_width, 320);
  }
  // Pushes one relative motion event to the fixture's window; no absolute position is ever sent.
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
  // At this width x is kept at twice the pixels (shift 1) and y unshifted, and the pointer starts
  // at the screen's centre, 160 by 100.
  EXPECT_EQ(mouse_init(), 2);
  EXPECT_EQ(ds_u16(ds::mouse_present), 1);
  EXPECT_EQ(ds_u8(ds::mouse_x_shift), 1);
  EXPECT_EQ(ds_u8(ds::mouse_y_shift), 0);
  EXPECT_EQ(get(), std::make_pair(160, 100));
}

TEST_F(Mouse, VerticalMotionCountsHalfAndKeepsTheOddHalf) {
  mouse_init();
  // 3 counts as 1.5, so y moves by 1 and the half waits for the next motion.
  move(0, 3);
  EXPECT_EQ(get().second, 101);
  move(0, 1);
  EXPECT_EQ(get().second, 102);  // the kept half and this one make a unit
  move(10, 0);
  EXPECT_EQ(get().first, 165);   // 10 virtual units are 5 screen pixels
}

TEST_F(Mouse, RangeIsInScreenUnitsAndClamps) {
  mouse_init();
  // The arguments are x 317 and 2, then y 198 and 2. Once sorted, x spans 2..317 and y spans
  // 2..198.
  mouse_set_range(317, 2, 198, 2);  // bounds in any order
  move(-2000, -2000);
  EXPECT_EQ(get(), std::make_pair(2, 2));
  move(5000, 5000);
  EXPECT_EQ(get(), std::make_pair(317, 198));
  mouse_set_pos(160, 100);
  EXPECT_EQ(get(), std::make_pair(160, 100));
  // Positions are clamped too, so 0,0 lands on the range's corner, 2,2.
  mouse_set_pos(0, 0);
  EXPECT_EQ(get(), std::make_pair(2, 2));
}

using Joystick = Mouse;

// One gamepad state and the centres written before the reads, with what each read must report.
struct joy_case {
  const char *what;
  int16_t ax, ay;          // the left stick
  std::vector<int> held;   // gamepad buttons
  uint16_t x_centre, y_centre;
  uint8_t buttons;         // what both reads return
  uint16_t x, y;           // joy_read's readings
  uint16_t raw_x, raw_y;   // joy_read_raw's
};

// A raw reading is 128 plus the stick value divided by 256, truncated toward zero. So -1 and 255
// give 128, -256 and -257 give 127, 256 gives 129, -32768 gives 0 and 32767 gives 255. joy_read
// caps a reading at four times its centre: with centres 30 and 40, a full 255 becomes 120 and 160.
// Centres of 0 hold the readings at 0, while the raw reads of 5000 and -5000 give 147 and 109.
const joy_case JOY_CASES[] = {
    {"centred", 0, 0, {}, 64, 64, 0, 128, 128, 128, 128},
    {"-1 reads 128: the division is signed", -1, -1, {}, 64, 64, 0, 128, 128, 128, 128},
    {"-256 and 256", -256, 256, {}, 64, 64, 0, 127, 129, 127, 129},
    {"-257 and 255", -257, 255, {}, 64, 64, 0, 127, 128, 127, 128},
    {"full deflection", -32768, 32767, {}, 64, 64, 0, 0, 255, 0, 255},
    {"the d-pad deflects fully", 0, 0, {SDL_GAMEPAD_BUTTON_DPAD_RIGHT, SDL_GAMEPAD_BUTTON_DPAD_UP}, 64, 64, 0,
     255, 0, 255, 0},
    {"south is button 0x10", 0, 0, {SDL_GAMEPAD_BUTTON_SOUTH}, 64, 64, 0x10, 128, 128, 128, 128},
    {"east is button 0x20", 0, 0, {SDL_GAMEPAD_BUTTON_EAST}, 64, 64, 0x20, 128, 128, 128, 128},
    {"both", 0, 0, {SDL_GAMEPAD_BUTTON_SOUTH, SDL_GAMEPAD_BUTTON_EAST}, 64, 64, 0x30, 128, 128, 128, 128},
    {"other buttons are no buttons", 0, 0, {SDL_GAMEPAD_BUTTON_NORTH, SDL_GAMEPAD_BUTTON_WEST}, 64, 64, 0, 128,
     128, 128, 128},
    {"at most 4 x the centres", 32767, 32767, {}, 30, 40, 0, 120, 160, 255, 255},
    {"centres of 0 hold the readings at 0", 5000, -5000, {}, 0, 0, 0, 0, 0, 147, 109},
    {"4 x 0x4000 limits nothing", 32767, 0, {}, 0x4000, 0x4000, 0, 255, 128, 255, 128},
};

TEST_F(Joystick, ReadsOfAGamepad) {
  host_fixture::virtual_pad pad;
  // A pump follows the attach, so the host has seen the pad before the first row.
  ASSERT_TRUE(pad.attach()) << SDL_GetError();
  host_pump();
  for (const joy_case &c : JOY_CASES) {
    SCOPED_TRACE(c.what);
    pad.set(c.ax, c.ay, c.held);
    host_pump();
    // The centres are written after the pump and just before the reads, since joy_read scales
    // against them.
    ds_set_u16(ds::joy_x_centre, c.x_centre);
    ds_set_u16(ds::joy_y_centre, c.y_centre);
    EXPECT_EQ(joy_read(), c.buttons);
    EXPECT_EQ(ds_u16(ds::joy_x), c.x);
    EXPECT_EQ(ds_u16(ds::joy_y), c.y);
    EXPECT_EQ(joy_read_raw(), c.buttons);
    EXPECT_EQ(ds_u16(ds::joy_x), c.raw_x);
    EXPECT_EQ(ds_u16(ds::joy_y), c.raw_y);
  }
  pad.detach();
  host_pump();
}

// Without a gamepad the raw x reads 0xFFFF, and joy_read's readings stop at four times the
// centres, 120 and 160, with no buttons.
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
