// The game flow's start-up, state machine and small services.
#pragma once

#include <cstdint>

// The game's random generator: 0..32767.
int hcd_random();

// Takes the last key typed (last_char) into *out (0 = none) and notes it in
// command_char and key_hit. The global command characters (Ctrl keys and
// Esc) give no key.
void key_poll(uint16_t *out);

// Ends the program with the game's own text for `code` (1 no memory, 2 a
// game file missing, 3 a score file not writable, 4, 5).
[[noreturn]] void fatal_exit(int code);
