// The keyboard handler fed byte sequences, with the sample game's key tables,
// and the timer's tick counting.
#include <gtest/gtest.h>

#include <vector>

#include "dos/kbd.h"
#include "dos/timer.h"
#include "enhanced/enh_keys.h"
#include "hcd_test_support.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "sound/driver.h"

namespace {

// Feeds scan-code bytes of set 1, with E0 and E1 prefixes, to the keyboard handler and checks the
// last character and the driving bits it leaves in the data segment. The sample game's key tables
// decide these. Each row of the sequence table runs TearDown and SetUp again, so every row starts
// from a freshly loaded image, with no remapping, no held shift and no lock key on. Other tests
// check that repeats give no new character, that losing focus drops shift, and that bytes are
// ignored before kbd_install and after kbd_restore. The timer test counts host ticks before,
// during and after timer_install.
struct kbd_case {
  const char *what;
  std::vector<uint8_t> bytes;
  uint8_t last_char;   // after the whole sequence
  uint8_t drive_bits;  // after the whole sequence
};

// Hands each byte to the handler in order: a make code presses a key, and the same code with 0x80
// set releases it.
void feed(const std::vector<uint8_t> &bytes) {
  for (uint8_t b : bytes) plat_kbd_byte(b);
}

class Keyboard : public ::testing::Test {
 protected:
  void SetUp() override {
    test_load_sample_image();
    enh_keys_reset();
    // Drops any shift state still held from before.
    plat_kbd_focus_lost();
    kbd_install();
  }
  void TearDown() override {
    // Leave no lock key on for the next test.
    for (uint8_t lock : {0x3A, 0x45, 0x46})
      if (kbd_bios_flags() & (lock == 0x3A ? 0x40 : lock == 0x45 ? 0x20 : 0x10))
        feed({lock, uint8_t(lock | 0x80)});
    kbd_restore();
  }
};

TEST_F(Keyboard, Sequences) {
  // Bit 0x01 is accelerate, 0x08 right, 0x10 a held Enter and 0x20 Space. A held key keeps its bit
  // through repeated make codes until its break code. With Caps Lock on, Shift gives lower case
  // again. With Num Lock on, keypad 9 gives 0x23 instead of 0x93 and still drives.
  const kbd_case cases[] = {
      {"A", {0x1E, 0x9E}, 'a', 0},
      {"Shift+A", {0x2A, 0x1E, 0x9E, 0xAA}, 'A', 0},
      {"right Shift+1", {0x36, 0x02, 0x82, 0xB6}, '!', 0},
      {"Caps Lock, A", {0x3A, 0xBA, 0x1E, 0x9E}, 'A', 0},
      {"Caps Lock, Shift+A", {0x3A, 0xBA, 0x2A, 0x1E, 0x9E, 0xAA}, 'a', 0},
      {"Caps Lock held through repeats toggles once", {0x3A, 0x3A, 0x3A, 0xBA, 0x1E}, 'A', 0},
      {"Caps Lock twice", {0x3A, 0xBA, 0x3A, 0xBA, 0x1E}, 'a', 0},
      {"Ctrl+Q", {0x1D, 0x10, 0x90, 0x9D}, 0x11, 0},
      {"right Ctrl+S", {0xE0, 0x1D, 0x1F, 0x9F, 0xE0, 0x9D}, 0x13, 0},
      {"Esc", {0x01, 0x81}, 128, 0},
      {"F10", {0x44, 0xC4}, 0x8A, 0},
      {"Enter sets the shift bit while held", {0x1C}, 13, 0x10},
      {"keypad Enter", {0xE0, 0x1C, 0xE0, 0x9C}, 13, 0},
      {"Space is the handbrake", {0x39}, ' ', 0x20},
      {"Up held through repeats", {0xE0, 0x48, 0xE0, 0x48, 0xE0, 0x48}, 0x92, 0x01},
      {"Up released", {0xE0, 0x48, 0xE0, 0xC8}, 0x92, 0x00},
      {"Up and Left, Left released", {0xE0, 0x48, 0xE0, 0x4B, 0xE0, 0xCB}, 0x94, 0x01},
      {"keypad 9 (PgUp): accelerate and right", {0x49}, 0x93, 0x09},
      {"Num Lock turns keypad characters", {0x45, 0xC5, 0x49}, 0x23, 0x09},
      {"fake shift of Print Screen is ignored", {0xE0, 0x2A, 0xE0, 0x37, 0x1E}, 'a', 0},
      {"Pause gives the pause character once",
       {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}, 0x12, 0},
      {"an unknown E0 key is ignored", {0xE0, 0x20}, 0, 0},
      {"bytes above DF other than prefixes", {0xF0, 0x1E}, 'a', 0},
      {"a code past the tables gives no character", {0x7F}, 0, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // TearDown first turns off any lock key left on and restores the handler, so the SetUp that
    // follows starts clean.
    TearDown();
    SetUp();
    feed(c.bytes);
    EXPECT_EQ(ds_u8(ds::last_char), c.last_char);
    EXPECT_EQ(ds_u8(ds::kbd_drive_bits), c.drive_bits);
  }
}

TEST_F(Keyboard, RepeatsGiveNoNewCharacter) {
  feed({0x1E});
  ASSERT_EQ(ds_u8(ds::last_char), 'a');
  ds_set_u8(ds::last_char, 0);  // the game takes the character
  // Make codes with no break between them are repeats and give no character. Only a break followed
  // by a make gives 'a' again.
  feed({0x1E, 0x1E});
  EXPECT_EQ(ds_u8(ds::last_char), 0);
  feed({0x9E, 0x1E});
  EXPECT_EQ(ds_u8(ds::last_char), 'a');
}

TEST_F(Keyboard, FocusLossClearsShift) {
  // Shift is pressed and never released, yet after the focus loss, A gives 'a'.
  feed({0x2A});
  plat_kbd_focus_lost();
  feed({0x1E});
  EXPECT_EQ(ds_u8(ds::last_char), 'a');
}

TEST_F(Keyboard, BytesAreIgnoredUntilInstalledAndAfterRestore) {
  // After restore the byte is dropped. After install the word kbd_installed reads 1 and bytes give
  // characters again.
  kbd_restore();
  feed({0x1E});
  EXPECT_EQ(ds_u8(ds::last_char), 0);
  kbd_install();
  EXPECT_EQ(ds_u16(ds::kbd_installed), 1);
  feed({0x30});
  EXPECT_EQ(ds_u8(ds::last_char), 'b');
}

TEST(Timer, TicksCountOnlyWhileInstalledAndTheBiosClockEveryEighth) {
  test_load_sample_image();
  sound_register_codeptrs();  // the installed tick runs the sound driver's routines
  platform_init();
  // Before install, 16 host ticks leave tick_count at 0 but still move the BIOS clock by 2, one
  // for every eighth tick.
  for (int i = 0; i < 16; i++) host_tick();
  EXPECT_EQ(ds_u16(ds::tick_count), 0);
  EXPECT_EQ(bios_ticks(), 2u);
  timer_install();
  // The 20 installed ticks count 20. With the 16 earlier ones that makes 36 ticks, which give 4
  // BIOS ticks and a phase of 4.
  for (int i = 0; i < 20; i++) host_tick();
  timer_restore();
  EXPECT_EQ(ds_u16(ds::tick_count), 20);
  EXPECT_EQ(ds_u8(ds::timer_phase), 4);
  EXPECT_EQ(bios_ticks(), 4u);
  // tick_count is 16 bits wide and wraps from 0xFFFF to 0.
  ds_set_u16(ds::tick_count, 0xFFFF);
  timer_install();
  host_tick();
  EXPECT_EQ(ds_u16(ds::tick_count), 0);
  timer_restore();
}

}  // namespace
