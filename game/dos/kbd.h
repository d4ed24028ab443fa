// The DOS program's keyboard interrupt handler: scan-code bytes become
// characters (through the game image's key tables), BIOS shift and lock
// state, and driving-key bits.
#pragma once

#include <cstdint>

void kbd_install();
void kbd_restore();
// The host's byte handler: one call per scan-code byte.
void plat_kbd_byte(uint8_t byte);
void plat_kbd_focus_lost();

// The BIOS shift flags (0040:0017) and held lock keys (0040:0018).
uint8_t kbd_bios_flags();
uint8_t kbd_bios_held();
