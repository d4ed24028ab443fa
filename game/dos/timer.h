// The DOS program's reprogrammed timer: the game's tick count and the BIOS
// clock, driven by the host's emulated 145.65 Hz tick.
#pragma once

#include <cstdint>

// Sets the platform up: the DOS arena, and the host's tick, keyboard and
// focus-lost handlers.
void platform_init();

void timer_install();
void timer_restore();
bool timer_installed();
// The tick handler the host calls 145.65 times a second.
void host_tick();
// The BIOS clock: one count per 8 timer ticks (18.2 a second).
uint32_t bios_ticks();
// Waits n BIOS ticks, pumping the host; n <= 0 returns at once.
void bios_wait_ticks(int n);
void enable_interrupts();
