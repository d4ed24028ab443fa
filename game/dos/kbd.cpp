// Keyboard emulation.
#include "dos/kbd.h"

#include "enhanced/enh_keys.h"
#include "image/ds_map.h"
#include "image/mem.h"

namespace {

// BIOS shift flags.
constexpr uint8_t BDA_RIGHT_SHIFT = 0x01, BDA_LEFT_SHIFT = 0x02;
constexpr uint8_t BDA_CTRL_ALT = 0x0C;  // bits 2 and 3, cleared at install
constexpr uint8_t BDA_SCROLL = 0x10, BDA_NUM = 0x20, BDA_CAPS = 0x40;

constexpr uint8_t SC_CTRL = 0x1D, SC_RIGHT_CTRL_INTERNAL = 0x61;
constexpr uint8_t SC_LEFT_SHIFT = 0x2A, SC_RIGHT_SHIFT = 0x36;
constexpr uint8_t SC_RETURN = 0x1C, SC_KEYPAD_ENTER_INTERNAL = 0x60, SC_SPACE = 0x39;
constexpr uint8_t SC_NUM_LOCK = 0x45, SC_SCROLL_LOCK = 0x46, SC_CAPS_LOCK = 0x3A;
constexpr uint8_t SC_GRAVE = 0x29, SC_BACKSLASH = 0x2B;
constexpr uint8_t SC_KEYPAD_FIRST = 0x47, SC_KEYPAD_LAST = 0x51;
constexpr uint8_t SC_GRAY_FIRST = 0x66, SC_GRAY_LAST = 0x6D;
// A prefix byte is kept in ds::kbd_prefix until the byte that follows uses it.
constexpr uint8_t PREFIX_E0 = 0xE0, PREFIX_E1 = 0xE1;

// Drive codes 0x1F..0x26 index the eight entries of the key_drive_bits and key_drive_release
// tables.
constexpr uint8_t DRIVE_SHIFT_BIT = 0x10, DRIVE_HANDBRAKE_BIT = 0x20;
constexpr uint8_t DRIVE_CODE_FIRST = 0x1F, DRIVE_CODE_LAST = 0x26;
// Character tables have 0x70 entries; character_of gives 0 for higher codes.
constexpr uint32_t KEY_TABLE_LEN = 0x70;
constexpr uint32_t E0_TABLE_LEN = 0x22;
constexpr uint32_t E0_PAUSE_INDEX = 6;  // the Pause key's entry (CE74)

// kbd_hooked gates plat_kbd_byte. bda17 holds the shift flags and toggled lock states, and bda18
// the lock keys currently held, so a held lock key toggles only once.
bool kbd_hooked;
uint8_t bda17;
uint8_t bda18;

uint8_t lock_bit(uint8_t k) {
  switch (k) {
    case SC_NUM_LOCK: return BDA_NUM;
    case SC_SCROLL_LOCK: return BDA_SCROLL;
    case SC_CAPS_LOCK: return BDA_CAPS;
    default: return 0;
  }
}

// The E0 table's entry for an extended key; 0 (ignored) outside the table.
uint8_t e0_code(uint8_t k) {
  int i;
  // Index mapping: 0x1C gives 0, 0x1D gives 1, 0x33..0x38 give 0..5, and anything else gives k -
  // 0x40 (0x47 gives 7). A negative index or one of 0x22 or more yields 0.
  if (k == 0x1C) i = 0;
  else if (k == 0x1D) i = 1;
  else if (k >= 0x33 && k <= 0x38) i = k - 0x33;
  else i = k - 0x40;
  if (i < 0 || uint32_t(i) >= E0_TABLE_LEN) return 0;
  return img_u8(img::key_e0_map + uint32_t(i));
}

void drive_bits(uint8_t k, bool press) {
  uint8_t bits = ds_u8(ds::kbd_drive_bits);
  uint8_t simple = k == SC_RETURN || k == SC_KEYPAD_ENTER_INTERNAL ? DRIVE_SHIFT_BIT
                   : k == SC_SPACE                                ? DRIVE_HANDBRAKE_BIT
                                                                  : 0;
  // Return and keypad Enter drive the shift bit, and Space the handbrake bit: set on press,
  // cleared on release.
  if (simple) {
    ds_set_u8(ds::kbd_drive_bits, press ? uint8_t(bits | simple) : uint8_t(bits & ~simple));
    return;
  }
  uint8_t d = 0;
  if (k == SC_GRAVE) d = img_u8(img::key_keypad_codes + 1);
  else if (k == SC_BACKSLASH) d = img_u8(img::key_keypad_codes + 4);
  else if (k >= SC_KEYPAD_FIRST && k <= SC_KEYPAD_LAST) d = img_u8(img::key_keypad_codes + (k - SC_KEYPAD_FIRST));
  else if (k >= SC_GRAY_FIRST && k <= SC_GRAY_LAST) d = uint8_t(k - (SC_GRAY_FIRST - DRIVE_CODE_FIRST));
  if (d < DRIVE_CODE_FIRST || d > DRIVE_CODE_LAST) return;
  uint8_t set = img_u8(img::key_drive_bits + (d - DRIVE_CODE_FIRST));
  if (press) bits |= set;
  else bits = uint8_t((bits | set) & img_u8(img::key_drive_release + (d - DRIVE_CODE_FIRST)));
  ds_set_u8(ds::kbd_drive_bits, bits);
}

uint8_t character_of(uint8_t k) {
  if (k >= KEY_TABLE_LEN) return 0;  // past the end of the game's tables
  // Ctrl wins over Shift when picking the table.
  uint32_t table = ds_u8(ds::kbd_ctrl_down)                          ? img::key_chars_ctrl
                   : bda17 & (BDA_LEFT_SHIFT | BDA_RIGHT_SHIFT) ? img::key_chars_shift
                                                                     : img::key_chars;
  uint8_t c = img_u8(table + k);
  // With Num Lock on, 0x91..0x99 drop by 0x70 to 0x21..0x29. Caps Lock flips the case of ASCII
  // letters ('a' 0x61 becomes 'A' 0x41), so Shift plus Caps gives lower case.
  if ((bda17 & BDA_NUM) && c >= 0x91 && c <= 0x99) c = uint8_t(c - 0x70);
  if ((bda17 & BDA_CAPS) && ((c >= 0x41 && c <= 0x5A) || (c >= 0x61 && c <= 0x7A))) c ^= 0x20;
  return c;
}

void key_break(uint8_t byte, uint8_t k) {
  // Storing the break byte, with bit 7 set, in kbd_last_make means the next press of this key is
  // not taken for a repeat.
  if ((ds_u8(ds::kbd_last_make) & 0x7F) == k) ds_set_u8(ds::kbd_last_make, byte);
  bda18 = uint8_t(bda18 & ~lock_bit(k));
  ds_set_u8(ds::kbd_last_scan, byte);
  drive_bits(k, false);
}

void key_make(uint8_t k) {
  // A make code equal to the last one is ignored completely: no character, no scan code, no drive
  // bits.
  if (ds_u8(ds::kbd_last_make) == k) return;  // a typematic repeat
  ds_set_u8(ds::kbd_last_make, k);
  uint8_t lock = lock_bit(k);
  if (lock && !(bda18 & lock)) {
    bda18 |= lock;
    bda17 ^= lock;
  }
  ds_set_u8(ds::last_char, character_of(k));
  ds_set_u8(ds::kbd_last_scan, k);
  drive_bits(k, true);
}

}  // namespace

