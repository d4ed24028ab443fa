// The game flow.
#include "flow/flow.h"

#include "dos/dos.h"
#include "dos/kbd.h"
#include "dos/text.h"
#include "image/ds_map.h"
#include "image/mem.h"

int hcd_random() {
  uint32_t seed = ds_u32(ds::random_seed) * 1103515245u + 12345u;
  ds_set_u32(ds::random_seed, seed);
  return int((seed >> 16) & 0x7FFF);
}

namespace {

// The characters of the global command keys (music, sound, joystick, engine
// sound, analog stick, and Esc): key_poll handles them itself and returns no
// key. Their actions need the sound driver and the message boxes.
bool is_command_char(uint8_t c) { return (c >= 0x11 && c <= 0x18) || c == 0x80; }

}  // namespace

void key_poll(uint16_t *out) {
  *out = 0;
  if (ds_u8(ds::input_off)) return;
  uint8_t c = ds_u8(ds::last_char);
  ds_set_u8(ds::last_char, 0);
  if (c == 0) {
    // Without a key the joystick is read; no joystick is attached yet.
    ds_set_u8(ds::joy_drive_bits, 0);
  } else if (is_command_char(c)) {
    return;
  }
  uint16_t key = c;
  *out = key;
  ds_set_u8(ds::command_char, uint8_t(key));
  if (key) ds_set_u8(ds::key_hit, 1);
}

void fatal_exit(int code) {
  switch (code) {
    case 4:
      kbd_restore();
      print_text_bios(ds::msg_fatal_4, 0, 0);
      break;
    case 1:
      print_text_bios(ds::msg_no_memory, 0, 0);
      print_text_bios(ds::ident_ram_text, 0, 1);
      break;
    default:
      print_text_bios(code == 2   ? ds::msg_fatal_2
                      : code == 3 ? ds::msg_fatal_3
                      : code == 5 ? ds::msg_fatal_5
                                  : ds::msg_fatal_4,
                      0, 0);
      break;
  }
  crt_exit(code);
}
