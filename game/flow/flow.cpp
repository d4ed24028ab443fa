// The game flow.
#include "flow/flow.h"

#include "dos/dos.h"
#include "dos/kbd.h"
#include "dos/text.h"
#include "image/ds_map.h"
#include "image/mem.h"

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
