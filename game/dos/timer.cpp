// Timer emulation.
#include "dos/timer.h"

#include "dos/dos.h"
#include "dos/kbd.h"
#include "host/host.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "sound/driver.h"

namespace {

// timer_hooked picks which phase counter host_tick steps; bios_count gains one every eighth tick
// either way.
bool timer_hooked;
uint8_t bios_phase;
uint32_t bios_count;

}  // namespace

void platform_init() {
  timer_hooked = false;
  bios_phase = 0;
  bios_count = 0;
  plat_heap_init();
  host_set_tick_handler(host_tick);
  host_set_kbd_handler(plat_kbd_byte);
  host_set_focus_lost_handler(plat_kbd_focus_lost);
}

void timer_install() { timer_hooked = true; }
void timer_restore() { timer_hooked = false; }
bool timer_installed() { return timer_hooked; }

// While hooked, each tick also runs the sound driver and the game's tick count, and the game's own
// phase byte paces the BIOS clock.
void host_tick() {
  if (timer_hooked) {
    snd_tick(0);
    ds_set_u16(ds::tick_count, uint16_t(ds_u16(ds::tick_count) + 1));
    uint8_t phase = uint8_t((ds_u8(ds::timer_phase) + 1) & 7);
    ds_set_u8(ds::timer_phase, phase);
    if (phase == 0) bios_count++;
  } else {
    bios_phase = uint8_t((bios_phase + 1) & 7);
    if (bios_phase == 0) bios_count++;
  }
}

uint32_t bios_ticks() { return bios_count; }

// The 16-bit difference stays right when bios_count wraps, which is why n is capped at 0xFFFF.
void bios_wait_ticks(int n) {
  if (n <= 0) return;
  if (n > 0xFFFF) n = 0xFFFF;  // the difference is counted in 16 bits
  uint32_t start = bios_count;
  while (uint16_t(bios_count - start) < uint32_t(n)) host_pump();
}

void enable_interrupts() {}