void kbd_install() {
  // Only the Ctrl and Alt bits are cleared; shift and lock state carry over.
  bda17 = uint8_t(bda17 & ~BDA_CTRL_ALT);
  kbd_hooked = true;
  ds_set_u8(ds::kbd_prefix, 0);
  ds_set_u8(ds::kbd_last_make, 0);
  ds_set_u8(ds::kbd_last_scan, 0);
  ds_set_u8(ds::last_char, 0);
  ds_set_u8(ds::kbd_drive_bits, 0);
  ds_set_u16(ds::kbd_installed, 1);
}

void kbd_restore() {
  // The handler is unhooked only when the DS installed flag is set.
  if (ds_u16(ds::kbd_installed) != 0) kbd_hooked = false;
}

void plat_kbd_focus_lost() {
  enh_keys_focus_lost();
  // Shift releases are lost along with the focus, so the shift bits are cleared here; lock states
  // stay.
  bda17 = uint8_t(bda17 & ~(BDA_LEFT_SHIFT | BDA_RIGHT_SHIFT));
}

uint8_t kbd_bios_flags() { return bda17; }
uint8_t kbd_bios_held() { return bda18; }

void plat_kbd_byte(uint8_t byte) {
  if (!kbd_hooked) return;
  // Bytes above 0xDF are either prefixes or ignored.
  if (byte > 0xDF) {
    if (byte == PREFIX_E0 || byte == PREFIX_E1) ds_set_u8(ds::kbd_prefix, byte);
    return;
  }
  uint8_t k = byte & 0x7F;
  bool make = !(byte & 0x80);
  uint8_t prefix = ds_u8(ds::kbd_prefix);

  if (k == SC_CTRL || k == SC_RIGHT_CTRL_INTERNAL) {
    ds_set_u8(ds::kbd_ctrl_down, make ? 1 : 0);
    // In the Pause sequence (E1 1D 45 E1 9D C5), the Ctrl byte 0x1D keeps the E1 prefix so the
    // following 0x45 is recognised.
    if (prefix == PREFIX_E1) {
      if (k != SC_CTRL) ds_set_u8(ds::kbd_prefix, 0);
      return;  // Ctrl inside the Pause sequence
    }
  } else if (k == SC_LEFT_SHIFT || k == SC_RIGHT_SHIFT) {
    // E0 2A and E0 36 are dropped without touching the shift flags.
    if (prefix == PREFIX_E0) {  // the keyboard's fake shifts
      ds_set_u8(ds::kbd_prefix, 0);
      return;
    }
    uint8_t bit = k == SC_LEFT_SHIFT ? BDA_LEFT_SHIFT : BDA_RIGHT_SHIFT;
    bda17 = make ? uint8_t(bda17 | bit) : uint8_t(bda17 & ~bit);
    if (prefix == PREFIX_E1) {
      ds_set_u8(ds::kbd_prefix, 0);
      return;
    }
    prefix = 0;
  } else if (prefix == PREFIX_E1) {
    ds_set_u8(ds::kbd_prefix, 0);
    // After E1 only Num Lock's code continues, turned into the Pause entry of the E0 table with
    // the original break bit kept.
    if (k != SC_NUM_LOCK) return;
    k = img_u8(img::key_e0_map + E0_PAUSE_INDEX);  // the Pause key
    byte = uint8_t(k | (byte & 0x80));
    k &= 0x7F;
    prefix = 0;
  }
  if (prefix == PREFIX_E0) {
    ds_set_u8(ds::kbd_prefix, 0);
    // An E0 key with no table entry is dropped, and the prefix is cleared in either case.
    uint8_t code = e0_code(k);
    if (!code) return;
    k = code & 0x7F;
    byte = uint8_t(k | (byte & 0x80));
  }
  if (!make) key_break(byte, k);
  else key_make(k);
}
