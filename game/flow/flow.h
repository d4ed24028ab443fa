// The game flow's start-up, state machine and small services.
#pragma once

#include <cstdint>

// Ends the program with the game's own text for `code` (1 no memory, 2 a
// game file missing, 3 a score file not writable, 4, 5).
[[noreturn]] void fatal_exit(int code);
