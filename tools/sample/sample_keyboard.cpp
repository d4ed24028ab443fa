// The sample game's keyboard tables: a US layout. Letters, digits, Enter 13,
// Esc 128, F1..F10 as 0x81..0x8A, the cursor and keypad block as 0x91..0x99
// and as driving codes, the Ctrl command characters 0x11..0x18.
#include <cstring>

#include "image/ds_map.h"
#include "sample/sample_image.h"

namespace {

constexpr int KEYS = 0x70;

// Scan code of each letter A..Z and of the digits 1..9, 0.
const uint8_t LETTER_SCANS[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                  0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                  0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// Characters that are the same with and without Shift or Ctrl.
void put_common(uint8_t *t) {
  t[0x01] = 128;   // Esc
  t[0x1C] = 13;    // Return
  t[0x60] = 13;    // keypad Enter (internal code)
  t[0x0E] = 8;     // Backspace
  t[0x0F] = 9;     // Tab
  for (int f = 0; f < 10; f++) t[0x3B + f] = uint8_t(0x81 + f);  // F1..F10
  // Keypad 7 8 9 / 4 5 6 / 1 2 3 and the gray cursor block (internal 0x66..0x6D).
  const uint8_t keypad[] = {0x47, 0x48, 0x49, 0x4B, 0x4C, 0x4D, 0x4F, 0x50, 0x51};
  for (int i = 0; i < 9; i++) t[keypad[i]] = uint8_t(0x91 + i);
  const uint8_t gray[] = {0x91, 0x92, 0x93, 0x94, 0x96, 0x97, 0x98, 0x99};  // Home..PgDn
  for (int i = 0; i < 8; i++) t[0x66 + i] = gray[i];
  t[0x53] = 158;  // Delete (keypad . and the gray key)
}

void put_plain(uint8_t *t) {
  put_common(t);
  for (int i = 0; i < 26; i++) t[LETTER_SCANS[i]] = uint8_t('a' + i);
  for (int d = 0; d < 9; d++) t[0x02 + d] = uint8_t('1' + d);
  t[0x0B] = '0';
  const char *punct = "-=[];'`\\,./";
  const uint8_t scans[] = {0x0C, 0x0D, 0x1A, 0x1B, 0x27, 0x28, 0x29, 0x2B, 0x33, 0x34, 0x35};
  for (int i = 0; i < 11; i++) t[scans[i]] = uint8_t(punct[i]);
  t[0x39] = ' ';
  t[0x37] = '*';
  t[0x4A] = '-';
  t[0x4E] = '+';
}

void put_shift(uint8_t *t) {
  put_common(t);
  for (int i = 0; i < 26; i++) t[LETTER_SCANS[i]] = uint8_t('A' + i);
  const char *digits = "!@#$%^&*()";
  for (int d = 0; d < 10; d++) t[0x02 + d] = uint8_t(digits[d]);
  const char *punct = "_+{}:\"~|<>?";
  const uint8_t scans[] = {0x0C, 0x0D, 0x1A, 0x1B, 0x27, 0x28, 0x29, 0x2B, 0x33, 0x34, 0x35};
  for (int i = 0; i < 11; i++) t[scans[i]] = uint8_t(punct[i]);
  t[0x39] = ' ';
}

// The game's command characters: Ctrl+Q music, P pause, S effects, J
// joystick on, K keyboard, E engine sound, N analog stick, G digital stick.
void put_ctrl(uint8_t *t) {
  put_common(t);
  t[0x10] = 0x11;  // Q
  t[0x19] = 0x12;  // P
  t[0x1F] = 0x13;  // S
  t[0x24] = 0x14;  // J
  t[0x25] = 0x15;  // K
  t[0x12] = 0x16;  // E
  t[0x31] = 0x17;  // N
  t[0x22] = 0x18;  // G
}

}  // namespace

void sample_put_keyboard(sample_image *img) {
  uint8_t plain[KEYS] = {}, shift[KEYS] = {}, ctrl[KEYS] = {};
  put_plain(plain);
  put_shift(shift);
  put_ctrl(ctrl);
  sample_put_bytes(img, img::key_chars, plain, KEYS);
  sample_put_bytes(img, img::key_chars_shift, shift, KEYS);
  sample_put_bytes(img, img::key_chars_ctrl, ctrl, KEYS);

  // E0 keys: index 0 keypad Enter, 1 right Ctrl, k-0x33 for 0x33..0x38,
  // k-0x40 for the rest; index 6 is also reached by the Pause key, which
  // becomes Ctrl+P (the pause character).
  uint8_t e0[0x22] = {};
  e0[0] = 0x60;               // keypad Enter
  e0[1] = 0x61;               // right Ctrl
  e0[0x35 - 0x33] = 0x35;     // keypad /
  e0[0x38 - 0x33] = 0x38;     // right Alt
  e0[6] = 0x19;               // Pause (and Ctrl+Break): P with Ctrl held
  const uint8_t cursor[] = {0x47, 0x48, 0x49, 0x4B, 0x4D, 0x4F, 0x50, 0x51};
  for (int i = 0; i < 8; i++) e0[cursor[i] - 0x40] = uint8_t(0x66 + i);
  e0[0x52 - 0x40] = 0x52;     // Insert
  e0[0x53 - 0x40] = 0x53;     // Delete
  sample_put_bytes(img, img::key_e0_map, e0, sizeof e0);

  // Driving codes 0x1F..0x26: Home Up PgUp Left Right End Down PgDn.
  const uint8_t drive[8] = {0x05, 0x01, 0x09, 0x04, 0x08, 0x06, 0x02, 0x0A};
  uint8_t release[8];
  for (int i = 0; i < 8; i++) release[i] = uint8_t(~drive[i] & 0x3F);
  sample_put_bytes(img, img::key_drive_bits, drive, 8);
  sample_put_bytes(img, img::key_drive_release, release, 8);
  const uint8_t keypad[11] = {0x1F, 0x20, 0x21, 0x00, 0x22, 0x00, 0x23, 0x00, 0x24, 0x25, 0x26};
  sample_put_bytes(img, img::key_keypad_codes, keypad, 11);
}
