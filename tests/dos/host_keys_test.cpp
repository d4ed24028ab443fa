// Key events from the host's window, through the real keyboard handler and
// the sample game's key tables, as characters and driving bits.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include "dos/kbd.h"
#include "dos/timer.h"
#include "enhanced/enh_keys.h"
#include "hcd_test_support.h"
#include "host/host_fixture.h"
#include "image/ds_map.h"
#include "image/mem.h"

namespace {

// Pushes key events into the host fixture's window and pumps them through the installed keyboard
// handler, then checks the last character and the driving bits it leaves in the data segment.
// SetUp loads the sample image and clears key remapping. It then installs the handler after
// platform_init, so the handler takes the events. Each table row pushes its events, pumps once and
// checks; it then pushes a release of every key it used and pumps again, so no driving bit carries
// into the next row. The remapping test parses one binding, turns race mode on for one key press
// and release, and turns it off at the end.
class HostKeys : public HostTest {
 protected:
  void SetUp() override {
    test_load_sample_image();
    enh_keys_reset();
    HostTest::SetUp();
    platform_init();  // the keyboard handler replaces the fixture's collector
    kbd_install();
  }
  void TearDown() override {
    kbd_restore();
    HostTest::TearDown();
  }
  // Pushes one down or up event for a scancode, addressed to the fixture's window. The push must
  // succeed or the test stops.
  void key(SDL_Scancode sc, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP;
    e.key.windowID = SDL_GetWindowID(host_fixture::window());
    e.key.scancode = sc;
    e.key.down = down;
    ASSERT_TRUE(SDL_PushEvent(&e));
  }
};

struct host_key_case {
  const char *what;
  std::vector<std::pair<SDL_Scancode, bool>> events;
  uint8_t last_char;
  uint8_t drive_bits;
};

TEST_F(HostKeys, EventsBecomeCharactersAndDrivingBits) {
  const host_key_case cases[] = {
      {"a", {{SDL_SCANCODE_A, true}, {SDL_SCANCODE_A, false}}, 'a', 0},
      {"Shift+a",
       {{SDL_SCANCODE_LSHIFT, true}, {SDL_SCANCODE_A, true}, {SDL_SCANCODE_A, false},
        {SDL_SCANCODE_LSHIFT, false}},
       'A', 0},
      {"Ctrl+Q (music)", {{SDL_SCANCODE_RCTRL, true}, {SDL_SCANCODE_Q, true}}, 0x11, 0},
      {"Esc", {{SDL_SCANCODE_ESCAPE, true}}, 128, 0},
      {"Up held", {{SDL_SCANCODE_UP, true}}, 0x92, 0x01},
      {"Up and Left held", {{SDL_SCANCODE_UP, true}, {SDL_SCANCODE_LEFT, true}}, 0x94, 0x05},
      {"Down released", {{SDL_SCANCODE_DOWN, true}, {SDL_SCANCODE_DOWN, false}}, 0x98, 0},
      {"keypad 3", {{SDL_SCANCODE_KP_3, true}}, 0x99, 0x0A},
      {"Return", {{SDL_SCANCODE_RETURN, true}}, 13, 0x10},
      {"Pause", {{SDL_SCANCODE_PAUSE, true}}, 0x12, 0},
      {"F1", {{SDL_SCANCODE_F1, true}}, 0x81, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    kbd_install();
    for (const auto &[sc, down] : c.events) key(sc, down);
    host_pump();
    EXPECT_EQ(ds_u8(ds::last_char), c.last_char);
    // Up gives bit 0x01, Left 0x04, keypad 3 0x0A and a held Return 0x10. A released key leaves
    // its character behind but clears its bit.
    EXPECT_EQ(ds_u8(ds::kbd_drive_bits), c.drive_bits);
    // Let go of everything before the next row.
    for (const auto &[sc, down] : c.events) key(sc, false);
    host_pump();
  }
}

TEST_F(HostKeys, RemappedKeysDriveInRaces) {
  // The binding line is accepted with a result of 1. It drives only once race mode is on, and
  // releasing W clears the bit again.
  ASSERT_EQ(enh_keys_parse("accelerate=0x11"), 1);  // W accelerates
  enh_keys_race(1);
  key(SDL_SCANCODE_W, true);
  host_pump();
  EXPECT_EQ(ds_u8(ds::kbd_drive_bits), 0x01);
  key(SDL_SCANCODE_W, false);
  host_pump();
  EXPECT_EQ(ds_u8(ds::kbd_drive_bits), 0);
  enh_keys_race(0);
}

}  // namespace
