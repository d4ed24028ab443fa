// The game flow's small services that the screens and pictures use.
// So far only the random generator and the menu-level key reader; the state
// machine and the rest of the flow come with the game flow itself.
#pragma once

#include <cstdint>

// The game's random generator: 0..32767.
int hcd_random();

// Takes the last key typed (last_char) into *out (0 = none) and notes it in
// command_char and key_hit. The global command characters (Ctrl keys and
// Esc) give no key.
void key_poll(uint16_t *out);
